// corvane-regsvr [/u] [/s] [/band] SERVER
//
// Registers an in-process server file in the user's registry file by calling its
// DllRegisterServer, or unregisters it with /u (DllUnregisterServer). /s keeps the
// success message quiet. /band also offers (or with /u withdraws) the server's
// classes as bands of Corvane's cool bar, which a server's own registration never
// does. Exit status 0 on success, 1 on a failed call, 2 on a wrong command line.

#include "shell/com/InprocServer.h"
#include "shell/com/Registry.h"

#include <QFileInfo>

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace com;

namespace {

const QString kBandsKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Corvane\\Bands");

// The classes registered with this file as their in-process server.
QStringList classesOf(const QString& server)
{
    const QString path = QFileInfo(server).absoluteFilePath();
    const QString clsidKey = Registry::ClassesRoot + QStringLiteral("\\CLSID");
    QStringList classes;
    for (const QString& clsid : Registry::subKeys(clsidKey))
        if (Registry::value(clsidKey + QLatin1Char('\\') + clsid + QStringLiteral("\\InprocServer32")) == path)
            classes << clsid;
    return classes;
}

int usage()
{
    std::fputs("usage: corvane-regsvr [/u] [/s] [/band] SERVER\n"
               "  registers the in-process server SERVER, or unregisters it with /u;\n"
               "  /band also offers its classes as bands of Corvane's cool bar\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool unregister = false;
    bool silent = false;
    bool band = false;
    QString server;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        const QString lower = a.toLower();
        if (lower == QLatin1String("/u") || lower == QLatin1String("-u"))
            unregister = true;
        else if (lower == QLatin1String("/s") || lower == QLatin1String("-s"))
            silent = true;
        else if (lower == QLatin1String("/band") || lower == QLatin1String("--band"))
            band = true;
        else if (a.startsWith(QLatin1Char('/')) && a.size() == 2)
            return usage(); // an option we do not know, not a path
        else if (server.isEmpty())
            server = a;
        else
            return usage();
    }
    if (server.isEmpty())
        return usage();

    // Withdrawn bands are known only while their classes are still registered.
    const QStringList before = band && unregister ? classesOf(server) : QStringList();
    QString error;
    const HRESULT hr = CallServerRegistration(server, unregister, &error);
    if (FAILED(hr)) {
        std::fprintf(stderr, "corvane-regsvr: %s\n", qPrintable(error));
        return 1;
    }
    if (band) {
        bool ok = true;
        for (const QString& clsid : unregister ? before : classesOf(server))
            ok = (unregister ? Registry::deleteKey(kBandsKey + QLatin1Char('\\') + clsid)
                             : Registry::createKey(kBandsKey + QLatin1Char('\\') + clsid))
                && ok;
        if (!ok) {
            std::fprintf(stderr, "corvane-regsvr: the registry file %s could not be written\n",
                         qPrintable(Registry::filePath()));
            return 1;
        }
    }
    if (!silent)
        std::printf("%s in %s succeeded.\n", unregister ? "DllUnregisterServer" : "DllRegisterServer",
                    qPrintable(server));
    return 0;
}
