// The Open URL dialog: its preset, Enter as "&Open", cancelling, and its captions
// from the language file.

#include "core/modSpecialFunctions.h"
#include "dialogs/frmOpenURL.h"
#include "support/TempProgramFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Finds the address box by object name; null if the dialog has none.
QLineEdit* box(frmOpenURL& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("txtOpenURL"));
}

QPushButton* button(frmOpenURL& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

TEST(OpenURL, EnterInTheBoxOpensWhatWasTyped)
{
    // The empty program folder holds no language file, so the dialog keeps its designed captions.
    test_support::TempProgramFolder folder;
    QWidget owner;
    owner.show();
    frmOpenURL dialog(&owner);
    QSignalSpy navigate(&dialog, &frmOpenURL::navigateRequested);
    QSignalSpy boxSawEnter(box(dialog), &QLineEdit::returnPressed);
    bool hiddenWhenNavigating = false;
    // Records visibility at the moment of the signal, proving the dialog is already hidden when it
    // asks to navigate.
    QObject::connect(&dialog, &frmOpenURL::navigateRequested, [&] { hiddenWhenNavigating = dialog.isHidden(); });

    QString preset;
    // Queued so it runs inside exec's own event loop; any input sent before exec would find no
    // dialog open.
    QTimer::singleShot(0, &dialog, [&] {
        preset = box(dialog)->text();
        QTest::keyClicks(box(dialog), QStringLiteral("127.0.0.1:8080/a b "));
        QTest::keyClick(box(dialog), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);

    EXPECT_EQ(preset, "http://");
    ASSERT_EQ(navigate.count(), 1);
    EXPECT_EQ(navigate.at(0).at(0).toString(), "http://127.0.0.1:8080/a b "); // as typed, blanks and all
    EXPECT_EQ(dialog.chosenAddress(), "http://127.0.0.1:8080/a b ");
    EXPECT_TRUE(hiddenWhenNavigating);
    // The box itself never emitted returnPressed, so the navigation came from the dialog's
    // handling of Enter, not from the box.
    EXPECT_TRUE(boxSawEnter.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(OpenURL, ButtonsAndEsc)
{
    test_support::TempProgramFolder folder;
    const struct {
        const char* what;
        std::function<void(frmOpenURL&)> act;
        int result;
        bool navigates;
    } cases[] = {
        {"Open button", [](frmOpenURL& d) { QTest::mouseClick(button(d, "cmdOpenURL"), Qt::LeftButton); },
         QDialog::Accepted, true},
        {"Cancel button", [](frmOpenURL& d) { QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton); },
         QDialog::Rejected, false},
        {"Esc", [](frmOpenURL& d) { QTest::keyClick(box(d), Qt::Key_Escape); }, QDialog::Rejected, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made without an owner and anew for each case, so no result or signal carries over.
        frmOpenURL dialog;
        QSignalSpy navigate(&dialog, &frmOpenURL::navigateRequested);
        // Captured by reference; both c and dialog outlive exec, which returns before the loop
        // moves on.
        QTimer::singleShot(0, &dialog, [&] { c.act(dialog); });
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_EQ(navigate.count(), c.navigates ? 1 : 0);
        if (c.navigates) {
            EXPECT_EQ(navigate.at(0).at(0).toString(), "http://");
        }
    }
}

TEST(OpenURL, TakesItsCaptionsFromTheLanguageFile)
{
    test_support::TempProgramFolder folder;
    // Saved and restored at the end because CurrentLanguage is process-wide; "Testisch" starts
    // with no file.
    const QString previous = CurrentLanguage;
    CurrentLanguage = QStringLiteral("Testisch");

    // No file: the designed texts.
    {
        frmOpenURL dialog;
        EXPECT_EQ(dialog.windowTitle(), "Open URL");
        EXPECT_EQ(button(dialog, "cmdOpenURL")->text(), "&Open");
        EXPECT_EQ(button(dialog, "cmdCancel")->text(), "&Cancel");
    }
    // A translated key, a key present but empty, and a missing key ("Caption").
    folder.write(QStringLiteral("AppData/Languages/Testisch.ini"),
                 "[frmOpenURL]\r\ncmdOpenURL=&\xc3\x96" "ffnen\r\ncmdCancel=\r\n[frmOptions]\r\nCaption=Optionen\r\n");
    {
        frmOpenURL dialog;
        EXPECT_EQ(button(dialog, "cmdOpenURL")->text(), QStringLiteral("&\u00d6ffnen"));
        // A key that is present but empty gives empty text, not the designed one.
        EXPECT_EQ(button(dialog, "cmdCancel")->text(), "");
        EXPECT_EQ(dialog.windowTitle(), "Open URL");
    }
    // Captions are read when a dialog is built, so rewriting the file affects only dialogs made
    // afterwards.
    folder.write(QStringLiteral("AppData/Languages/Testisch.ini"), "[frmOpenURL]\r\nCaption=Adresse\r\n");
    {
        frmOpenURL dialog;
        EXPECT_EQ(dialog.windowTitle(), "Adresse");
        EXPECT_EQ(button(dialog, "cmdOpenURL")->text(), "&Open");
    }
    CurrentLanguage = previous;
}

} // namespace
