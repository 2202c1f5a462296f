/*
 * Joins a writer thread and a read-only SQLite connection into one history object. The constructor
 * has the writer open the file and waits for it, so it learns whether the writer opened the file,
 * replaced a damaged one or fell back to a temporary folder. It then opens its own reader on
 * whichever file the writer chose. Recording calls build HistoryOp values and post them to the
 * writer's queue without waiting; the removal calls post and then flush, so reads made after them
 * see the change. Reads run cached prepared statements, and each returns an empty result when the
 * state is Failed.
 */
#include "history/HistoryStore.h"

#include "history/HistoryKeys.h"
#include "history/HistoryWriter.h"
#include "core/AppPaths.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <algorithm>

namespace {

// Numbers each store's connection names, because Qt keys SQL connections by name across the whole
// process: a second store must not reuse the first one's names.
QAtomicInt g_stores;

// SQLite's result codes that tell why a file could not be written.
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kReadOnly = 8;

// Below this many candidates the suggestions sort them all; from it on, the pages
// are read best first until enough match (many match, so few are read).
constexpr int kDenseCandidates = 400;

// Escapes the backslash before % and _, so the backslashes added for those two are not doubled;
// the surrounding % make it a "contains" match under ESCAPE '\'. "50%_off" gives "%50\%\_off%".
QString likePattern(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Takes two binds, the same pattern both times: one for the title, one for the address.
const QString kFilterCondition = QStringLiteral(
    "(p.title LIKE ? ESCAPE '\\' OR p.address LIKE ? ESCAPE '\\')");

// Stored times are milliseconds since the epoch; lists show them on the user's local clock, the
// same calendar the day numbers use.
QDateTime fromMsecs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

} // namespace

HistoryStore::HistoryStore(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path.isEmpty() ? HistoryPath() : path)
{
    // fetchAndAdd returns the value before the increment, so the first store's connections are
    // "corvane-history-0-read" and "-0-write".
    const int n = g_stores.fetchAndAddRelaxed(1);
    const QString name = QStringLiteral("corvane-history-%1").arg(n);
    m_readerName = name + QStringLiteral("-read");

    // The folder is created first, so the file can be made in a data folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The temporary folder lives as long as the store, because the Temporary state keeps this
    // run's history in it.
    m_temporary = std::make_unique<QTemporaryDir>();

    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("History writer"));
    // The writer has no parent, so it can be moved to its thread; it is deleted by deleteLater
    // once that thread finishes.
    m_writer = new HistoryWriter(name + QStringLiteral("-write"));
    m_writer->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    // written is emitted on the writer thread; the queued connection makes changed reach listeners
    // on the interface thread.
    connect(m_writer, &HistoryWriter::written, this, &HistoryStore::changed, Qt::QueuedConnection);
    m_thread->start();

    HistoryWriter::OpenReport report;
    const QString temporaryFolder = m_temporary->isValid() ? m_temporary->path() : QDir::tempPath();
    // Blocks until open has run on the writer thread, which is why report can be captured by
    // reference. The constructor must therefore not run on the writer thread itself.
    QMetaObject::invokeMethod(
        m_writer, [&] { report = m_writer->open(m_path, temporaryFolder); }, Qt::BlockingQueuedConnection);
    m_movedTo = report.movedTo;
    m_errorCode = report.errorCode;
    switch (report.state) {
    case HistoryWriter::OpenReport::Opened: m_state = State::Opened; break;
    case HistoryWriter::OpenReport::Recreated: m_state = State::Recreated; break;
    case HistoryWriter::OpenReport::Temporary: m_state = State::Temporary; break;
    case HistoryWriter::OpenReport::Failed: m_state = State::Failed; break;
    }
    // In the Failed state no reader connection is added; every read method checks the state before
    // it touches query().
    if (m_state == State::Failed)
        return;
    QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_readerName);
    // In the Temporary state this is the temporary file, so the reader sees the same file the
    // writer fills.
    reader.setDatabaseName(report.database);
    reader.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    // query_only makes the reader refuse writes, so only the writer thread changes the file.
    if (reader.open())
        QSqlQuery(reader).exec(QStringLiteral("PRAGMA query_only=1"));
}

