// The history store on real files: the order of the suggestions, the batched
// writer across closing and a killed process, titles, deletions, and files it
// cannot use.

#include "history/HistoryKeys.h"
#include "history/HistoryStore.h"

#include <QCoreApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

QStringList addresses(const QList<HistoryMatch>& matches)
{
    QStringList out;
    for (const HistoryMatch& m : matches)
        out << m.address;
    return out;
}

class HistoryStoreTest : public ::testing::Test
{
protected:
    QString file() const { return m_dir.filePath(QStringLiteral("History.db")); }
    QTemporaryDir m_dir;
    const QDateTime now = QDateTime::currentDateTime();
};

TEST_F(HistoryStoreTest, SuggestionsPutOftenAndLatelyVisitedPagesFirst)
{
    HistoryStore store(file());
    ASSERT_EQ(store.state(), HistoryStore::State::Opened);
    const auto visit = [&](const QString& address, std::initializer_list<int> daysAgo) {
        for (int d : daysAgo)
            store.recordVisit(address, now.addDays(-d));
    };
    // Many visits long ago against a few lately and one today: both count.
    visit("https://www.example.org/often-long-ago", {60, 60, 61, 62, 63});
    visit("http://example.net/once-today", {0});
    visit("https://examples.com/lately", {1, 3, 5});
    visit("https://example.edu/once-long-ago", {200});
    visit("https://news.test/", {2});
    visit("https://other.test/example", {0, 0, 0, 0});
    store.recordTitle("https://news.test/", "The Example Weekly");
    store.recordTitle("https://examples.com/lately", "Lately");
    store.flush();

    const QList<HistoryMatch> ex = store.matches("ex", 10);
    // The address without scheme and www. begins with the text, or a title word does.
    EXPECT_EQ(addresses(ex), (QStringList{"https://examples.com/lately", "https://www.example.org/often-long-ago",
                                          "http://example.net/once-today", "https://news.test/",
                                          "https://example.edu/once-long-ago"}));
    ASSERT_EQ(ex.size(), 5);
    EXPECT_TRUE(ex[0].addressMatch);
    EXPECT_EQ(ex[0].title, "Lately");
    EXPECT_FALSE(ex[3].addressMatch);
    EXPECT_EQ(ex[3].title, "The Example Weekly");
    EXPECT_EQ(store.matches("ex", 2).size(), 2);

    struct Case {
        const char* typed;
        QStringList expected;
    } cases[] = {
        {"https://www.exam", {"https://examples.com/lately", "https://www.example.org/often-long-ago",
                              "http://example.net/once-today", "https://example.edu/once-long-ago"}},
        {"EXAMPLE.NET/", {"http://example.net/once-today"}},
        {"weekly exa", {"https://news.test/"}},   // every typed word begins a title word
        {"weekly other", {}},
        {"eekly", {}},                             // words match from their start
        {"other.test/ex", {"https://other.test/example"}},
        {"   ", {}},
        {"%", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addresses(store.matches(c.typed, 10)), c.expected) << c.typed;
}

TEST_F(HistoryStoreTest, QueuedVisitsAndTitlesReachTheFileWhenTheStoreCloses)
{
    {
        HistoryStore store(file());
        for (int i = 0; i < 500; ++i)
            store.recordVisit(QStringLiteral("https://site%1.test/").arg(i % 50), now.addSecs(-i));
        store.recordTitle("https://site7.test/", "Seventh site");
        // Not a page of the web, or not in the history: nothing to keep.
        store.recordVisit("about:blank");
        store.recordVisit("data:text/html,<p>x");
        store.recordTitle("https://never.test/", "Never visited");
    }
    HistoryStore again(file());
    EXPECT_EQ(again.state(), HistoryStore::State::Opened);
    EXPECT_EQ(again.visitCount(), 500);
    EXPECT_EQ(again.pageCount(), 50);
    const auto seventh = again.page("https://site7.test/");
    ASSERT_TRUE(seventh);
    EXPECT_EQ(seventh->title, "Seventh site");
    EXPECT_EQ(seventh->visitCount, 10);
    EXPECT_EQ(seventh->lastVisit.toMSecsSinceEpoch(), now.addSecs(-7).toMSecsSinceEpoch());
    EXPECT_FALSE(again.page("https://never.test/"));
}

TEST_F(HistoryStoreTest, WritesInBatchesAfterThePauseWithoutAFlush)
{
    HistoryStore store(file());
    QSignalSpy written(&store, &HistoryStore::changed);
    for (int i = 0; i < 20; ++i)
        store.recordVisit(QStringLiteral("https://batch.test/%1").arg(i));
    // Queued, not yet written: the interface thread did not wait.
    EXPECT_EQ(store.visitCount(), 0);
    ASSERT_TRUE(written.wait(5000));
    EXPECT_EQ(written.count(), 1); // one transaction for the lot
    EXPECT_EQ(store.visitCount(), 20);
}

TEST_F(HistoryStoreTest, DeletingAPageADayOrEverything)
{
    HistoryStore store(file());
    const QDateTime yesterday = now.addDays(-1);
    store.recordVisit("https://both.test/", yesterday);
    store.recordVisit("https://both.test/", now);
    store.recordVisit("https://yesterday.test/", yesterday);
    store.recordVisit("https://today.test/", now);
    store.recordTitle("https://yesterday.test/", "Gone tomorrow");
    store.flush();
    EXPECT_EQ(store.days(), (QList<QDate>{now.date(), yesterday.date()}));
    EXPECT_EQ(store.days("yesterday"), QList<QDate>{yesterday.date()});
    EXPECT_EQ(store.pagesOfDay(yesterday.date()).size(), 2);

    store.removeDay(yesterday.date());
    EXPECT_EQ(store.days(), QList<QDate>{now.date()});
    EXPECT_FALSE(store.page("https://yesterday.test/"));
    EXPECT_TRUE(store.matches("gone", 5).isEmpty()); // its title words went with it
    const auto both = store.page("https://both.test/");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->visitCount, 1);
    EXPECT_EQ(both->lastVisit.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());

    store.removePage("https://both.test/");
    EXPECT_EQ(addresses(store.matches("t", 5)), QStringList{"https://today.test/"});

    store.clear();
    EXPECT_EQ(store.pageCount(), 0);
    EXPECT_EQ(store.visitCount(), 0);
    EXPECT_TRUE(store.days().isEmpty());
}

