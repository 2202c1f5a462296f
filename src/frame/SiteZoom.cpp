#include "frame/SiteZoom.h"

#include "core/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>
#include <cmath>

namespace {

// A file no longer than what kMaxSites lines of long host names take: a file
// grown out of all measure is read only that far.
constexpr qint64 kMaxFileBytes = 512 * 1024;
// How long a change waits for another Corvane writing the file.
constexpr std::chrono::milliseconds kLockLimit(2000);

bool sameFactor(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

} // namespace

SiteZoom::SiteZoom(const QString& path)
    : m_path(path)
{
}

void SiteZoom::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.read(kMaxFileBytes).split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QString host = QString::fromUtf8(line.left(tab)).trimmed().toLower();
        bool ok = false;
        const double factor = line.mid(tab + 1).trimmed().toDouble(&ok);
        if (host.isEmpty() || !ok || !std::isfinite(factor) || sameFactor(factor, 1.0))
            continue;
        // A later line of the same host is the later change.
        for (qsizetype i = 0; i < m_sites.size(); ++i)
            if (m_sites.at(i).first == host) {
                m_sites.removeAt(i);
                break;
            }
        m_sites.append({host, qBound(kMinFactor, factor, kMaxFactor)});
    }
    while (m_sites.size() > kMaxSites)
        m_sites.removeFirst();
}

void SiteZoom::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray text;
    for (const auto& site : m_sites)
        text += site.first.toUtf8() + '\t' + QByteArray::number(site.second, 'g', 6) + '\n';
    file.write(text);
    // A file that cannot be written keeps the zoom for this run only.
    file.commit();
}

double SiteZoom::zoom(const QString& host) const
{
    load();
    const QString key = host.toLower();
    for (const auto& site : m_sites)
        if (site.first == key)
            return site.second;
    return 0;
}

void SiteZoom::setZoom(const QString& host, double factor)
{
    const QString key = host.trimmed().toLower();
    // A tab or a line break would break the file's lines.
    if (key.isEmpty() || key.contains(QLatin1Char('\t')) || key.contains(QLatin1Char('\n')) || !std::isfinite(factor))
        return;
    // Another Corvane on the same data folder may have changed other sites since
    // the file was read: the change goes into the file as it is now, under its lock.
    FileLock lock(m_path + QStringLiteral(".lock"));
    const bool locked = lock.lock(kLockLimit);
    if (locked) {
        m_loaded = false;
        m_sites.clear();
    }
    load();
    bool had = false;
    for (qsizetype i = 0; i < m_sites.size(); ++i)
        if (m_sites.at(i).first == key) {
            if (sameFactor(m_sites.at(i).second, factor) && i == m_sites.size() - 1)
                return; // nothing changes
            m_sites.removeAt(i);
            had = true;
            break;
        }
    if (sameFactor(factor, 1.0)) {
        if (!had)
            return;
    } else {
        m_sites.append({key, qBound(kMinFactor, factor, kMaxFactor)});
        while (m_sites.size() > kMaxSites)
            m_sites.removeFirst();
    }
    save();
}
