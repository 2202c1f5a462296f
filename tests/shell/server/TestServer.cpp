// A small in-process server for the tests of the COM layer: one creatable class
// with a counter interface, registered like any server.

#include "shell/com/InprocServer.h"

using namespace com;

// The interface has external linkage: in an anonymous namespace a unit that only
// calls it sees no class implementing it, and the compiler takes every call for dead.
constexpr CLSID CLSID_Counter = GuidOf("{6A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
constexpr GUID LIBID_Counter = GuidOf("{0F1E2D3C-4B5A-4968-8776-655443322110}");

struct ICounter : IUnknown {
    static constexpr IID iid = GuidOf("{11112222-3333-4444-5555-666677778888}");
    virtual int Next() = 0;
};

namespace {

class Counter final : public ICounter, public ComObjectBase
{
public:
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (riid == IUnknown::iid || riid == ICounter::iid)
            return ReturnInterface(static_cast<ICounter*>(this), ppv);
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRefImpl(); }
    ULONG Release() override { return releaseImpl(); }
    int Next() override { return ++m_n; }

private:
    int m_n = 0;
};

InprocClassInfo classInfo()
{
    InprocClassInfo info;
    info.clsid = CLSID_Counter;
    info.progId = QStringLiteral("CorvaneTest.Counter");
    info.description = QStringLiteral("Corvane test counter");
    info.typeLib = LIBID_Counter;
    return info;
}

TypeLibInfo libInfo()
{
    TypeLibInfo info;
    info.libid = LIBID_Counter;
    info.description = QStringLiteral("Corvane test counter library");
    info.interfaces = {{ICounter::iid, QStringLiteral("ICounter")}};
    return info;
}

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** ppv)
{
    if (!ppv || !clsid || !iid)
        return E_POINTER;
    *ppv = nullptr;
    if (*clsid != CLSID_Counter)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new ClassFactory<Counter>();
    const HRESULT hr = factory->QueryInterface(*iid, ppv);
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return ServerModule::lockCount() == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    const QString path = ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    const HRESULT hr = RegisterInprocServer(classInfo(), path);
    return FAILED(hr) ? hr : RegisterTypeLib(libInfo(), path);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    const HRESULT hr = UnregisterInprocServer(classInfo());
    const HRESULT hr2 = UnregisterTypeLib(libInfo());
    return FAILED(hr) ? hr : hr2;
}
