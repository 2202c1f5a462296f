#include "history/HistoryWriter.h"

#include "history/HistoryKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <QtDebug>

namespace {

// SQLite's primary result codes the opening tells apart.
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kReadOnly = 8;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

int resultCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : (e.type() == QSqlError::NoError ? 0 : -1);
}

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS pages("
    " id INTEGER PRIMARY KEY,"
    " address TEXT NOT NULL UNIQUE,"
    " stripped TEXT NOT NULL,"    // lower case, without scheme and www. (prefix search)
    " title TEXT NOT NULL DEFAULT '',"
    " visit_count INTEGER NOT NULL DEFAULT 0,"
    " last_visit INTEGER NOT NULL DEFAULT 0," // ms since the epoch
    " score REAL NOT NULL)",                  // see HistoryKeys::visitScore
    "CREATE INDEX IF NOT EXISTS pages_stripped ON pages(stripped)",
    "CREATE INDEX IF NOT EXISTS pages_score ON pages(score)",
    "CREATE TABLE IF NOT EXISTS visits("
    " id INTEGER PRIMARY KEY,"
    " page_id INTEGER NOT NULL,"
    " time INTEGER NOT NULL,"
    " day INTEGER NOT NULL)", // yyyymmdd on the user's calendar
    // Covers the History window's day lists.
    "CREATE INDEX IF NOT EXISTS visits_day ON visits(day, page_id, time)",
    "CREATE INDEX IF NOT EXISTS visits_page ON visits(page_id, time)",
    // The words of each title, for the suggestions' word matches.
    "CREATE TABLE IF NOT EXISTS words(word TEXT NOT NULL, page_id INTEGER NOT NULL,"
    " PRIMARY KEY(word, page_id)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS words_page ON words(page_id, word)",
    // The icon each site gave its pages, for the lists that show pages.
    "CREATE TABLE IF NOT EXISTS icons(site TEXT PRIMARY KEY, png BLOB NOT NULL, updated INTEGER NOT NULL)",
};
// 2: the icons table (a file of version 1 gets it when opened).
constexpr int kSchemaVersion = 2;

} // namespace

struct HistoryWriter::Statements {
    explicit Statements(const QSqlDatabase& db)
        : findPage(db), addPage(db), countVisit(db), addVisit(db), pageTitle(db), setTitle(db), dropWords(db), addWord(db)
        , setIcon(db)
    {
        findPage.prepare(QStringLiteral("SELECT id, score, title FROM pages WHERE address = ?"));
        addPage.prepare(QStringLiteral("INSERT INTO pages(address, stripped, score) VALUES(?, ?, ?)"));
        countVisit.prepare(QStringLiteral(
            "UPDATE pages SET visit_count = visit_count + 1, last_visit = max(last_visit, ?), score = ? WHERE id = ?"));
        addVisit.prepare(QStringLiteral("INSERT INTO visits(page_id, time, day) VALUES(?, ?, ?)"));
        pageTitle.prepare(QStringLiteral("SELECT title FROM pages WHERE id = ?"));
        setTitle.prepare(QStringLiteral("UPDATE pages SET title = ? WHERE id = ?"));
        dropWords.prepare(QStringLiteral("DELETE FROM words WHERE page_id = ?"));
        addWord.prepare(QStringLiteral("INSERT OR IGNORE INTO words(word, page_id) VALUES(?, ?)"));
        setIcon.prepare(QStringLiteral("INSERT OR REPLACE INTO icons(site, png, updated) VALUES(?, ?, ?)"));
    }
    QSqlQuery findPage, addPage, countVisit, addVisit, pageTitle, setTitle, dropWords, addWord, setIcon;
};

HistoryWriter::HistoryWriter(const QString& connectionName)
    : m_name(connectionName)
{
}

HistoryWriter::~HistoryWriter() = default;

