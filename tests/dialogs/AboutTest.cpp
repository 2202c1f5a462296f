// The About box: its texts from the running program's record, its sound, and the
// three ways to close it.

#include "core/AppPaths.h"
#include "dialogs/frmAbout.h"
#include "platform/VersionInfo.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// SetUp gives the owner a solid red 32x32 window icon, so the About box's picture can be traced
// back to it by colour, and shows the owner so the box has a visible parent; the recorder collects
// sounds instead of playing them.
class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPixmap icon(32, 32);
        icon.fill(Qt::red);
        owner.setWindowIcon(QIcon(icon));
        owner.show();
    }

    test_support::TempProgramFolder folder;
    test_support::SoundRecorder sounds;
    QWidget owner;
};

TEST_F(AboutTest, ShowsTheRecordModelessOverItsOwner)
{
    // Created with new because closing the box deletes it (see the destroyed spy below); here it
    // is deleted by hand at the end.
    auto* about = new frmAbout(&owner);
    about->show();

    EXPECT_EQ(about->parentWidget(), &owner);
    EXPECT_EQ(about->windowModality(), Qt::NonModal);
    EXPECT_EQ(about->windowTitle(), "About \"Corvane\"...");
    // Looks each label up by object name; findChild gives null for a missing name.
    const auto text = [about](const char* name) { return about->findChild<QLabel*>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("lblTitle"), "Corvane");
    EXPECT_EQ(text("lblVersion"), "Version 1.7.0");
    EXPECT_EQ(text("lblDescription"),
              "Corvane is a webbrowser allowing users to open as many windows as they need to inside a single "
              "application task.\nThis allows users to have just a single window tab on their task bar!");
    ASSERT_TRUE(VersionInfo::current());
    EXPECT_EQ(text("lblCopyright"), VersionInfo::current()->legalCopyright());
    const QPixmap icon = about->findChild<QLabel*>(QStringLiteral("imgIcon"))->pixmap();
    ASSERT_FALSE(icon.isNull());
    // A red centre pixel shows the label holds the owner's window icon.
    EXPECT_EQ(icon.toImage().pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red));

    // The rules: a grey line right above a white one.
    const QList<QFrame*> rules = about->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^Line1")));
    ASSERT_EQ(rules.size(), 2);
    // findChildren does not promise an order, so the two rules are told apart by their y
    // positions.
    const QFrame* upper = rules[0]->y() < rules[1]->y() ? rules[0] : rules[1];
    const QFrame* lower = upper == rules[0] ? rules[1] : rules[0];
    // The lower rule starts exactly where the upper one ends, so the two lines touch with no gap.
    EXPECT_EQ(lower->y(), upper->y() + upper->height());
    EXPECT_EQ(upper->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(lower->palette().color(QPalette::Window), QColor(Qt::white));

    // Exactly one sound, the start sound, is played by showing the box.
    EXPECT_EQ(sounds.files(), QStringList{StartSoundPath()});
    delete about;
}

TEST_F(AboutTest, OkEnterAndEscCloseIt)
{
    enum class How { OK, Enter, Esc };
    // SCOPED_TRACE prints the enum as 0, 1 or 2 for OK, Enter and Esc.
    for (How how : {How::OK, How::Enter, How::Esc}) {
        SCOPED_TRACE(int(how));
        auto* about = new frmAbout(&owner);
        about->show();
        // The spy is made before any input, so the deletion that follows the close is caught.
        QSignalSpy destroyed(about, &QObject::destroyed);
        // From inside a running event loop, as in the program.
        QTimer::singleShot(0, about, [=] {
            switch (how) {
            case How::OK:
                QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
                break;
            case How::Enter:
                QTest::keyClick(about, Qt::Key_Return);
                break;
            case How::Esc:
                QTest::keyClick(about, Qt::Key_Escape);
                break;
            }
        });
        // wait runs the event loop for up to 1000 ms; that loop fires the queued input and the
        // deferred deletion.
        EXPECT_TRUE(destroyed.wait(1000));
        // Closing the box leaves its owner shown.
        EXPECT_TRUE(owner.isVisible());
    }
}

} // namespace
