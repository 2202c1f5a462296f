#include "support/ProcessState.h"

#include "core/AppPaths.h"
#include "core/InterfaceLanguage.h"
#include "core/Settings.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ScriptedAnswer.h"
#include "platform/Sound.h"

#include <QLocale>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace test_support {

namespace {

std::vector<std::function<void()>>& extraResets()
{
    static std::vector<std::function<void()>> resets;
    return resets;
}

QProcessEnvironment& startEnvironment()
{
    static QProcessEnvironment environment;
    return environment;
}

QLocale& startLocale()
{
    static QLocale locale;
    return locale;
}

// A message box that no test expected would wait for a person for ever on the
// offscreen platform: fail the running test instead and answer it safely.
MessageBox::Result unexpectedBox(const MessageBox::Request& r)
{
    ADD_FAILURE() << "unexpected message box \"" << r.title.toStdString() << "\": " << r.text.toStdString();
    return r.buttons == MessageBox::Buttons::YesNo ? MessageBox::No : MessageBox::Cancel;
}

void restoreEnvironment()
{
    const QProcessEnvironment& start = startEnvironment();
    const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
    for (const QString& name : now.keys()) {
        if (!start.contains(name))
            qunsetenv(name.toLocal8Bit().constData());
    }
    for (const QString& name : start.keys()) {
        const QString value = start.value(name);
        if (!now.contains(name) || now.value(name) != value)
            qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    }
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { resetProcessState(); }
};

} // namespace

void addStateReset(std::function<void()> reset)
{
    extraResets().push_back(std::move(reset));
}

void resetProcessState()
{
    ScriptedAnswers::clearAll();
    MessageBox::setResponder(unexpectedBox);
    Sound::setRecorder({});
    SetLangTextRecorder(nullptr);
    CurrentLanguage = QStringLiteral("English");
    // A test that applied another language left Qt's catalogues and the default
    // locale of it: English again puts back the ones the process started with. (In
    // an empty program folder of its own: English is the language of no file, and
    // nothing lands in the user's data folder.)
    if (QLocale() != startLocale()) {
        QTemporaryDir empty;
        SetProgramFolder(empty.path());
        ApplyInterfaceLanguage();
        QLocale::setDefault(startLocale());
    }
    SetProgramFolder(QString());
    SettingsFile.clear();
    restoreEnvironment();
    for (const std::function<void()>& reset : extraResets())
        reset();
}

void installProcessStateReset()
{
    startEnvironment() = QProcessEnvironment::systemEnvironment();
    startLocale() = QLocale();
    resetProcessState();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
}

} // namespace test_support