bool HistoryWriter::exec(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (q.exec(sql))
        return true;
    qWarning("History: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

int HistoryWriter::tryOpen(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    // Another Corvane on the same data folder writes now and then: wait for it a
    // little, but never long enough to hold up the start.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    if (!db.open()) {
        const int code = resultCode(db.lastError());
        return code ? code : -1;
    }
    QSqlQuery q(db);
    const auto failed = [&q] {
        const int code = resultCode(q.lastError());
        return code ? code : -1;
    };
    // Reading the schema is what finds a file that is no database; taking the
    // write lock is what finds one that cannot be written or is held by another.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                               // What is deleted is overwritten, not merely unlinked.
                               "PRAGMA secure_delete=ON"})
        if (!q.exec(QString::fromLatin1(pragma)))
            return failed();
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed();
    const auto rollback = [&db] { QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); };
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        const int code = failed();
        rollback();
        return code;
    }
    const int version = q.value(0).toInt();
    if (version < kSchemaVersion) {
        for (const char* sql : kSchema)
            if (!q.exec(QString::fromLatin1(sql))) {
                const int code = failed();
                rollback();
                return code;
            }
        q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    }
    // A schema without the tables (a file of another program that happens to be
    // a database) is damaged as far as the history goes.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM pages, visits, words, icons WHERE 0"))) {
        rollback();
        return kCorrupt;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const int code = failed();
        rollback();
        return code;
    }
    return 0;
}

void HistoryWriter::closeDatabase()
{
    m_sql.reset();
    m_open = false;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

HistoryWriter::OpenReport HistoryWriter::open(const QString& path, const QString& temporaryFolder)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(kBatchDelayMs);
        connect(m_timer, &QTimer::timeout, this, &HistoryWriter::writeNow);
    }
    OpenReport report;
    report.database = path;
    // A file its owner made read-only stays as it is, even for a user (root) whom
    // the system would let write it.
    const QFileInfo file(path);
    int code = file.exists() && !(file.permissions() & QFileDevice::WriteOwner) ? kReadOnly : tryOpen(path);
    if (code == 0) {
        report.state = OpenReport::Opened;
    } else {
        closeDatabase();
        if (code == kCorrupt || code == kNotADatabase) {
            // Kept for whoever wants to look into it (or rescue it); its journal
            // goes with it, so that nothing of it is replayed into the new file.
            QString aside = path + QStringLiteral(".damaged");
            for (int n = 2; QFileInfo::exists(aside); ++n)
                aside = path + QStringLiteral(".damaged-%1").arg(n);
            if (QFile::rename(path, aside)) {
                for (const char* suffix : {"-wal", "-shm"}) {
                    const QString part = path + QLatin1String(suffix);
                    if (QFileInfo::exists(part) && !QFile::rename(part, aside + QLatin1String(suffix)))
                        QFile::remove(part);
                }
                code = tryOpen(path);
                if (code == 0) {
                    report.state = OpenReport::Recreated;
                    report.movedTo = aside;
                } else {
                    closeDatabase();
                }
            }
        }
        if (code != 0) {
            report.errorCode = code;
            report.database = QDir(temporaryFolder).filePath(QStringLiteral("History.db"));
            if (tryOpen(report.database) == 0) {
                report.state = OpenReport::Temporary;
            } else {
                closeDatabase();
                report.state = OpenReport::Failed;
                report.database.clear();
            }
        }
    }
    if (report.state != OpenReport::Failed) {
        m_open = true;
        m_sql = std::make_unique<Statements>(QSqlDatabase::database(m_name, false));
    }
    return report;
}

