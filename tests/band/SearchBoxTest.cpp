// The band's variant of the address bar control.

#include "band/SearchBox.h"
#include "support/TempProgramFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(SearchBox, AddItemNeverCompletesTheShownItemAndLeavesDeleteOff)
{
    SearchBox box;
    box.AddItem(QStringLiteral("http://a/long"), false);
    // The flag is switched on just before the second AddItem, so the later EXPECT_FALSE shows that
    // AddItem turns it off rather than leaving a default in place.
    box.setBlnDelete(true);
    // The short item shows as given, although a longer entry starts with it.
    box.AddItem(QStringLiteral("http://a/"), true);
    EXPECT_EQ(box.Text(), QStringLiteral("http://a/"));
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_FALSE(box.blnDelete());
    EXPECT_EQ(box.List(0), QStringLiteral("http://a/"));
    EXPECT_EQ(box.ListCount(), 2);
}

// SetMousePointer marks the properties changed, and WriteProperties clears that mark. A new box
// reading the same section gets back pointer 99 and the 8 by 8 icon. A missing file gives pointer
// 0 and a null icon.
TEST(SearchBox, PointerPropertiesReachTheInnerBoxAndAreStored)
{
    test_support::TempProgramFolder folder;
    const QString file = folder.file(QStringLiteral("AppData/form.ini"));
    SearchBox box;
    EXPECT_NE(box.hWnd(), 0);
    EXPECT_EQ(win::WidgetOf(box.hWnd()), box.comboBox());
    EXPECT_FALSE(box.PropertiesChanged());
    box.SetMousePointer(11);
    EXPECT_TRUE(box.PropertiesChanged());
    EXPECT_EQ(box.comboBox()->cursor().shape(), Qt::WaitCursor);
    QPixmap icon(8, 8);
    icon.fill(Qt::red);
    box.SetMouseIcon(icon);
    // The icon is set first, so the stored pointer 99 reads back as a bitmap cursor on the inner
    // combo box.
    box.SetMousePointer(99);
    box.WriteProperties(file, QStringLiteral("cboSearch"));
    EXPECT_FALSE(box.PropertiesChanged());

    SearchBox again;
    again.ReadProperties(file, QStringLiteral("cboSearch"));
    EXPECT_EQ(again.MousePointer(), 99);
    EXPECT_EQ(again.MouseIcon().size(), QSize(8, 8));
    EXPECT_EQ(again.comboBox()->cursor().shape(), Qt::BitmapCursor);

    SearchBox fresh; // nothing stored: the defaults
    fresh.ReadProperties(folder.file(QStringLiteral("AppData/none.ini")), QStringLiteral("cboSearch"));
    EXPECT_EQ(fresh.MousePointer(), 0);
    EXPECT_TRUE(fresh.MouseIcon().isNull());
}
