// The splash: what it shows, when it closes, and its start sound.

#include "core/AppPaths.h"
#include "dialogs/frmSplash.h"
#include "platform/VersionInfo.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage logo(40, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(folder.file(QStringLiteral("AppData/Logo.jpg")), "JPG"));
        owner.resize(800, 600);
        owner.show();
    }

    QLabel* label(QWidget* splash, const char* name) { return splash->findChild<QLabel*>(QLatin1String(name)); }

    test_support::TempProgramFolder folder;
    test_support::SoundRecorder sounds;
    QWidget owner;
};

TEST_F(SplashTest, ShowsTheProgramsRecordAndTheLogo)
{
    auto* splash = new frmSplash(&owner);
    splash->show();

    const std::optional<VersionInfo>& info = VersionInfo::current();
    ASSERT_TRUE(info);
    EXPECT_EQ(label(splash, "lblTitle")->text(), "Corvane");
    EXPECT_EQ(label(splash, "lblVersion")->text(), "Version 1.7.0");
    EXPECT_EQ(label(splash, "lblDescription")->text(), "Corvane - The Internet Web Browser");
    EXPECT_EQ(label(splash, "lblLegal")->text(), info->legalCopyright() + "\n\n" + info->legalTrademarks());
    EXPECT_EQ(label(splash, "lblContactInformation")->text(),
              "Website URL: " + info->website() + "\nEMail Address: " + info->email());
    EXPECT_FALSE(info->website().isEmpty());
    EXPECT_FALSE(info->email().isEmpty());

    // Title and version centred across the window.
    for (const char* name : {"lblTitle", "lblVersion"}) {
        const QLabel* l = label(splash, name);
        EXPECT_NEAR(l->x() * 2 + l->width(), splash->width(), 1) << name;
    }

    // The designed sizes at the screen's resolution, the window's as the least (the
    // record's texts may need more, see TextRoomTest); the picture stretched to its box.
    const qreal dpiX = splash->screen()->logicalDotsPerInchX(), dpiY = splash->screen()->logicalDotsPerInchY();
    EXPECT_GE(splash->width(), qRound(7215 * dpiX / 1440));
    EXPECT_GE(splash->height(), qRound(3465 * dpiY / 1440));
    const QLabel* logo = label(splash, "imgLogo");
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(logo->size(), QSize(qRound(2625 * dpiX / 1440), qRound(2040 * dpiY / 1440)));
    EXPECT_TRUE(logo->hasScaledContents());
    EXPECT_TRUE(splash->geometry().intersects(logo->geometry().translated(splash->pos())));

    // No caption, no task bar entry, above its owner.
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->windowType(), Qt::Tool);
    EXPECT_EQ(splash->parentWidget(), &owner);

    EXPECT_EQ(sounds.files(), QStringList{StartSoundPath()});
    delete splash;
}

TEST_F(SplashTest, AMissingOrBrokenLogoLeavesThePictureEmpty)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("not a picture")}) {
        QFile::remove(folder.file(QStringLiteral("AppData/Logo.jpg")));
        if (!content.isNull())
            folder.write(QStringLiteral("AppData/Logo.jpg"), content);
        frmSplash splash(&owner);
        splash.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(label(&splash, "imgLogo")->pixmap().isNull());
        EXPECT_EQ(label(&splash, "lblVersion")->text(), "Version 1.7.0"); // the rest still loads
    }
}

TEST_F(SplashTest, ClosesOnTheTimerAClickOrAKey)
{
    enum class How { Timer, Click, Key };
    for (How how : {How::Timer, How::Click, How::Key}) {
        SCOPED_TRACE(int(how));
        auto* splash = new frmSplash(&owner);
        splash->show();
        QSignalSpy destroyed(splash, &QObject::destroyed);
        switch (how) {
        case How::Timer:
            // Its own timer runs the 3000 ms and nothing else closes it: it goes
            // when the timer fires, not before.
            ASSERT_TRUE(splash->exitTimer()->isActive());
            EXPECT_EQ(splash->exitTimer()->interval(), 3000);
            {
                bool timerFired = false;
                QObject::connect(splash->exitTimer(), &QTimer::timeout, [&] { timerFired = true; });
                QObject::connect(splash, &QObject::destroyed, [&] { EXPECT_TRUE(timerFired); });
                EXPECT_TRUE(destroyed.wait(10000));
            }
            break;
        // The input arrives from inside a running event loop, as in the program; a
        // window closed outside any loop is only deleted once one runs.
        case How::Click:
            // A click on one of its labels counts as a click on the splash.
            QTimer::singleShot(0, splash, [this, splash] { QTest::mouseClick(label(splash, "lblDescription"), Qt::LeftButton); });
            EXPECT_TRUE(destroyed.wait(1000));
            break;
        case How::Key:
            QTimer::singleShot(0, splash, [=] { QTest::keyClick(splash, Qt::Key_A); });
            EXPECT_TRUE(destroyed.wait(1000));
            break;
        }
        EXPECT_EQ(destroyed.count(), 1);
        EXPECT_TRUE(owner.isVisible());
    }
}

} // namespace
