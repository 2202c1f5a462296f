#pragma once
// A throw-away data home (XDG_DATA_HOME) holding the Favorites folder, and a
// temporary program folder for the language files and the exchange dialogs.

#include "support/TempProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class FavoritesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        QDir().mkpath(favorites());
    }
    void TearDown() override
    {
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString dataHome() const { return m_dataHome.path(); }
    QString favorites() const { return m_dataHome.path() + QStringLiteral("/Corvane/Favorites"); }
    QString fav(const QString& relative) const { return favorites() + QLatin1Char('/') + relative; }

    // Writes a shortcut below the Favorites folder (folders made as needed).
    void link(const QString& relative, const QString& url) const
    {
        raw(relative, "[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n");
    }
    void raw(const QString& relative, const QByteArray& content) const
    {
        const QString p = fav(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void folder(const QString& relative) const { QDir().mkpath(fav(relative)); }

    // The names in a folder, as the file system lists them.
    static QStringList listed(const QString& path, const QStringList& filters, QDir::Filters what)
    {
        return QDir(path).entryList(filters, what | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    }

    test_support::TempProgramFolder m_program;

private:
    QTemporaryDir m_dataHome;
    QByteArray m_oldDataHome;
    bool m_hadDataHome = false;
};
