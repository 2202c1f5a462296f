// corvane-regsvr [/u] [/s] SERVER
//
// Registers an in-process server file in the user's registry file by calling its
// DllRegisterServer, or unregisters it with /u (DllUnregisterServer). /s keeps the
// success message quiet. Exit status 0 on success, 1 on a failed call, 2 on a wrong
// command line.

#include "platform/com/InprocServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: corvane-regsvr [/u] [/s] SERVER\n"
               "  registers the in-process server SERVER, or unregisters it with /u\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool unregister = false;
    bool silent = false;
    QString server;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        const QString lower = a.toLower();
        if (lower == QLatin1String("/u") || lower == QLatin1String("-u"))
            unregister = true;
        else if (lower == QLatin1String("/s") || lower == QLatin1String("-s"))
            silent = true;
        else if (a.startsWith(QLatin1Char('/')) && a.size() == 2)
            return usage(); // an option we do not know, not a path
        else if (server.isEmpty())
            server = a;
        else
            return usage();
    }
    if (server.isEmpty())
        return usage();

    QString error;
    const HRESULT hr = CallServerRegistration(server, unregister, &error);
    if (FAILED(hr)) {
        std::fprintf(stderr, "corvane-regsvr: %s\n", qPrintable(error));
        return 1;
    }
    if (!silent)
        std::printf("%s in %s succeeded.\n", unregister ? "DllUnregisterServer" : "DllRegisterServer",
                    qPrintable(server));
    return 0;
}