void HistoryWriter::close()
{
    writeNow();
    if (m_timer)
        m_timer->stop();
    if (m_open) {
        // Folds the journal into the file, so a closed history is one file again.
        exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    closeDatabase();
}

void HistoryWriter::post(HistoryOp op)
{
    QMutexLocker lock(&m_lock);
    m_queue.push_back(std::move(op));
    if (!m_woken) {
        m_woken = true;
        QMetaObject::invokeMethod(this, [this] {
            if (m_timer && !m_timer->isActive())
                m_timer->start();
        }, Qt::QueuedConnection);
    }
}

void HistoryWriter::writeNow()
{
    std::vector<HistoryOp> ops;
    {
        QMutexLocker lock(&m_lock);
        ops.swap(m_queue);
        m_woken = false;
    }
    if (m_timer)
        m_timer->stop();
    if (ops.empty() || !m_open)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        qWarning("History: cannot write: %s", qPrintable(begin.lastError().text()));
        const int code = resultCode(begin.lastError());
        if (code != kBusy && code != kLocked)
            return; // a disk that fails: the batch is lost, the next may fare better
        // Another program held the file past the wait: try again with the next batch.
        QMutexLocker lock(&m_lock);
        m_queue.insert(m_queue.begin(), std::make_move_iterator(ops.begin()), std::make_move_iterator(ops.end()));
        if (m_timer)
            m_timer->start();
        return;
    }
    bool cleared = false;
    for (const HistoryOp& op : ops) {
        if (!apply(op))
            qWarning("History: an operation of kind %d failed", int(op.kind));
        cleared |= op.kind == HistoryOp::Clear;
    }
    if (!exec(QStringLiteral("COMMIT"))) {
        exec(QStringLiteral("ROLLBACK"));
        return;
    }
    // After a clear, nothing of the old history may stay behind in the journal.
    if (cleared)
        exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    emit written();
}

bool HistoryWriter::apply(const HistoryOp& op)
{
    Statements& s = *m_sql;
    switch (op.kind) {
    case HistoryOp::Visit: {
        qint64 page = -1;
        double score = HistoryKeys::kNoScore;
        s.findPage.addBindValue(op.address);
        if (!s.findPage.exec())
            return false;
        if (s.findPage.next()) {
            page = s.findPage.value(0).toLongLong();
            score = s.findPage.value(1).toDouble();
        }
        s.findPage.finish();
        if (page < 0) {
            s.addPage.addBindValue(op.address);
            s.addPage.addBindValue(HistoryKeys::strippedAddress(op.address));
            s.addPage.addBindValue(HistoryKeys::kNoScore);
            if (!s.addPage.exec())
                return false;
            page = s.addPage.lastInsertId().toLongLong();
        }
        s.countVisit.addBindValue(op.time);
        s.countVisit.addBindValue(HistoryKeys::addScores(score, HistoryKeys::visitScore(op.time)));
        s.countVisit.addBindValue(page);
        s.addVisit.addBindValue(page);
        s.addVisit.addBindValue(op.time);
        s.addVisit.addBindValue(op.day);
        return s.countVisit.exec() && s.addVisit.exec();
    }
    case HistoryOp::Title: {
        s.findPage.addBindValue(op.address);
        if (!s.findPage.exec())
            return false;
        if (!s.findPage.next()) {
            s.findPage.finish();
            return true; // a page not in the history (recorded while off, or deleted)
        }
        const qint64 page = s.findPage.value(0).toLongLong();
        const bool same = s.findPage.value(2).toString() == op.title;
        s.findPage.finish();
        return same || setTitle(page, op.title);
    }
    case HistoryOp::RemovePage: {
        s.findPage.addBindValue(op.address);
        if (!s.findPage.exec())
            return false;
        std::vector<qint64> pages;
        if (s.findPage.next())
            pages.push_back(s.findPage.value(0).toLongLong());
        s.findPage.finish();
        return removePages(pages);
    }
    case HistoryOp::RemoveDay: {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(QStringLiteral("SELECT DISTINCT page_id FROM visits WHERE day = ?"));
        q.addBindValue(op.day);
        if (!q.exec())
            return false;
        std::vector<qint64> pages;
        while (q.next())
            pages.push_back(q.value(0).toLongLong());
        q.finish();
        q.prepare(QStringLiteral("DELETE FROM visits WHERE day = ?"));
        q.addBindValue(op.day);
        return q.exec() && rescore(pages);
    }
    case HistoryOp::Clear:
        // The icons go too: they tell which sites were visited.
        return exec(QStringLiteral("DELETE FROM visits")) && exec(QStringLiteral("DELETE FROM words"))
               && exec(QStringLiteral("DELETE FROM pages")) && exec(QStringLiteral("DELETE FROM icons"));
    case HistoryOp::Icon:
        s.setIcon.addBindValue(op.address);
        s.setIcon.addBindValue(op.data);
        s.setIcon.addBindValue(op.time);
        return s.setIcon.exec();
    }
    return false;
}