HistoryStore::~HistoryStore()
{
    // The cached queries go before the connection is removed, so no query is left on a removed
    // connection.
    m_queries.clear();
    if (QSqlDatabase::contains(m_readerName)) {
        {
            QSqlDatabase reader = QSqlDatabase::database(m_readerName, false);
            reader.close();
        }
        QSqlDatabase::removeDatabase(m_readerName);
    }
    // close writes what is still queued and folds the journal into the file; only then is the
    // thread stopped and joined.
    QMetaObject::invokeMethod(m_writer, [this] { m_writer->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QString HistoryStore::problemText() const
{
    const QString file = QDir::toNativeSeparators(m_path);
    // Temporary and Failed share one reason, chosen from the primary SQLite code. A missing owner
    // write permission also reports 8; codes 5 and 6 mean "in use"; any other code, including -1,
    // means "cannot be opened".
    switch (m_state) {
    case State::Opened:
        return QString();
    case State::Recreated:
        return GetLangText(QStringLiteral("History"), QStringLiteral("DamagedFile"),
                           QStringLiteral("The history file %1 was damaged. It has been kept as %2, and a new history has been started."))
            .arg(file, QDir::toNativeSeparators(m_movedTo));
    case State::Temporary:
    case State::Failed: {
        QString why;
        if (m_errorCode == kReadOnly)
            why = GetLangText(QStringLiteral("History"), QStringLiteral("ReasonReadOnly"), QStringLiteral("it is read-only"));
        else if (m_errorCode == kBusy || m_errorCode == kLocked)
            why = GetLangText(QStringLiteral("History"), QStringLiteral("ReasonInUse"), QStringLiteral("another program is using it"));
        else
            why = GetLangText(QStringLiteral("History"), QStringLiteral("ReasonCannotOpen"), QStringLiteral("it cannot be opened"));
        if (m_state == State::Failed)
            return GetLangText(QStringLiteral("History"), QStringLiteral("NoHistory"),
                               QStringLiteral("The history file %1 cannot be used: %2. The pages you visit are not kept."))
                .arg(file, why);
        return GetLangText(QStringLiteral("History"), QStringLiteral("TemporaryHistory"),
                           QStringLiteral("The history file %1 cannot be used: %2. The pages you visit are kept only until Corvane closes."))
            .arg(file, why);
    }
    }
    return QString();
}

void HistoryStore::reportProblem(QWidget* parent) const
{
    const QString text = problemText();
    if (!text.isEmpty())
        MessageBox::show(parent, text, MessageBox::Buttons::OK, MessageBox::Icon::Exclamation);
}

void HistoryStore::recordVisit(const QString& address, const QDateTime& when)
{
    if (!HistoryKeys::isRecorded(address))
        return;
    HistoryOp op;
    op.kind = HistoryOp::Visit;
    op.address = address;
    op.time = when.toMSecsSinceEpoch();
    // The day is fixed when the visit is recorded, on the local calendar of that moment, not when
    // the writer gets to it.
    op.day = HistoryKeys::dayNumber(when);
    m_writer->post(std::move(op));
}

void HistoryStore::recordTitle(const QString& address, const QString& title)
{
    // Without a title of its own a page is named by its address: nothing to keep.
    if (!HistoryKeys::isRecorded(address) || title.isEmpty() || title == address)
        return;
    HistoryOp op;
    op.kind = HistoryOp::Title;
    op.address = address;
    op.title = title;
    m_writer->post(std::move(op));
}

void HistoryStore::recordIcon(const QString& address, const QImage& icon)
{
    const QString site = HistoryKeys::iconSite(address);
    if (!HistoryKeys::isRecorded(address) || site.isEmpty() || icon.isNull())
        return;
    // Icons larger than kIconSize are scaled to fit, keeping their shape: 64x48 becomes 32x24.
    // Smaller ones are kept as they are.
    const QImage kept = icon.width() > kIconSize || icon.height() > kIconSize
                            ? icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : icon;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!kept.save(&buffer, "PNG"))
        return;
    // The comparison uses the PNG bytes, so a page that gives the same icon on every load posts
    // nothing after the first time.
    if (m_recordedIcons.value(site) == png)
        return;
    // One entry a site: a run that visits very many sites starts the list again.
    if (m_recordedIcons.size() >= 1000)
        m_recordedIcons.clear();
    m_recordedIcons.insert(site, png);
    HistoryOp op;
    op.kind = HistoryOp::Icon;
    op.address = site;
    op.data = png;
    // The time is when the icon was recorded, not the time of the page's visit.
    op.time = QDateTime::currentMSecsSinceEpoch();
    m_writer->post(std::move(op));
}

void HistoryStore::removePage(const QString& address)
{
    // The icons of the sites that lose their last page go too: a visit after this
    // must write its icon again.
    m_recordedIcons.clear();
    HistoryOp op;
    op.kind = HistoryOp::RemovePage;
    op.address = address;
    m_writer->post(std::move(op));
    // flush makes the removal reach the file before this returns, so the reads that follow no
    // longer show the page.
    flush();
}

void HistoryStore::removeDay(const QDate& day)
{
    // The icons of the sites that lose their last page go too: a visit after this
    // must write its icon again.
    m_recordedIcons.clear();
    HistoryOp op;
    op.kind = HistoryOp::RemoveDay;
    // The same yyyymmdd number dayNumber makes, but taken straight from the date, with no
    // time-zone conversion.
    op.day = day.year() * 10000 + day.month() * 100 + day.day();
    m_writer->post(std::move(op));
    flush();
}

void HistoryStore::clear()
{
    m_recordedIcons.clear();
    HistoryOp op;
    op.kind = HistoryOp::Clear;
    m_writer->post(std::move(op));
    flush();
}

void HistoryStore::flush()
{
    // writeNow takes the whole queue under the writer's lock, so every op posted earlier on this
    // thread is written. If another program still holds the file past the busy timeout, the ops go
    // back into the queue and are not yet written when this returns.
    QMetaObject::invokeMethod(m_writer, [this] { m_writer->writeNow(); }, Qt::BlockingQueuedConnection);
}

// Each SQL text is prepared once and kept. The shared_ptr keeps the returned reference valid when
// the hash grows. Callers bind, run and finish() the query before the same SQL is used again.
QSqlQuery& HistoryStore::query(const QString& sql) const
{
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        auto q = std::make_shared<QSqlQuery>(QSqlDatabase::database(m_readerName, false));
        q->setForwardOnly(true);
        q->prepare(sql);
        it = m_queries.insert(sql, q);
    }
    return **it;
}

QList<HistoryMatch> HistoryStore::matches(const QString& typed, int limit) const
{
    QList<HistoryMatch> out;
    if (limit <= 0 || m_state == State::Failed)
        return out;
    const QString prefix = HistoryKeys::strippedAddress(typed);
    const QStringList words = HistoryKeys::words(typed);
    // Text such as "   " or "://" gives neither a prefix nor a word, so there is nothing to search
    // for.
    if (prefix.isEmpty() && words.isEmpty())
        return out;
    // The longest word finds the fewest candidates among the title words.
    QString key;
    // Ties keep the first word: "new york times" gives "times".
    for (const QString& w : words)
        if (w.size() > key.size())
            key = w;

    // "0" makes a side false while the OR below still parses.
    QString address = QStringLiteral("0");
    QVariantList addressBinds;
    if (!prefix.isEmpty()) {
        address = QStringLiteral("(p.stripped >= ? AND p.stripped < ?)");
        addressBinds << prefix << HistoryKeys::upperBound(prefix);
    }
    QString title = QStringLiteral("0");
    QVariantList titleBinds;
    if (!words.isEmpty()) {
        QStringList each;
        for (const QString& w : words) {
            // Every typed word must begin some word of the page's title.
            each << QStringLiteral("EXISTS(SELECT 1 FROM words w WHERE w.page_id = p.id AND w.word >= ? AND w.word < ?)");
            titleBinds << w << HistoryKeys::upperBound(w);
        }
        title = QLatin1Char('(') + each.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    const QString condition = QLatin1Char('(') + address + QStringLiteral(" OR ") + title + QLatin1Char(')');

    // How many candidates the two indexes give, counted up to the point where
    // sorting them would cost more than reading the best pages first.
    QSqlQuery& probe = query(QStringLiteral(
        "SELECT (SELECT count(*) FROM (SELECT 1 FROM pages WHERE stripped >= ? AND stripped < ? LIMIT %1))"
        " + (SELECT count(*) FROM (SELECT 1 FROM words WHERE word >= ? AND word < ? LIMIT %1))").arg(kDenseCandidates));
    // A range from "\x01" up to "\x01" is empty, so a missing side counts zero with the same
    // statement and the same number of binds.
    const QString none = QStringLiteral("\x01");
    const QString lo = prefix.isEmpty() ? none : prefix;
    const QString klo = key.isEmpty() ? none : key;
    probe.addBindValue(lo);
    probe.addBindValue(prefix.isEmpty() ? none : HistoryKeys::upperBound(prefix));
    probe.addBindValue(klo);
    probe.addBindValue(key.isEmpty() ? none : HistoryKeys::upperBound(key));
    int candidates = 0;
    if (probe.exec() && probe.next())
        candidates = probe.value(0).toInt();
    probe.finish();
    // Every match lies in one of the two counted ranges: an address match lies in the prefix
    // range, and a title match needs the key word too. Zero candidates therefore means no match.
    if (candidates == 0)
        return out;

    QString sql;
    QVariantList binds;
    // Few candidates: their ids are gathered from both indexes, tested against the full condition
    // and sorted. Many: the score index is walked from the top and stops once limit pages pass the
    // test.
    if (candidates < kDenseCandidates) {
        sql = QStringLiteral("SELECT p.address, p.title, p.stripped FROM pages p WHERE p.id IN ("
                             "SELECT id FROM pages WHERE stripped >= ? AND stripped < ?"
                             " UNION ALL SELECT page_id FROM words WHERE word >= ? AND word < ?)"
                             " AND %1 ORDER BY p.score DESC LIMIT ?").arg(condition);
        binds << lo << (prefix.isEmpty() ? none : HistoryKeys::upperBound(prefix)) << klo
              << (key.isEmpty() ? none : HistoryKeys::upperBound(key));
    } else {
        sql = QStringLiteral("SELECT p.address, p.title, p.stripped FROM pages p INDEXED BY pages_score"
                             " WHERE %1 ORDER BY p.score DESC LIMIT ?").arg(condition);
    }
    // This order follows the placeholders: the candidate ranges (few-candidate query only), then
    // the address range, each word's range, and the limit.
    binds << addressBinds << titleBinds << limit;
    QSqlQuery& q = query(sql);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (q.exec()) {
        while (q.next()) {
            HistoryMatch m;
            m.address = q.value(0).toString();
            m.title = q.value(1).toString();
            // A page found through its title may also have an address that begins with the prefix;
            // this checks the stored stripped address itself.
            m.addressMatch = !prefix.isEmpty() && q.value(2).toString().startsWith(prefix);
            out << m;
        }
    }
    q.finish();
    return out;
}

QList<QDate> HistoryStore::days(const QString& filter) const
{
    QList<QDate> out;
    if (m_state == State::Failed)
        return out;
    // Text made only of spaces counts as no filter.
    const bool filtered = !filter.trimmed().isEmpty();
    // Filtered, the matching pages are found first (a look at each page), then
    // their visits: not a look at the page of every visit.
    QSqlQuery& q = query(filtered ? QStringLiteral("SELECT DISTINCT v.day FROM pages p CROSS JOIN visits v ON v.page_id = p.id WHERE ")
                                        + kFilterCondition + QStringLiteral(" ORDER BY v.day DESC")
                                  : QStringLiteral("SELECT DISTINCT day FROM visits ORDER BY day DESC"));
    if (filtered) {
        q.addBindValue(likePattern(filter.trimmed()));
        q.addBindValue(likePattern(filter.trimmed()));
    }
    if (q.exec())
        while (q.next())
            out << HistoryKeys::dayDate(q.value(0).toInt());
    q.finish();
    return out;
}

QList<HistoryEntry> HistoryStore::pagesOfDay(const QDate& day, const QString& filter) const
{
    QList<HistoryEntry> out;
    if (m_state == State::Failed)
        return out;
    const bool filtered = !filter.trimmed().isEmpty();
    // Grouping by page gives that day's visit count and latest visit; "ORDER BY 3" sorts by that
    // latest time.
    QSqlQuery& q = query(QStringLiteral("SELECT p.address, p.title, max(v.time), count(*) FROM visits v"
                                        " JOIN pages p ON p.id = v.page_id WHERE v.day = ?")
                         + (filtered ? QStringLiteral(" AND ") + kFilterCondition : QString())
                         + QStringLiteral(" GROUP BY v.page_id ORDER BY 3 DESC"));
    q.addBindValue(day.year() * 10000 + day.month() * 100 + day.day());
    if (filtered) {
        q.addBindValue(likePattern(filter.trimmed()));
        q.addBindValue(likePattern(filter.trimmed()));
    }
    if (q.exec())
        while (q.next())
            out << HistoryEntry{q.value(0).toString(), q.value(1).toString(), fromMsecs(q.value(2).toLongLong()),
                                q.value(3).toInt()};
    q.finish();
    return out;
}

std::optional<HistoryEntry> HistoryStore::page(const QString& address) const
{
    if (m_state == State::Failed)
        return std::nullopt;
    // Unlike pagesOfDay, count and last visit come from the pages row and cover every day.
    QSqlQuery& q = query(QStringLiteral("SELECT address, title, last_visit, visit_count FROM pages WHERE address = ?"));
    q.addBindValue(address);
    std::optional<HistoryEntry> out;
    if (q.exec() && q.next())
        out = HistoryEntry{q.value(0).toString(), q.value(1).toString(), fromMsecs(q.value(2).toLongLong()),
                           q.value(3).toInt()};
    q.finish();
    return out;
}

QImage HistoryStore::icon(const QString& address) const
{
    const QString site = HistoryKeys::iconSite(address);
    if (m_state == State::Failed || site.isEmpty())
        return QImage();
    QSqlQuery& q = query(QStringLiteral("SELECT png FROM icons WHERE site = ?"));
    q.addBindValue(site);
    QImage out;
    if (q.exec() && q.next())
        out.loadFromData(q.value(0).toByteArray(), "PNG");
    q.finish();
    return out;
}

int HistoryStore::pageCount() const
{
    if (m_state == State::Failed)
        return 0;
    QSqlQuery& q = query(QStringLiteral("SELECT count(*) FROM pages"));
    // A failed query counts as 0, the same as an empty history.
    const int n = q.exec() && q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

int HistoryStore::visitCount() const
{
    if (m_state == State::Failed)
        return 0;
    QSqlQuery& q = query(QStringLiteral("SELECT count(*) FROM visits"));
    const int n = q.exec() && q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}
