#pragma once
// A minimal COM: interfaces are abstract classes whose objects count their own
// references and hand out their other interfaces through QueryInterface; classes
// are named by GUIDs; failures travel as result codes. In-process servers are
// shared libraries exporting the four standard entry points with C linkage.
//
// Only what the search band and its hosts use is here. There is no marshalling:
// every object is used on the thread that made it (apartment threading).
//
// Every name lives in namespace com, so the Windows-shaped names (S_OK, GUID,
// IUnknown) never meet the rest of the program's: only the band and the band host
// include the shell layer (scripts/check-layering keeps it so).

#include <QString>
#include <cstdint>
#include <optional>

namespace com {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = HRESULT(0x8004018Fu);
constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9u);
constexpr HRESULT SELFREG_E_CLASS = HRESULT(0x80040201u);
// Interface-defined errors are this base plus the interface's own code.
constexpr HRESULT FACILITY_ITF_BASE = HRESULT(0x80040000u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
    bool isNull() const { return *this == GUID{}; }
};
using IID = GUID;
using CLSID = GUID;

// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of
// either case; braces required). Anything else gives nothing.
std::optional<GUID> ParseGuid(const QString& text);
// The registry form with upper-case hex digits and braces.
QString FormatGuid(const GUID& guid);

namespace detail {
constexpr int hex(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : throw "not a hex digit";
}
constexpr std::uint64_t hexAt(const char* s, int pos, int count)
{
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v = v * 16 + std::uint64_t(hex(s[pos + i]));
    return v;
}
} // namespace detail

// For constants written in code, in the registry form; evaluated at compile time, so
// a malformed constant does not build.
constexpr GUID GuidOf(const char (&s)[39])
{
    using namespace detail;
    if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
        throw "not a GUID";
    GUID g;
    g.Data1 = std::uint32_t(hexAt(s, 1, 8));
    g.Data2 = std::uint16_t(hexAt(s, 10, 4));
    g.Data3 = std::uint16_t(hexAt(s, 15, 4));
    const int pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = std::uint8_t(hexAt(s, pos[i], 2));
    return g;
}

struct IUnknown {
    static constexpr IID iid = GuidOf("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(const IID& riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// The reference count of an object that no server counts among its own (objects a
// host hands to a band, helper objects): it starts at one and deletes the object
// when the last reference goes.
class RefCount
{
public:
    ULONG addRef() { return ++m_refs; }
    template <typename T>
    ULONG release(T* self)
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete self;
        return left;
    }

private:
    ULONG m_refs = 1;
};

struct IClassFactory : IUnknown {
    static constexpr IID iid = GuidOf("{00000001-0000-0000-C000-000000000046}");
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** ppv) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Holds one reference on an interface for as long as it lives.
template <typename T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference on p.
    explicit ComPtr(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~ComPtr() { reset(); }
    ComPtr& operator=(const ComPtr& o) { ComPtr(o).swap(*this); return *this; }
    ComPtr& operator=(ComPtr&& o) noexcept { ComPtr(std::move(o)).swap(*this); return *this; }
    ComPtr& operator=(std::nullptr_t) { reset(); return *this; }

    // Takes over a reference the caller already owns (an out parameter's result).
    static ComPtr attach(T* p) { ComPtr c; c.m_p = p; return c; }
    T* detach() { T* p = m_p; m_p = nullptr; return p; }
    void reset() { if (m_p) { T* p = m_p; m_p = nullptr; p->Release(); } }
    void swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // The out parameter of a call that returns a new reference.
    void** put() { reset(); return reinterpret_cast<void**>(&m_p); }

    // QueryInterface for another interface; empty when the object lacks it.
    template <typename U>
    ComPtr<U> as() const
    {
        ComPtr<U> r;
        if (m_p)
            m_p->QueryInterface(U::iid, r.put());
        return r;
    }

private:
    T* m_p = nullptr;
};

// Hands out p as *ppv with a new reference.
template <typename T>
HRESULT ReturnInterface(T* p, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = p;
    if (!p)
        return E_NOINTERFACE;
    p->AddRef();
    return S_OK;
}

} // namespace com
