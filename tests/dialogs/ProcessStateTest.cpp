// What one test leaves in the process is gone before the next starts: every
// scripted answer, the recorders, the language and locale, the program folder
// and the environment go back to where the suite started.

#include "support/ProcessState.h"

#include "core/AppPaths.h"
#include "core/InterfaceLanguage.h"
#include "core/Settings.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/DownloadSaveDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/PermissionPrompt.h"
#include "platform/Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ProcessState, ResetPutsBackWhatATestLeftBehind)
{
    const QString programFolder = ProgramFolder();
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    const QByteArray home = qgetenv("HOME");
    const QLocale locale;

    // What a test may leave: answers of its own, recorders, another language and
    // program folder, a changed and an added environment variable.
    QTemporaryDir elsewhere;
    SetProgramFolder(elsewhere.path());
    QDir().mkpath(elsewhere.filePath(QStringLiteral("AppData/Languages")));
    QFile language(elsewhere.filePath(QStringLiteral("AppData/Languages/Deutsch.ini")));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[Language]\r\nLocale=de\r\n");
    language.close();
    CurrentLanguage = QStringLiteral("Deutsch");
    ASSERT_EQ(ApplyInterfaceLanguage().language(), QLocale::German);
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    int boxes = 0, sounds = 0, texts = 0;
    MessageBox::setResponder([&](const MessageBox::Request&) { return ++boxes, MessageBox::OK; });
    PermissionPrompt::setResponder([](const PermissionPrompt::Request&) { return PermissionPrompt::Allow; });
    DownloadSaveDialog::setResponder([](const DownloadSaveDialog::Request&) { return QStringLiteral("/x"); });
    Sound::setRecorder([&](Sound::Kind, const QString&) { ++sounds; });
    SetLangTextRecorder([&](const QString&, const QString&, const QString&) { ++texts; });
    SettingsFile = elsewhere.filePath(QStringLiteral("Settings.ini"));
    qputenv("HOME", elsewhere.path().toUtf8());
    qputenv("CORVANE_LEFT_BY_A_TEST", "1");

    test_support::resetProcessState();

    EXPECT_FALSE(PermissionPrompt::Answers::get());
    EXPECT_FALSE(DownloadSaveDialog::Answers::get());
    // An unexpected message box fails the test again instead of being answered.
    EXPECT_NONFATAL_FAILURE(MessageBox::show(nullptr, QStringLiteral("left over")), "unexpected message box");
    Sound::beep();
    GetLangText(QStringLiteral("Section"), QStringLiteral("Key"), QStringLiteral("Default"));
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(CurrentLanguage, QStringLiteral("English"));
    EXPECT_EQ(QLocale(), locale);
    if (cancel != QLatin1String("Cancel")) // where Qt's German catalogue is installed
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(ProgramFolder(), programFolder);
    EXPECT_TRUE(SettingsFile.isEmpty());
    EXPECT_EQ(qEnvironmentVariableIsSet("HOME"), hadHome);
    EXPECT_EQ(qgetenv("HOME"), home);
    EXPECT_FALSE(qEnvironmentVariableIsSet("CORVANE_LEFT_BY_A_TEST"));
}

} // namespace
