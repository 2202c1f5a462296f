#pragma once
// In-process servers: what a server library needs to implement its four exported
// entry points, and what a client needs to create a server's objects by class
// identifier.
//
// A server exports, with C linkage:
//   HRESULT DllGetClassObject(const CLSID*, const IID*, void**);
//   HRESULT DllCanUnloadNow();
//   HRESULT DllRegisterServer();
//   HRESULT DllUnregisterServer();

#include "shell/com/Com.h"

#include <QList>
#include <QString>
#include <atomic>
#include <utility>

namespace com {

using DllGetClassObjectFn = HRESULT (*)(const CLSID*, const IID*, void**);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();

// ---- Server side ----------------------------------------------------------------

// Counts what keeps a server loaded: its living objects and the locks of
// IClassFactory::LockServer. DllCanUnloadNow answers S_OK only at zero.
namespace ServerModule {
void lock();
void unlock();
long lockCount();
} // namespace ServerModule

// Reference counting and QueryInterface over a list of interfaces, for server
// objects. The object keeps its module loaded while it lives.
class ComObjectBase
{
public:
    ComObjectBase() { ServerModule::lock(); }
    virtual ~ComObjectBase() { ServerModule::unlock(); }
    ComObjectBase(const ComObjectBase&) = delete;
    ComObjectBase& operator=(const ComObjectBase&) = delete;

protected:
    ULONG addRefImpl() { return ++m_refs; }
    ULONG releaseImpl()
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

// The class factory of one creatable class T (default-constructible, an IUnknown
// through its first interface, created with one reference).
template <typename T>
class ClassFactory final : public IClassFactory, public ComObjectBase
{
public:
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IUnknown::iid || riid == IClassFactory::iid)
            return ReturnInterface(static_cast<IClassFactory*>(this), ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRefImpl(); }
    ULONG Release() override { return releaseImpl(); }
    HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T* object = new T();
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release(); // the creation reference; the interface now holds its own
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ServerModule::lock() : ServerModule::unlock();
        return S_OK;
    }
};

// The standard entries of an in-process server class.
struct InprocClassInfo {
    CLSID clsid;
    QString progId;
    QString description;
    QString threadingModel = QStringLiteral("Apartment");
    GUID typeLib;
    QString version = QStringLiteral("1.0");
};

struct TypeLibInfo {
    GUID libid;
    QString version = QStringLiteral("1.0");
    QString description;
    // The interfaces the library describes: identifier and name.
    QList<std::pair<IID, QString>> interfaces;
};

// HKEY_CLASSES_ROOT\CLSID\{clsid} with the description, ProgID, InprocServer32 (the
// server path and ThreadingModel), TypeLib and VERSION; HKEY_CLASSES_ROOT\<ProgID>
// with the description and CLSID. SELFREG_E_CLASS when the registry cannot be
// written.
HRESULT RegisterInprocServer(const InprocClassInfo& info, const QString& serverPath);
// Removes exactly what RegisterInprocServer wrote.
HRESULT UnregisterInprocServer(const InprocClassInfo& info);
// HKEY_CLASSES_ROOT\TypeLib\{libid}\<version> (description, the file under 0\linux,
// FLAGS, HELPDIR) and HKEY_CLASSES_ROOT\Interface\{iid} for each interface.
HRESULT RegisterTypeLib(const TypeLibInfo& info, const QString& serverPath);
HRESULT UnregisterTypeLib(const TypeLibInfo& info);

// The absolute path of the loaded file (program or library) that holds address.
QString ModulePathOf(const void* address);

// ---- Client side ----------------------------------------------------------------

// The path registered under InprocServer32 of the class; empty when the class is
// not registered.
QString InprocServerPath(const CLSID& clsid);
// HKEY_CLASSES_ROOT\<progId>\CLSID. CO_E_CLASSSTRING when the ProgID is unknown or
// its value is not a class identifier.
HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid);
// Loads the registered server of the class (once per process) and asks its
// DllGetClassObject. REGDB_E_CLASSNOTREG for an unregistered class,
// CO_E_DLLNOTFOUND when the file does not load, CO_E_ERRORINDLL when it lacks the
// entry point.
HRESULT CoGetClassObject(const CLSID& clsid, const IID& riid, void** ppv);
// The class factory's CreateInstance for the class.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& riid, void** ppv);
// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// Loads a server file and calls its DllRegisterServer (or DllUnregisterServer);
// what a registration command runs. *error tells what went wrong when the call could
// not be made.
HRESULT CallServerRegistration(const QString& serverFile, bool unregister, QString* error);

} // namespace com
