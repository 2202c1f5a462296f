/*
 * Drives the frame through saving its open windows as a profile file and opening such files again,
 * by menu, by command line and by a drop from the desktop, against loopback pages. The fixture
 * serves three titled pages and has two helpers: one lists every window's title, the other sends a
 * drag-enter and then a drop of one file. File dialogs are answered ahead of time by queuing the
 * path the next chooser returns. Beeps and message boxes are counted to tell a quiet refusal from
 * a reported one.
 */
#include "FrameFixture.h"

#include "core/AppPaths.h"
#include "controls/TabStrip.h"
#include "support/DialogDriver.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>

#include <functional>

namespace {

class ProfileFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The title is "Page " plus the path without its slash, so "/2" serves "Page 2".
        for (const char* p : {"/1", "/2", "/3"})
            server.serveHtml(p, "<title>Page " + QByteArray(p + 1) + "</title>");
    }
    // These are titles in the frame's window order. A window shows its address as its title until
    // its page's own title arrives, which is what the reopen test relies on.
    QStringList windowAddresses() const
    {
        QStringList list;
        for (frmBrowser* w : frame->BrowserWindows())
            list << w->windowTitle();
        return list;
    }
    // Sends a drop of one file, as the desktop would.
    Qt::DropAction drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(frame, &enter);
        QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(frame, &dropEvent);
        // The result is what the frame chose at drag-enter, not the drop's own action.
        return enter.dropAction();
    }
};

TEST_F(ProfileFrameTest, SaveThreeWindowsThenOpenThemAgainInOrder)
{
    for (const char* p : {"/1", "/2", "/3"}) {
        // Windows open in whatever state new windows take, so the saved profile does not depend on
        // maximizing.
        frame->NewBrowserWindow(server.url(QString::fromLatin1(p)), frame->NewWindowState());
        ASSERT_TRUE(waitForTitle(frame->BrowserWindows().last(), QStringLiteral("Page ") + QLatin1Char(p[1])));
    }
    const QString file = folder.file("Profiles/three.cvp");
    // The chooser is queued before the menu fires, so the save dialog returns this path without
    // waiting for input.
    test_support::chooseFile(file);
    frame->menu().mnuFileProfilesSave->trigger();
    // One URLn key per window in window order, then the count, all with CRLF line ends.
    EXPECT_EQ(folder.read("Profiles/three.cvp"),
              "[Profile_URLS]\r\nURL1=" + server.url("/1").toUtf8() + "\r\nURL2=" + server.url("/2").toUtf8()
                  + "\r\nURL3=" + server.url("/3").toUtf8() + "\r\n[URL_Count]\r\nCount=3\r\n");

    frame->Commands()->CloseAll();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
    test_support::chooseFile(file);
    frame->menu().btnProfile->trigger();
    // Opening a profile creates its windows before the trigger returns; their titles are still the
    // addresses at this point.
    ASSERT_EQ(frame->BrowserWindows().size(), 3);
    QStringList titles;
    for (frmBrowser* w : frame->BrowserWindows()) {
        EXPECT_FALSE(w->isMaximized());
        titles << w->windowTitle();
    }
    EXPECT_EQ(titles, QStringList({server.url("/1"), server.url("/2"), server.url("/3")}));
    // Cascaded: each window a step lower and further right than the one before.
    const QList<frmBrowser*> w = frame->BrowserWindows();
    EXPECT_LT(w[0]->pos().y(), w[1]->pos().y());
    EXPECT_LT(w[1]->pos().x(), w[2]->pos().x());
}

