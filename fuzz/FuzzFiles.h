#pragma once
// Fuzz targets that read files get the input through a real file in a private
// folder of the process, as the program meets it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace fuzz {

inline QString folder()
{
    static QTemporaryDir dir;
    return dir.path();
}

inline QString writeInput(const char* name, const uint8_t* data, size_t size)
{
    const QString path = folder() + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace fuzz
