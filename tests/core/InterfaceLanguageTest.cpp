// Qt's own texts follow the language file: its locale, or one found by the
// language's name, picks Qt's catalogues and the default locale.

#include "core/InterfaceLanguage.h"
#include "core/modSpecialFunctions.h"
#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fixture with its own program folder for the language files; TearDown sets English and applies
// it, so German catalogues and a German default locale never outlast a test.
class InterfaceLanguageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CurrentLanguage = QStringLiteral("English");
        // Assigning CurrentLanguage alone changes nothing in Qt: only this call reinstalls the
        // catalogues and the default locale that the next test starts from.
        ApplyInterfaceLanguage();
    }

    // Builds a fresh box on each call so the caption reflects the catalogues installed at that
    // moment, and strips the '&' mnemonic marker so "&Yes" compares as "Yes".
    static QString yesButton()
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
    }

    test_support::TempProgramFolder folder;
};

TEST_F(InterfaceLanguageTest, TheLanguageFileNamesTheLocaleOrItsNameFindsOne)
{
    // Four kinds of file: a plain locale (de), a locale with a territory whose language is still
    // Portuguese, a locale the cases show resolves to nothing (zz, so English), and a file with no
    // Language section at all.
    folder.write("AppData/Languages/Deutsch.ini", "[Language]\r\nLocale=de\r\n");
    folder.write("AppData/Languages/Brasileiro.ini", "[Language]\r\nLocale=pt_BR\r\n");
    folder.write("AppData/Languages/Schwäbisch.ini", "[Language]\r\nLocale=zz\r\n[frmMain]\r\nmnuFile=&Datei\r\n");
    folder.write("AppData/Languages/Français.ini", "[frmMain]\r\nmnuFile=&Fichier\r\n");
    const struct {
        const char* language;
        QLocale::Language expected;
    } cases[] = {
        {"Deutsch", QLocale::German},
        {"Brasileiro", QLocale::Portuguese},
        // No file at all, or a file without a usable locale: the language's own
        // name or its English one, else English.
        {"Français", QLocale::French},
        {"German", QLocale::German},
        {"Schwäbisch", QLocale::English},
        {"English", QLocale::English},
    };
    // InterfaceLocale is only read here, never applied; the streamed language name labels any
    // failing case.
    for (const auto& c : cases) {
        CurrentLanguage = QString::fromUtf8(c.language);
        EXPECT_EQ(InterfaceLocale().language(), c.expected) << c.language;
    }
}

TEST_F(InterfaceLanguageTest, QtsButtonsFollowTheChosenLanguageAndComeBack)
{
    folder.write("AppData/Languages/Deutsch.ini", "[Language]\r\nLocale=de\r\n");
    // Asserting English first stops a German catalogue left over from earlier from making the
    // later checks pass by accident.
    ASSERT_EQ(yesButton(), "Yes");
    CurrentLanguage = QStringLiteral("Deutsch");
    // ApplyInterfaceLanguage returns the locale it chose and also makes it the process default,
    // which the next line checks separately.
    EXPECT_EQ(ApplyInterfaceLanguage().language(), QLocale::German);
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(yesButton(), "Ja");
    // A second widget class shows the German catalogues reach more than the message box texts.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), "Abbrechen");

    CurrentLanguage = QStringLiteral("English");
    ApplyInterfaceLanguage();
    EXPECT_EQ(yesButton(), "Yes");
    // Only "not German" is checked, because the default locale goes back to whatever the process
    // began with, which need not be English.
    EXPECT_NE(QLocale().language(), QLocale::German);
}

} // namespace
