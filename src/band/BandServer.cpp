// The server's exported entry points: the class factory of CToolbar, unloading,
// and registration of the class and its type library.

#include "band/CToolbar.h"

using namespace com;
using namespace win;

// Exports the four entry points a COM host calls on an in-process server: it hands out CToolbar's
// class factory, answers whether the module may unload, and registers or unregisters the class and
// its type library. classInfo and libInfo build the records that registration and unregistration
// both use.
#define BAND_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

InprocClassInfo classInfo()
{
    InprocClassInfo info;
    info.clsid = BandIdentity::CLSID_CToolbar;
    info.progId = BandIdentity::ProgID;
    info.description = BandIdentity::ClassDescription;
    info.threadingModel = QStringLiteral("Apartment");
    info.typeLib = BandIdentity::LIBID;
    return info;
}

TypeLibInfo libInfo()
{
    TypeLibInfo info;
    info.libid = BandIdentity::LIBID;
    info.version = QStringLiteral("1.0");
    info.description = BandIdentity::LibraryDescription;
    info.interfaces = {{_CToolbar::iid, QStringLiteral("_CToolbar")}, {ISubclass::iid, QStringLiteral("_ISubclass")}};
    return info;
}

// The address of a function inside this module identifies the loaded file that holds it, which is
// the path written into the registry.
QString serverPath() { return ModulePathOf(reinterpret_cast<const void*>(&classInfo)); }

} // namespace

BAND_EXPORT HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** ppv)
{
    if (!ppv || !clsid || !iid)
        return E_POINTER;
    *ppv = nullptr;
    if (*clsid != BandIdentity::CLSID_CToolbar)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new ClassFactory<CToolbar>();
    // The interface goes to the caller through QueryInterface; the Release that follows drops this
    // function's own reference, so a failed query leaves no factory in use.
    const HRESULT hr = factory->QueryInterface(*iid, ppv);
    factory->Release();
    return hr;
}

BAND_EXPORT HRESULT DllCanUnloadNow() { return ServerModule::lockCount() == 0 ? S_OK : S_FALSE; }

BAND_EXPORT HRESULT DllRegisterServer()
{
    const QString path = serverPath();
    const HRESULT hr = RegisterInprocServer(classInfo(), path);
    // The type library is registered only once the class has been; if the class fails, its result
    // is returned as it is.
    return FAILED(hr) ? hr : RegisterTypeLib(libInfo(), path);
}

BAND_EXPORT HRESULT DllUnregisterServer()
{
    const HRESULT hr = UnregisterInprocServer(classInfo());
    // Both removals run even when the first one fails; a failure of the class takes precedence in
    // the result.
    const HRESULT lib = UnregisterTypeLib(libInfo());
    return FAILED(hr) ? hr : lib;
}