TEST_F(ProfileFrameTest, MissingKeysCapitalsAndOtherExtensions)
{
    // Count says 5 but only URL1 and URL3 exist: absent keys are skipped without complaint, and
    // the capital extension is still taken as a profile.
    folder.write("Profiles/gaps.CVP", "[Profile_URLS]\r\nURL1=" + server.url("/1").toUtf8() + "\r\nURL3="
                                          + server.url("/3").toUtf8() + "\r\n[URL_Count]\r\nCount=5\r\n");
    test_support::SoundRecorder sounds;
    EXPECT_EQ(drop(folder.file("Profiles/gaps.CVP")), Qt::CopyAction);
    EXPECT_EQ(frame->BrowserWindows().size(), 2);
    EXPECT_EQ(sounds.beeps(), 0);

    folder.write("Profiles/list.txt", "[Profile_URLS]\r\nURL1=" + server.url("/2").toUtf8() + "\r\n[URL_Count]\r\nCount=1\r\n");
    // The content is a valid profile, but the ".txt" extension alone gets it refused, with one
    // beep and no box.
    EXPECT_NE(drop(folder.file("Profiles/list.txt")), Qt::CopyAction);
    EXPECT_EQ(frame->BrowserWindows().size(), 2);
    EXPECT_EQ(sounds.beeps(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProfileFrameTest, ProfileDropAnswersCopyEvenForAMoveAndRefusalsAnswerNothing)
{
    folder.write("Profiles/one.cvp", "[Profile_URLS]\r\nURL1=" + server.url("/1").toUtf8() + "\r\n[URL_Count]\r\nCount=1\r\n");
    folder.write("Profiles/none.cvp", "[Profile_URLS]\r\n[URL_Count]\r\nCount=0\r\n");
    folder.write("Profiles/other.txt", "text");
    test_support::SoundRecorder sounds;
    boxes.clear();
    // The windows column is a running total: each accepted one.cvp adds a window, and each refusal
    // leaves the count at 3.
    const struct {
        QString path;
        Qt::KeyboardModifiers keys;
        Qt::DropActions offered;
        Qt::DropAction answer;
        int windows;
    } cases[] = {
        {folder.file("Profiles/one.cvp"), Qt::ShiftModifier, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction, 1},
        {folder.file("Profiles/one.cvp"), Qt::NoModifier, Qt::MoveAction | Qt::CopyAction, Qt::CopyAction, 2},
        {folder.file("Profiles/one.cvp"), Qt::NoModifier, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::CopyAction, 3},
        {folder.file("Profiles/none.cvp"), Qt::ShiftModifier, Qt::CopyAction | Qt::MoveAction, Qt::IgnoreAction, 3},
        {folder.file("Profiles/other.txt"), Qt::ShiftModifier, Qt::CopyAction | Qt::MoveAction, Qt::IgnoreAction, 3},
        {folder.file("Profiles"), Qt::NoModifier, Qt::CopyAction | Qt::MoveAction, Qt::IgnoreAction, 3},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.path)});
        QDragEnterEvent enter(QPoint(10, 10), c.offered, &data, Qt::LeftButton, c.keys);
        QApplication::sendEvent(frame, &enter);
        QDragMoveEvent move(QPoint(12, 12), c.offered, &data, Qt::LeftButton, c.keys);
        QApplication::sendEvent(frame, &move);
        QDropEvent drop(QPointF(12, 12), c.offered, &data, Qt::LeftButton, c.keys);
        QApplication::sendEvent(frame, &drop);
        // An unaccepted drop counts as Ignore here whatever action it carries; the next check also
        // holds the raw action to the expected answer.
        const Qt::DropAction answered = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        EXPECT_EQ(answered, c.answer) << c.path.toStdString() << " " << int(c.keys);
        EXPECT_EQ(drop.dropAction(), c.answer) << c.path.toStdString();
        EXPECT_EQ(frame->BrowserWindows().size(), c.windows) << c.path.toStdString();
        // Only accepted drags must already answer Copy during the move, so the cursor shows a copy
        // before release.
        if (c.answer == Qt::CopyAction) {
            EXPECT_EQ(move.dropAction(), Qt::CopyAction) << "while dragging";
        }
    }
    EXPECT_TRUE(QFile::exists(folder.file("Profiles/one.cvp")));
    // The empty profile is reported with a box rather than a beep, which leaves the text file and
    // the folder to beep.
    EXPECT_EQ(sounds.beeps(), 2);                 // the two refused files
    EXPECT_EQ(boxes.shown().size(), 1);           // "No URL's In Profile!"
}

TEST_F(ProfileFrameTest, ScriptAddressesOfAProfileAreNotRunAndTheirWindowsSaySo)
{
    // A profile as it comes from outside: script entries that would tell the
    // server they ran, among a page, a data address and a file.
    folder.write("page.html", "<title>File page</title>");
    // Each script entry appends "?1')" or "?2')", so a request for /ran?1 or /ran?2 would prove
    // that entry ran. URL5 adds leading spaces and mixed case to the scheme; mid(11) drops the 11
    // characters of "javascript:".
    const QByteArray script = "javascript:void(new Image().src='" + server.url("/ran").toUtf8();
    folder.write("Profiles/mixed.cvp",
                 "[Profile_URLS]\r\nURL1=" + script + "?1')\r\nURL2=" + server.url("/1").toUtf8()
                     + "\r\nURL3=data:text/html,<title>Data page</title>\r\nURL4="
                     + QUrl::fromLocalFile(folder.file("page.html")).toEncoded() + "\r\nURL5=  JavaScript:" + script.mid(11)
                     + "?2')\r\n[URL_Count]\r\nCount=5\r\n");
    const QString profile = folder.file("Profiles/mixed.cvp");
    const QString notRun = QStringLiteral("Script address not run");
    // The titles follow file order: the two script entries stay as windows in their places and
    // show a notice instead.
    const QStringList expected{notRun, QStringLiteral("Page 1"), QStringLiteral("Data page"), QStringLiteral("File page"), notRun};
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"started with the profile", [&] { frame->Load("\"" + profile + "\""); }},
        {"File > Open Profiles",
         [&] {
             test_support::chooseFile(profile);
             frame->menu().btnProfile->trigger();
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Closing everything first makes the five-window count exact for each way of opening.
        frame->Commands()->CloseAll();
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
        w.open();
        ASSERT_EQ(frame->BrowserWindows().size(), 5);
        // Every window has shown its page, the two that stood for scripts too: had
        // a script run, it would have been there.
        EXPECT_TRUE(waitFor([&] { return windowAddresses() == expected; })) << windowAddresses().join(" | ").toStdString();
        EXPECT_EQ(server.requestCount("/ran?1"), 0);
        EXPECT_EQ(server.requestCount("/ran?2"), 0);
    }
}

TEST_F(ProfileFrameTest, CommandLineProfileWithoutAddressesOpensItsOwnPathQuietly)
{
    folder.write("Profiles/empty.cvp", "[Profile_URLS]\r\n[URL_Count]\r\nCount=0\r\n");
    const QString path = folder.file("Profiles/empty.cvp");
    // The path is quoted as it would arrive on a command line.
    frame->Load("\"" + path + "\"");
    ASSERT_EQ(frame->BrowserWindows().size(), 1);
    // Unlike an empty profile dropped on the frame, this shows no box: one maximized window titled
    // with the profile's own path.
    EXPECT_TRUE(frame->BrowserWindows()[0]->isMaximized());
    EXPECT_EQ(frame->BrowserWindows()[0]->windowTitle(), path);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
