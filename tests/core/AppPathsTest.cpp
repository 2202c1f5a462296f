// Which folder holds the user's files: a program folder of their own is used in
// place, an installed one is the template for everyone's data folder, root's too.

#include "core/AppPaths.h"
#include "core/modINI.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each case points XDG_DATA_HOME at a temporary folder, so the fixture saves the variable in SetUp
// and restores it in TearDown; without this, later tests would see a folder that no longer exists.
class AppPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_dataHome = qgetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    // Kept apart from m_dataHome so that a variable that was unset is unset again, rather than
    // being set to an empty value.
    bool m_hadDataHome = false;
    QByteArray m_dataHome;
};

TEST_F(AppPathsTest, InstalledOrReadOnlyProgramFolderIsTheTemplateEvenForRoot)
{
    // prepare alters the program folder after it is made. inPlace says whether UserFolder() should
    // be the program folder itself rather than the data folder. rootOnly marks cases that need
    // euid 0, because chown to another uid needs root.
    const struct {
        const char* name;
        std::function<void(const QString& program)> prepare;
        bool inPlace;
        bool rootOnly;
    } cases[] = {
        {"a folder of our own (build tree, portable copy)", [](const QString&) {}, true, false},
        {"read-only for everyone (chmod a-w)",
         [](const QString& p) { ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0555), 0); }, false, false},
        {"marked by the install step",
         [](const QString& p) {
             QFile mark(p + QStringLiteral("/.installed"));
             ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
         },
         false, false},
        {"writable by its owner only, another user",
         [](const QString& p) { ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A root-only case is skipped for other users rather than failed.
        if (c.rootOnly && geteuid() != 0)
            continue;
        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        test_support::TempProgramFolder folder;
        folder.write("AppData/Start.html", "<title>shipped</title>");
        // Every case starts from an owner-writable folder, and prepare then takes that away in its
        // own way.
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        c.prepare(folder.path());

        // The data folder that the code is expected to pick when it does not use the program
        // folder in place.
        const QString own = dataHome.path() + QStringLiteral("/Corvane");
        EXPECT_EQ(UserFolder(), c.inPlace ? folder.path() : own);
        EXPECT_TRUE(WriteINI("Settings", "AskOnExit", "0", SettingsPath()));
        EXPECT_EQ(QFile::exists(folder.settings()), c.inPlace);
        // When the program folder is only a template, the settings go to the data folder, the
        // shipped Start.html is copied there, and the program's AppData keeps just its shipped
        // file.
        if (!c.inPlace) {
            EXPECT_EQ(ReadINI("Settings", "AskOnExit", "", own + QStringLiteral("/AppData/Settings.ini")), "0");
            EXPECT_TRUE(QFile::exists(own + QStringLiteral("/AppData/Start.html"))); // filled from the template
            EXPECT_EQ(QDir(folder.file("AppData")).entryList(QDir::Files), QStringList{"Start.html"});
        }
        ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    }
}

} // namespace