// The files a history may find in its place. Each start succeeds with a store
// that records; a damaged file is kept beside the new one, a file that cannot be
// written is left alone and the run's history goes elsewhere.
TEST_F(HistoryStoreTest, AFileItCannotUseNeverStopsItAndIsToldOnce)
{
    QByteArray noise(64 * 1024, 0);
    QRandomGenerator random(7); // the same bytes every run
    for (char& c : noise)
        c = char(random.bounded(256));
    const QByteArray header = QByteArray("SQLite format 3") + '\0';
    struct Case {
        const char* name;
        QByteArray content; // written to the file first
        bool readOnly;
        HistoryStore::State expected;
        const char* textStart;
    } cases[] = {
        {"random bytes", noise, false, HistoryStore::State::Recreated, "The history file "},
        {"a database header over random bytes", header + noise, false, HistoryStore::State::Recreated, "The history file "},
        // SQLite makes an empty file before it writes the first page: a kill at
        // that moment leaves one. It is a new history, nothing was lost.
        {"zero length", QByteArray(), false, HistoryStore::State::Opened, nullptr},
        {"read-only", QByteArray(), true, HistoryStore::State::Temporary, "The history file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("History.db");
        if (c.readOnly) {
            { HistoryStore earlier(path); earlier.recordVisit("https://kept.test/"); }
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray original = before.readAll();
        before.close();

        HistoryStore store(path);
        EXPECT_EQ(store.state(), c.expected);
        if (c.textStart) {
            EXPECT_TRUE(store.problemText().startsWith(c.textStart)) << store.problemText().toStdString();
        } else {
            EXPECT_TRUE(store.problemText().isEmpty());
        }
        if (c.expected == HistoryStore::State::Recreated) {
            QFile aside(store.movedTo());
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), original);
            EXPECT_EQ(store.movedTo(), path + ".damaged");
            EXPECT_TRUE(store.problemText().contains(store.movedTo()));
        }
        if (c.readOnly) {
            EXPECT_TRUE(store.problemText().contains("read-only")) << store.problemText().toStdString();
            EXPECT_FALSE(store.page("https://kept.test/")); // the run starts a history of its own
        }
        store.recordVisit("https://after.test/");
        store.flush();
        EXPECT_EQ(store.visitCount(), 1);
        if (c.readOnly) {
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), original);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

TEST_F(HistoryStoreTest, AFileAnotherProgramHoldsIsLeftToIt)
{
    { HistoryStore earlier(file()); earlier.recordVisit("https://kept.test/"); }
    {
        // Another program in the middle of a long write.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
        other.setDatabaseName(file());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(q.exec("DELETE FROM words"));

        HistoryStore store(file());
        EXPECT_EQ(store.state(), HistoryStore::State::Temporary);
        EXPECT_TRUE(store.problemText().contains("another program")) << store.problemText().toStdString();
        store.recordVisit("https://during.test/");
        store.flush();
        EXPECT_TRUE(store.page("https://during.test/"));
        q.exec("ROLLBACK");
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("other-program");
    HistoryStore later(file());
    EXPECT_EQ(later.state(), HistoryStore::State::Opened);
    EXPECT_TRUE(later.page("https://kept.test/"));
    EXPECT_FALSE(later.page("https://during.test/"));
}

QImage solid(int size, const QColor& color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST_F(HistoryStoreTest, IconsAreKeptPerSiteOverAReopenAndGoWithTheHistory)
{
    {
        HistoryStore store(file());
        store.recordVisit("http://127.0.0.1:8080/a");
        store.recordIcon("http://127.0.0.1:8080/a", solid(16, Qt::red));
        store.recordIcon("https://www.example.org/big", solid(256, Qt::blue));
        // A page without an icon, a local file and an address of the program leave nothing.
        store.recordIcon("https://www.example.org/plain", QImage());
        store.recordIcon("file:///tmp/page.html", solid(16, Qt::green));
        store.recordIcon("about:blank", solid(16, Qt::green));
        // Written with the batches, not before.
        EXPECT_TRUE(store.icon("http://127.0.0.1:8080/a").isNull());
        // (Closing writes what is queued.)
    }
    HistoryStore store(file());
    ASSERT_EQ(store.state(), HistoryStore::State::Opened);
    struct Case {
        const char* address;
        QColor color; // invalid: no icon
        int size;
    } cases[] = {
        {"http://127.0.0.1:8080/a", Qt::red, 16},
        {"http://127.0.0.1:8080/other/page?q=1", Qt::red, 16}, // the same site
        {"http://127.0.0.1:9090/a", QColor(), 0},             // another port, another site
        {"http://localhost:8080/a", QColor(), 0},             // another host
        {"https://www.example.org:443/", Qt::blue, HistoryStore::kIconSize}, // kept small
        {"HTTPS://WWW.EXAMPLE.ORG/plain", Qt::blue, HistoryStore::kIconSize},
        {"file:///tmp/page.html", QColor(), 0},
        {"about:blank", QColor(), 0},
    };
    for (const Case& c : cases) {
        const QImage icon = store.icon(c.address);
        EXPECT_EQ(icon.isNull(), !c.color.isValid()) << c.address;
        if (!icon.isNull() && c.color.isValid()) {
            EXPECT_EQ(icon.size(), QSize(c.size, c.size)) << c.address;
            EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), c.color) << c.address;
        }
    }

    // A new icon of the site takes the old one's place.
    store.recordIcon("http://127.0.0.1:8080/b", solid(16, Qt::yellow));
    store.flush();
    EXPECT_EQ(store.icon("http://127.0.0.1:8080/a").pixelColor(8, 8), QColor(Qt::yellow));

    // Deleting the history deletes the icons: they tell which sites were visited.
    store.clear();
    EXPECT_TRUE(store.icon("http://127.0.0.1:8080/a").isNull());
    EXPECT_TRUE(store.icon("https://www.example.org/").isNull());
    // And an icon recorded again after that is written again.
    store.recordIcon("http://127.0.0.1:8080/a", solid(16, Qt::yellow));
    store.flush();
    EXPECT_FALSE(store.icon("http://127.0.0.1:8080/a").isNull());
}

TEST_F(HistoryStoreTest, ASiteIconGoesWithTheLastPageOfItsSite)
{
    HistoryStore store(file());
    const QDateTime yesterday = now.addDays(-1);
    store.recordVisit("https://www.one.test/a", now);
    store.recordVisit("https://www.one.test/b", now);
    store.recordVisit("http://two.test:808/", yesterday);
    store.recordVisit("http://two.test:8081/", now); // another site, with an address that begins alike
    store.recordVisit("https://three.test/", yesterday);
    store.recordVisit("https://three.test/", now);
    for (const char* address : {"https://www.one.test/a", "http://two.test:808/", "http://two.test:8081/",
                                "https://three.test/"})
        store.recordIcon(address, solid(16, Qt::red));
    store.flush();
    const auto hasIcon = [&](const char* address) { return !store.icon(address).isNull(); };

    store.removePage("https://www.one.test/a"); // the site has another page
    EXPECT_TRUE(hasIcon("https://www.one.test/"));
    store.removePage("https://www.one.test/b"); // its last
    EXPECT_FALSE(hasIcon("https://www.one.test/"));
    // Visited again in the same run: its icon is kept again.
    store.recordVisit("https://www.one.test/c", now);
    store.recordIcon("https://www.one.test/c", solid(16, Qt::red));
    store.flush();
    EXPECT_TRUE(hasIcon("https://www.one.test/"));
    store.removePage("https://www.one.test/c");

    // Yesterday's visits: the last page of two.test:808 goes, three.test keeps
    // today's visit, and the site whose address begins alike is another site.
    store.removeDay(yesterday.date());
    EXPECT_FALSE(hasIcon("http://two.test:808/"));
    EXPECT_TRUE(hasIcon("http://two.test:8081/"));
    EXPECT_TRUE(hasIcon("https://three.test/"));
}

TEST_F(HistoryStoreTest, AHistoryOfTheEarlierFormatKeepsItsPagesAndGainsIcons)
{
    {
        // The file as the history wrote it before it kept icons.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "earlier-format");
        old.setDatabaseName(file());
        ASSERT_TRUE(old.open());
        QSqlQuery q(old);
        for (const char* sql :
             {"CREATE TABLE pages(id INTEGER PRIMARY KEY, address TEXT NOT NULL UNIQUE, stripped TEXT NOT NULL,"
              " title TEXT NOT NULL DEFAULT '', visit_count INTEGER NOT NULL DEFAULT 0,"
              " last_visit INTEGER NOT NULL DEFAULT 0, score REAL NOT NULL)",
              "CREATE TABLE visits(id INTEGER PRIMARY KEY, page_id INTEGER NOT NULL, time INTEGER NOT NULL,"
              " day INTEGER NOT NULL)",
              "CREATE TABLE words(word TEXT NOT NULL, page_id INTEGER NOT NULL, PRIMARY KEY(word, page_id)) WITHOUT ROWID",
              "INSERT INTO pages(address, stripped, title, visit_count, last_visit, score)"
              " VALUES('https://kept.test/', 'kept.test/', 'Kept', 1, 0, 0)",
              "PRAGMA user_version=1"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        q.finish();
        old.close();
    }
    QSqlDatabase::removeDatabase("earlier-format");
    HistoryStore store(file());
    EXPECT_EQ(store.state(), HistoryStore::State::Opened);
    ASSERT_TRUE(store.page("https://kept.test/"));
    EXPECT_EQ(store.page("https://kept.test/")->title, "Kept");
    store.recordIcon("https://kept.test/", solid(16, Qt::red));
    store.flush();
    EXPECT_EQ(store.icon("https://kept.test/").pixelColor(8, 8), QColor(Qt::red));
}

// The child of the next test: records visits in batches and says how many were
// written, until it is killed.
TEST(HistoryKillChild, RecordsUntilKilled)
{
    const QString path = qEnvironmentVariable("CORVANE_HISTORY_KILL_FILE");
    if (path.isEmpty())
        GTEST_SKIP() << "run by HistoryStoreTest.AKillAtAnyMomentLeavesAWholeFile";
    HistoryStore store(path);
    for (int i = 0;; ++i) {
        store.recordVisit(QStringLiteral("https://kill.test/%1").arg(i));
        store.recordTitle(QStringLiteral("https://kill.test/%1").arg(i), QStringLiteral("Page number %1").arg(i));
        if (i % 50 == 49) {
            store.flush();
            std::printf("written %d\n", i + 1);
            std::fflush(stdout);
        }
    }
}

TEST_F(HistoryStoreTest, AKillAtAnyMomentLeavesAWholeFile)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANE_HISTORY_KILL_FILE", file());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HistoryKillChild.*"});
        ASSERT_TRUE(child.waitForStarted());
        // Killed in the middle of writing, after a different amount each round.
        const int wanted = 200 + round * 350;
        int written = 0;
        QByteArray out;
        while (written < wanted && child.waitForReadyRead(20000)) {
            out += child.readAllStandardOutput();
            const qsizetype at = out.lastIndexOf("written ");
            if (at >= 0)
                written = out.mid(at + 8).split('\n').first().toInt();
        }
        child.kill();
        child.waitForFinished();
        ASSERT_GE(written, wanted) << out.toStdString();

        HistoryStore store(file());
        EXPECT_EQ(store.state(), HistoryStore::State::Opened);
        EXPECT_GE(store.visitCount(), written);
        const auto page = store.page(QStringLiteral("https://kill.test/%1").arg(written - 1));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title, QStringLiteral("Page number %1").arg(written - 1));
        QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "check");
        check.setDatabaseName(file());
        ASSERT_TRUE(check.open());
        {
            QSqlQuery q(check);
            ASSERT_TRUE(q.exec("PRAGMA integrity_check") && q.next());
            EXPECT_EQ(q.value(0).toString(), "ok");
        }
        check.close();
        check = QSqlDatabase();
        QSqlDatabase::removeDatabase("check");
    }
}

} // namespace
