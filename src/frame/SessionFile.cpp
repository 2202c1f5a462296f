#include "frame/SessionFile.h"

#include "platform/RegularFile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace SessionFile {

namespace {
constexpr quint32 kMagic = 0x43565353; // "CVSS"
constexpr quint16 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// Longer addresses are not loaded by the engine anyway (WebBrowser::kMaxAddressLength).
constexpr qsizetype kMaxAddress = 2 * 1024 * 1024;
} // namespace

QByteArray encode(const Session& session)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << quint8(session.running) << qint32(session.crashes) << qint32(session.windows.size());
        for (const SessionWindow& w : session.windows)
            out << w.address << w.history << quint8(w.state) << w.geometry << w.zoom << qint32(w.stacking)
                << quint8(w.active);
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    // The body's length and checksum: a file cut short or damaged on the way is
    // told from a whole one before any of it is used.
    out << kMagic << kVersion << quint32(body.size()) << quint16(qChecksum(body)) << body;
    return bytes;
}

std::optional<Session> decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 magic = 0, length = 0;
    quint16 version = 0, checksum = 0;
    in >> magic >> version >> length;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || length > quint32(bytes.size()))
        return std::nullopt;
    in >> checksum;
    QByteArray body;
    in >> body;
    if (in.status() != QDataStream::Ok || !in.atEnd() || quint32(body.size()) != length || qChecksum(body) != checksum)
        return std::nullopt;

    QDataStream b(body);
    b.setVersion(kStreamVersion);
    Session session;
    quint8 running = 0;
    qint32 crashes = 0, count = 0;
    b >> running >> crashes >> count;
    if (b.status() != QDataStream::Ok || crashes < 0 || count < 0 || count > kMaxWindows)
        return std::nullopt;
    session.running = running != 0;
    session.crashes = crashes;
    session.windows.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        SessionWindow w;
        quint8 state = 0, active = 0;
        qint32 stacking = 0;
        b >> w.address >> w.history >> state >> w.geometry >> w.zoom >> stacking >> active;
        if (b.status() != QDataStream::Ok || state > SessionWindow::Maximized || w.address.size() > kMaxAddress
            || !std::isfinite(w.zoom))
            return std::nullopt;
        w.state = SessionWindow::State(state);
        w.stacking = stacking;
        w.active = active != 0;
        session.windows << std::move(w);
    }
    if (!b.atEnd())
        return std::nullopt;
    return session;
}

ReadResult read(const QString& path, Session* session)
{
    *session = Session();
    QByteArray bytes;
    switch (ReadRegularFile(QFile::encodeName(path), kMaxBytes, &bytes)) {
    case FileStatus::Missing: return ReadResult::Missing;
    case FileStatus::Unreadable: return ReadResult::Damaged;
    case FileStatus::Ok: break;
    }
    std::optional<Session> decoded = decode(bytes);
    if (!decoded)
        return ReadResult::Damaged;
    *session = std::move(*decoded);
    return ReadResult::Ok;
}

bool write(const QString& path, const Session& session)
{
    const QByteArray bytes = encode(session);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // On the disk before it takes the old file's place: a crash of the machine
    // then leaves the old session or the new one, never an empty file.
    if (::fsync(file.handle()) != 0)
        return false;
    if (!file.commit())
        return false;
    // And the rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace SessionFile
