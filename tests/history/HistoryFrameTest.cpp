// The history with the real frame and engine on loopback pages: what gets
// recorded, the History window, Internet Options' delete, and a start over a
// history file the program cannot use.

#include "frame/FrameFixture.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"
#include "options/frmInternetOptions.h"
#include "platform/AccessibleNames.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

class HistoryFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        for (const char* name : {"alpha", "beta", "gamma", "delta"}) {
            const QByteArray title = QByteArray(name).left(1).toUpper() + QByteArray(name).mid(1) + " page";
            server.serveHtml("/" + QByteArray(name), "<title>" + title + "</title><p>" + name);
        }
    }
    QString url(const char* name) const { return server.url(QStringLiteral("/") + QLatin1String(name)); }

    // Opens a window on the page and waits until it shows its title.
    frmBrowser* open(const char* name, const QString& title)
    {
        frame->NewBrowserWindow(url(name), WindowState::Normal);
        frmBrowser* w = frame->ActiveBrowser();
        EXPECT_TRUE(w && waitForTitle(w, title)) << name;
        return w;
    }
    HistoryStore& history() { return *frame->History(); }
};

TEST_F(HistoryFrameTest, VisitsAndTitlesAreRecordedUnlessAddPagesToHistoryIsOff)
{
    frmBrowser* w = open("alpha", "Alpha page");
    ASSERT_TRUE(w);
    history().flush();
    auto alpha = history().page(url("alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->title, "Alpha page");
    EXPECT_EQ(alpha->visitCount, 1);

    frame->menu().mnuToolsAddPagesToHistory->trigger(); // off
    ASSERT_FALSE(frame->menu().mnuToolsAddPagesToHistory->isChecked());
    w->brwWebBrowser()->Navigate(url("beta"));
    ASSERT_TRUE(waitForTitle(w, "Beta page"));
    w->brwWebBrowser()->Navigate(url("alpha"));
    ASSERT_TRUE(waitForTitle(w, "Alpha page"));

    frame->menu().mnuToolsAddPagesToHistory->trigger(); // on again
    w->brwWebBrowser()->Navigate(url("gamma"));
    ASSERT_TRUE(waitForTitle(w, "Gamma page"));
    history().flush();
    // The page seen while recording was off left nothing, not even a visit of a
    // page already known; the one after it is there.
    EXPECT_FALSE(history().page(url("beta")));
    EXPECT_EQ(history().page(url("alpha"))->visitCount, 1);
    ASSERT_TRUE(history().page(url("gamma")));
    EXPECT_EQ(history().page(url("gamma"))->title, "Gamma page");
    EXPECT_EQ(history().matches("127.0.0.1", 10).size(), 2);
}

TEST_F(HistoryFrameTest, TheHistoryWindowFiltersOpensAndDeletes)
{
    frmBrowser* w = open("alpha", "Alpha page");
    ASSERT_TRUE(w);
    w->brwWebBrowser()->Navigate(url("beta"));
    ASSERT_TRUE(waitForTitle(w, "Beta page"));
    w->brwWebBrowser()->Navigate(url("gamma"));
    ASSERT_TRUE(waitForTitle(w, "Gamma page"));
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    history().recordVisit(url("delta"), yesterday);
    history().recordTitle(url("delta"), "Delta page");

    // Tools > History > Show History, Ctrl+H.
    EXPECT_EQ(frame->menu().mnuToolsHistoryShow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    frame->menu().mnuToolsHistoryShow->trigger();
    frmHistory* window = frame->HistoryWindow();
    ASSERT_TRUE(window && window->isVisible());
    QTreeWidget* tree = window->tvwHistory();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Today");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Yesterday");
    // Today is open, the latest visit first.
    QTreeWidgetItem* today = tree->topLevelItem(0);
    ASSERT_EQ(today->childCount(), 3);
    EXPECT_EQ(today->child(0)->text(0), "Gamma page");
    EXPECT_EQ(today->child(0)->text(1), url("gamma"));
    // A screen reader names every control.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->isVisible() && IsControl(control)) {
            EXPECT_FALSE(SpokenName(control).isEmpty()) << control->objectName().toStdString();
        }
    }

    // Typed into the search box: only the pages whose title or address holds it.
    QTest::keyClicks(window->txtFilter(), "TA");
    ASSERT_TRUE(waitFor([&] {
        return tree->topLevelItemCount() == 2 && tree->topLevelItem(0)->childCount() == 1
               && tree->topLevelItem(1)->childCount() == 1;
    }));
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Beta page");
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Delta page");

    // Enter opens the page in the active window; Shift+Enter in a new one.
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(waitForTitle(w, "Delta page"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QTest::keyClick(tree, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    frmBrowser* second = frame->ActiveBrowser();
    ASSERT_TRUE(second && second != w);
    ASSERT_TRUE(waitForTitle(second, "Beta page"));
    // The context menu's items do the same.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    window->mnuHistoryOpenNewWindow()->trigger();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 3; }));

    // Delete takes the page out of the history, on a day every visit of that day.
    window->txtFilter()->clear();
    window->reload();
    QTreeWidgetItem* gamma = nullptr;
    today = tree->topLevelItem(0);
    for (int i = 0; i < today->childCount(); ++i)
        if (today->child(i)->text(1) == url("gamma"))
            gamma = today->child(i);
    ASSERT_TRUE(gamma);
    tree->setCurrentItem(gamma);
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_FALSE(history().page(url("gamma")));
    today = tree->topLevelItem(0);
    for (int i = 0; i < today->childCount(); ++i) {
        EXPECT_NE(today->child(i)->text(1), url("gamma"));
    }

    // Yesterday: delta was opened today too (from the window), so it stays with
    // today's visit only.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    tree->setCurrentItem(tree->topLevelItem(1));
    window->mnuHistoryDelete()->trigger();
    EXPECT_EQ(history().days(), QList<QDate>{QDate::currentDate()});
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_TRUE(history().page(url("delta")));
    EXPECT_EQ(history().page(url("delta"))->visitCount, 1);
}

TEST_F(HistoryFrameTest, InternetOptionsDeleteEmptiesTheHistory)
{
    ASSERT_TRUE(open("alpha", "Alpha page"));
    history().flush();
    ASSERT_EQ(history().pageCount(), 1);
    frame->menu().mnuToolsHistoryShow->trigger();
    ASSERT_EQ(frame->HistoryWindow()->tvwHistory()->topLevelItemCount(), 1);

    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, frame, [&] {
        auto* dialog = qobject_cast<frmInternetOptions*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        shown = true;
        auto* clearHistory = dialog->findChild<QCheckBox*>("chkClearHistory");
        ASSERT_TRUE(clearHistory);
        dialog->findChild<QCheckBox*>("chkClearCache")->setChecked(false);
        clearHistory->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdDelete"), Qt::LeftButton);
        dialog->reject();
    });
    poll.start();
    frame->menu().mnuToolsInternetOptions->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(history().pageCount(), 0);
    EXPECT_EQ(history().visitCount(), 0);
    // The open window follows.
    EXPECT_TRUE(waitFor([&] { return frame->HistoryWindow()->tvwHistory()->topLevelItemCount() == 0; }));
}

// A start over each kind of file the history cannot use: the frame comes up, the
// first page loads and is recorded, and the user hears what happened (a file of
// zero length is a new history: SQLite itself leaves one when killed at its birth).
TEST_F(HistoryFrameTest, AHistoryFileItCannotUseNeverStopsTheStart)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool readOnly;
        const char* told; // in the message, or none
    } cases[] = {
        {"random bytes", QByteArray("\x13\x37 this is not a database \xff\xfe", 28).repeated(500), false, "damaged"},
        {"zero length", QByteArray(), false, nullptr},
        {"read-only", QByteArray(), true, "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame of its own for each start.
        for (frmBrowser* w : frame->BrowserWindows())
            delete w;
        delete frame;
        boxes.clear();
        const QString path = HistoryPath();
        for (const QString& old : QDir(DataFolder()).entryList({"History.db*"}))
            QFile::remove(DataFolder() + "/" + old);
        if (c.readOnly) {
            { HistoryStore earlier(path); earlier.recordVisit(url("delta")); }
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        } else {
            folder.write("AppData/History.db", c.content);
        }
        makeFrame();
        SettingsFile = SettingsPath();
        frame->Load(url("alpha"));
        ASSERT_TRUE(frame && frame->isVisible());
        frmBrowser* w = frame->ActiveBrowser();
        ASSERT_TRUE(w && waitForTitle(w, "Alpha page"));
        frame->History()->flush();
        EXPECT_TRUE(frame->History()->page(url("alpha")));
        // The message is queued when the store opens: by now it has come, or never will.
        QCoreApplication::processEvents();
        QStringList texts;
        for (const auto& box : boxes.shown())
            texts << box.text;
        if (c.told) {
            ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
            EXPECT_TRUE(texts[0].contains(c.told)) << texts[0].toStdString();
            EXPECT_TRUE(texts[0].contains(QDir::toNativeSeparators(path))) << texts[0].toStdString();
        } else {
            EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
        }
        if (c.readOnly)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace
