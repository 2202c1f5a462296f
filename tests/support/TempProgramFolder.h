#pragma once
// A throw-away program folder with an AppData folder and a Profiles folder, made
// the current program folder for as long as the object lives.

#include <QString>
#include <QTemporaryDir>

namespace test_support {

class TempProgramFolder
{
public:
    // withAppData false leaves the data folder out, as on a broken installation.
    explicit TempProgramFolder(bool withAppData = true);
    ~TempProgramFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString settings() const { return file(QStringLiteral("AppData/Settings.ini")); }

    // Writes text to a file below the folder, creating folders as needed; the text
    // goes to disk exactly as given (line breaks included).
    void write(const QString& relative, const QByteArray& content) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace test_support
