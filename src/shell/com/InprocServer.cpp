/*
 * Registers in-process servers in the text-file registry and loads them by class identifier. The
 * register and unregister functions write or remove the CLSID, ProgID, TypeLib and Interface keys
 * through Registry calls, and each call rereads and rewrites the file. A client call goes from
 * InprocServerPath to the library, which is loaded once into a per-process map keyed by absolute
 * path, and then to its DllGetClassObject. CoCreateInstance goes through the class factory it
 * returns. CoFreeUnusedLibraries closes the entries whose DllCanUnloadNow answers S_OK, so the
 * objects handed out must be released before their library can go.
 */
#include "shell/com/InprocServer.h"

#include "shell/com/Registry.h"

#include <QFileInfo>
#include <QMap>
#include <dlfcn.h>

namespace com {

namespace {

// The count that ServerModule raises, lowers and reports; the header's DllCanUnloadNow contract
// compares it with zero.
std::atomic<long> g_locks{0};

// Gives ClassesRoot, then "\CLSID\", then FormatGuid's text of the identifier: the root of every
// per-class key written here.
QString classKey(const CLSID& clsid) { return Registry::ClassesRoot + QStringLiteral("\\CLSID\\") + FormatGuid(clsid); }

struct LoadedServer {
    void* handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
};

// The servers this process loaded, by path. Loading is per process, as the loader
// keeps one copy of a library anyway; the map only spares the look-ups.
QMap<QString, LoadedServer>& loadedServers()
{
    static QMap<QString, LoadedServer> servers;
    return servers;
}

// A server path from the registry or a command line, made absolute: dlopen would
// search the library path for a bare name and load whatever it found there.
QString absoluteServerPath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

namespace ServerModule {
void lock() { ++g_locks; }
void unlock() { --g_locks; }
long lockCount() { return g_locks; }
} // namespace ServerModule

// Each setValue locks, rereads and rewrites the whole file, so a full registration rewrites it up
// to eight times. The && chains stop at the first failed write and leave the earlier keys in
// place.
HRESULT RegisterInprocServer(const InprocClassInfo& info, const QString& serverPath)
{
    const QString key = classKey(info.clsid);
    const QString clsid = FormatGuid(info.clsid);
    bool ok = Registry::setValue(key, QString(), info.description)
        && Registry::setValue(key + QStringLiteral("\\InprocServer32"), QString(), serverPath)
        && Registry::setValue(key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                              info.threadingModel);
    if (ok && !info.progId.isEmpty())
        ok = Registry::setValue(key + QStringLiteral("\\ProgID"), QString(), info.progId)
            && Registry::setValue(Registry::ClassesRoot + QLatin1Char('\\') + info.progId, QString(), info.description)
            && Registry::setValue(Registry::ClassesRoot + QLatin1Char('\\') + info.progId + QStringLiteral("\\CLSID"),
                                  QString(), clsid);
    if (ok && !info.typeLib.isNull())
        ok = Registry::setValue(key + QStringLiteral("\\TypeLib"), QString(), FormatGuid(info.typeLib))
            && Registry::setValue(key + QStringLiteral("\\VERSION"), QString(), info.version);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterInprocServer(const InprocClassInfo& info)
{
    // Removes the class key with everything below it, including InprocServer32, ProgID, TypeLib
    // and VERSION.
    bool ok = Registry::deleteKey(classKey(info.clsid));
    if (!info.progId.isEmpty()) {
        // The ProgID goes only while it still names this class: a newer server
        // that took the name over keeps it.
        const QString progKey = Registry::ClassesRoot + QLatin1Char('\\') + info.progId;
        const auto current = Registry::value(progKey + QStringLiteral("\\CLSID"));
        // A ProgID key with no CLSID value is removed. One whose value does not parse as a GUID is
        // kept, because nullopt never equals the class identifier.
        if (!current || ParseGuid(*current) == std::optional<GUID>(info.clsid))
            ok = Registry::deleteKey(progKey) && ok;
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterTypeLib(const TypeLibInfo& info, const QString& serverPath)
{
    const QString lib = FormatGuid(info.libid);
    // For version "1.0" this is ClassesRoot\TypeLib\{libid}\1.0, so different versions of one
    // library sit side by side under the libid key.
    const QString key = Registry::ClassesRoot + QStringLiteral("\\TypeLib\\") + lib + QLatin1Char('\\') + info.version;
    bool ok = Registry::setValue(key, QString(), info.description)
        && Registry::setValue(key + QStringLiteral("\\0\\linux"), QString(), serverPath)
        && Registry::setValue(key + QStringLiteral("\\FLAGS"), QString(), QStringLiteral("0"))
        && Registry::setValue(key + QStringLiteral("\\HELPDIR"), QString(), QFileInfo(serverPath).absolutePath());
    for (const auto& [iid, name] : info.interfaces) {
        // After any failed write, the remaining interfaces are not written.
        if (!ok)
            break;
        const QString ikey = Registry::ClassesRoot + QStringLiteral("\\Interface\\") + FormatGuid(iid);
        ok = Registry::setValue(ikey, QString(), name)
            && Registry::setValue(ikey + QStringLiteral("\\TypeLib"), QString(), lib)
            && Registry::setValue(ikey + QStringLiteral("\\TypeLib"), QStringLiteral("Version"), info.version);
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterTypeLib(const TypeLibInfo& info)
{
    const QString libKey = Registry::ClassesRoot + QStringLiteral("\\TypeLib\\") + FormatGuid(info.libid);
    bool ok = Registry::deleteKey(libKey + QLatin1Char('\\') + info.version);
    // The libid key goes only when no version is left below it. With 1.0 removed and 2.0 still
    // registered, it stays.
    if (Registry::subKeys(libKey).isEmpty())
        ok = Registry::deleteKey(libKey) && ok;
    for (const auto& entry : info.interfaces)
        ok = Registry::deleteKey(Registry::ClassesRoot + QStringLiteral("\\Interface\\") + FormatGuid(entry.first)) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

QString ModulePathOf(const void* address)
{
    Dl_info info{};
    // dladdr returns zero when the address lies in no loaded object.
    if (!dladdr(address, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

QString InprocServerPath(const CLSID& clsid)
{
    // Reads the unnamed default value of InprocServer32. A missing key or value gives an empty
    // string.
    return Registry::value(classKey(clsid) + QStringLiteral("\\InprocServer32")).value_or(QString());
}

HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    // The ProgID is joined into a key path, so a backslash would name a deeper key than
    // ProgID\CLSID.
    if (progId.isEmpty() || progId.contains(QLatin1Char('\\')))
        return CO_E_CLASSSTRING;
    const auto text = Registry::value(Registry::ClassesRoot + QLatin1Char('\\') + progId + QStringLiteral("\\CLSID"));
    const auto guid = text ? ParseGuid(*text) : std::nullopt;
    if (!guid)
        return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
}

HRESULT CoGetClassObject(const CLSID& clsid, const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    const QString registered = InprocServerPath(clsid);
    if (registered.isEmpty())
        return REGDB_E_CLASSNOTREG;
    const QString path = absoluteServerPath(registered);
    auto& servers = loadedServers();
    auto it = servers.find(path);
    if (it == servers.end()) {
        // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
        // at a later call. RTLD_LOCAL keeps the server's symbols from resolving other libraries'
        // references.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return CO_E_DLLNOTFOUND;
        LoadedServer s;
        s.handle = handle;
        s.getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
        // May be null; such a server is never unloaded by CoFreeUnusedLibraries.
        s.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
        if (!s.getClassObject) {
            // Nothing is cached on this failure, so the next call tries the load again.
            dlclose(handle);
            return CO_E_ERRORINDLL;
        }
        it = servers.insert(path, s);
    }
    // Each call, cached or not, asks the server anew; the map only spares the dlopen and dlsym.
    return it->getClassObject(&clsid, &riid, ppv);
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    ComPtr<IClassFactory> factory;
    // The ComPtr releases the factory when this function returns, after CreateInstance has given
    // the new object its own reference.
    const HRESULT hr = CoGetClassObject(clsid, IClassFactory::iid, factory.put());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, riid, ppv);
}

void CoFreeUnusedLibraries()
{
    auto& servers = loadedServers();
    for (auto it = servers.begin(); it != servers.end();) {
        if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
            dlclose(it->handle);
            // erase returns the following entry, so the loop goes on without skipping one.
            it = servers.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT CallServerRegistration(const QString& serverFile, bool unregister, QString* error)
{
    const QString path = absoluteServerPath(serverFile);
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("The server file %1 does not exist.").arg(path);
        return CO_E_DLLNOTFOUND;
    }
    // Not entered in the server map; if CoGetClassObject already loaded this file, the loader
    // returns the same copy with its count raised.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("The server file %1 could not be loaded: %2")
                         .arg(path, QString::fromLocal8Bit(dlerror()));
        return CO_E_DLLNOTFOUND;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, entry));
    if (!fn) {
        if (error)
            *error = QStringLiteral("%1 was loaded, but the entry point %2 was not found.")
                         .arg(path, QLatin1String(entry));
        return CO_E_ERRORINDLL;
    }
    const HRESULT hr = fn();
    // The text is set only on failure. The quint32 cast prints the bit pattern: hr -2147467259
    // becomes "0x80004005".
    if (FAILED(hr) && error)
        *error = QStringLiteral("%1 in %2 failed with error code 0x%3.")
                     .arg(QLatin1String(entry), path, QString::number(quint32(hr), 16).toUpper());
    // The library stays loaded: a server built on Qt registers types and resources
    // at load that would dangle after an unload, and the command ends right after.
    return hr;
}

} // namespace com
