// The window tab strip with more windows than fit: which buttons it shows, what
// its "more" menu holds, and that a window reached either way behaves the same.

#include "controls/TabStrip.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TabStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strip = std::make_unique<TabStrip>();
        strip->resize(400, strip->sizeHint().height());
        strip->show();
    }

    void add(int from, int to)
    {
        for (int i = from; i <= to; ++i)
            strip->AddButton(key(i), QStringLiteral("Window %1").arg(i), QIcon());
    }

    static QString key(int i) { return QStringLiteral("X%1").arg(i); }

    // The captions of the "more" menu as the user sees it open.
    QStringList moreMenu()
    {
        QMenu* menu = strip->MoreMenu();
        QTest::mouseClick(strip->MoreButton(), Qt::LeftButton);
        EXPECT_TRUE(menu->isVisible());
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << a->text();
        menu->hide();
        return captions;
    }

    // The shown buttons lie side by side inside the strip, in strip order, and the
    // "more" button after them.
    void expectLaidOut()
    {
        const int shown = strip->ShownCount();
        const QStringList keys = strip->Keys();
        int right = 0;
        for (int i = 0; i < shown; ++i) {
            QToolButton* b = strip->ButtonWidget(keys.at(i));
            ASSERT_NE(b, nullptr) << i;
            EXPECT_TRUE(b->isVisible()) << i;
            EXPECT_EQ(b->defaultAction(), strip->Button(keys.at(i))) << i;
            EXPECT_GE(b->x(), right) << i;
            right = b->geometry().right() + 1;
        }
        EXPECT_LE(right, strip->width());
        const bool more = shown < keys.size();
        EXPECT_EQ(strip->MoreButton()->isVisible(), more);
        if (more) {
            EXPECT_GE(strip->MoreButton()->x(), right);
            EXPECT_LE(strip->MoreButton()->geometry().right(), strip->width() - 1);
        }
        for (int i = shown; i < keys.size(); ++i)
            EXPECT_EQ(strip->ButtonWidget(keys.at(i)), nullptr) << i;
    }

    std::unique_ptr<TabStrip> strip;
};

TEST_F(TabStripTest, ShowsTheButtonsThatFitAndTheRestInTheMoreMenu)
{
    add(1, 2);
    EXPECT_EQ(strip->ShownCount(), 2);
    expectLaidOut();
    EXPECT_FALSE(strip->MoreButton()->isVisible());

    add(3, 300);
    EXPECT_EQ(strip->Count(), 300);
    const int shown = strip->ShownCount();
    EXPECT_GT(shown, 1);
    EXPECT_LT(shown, 20);
    expectLaidOut();
    QStringList rest;
    for (int i = shown + 1; i <= 300; ++i)
        rest << QStringLiteral("Window %1").arg(i);
    EXPECT_EQ(moreMenu(), rest);

    // Wider: more buttons; the menu holds exactly the others.
    strip->resize(900, strip->height());
    EXPECT_GT(strip->ShownCount(), shown);
    expectLaidOut();
    EXPECT_EQ(moreMenu().size(), 300 - strip->ShownCount());

    // Shown buttons closed: later windows move up into the strip.
    const int wide = strip->ShownCount();
    strip->RemoveButton(key(1));
    strip->RemoveButton(key(2));
    EXPECT_EQ(strip->Count(), 298);
    EXPECT_EQ(strip->Keys().first(), key(3));
    EXPECT_GE(strip->ShownCount(), wide - 1);
    expectLaidOut();
    EXPECT_EQ(moreMenu().first(), QStringLiteral("Window %1").arg(strip->ShownCount() + 3));

    // Down to what fits: no "more" button.
    for (int i = 3; i <= 299; ++i)
        strip->RemoveButton(key(i));
    EXPECT_EQ(strip->Keys(), QStringList{key(300)});
    EXPECT_EQ(strip->ShownCount(), 1);
    expectLaidOut();
}

TEST_F(TabStripTest, ClosingTheWindowsOfTheMoreMenuTakesItsButtonAway)
{
    add(1, 40);
    const int shown = strip->ShownCount();
    ASSERT_LT(shown, 40);
    for (int i = 40; i > shown; --i)
        strip->RemoveButton(key(i));
    EXPECT_EQ(strip->ShownCount(), shown);
    expectLaidOut();
    EXPECT_FALSE(strip->MoreButton()->isVisible());
}

TEST_F(TabStripTest, ALongerCaptionPushesLaterButtonsIntoTheMenu)
{
    add(1, 40);
    const int shown = strip->ShownCount();
    strip->SetButton(key(1), QString(60, QLatin1Char('W')), QStringLiteral("tip"));
    EXPECT_LT(strip->ShownCount(), shown);
    expectLaidOut();
    QToolButton* first = strip->ButtonWidget(key(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QString(60, QLatin1Char('W')));
    EXPECT_EQ(first->toolTip(), QStringLiteral("tip"));
}

TEST_F(TabStripTest, AWindowReachedByButtonOrMenuIsPressedAndReported)
{
    add(1, 100);
    QSignalSpy clicks(strip.get(), &TabStrip::ButtonClick);
    QSignalSpy right(strip.get(), &TabStrip::RightMouseDown);

    QToolButton* second = strip->ButtonWidget(key(2));
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), key(2));
    EXPECT_TRUE(strip->Pressed(key(2)));
    EXPECT_TRUE(second->isChecked());

    // From the menu: the strip's own press moves to a window it does not show.
    QMenu* menu = strip->MoreMenu();
    QTest::mouseClick(strip->MoreButton(), Qt::LeftButton);
    QAction* last = menu->actions().last();
    EXPECT_EQ(last, strip->Button(key(100)));
    last->trigger();
    menu->hide();
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toString(), key(100));
    EXPECT_TRUE(strip->Pressed(key(100)));
    EXPECT_FALSE(strip->Pressed(key(2)));
    EXPECT_FALSE(second->isChecked());

    // A click again never releases the pressed button.
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(strip->Pressed(key(2)));

    // A right click on a button is the strip's, not the button's.
    const int before = clicks.size();
    QTest::mouseClick(strip->ButtonWidget(key(1)), Qt::RightButton);
    EXPECT_EQ(right.size(), 1);
    EXPECT_EQ(clicks.size(), before);
    EXPECT_FALSE(strip->Pressed(key(1)));
}

} // namespace
