// The splash and the About box hold the program's record whole: the legal lines,
// the trademark line and the addresses, at the desktop's scale and (through ctest)
// at QT_SCALE_FACTOR=2.

#include "dialogs/frmAbout.h"
#include "dialogs/frmSplash.h"
#include "platform/VersionInfo.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"
#include "support/WindowChecks.h"

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class TextRoomTest : public ::testing::Test
{
protected:
    test_support::TempProgramFolder folder;
    test_support::SoundRecorder sounds;
};

TEST_F(TextRoomTest, SplashAndAboutShowEveryLineOfTheRecordUncut)
{
    const std::optional<VersionInfo>& info = VersionInfo::current();
    ASSERT_TRUE(info);
    ASSERT_FALSE(info->legalTrademarks().isEmpty());
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
        {"frmSplash", [&] { return new frmSplash(&owner); }},
        {"frmAbout", [&] { return new frmAbout(&owner); }},
    };
    for (const auto& [name, make] : windows) {
        QWidget* window = make();
        window->show();
        const QStringList cramped = test_support::crampedTexts(QString::fromLatin1(name), window);
        EXPECT_TRUE(cramped.isEmpty()) << cramped.join('\n').toStdString();
        // Each text lies inside the window, not beyond its edges.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)))
                EXPECT_TRUE(window->rect().contains(w->geometry())) << name << ": " << w->objectName().toStdString();
        EXPECT_EQ(window->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
        delete window;
    }
}

} // namespace