bool HistoryWriter::setTitle(qint64 page, const QString& title)
{
    Statements& s = *m_sql;
    s.setTitle.addBindValue(title);
    s.setTitle.addBindValue(page);
    s.dropWords.addBindValue(page);
    if (!s.setTitle.exec() || !s.dropWords.exec())
        return false;
    for (const QString& word : HistoryKeys::words(title)) {
        s.addWord.addBindValue(word);
        s.addWord.addBindValue(page);
        if (!s.addWord.exec())
            return false;
    }
    return true;
}

bool HistoryWriter::rescore(const std::vector<qint64>& pages)
{
    // The pages whose visits were deleted: count and score what is left, and let
    // go of those with nothing left.
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery times(db), update(db);
    times.prepare(QStringLiteral("SELECT time FROM visits WHERE page_id = ?"));
    update.prepare(QStringLiteral("UPDATE pages SET visit_count = ?, last_visit = ?, score = ? WHERE id = ?"));
    std::vector<qint64> empty;
    for (qint64 page : pages) {
        times.addBindValue(page);
        if (!times.exec())
            return false;
        int count = 0;
        qint64 last = 0;
        double score = HistoryKeys::kNoScore;
        while (times.next()) {
            const qint64 t = times.value(0).toLongLong();
            ++count;
            last = std::max(last, t);
            score = HistoryKeys::addScores(score, HistoryKeys::visitScore(t));
        }
        times.finish();
        if (count == 0) {
            empty.push_back(page);
            continue;
        }
        update.addBindValue(count);
        update.addBindValue(last);
        update.addBindValue(score);
        update.addBindValue(page);
        if (!update.exec())
            return false;
    }
    return removePages(empty);
}

bool HistoryWriter::removePages(const std::vector<qint64>& pages)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery visits(db), words(db), page(db), address(db);
    visits.prepare(QStringLiteral("DELETE FROM visits WHERE page_id = ?"));
    words.prepare(QStringLiteral("DELETE FROM words WHERE page_id = ?"));
    page.prepare(QStringLiteral("DELETE FROM pages WHERE id = ?"));
    address.prepare(QStringLiteral("SELECT address FROM pages WHERE id = ?"));
    QSet<QString> sites;
    for (qint64 id : pages) {
        address.addBindValue(id);
        if (!address.exec())
            return false;
        if (address.next())
            sites.insert(HistoryKeys::iconSite(address.value(0).toString()));
        address.finish();
        for (QSqlQuery* q : {&visits, &words, &page}) {
            q->addBindValue(id);
            if (!q->exec())
                return false;
        }
    }
    sites.remove(QString());
    return sites.isEmpty() || dropUnusedIcons(sites);
}

bool HistoryWriter::dropUnusedIcons(const QSet<QString>& sites)
{
    // A site's icon tells that the site was visited: it goes with the site's last
    // page. The site's pages are found through the prefix index (the stripped
    // address begins with the host, less "www."), then compared site to site.
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery candidates(db), drop(db);
    candidates.prepare(QStringLiteral("SELECT address FROM pages WHERE stripped >= ? AND stripped < ?"));
    drop.prepare(QStringLiteral("DELETE FROM icons WHERE site = ?"));
    for (const QString& site : sites) {
        QString host = site;
        if (host.startsWith(QLatin1String("www.")))
            host.remove(0, 4);
        candidates.addBindValue(host);
        candidates.addBindValue(HistoryKeys::upperBound(host));
        if (!candidates.exec())
            return false;
        bool used = false;
        while (!used && candidates.next())
            used = HistoryKeys::iconSite(candidates.value(0).toString()) == site;
        candidates.finish();
        if (used)
            continue;
        drop.addBindValue(site);
        if (!drop.exec())
            return false;
    }
    return true;
}
