// The band speaks the language the user chose for the suite: its menus, and the
// name a screen reader gives its search box.

#include "band/SearchBox.h"
#include "band/frmToolbar.h"
#include "core/AppPaths.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "support/TempProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

TEST(BandLanguage, MenusAndTheSearchBoxNameFollowTheChosenLanguage)
{
    test_support::TempProgramFolder folder;
    // The language files are copied from the source tree. Without CORVANE_SOURCE_DIR the path
    // starts at "/data" and the ASSERT below fails.
    const QString shipped = qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/data/AppData/Languages/");
    QDir().mkpath(LanguagesFolder());
    for (const char* file : {"English.ini", "Deutsch.ini"})
        ASSERT_TRUE(QFile::copy(shipped + file, LanguagesFolder() + '/' + file));
    // Each pass writes the language into the settings and builds a fresh frmToolbar. Its menu
    // title and the search box's accessible name are compared with the same keys read from that
    // language's file.
    for (const char* language : {"Deutsch", "English"}) {
        SCOPED_TRACE(language);
        WriteINI("Options", "Language", language, SettingsPath());
        const QString file = LanguagesFolder() + '/' + language + ".ini";
        frmToolbar form;
        EXPECT_EQ(form.mnuToolBar->title(), ReadINI("frmToolbar", "mnuToolBar", QString(), file));
        EXPECT_EQ(form.cboSearch->comboBox()->accessibleName(), ReadINI("frmToolbar", "cboSearch", QString(), file));
        // This guards against both sides being empty, which would let the comparison above pass
        // without any text being read.
        EXPECT_FALSE(form.cboSearch->comboBox()->accessibleName().isEmpty());
    }
    // CurrentLanguage is global, so it is reset to English for the tests that run later in the
    // same process.
    CurrentLanguage = QStringLiteral("English");
}
