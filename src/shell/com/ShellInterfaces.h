#pragma once
// The interfaces between a browser and the bands it hosts in its tool bar area: the
// band's window and size, its site, focus and keys, its persistence, and the web
// browser object a band reaches through its site.

#include "shell/com/Com.h"
#include "shell/win/Win.h"

#include <QByteArray>
#include <QString>
#include <cstring>

namespace com {

using DWORD = std::uint32_t;
using COLORREF = std::uint32_t;

struct POINTL {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

constexpr DWORD DBIM_MINSIZE = 0x1;
constexpr DWORD DBIM_MAXSIZE = 0x2;
constexpr DWORD DBIM_INTEGRAL = 0x4;
constexpr DWORD DBIM_ACTUAL = 0x8;
constexpr DWORD DBIM_TITLE = 0x10;
constexpr DWORD DBIM_MODEFLAGS = 0x20;
constexpr DWORD DBIM_BKCOLOR = 0x40;
constexpr DWORD DBIMF_NORMAL = 0;

struct DESKBANDINFO {
    DWORD dwMask = 0;
    POINTL ptMinSize;
    POINTL ptMaxSize;
    POINTL ptIntegral;
    POINTL ptActual;
    char16_t wszTitle[256] = {};
    DWORD dwModeFlags = 0;
    COLORREF crBkgnd = 0;
};

struct IOleWindow : IUnknown {
    static constexpr IID iid = GuidOf("{00000114-0000-0000-C000-000000000046}");
    virtual HRESULT GetWindow(win::HWND* phwnd) = 0;
    virtual HRESULT ContextSensitiveHelp(bool enterMode) = 0;
};

struct IDockingWindow : IOleWindow {
    static constexpr IID iid = GuidOf("{012DD920-7B26-11D0-8CA9-00A0C92DBFE8}");
    virtual HRESULT ShowDW(bool show) = 0;
    virtual HRESULT CloseDW(DWORD reserved) = 0;
    virtual HRESULT ResizeBorderDW(const win::RECT* border, IUnknown* site, bool reserved) = 0;
};

struct IDeskBand : IDockingWindow {
    static constexpr IID iid = GuidOf("{EB0FE172-1A3A-11D0-89B3-00A0C90A90AC}");
    virtual HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) = 0;
};

struct IObjectWithSite : IUnknown {
    static constexpr IID iid = GuidOf("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(const IID& riid, void** ppv) = 0;
};

struct IInputObject : IUnknown {
    static constexpr IID iid = GuidOf("{68284FAA-6A48-11D0-8C78-00C04FD918B4}");
    virtual HRESULT UIActivateIO(bool activate, const win::MSG* msg) = 0;
    virtual HRESULT HasFocusIO() = 0;
    virtual HRESULT TranslateAcceleratorIO(const win::MSG* msg) = 0;
};

struct IInputObjectSite : IUnknown {
    static constexpr IID iid = GuidOf("{F1DB8392-7331-11D0-8C99-00A0C92DBFE8}");
    virtual HRESULT OnFocusChangeIS(IUnknown* object, bool focus) = 0;
};

struct IServiceProvider : IUnknown {
    static constexpr IID iid = GuidOf("{6D5140C1-7436-11CE-8034-00AA006009FA}");
    virtual HRESULT QueryService(const GUID& service, const IID& riid, void** ppv) = 0;
};

struct IStream : IUnknown {
    static constexpr IID iid = GuidOf("{0000000C-0000-0000-C000-000000000046}");
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
};

struct IPersist : IUnknown {
    static constexpr IID iid = GuidOf("{0000010C-0000-0000-C000-000000000046}");
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

struct IPersistStream : IPersist {
    static constexpr IID iid = GuidOf("{00000109-0000-0000-C000-000000000046}");
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, bool clearDirty) = 0;
    virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;
};

struct IOleControlSite : IUnknown {
    static constexpr IID iid = GuidOf("{B196B289-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT OnControlInfoChanged() = 0;
    virtual HRESULT LockInPlaceActive(bool lock) = 0;
    virtual HRESULT GetExtendedControl(IUnknown** ppDisp) = 0;
    virtual HRESULT TransformCoords(POINTL* himetric, void* container, DWORD flags) = 0;
    virtual HRESULT TranslateAccelerator(const win::MSG* msg, DWORD modifiers) = 0;
    virtual HRESULT OnFocus(bool gotFocus) = 0;
    virtual HRESULT ShowPropertyFrame() = 0;
};

// The events of a web browser object that bands listen to.
struct DWebBrowserEvents2 : IUnknown {
    static constexpr IID iid = GuidOf("{34A715A0-6587-11D0-924A-0020AFC7AC4D}");
    // A page asks for a new window; setting Cancel keeps it from opening.
    virtual void NewWindow2(IUnknown** ppDisp, bool* Cancel) = 0;
};

// The browser window that hosts a band (the part of it bands use).
struct IWebBrowser2 : IUnknown {
    static constexpr IID iid = GuidOf("{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}");
    virtual HRESULT Navigate(const QString& url) = 0;
    // Connects a listener for the browser's events; *cookie identifies it.
    virtual HRESULT Advise(DWebBrowserEvents2* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

// The service a band asks its site for to reach the browser, and the identifier of
// the browser interface asked for with it.
constexpr GUID SID_SWebBrowserApp = GuidOf("{0002DF05-0000-0000-C000-000000000046}");
constexpr IID IID_IWebBrowserApp = SID_SWebBrowserApp;

// A stream over a byte array in memory.
class MemoryStream final : public IStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(QByteArray data) : m_data(std::move(data)) {}
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (riid == IUnknown::iid || riid == IStream::iid)
            return ReturnInterface(static_cast<IStream*>(this), ppv);
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_count.addRef(); }
    ULONG Release() override { return m_count.release(this); }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        const ULONG n = ULONG(qMin<qsizetype>(size, m_data.size() - m_pos));
        if (n)
            std::memcpy(buffer, m_data.constData() + m_pos, n);
        m_pos += n;
        if (read)
            *read = n;
        return n == size ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        m_data.append(static_cast<const char*>(buffer), size);
        if (written)
            *written = size;
        return S_OK;
    }
    const QByteArray& data() const { return m_data; }

private:
    ~MemoryStream() = default;
    friend class RefCount; // deletes the object with its last reference
    RefCount m_count;
    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace com
