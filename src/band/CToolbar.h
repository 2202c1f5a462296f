#pragma once
// The band object: what a browser creates, sites, shows, hands keys to and closes.
// It builds the visible tool bar as a child of its hidden window (frmToolbar), with
// the search box moved in over the separator, and receives the hidden window's
// notifications through a hook.

#include "band/ISubclass.h"
#include "band/frmToolbar.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ShellInterfaces.h"
#include "platform/win/Toolbar.h"

#include <QPointer>
#include <memory>



// The band's own interface.
struct _CToolbar : IUnknown {
    static constexpr IID iid = GuidOf("{C77BF252-6987-4EEC-9243-8CA7E5260B61}");
    virtual HRESULT DropDown(int ID) = 0;
    virtual HRESULT OnFocus(bool Focused) = 0;

protected:
    ~_CToolbar() = default;
};

// _CToolbar and IOleControlSite each have an OnFocus of the same signature with a
// different meaning; each is settled here, apart, so one override does not answer
// for both.
struct CToolbarInterface : _CToolbar {
    HRESULT OnFocus(bool Focused) final { return FocusChanged(Focused); }
    virtual HRESULT FocusChanged(bool Focused) = 0;

protected:
    ~CToolbarInterface() = default;
};

struct ControlSiteInterface : IOleControlSite {
    HRESULT OnFocus(bool) final { return S_OK; }

protected:
    ~ControlSiteInterface() = default;
};

namespace BandIdentity {
constexpr CLSID CLSID_CToolbar = GuidOf("{2344818F-DE19-45E6-9479-11C28C445CC0}");
constexpr GUID LIBID = GuidOf("{739DF69E-FFD5-4412-844F-29CD9DC40135}");
inline const QString ProgID = QStringLiteral("CorvanesSearchBar.CToolbar");
inline const QString ClassDescription = QStringLiteral("Corvane's &Search Bar");
inline const QString LibraryName = QStringLiteral("CorvanesSearchBar");
inline const QString LibraryDescription = QStringLiteral("Corvane's Add-On Search Bar For IE");
} // namespace BandIdentity

class CToolbar final : public CToolbarInterface,
                       public IDeskBand,
                       public IObjectWithSite,
                       public IInputObject,
                       public IPersistStream,
                       public ControlSiteInterface,
                       public ISubclass,
                       public ComObjectBase
{
public:
    CToolbar();
    ~CToolbar() override;

    // IUnknown
    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override { return addRefImpl(); }
    ULONG Release() override { return releaseImpl(); }

    // _CToolbar
    HRESULT DropDown(int ID) override;
    // _CToolbar's OnFocus: tells the input site that the band gained or lost the focus.
    HRESULT FocusChanged(bool Focused) override;

    // IOleWindow, IDockingWindow, IDeskBand
    HRESULT GetWindow(HWND* phwnd) override;
    HRESULT ContextSensitiveHelp(bool) override { return E_NOTIMPL; }
    HRESULT ShowDW(bool show) override;
    HRESULT CloseDW(DWORD reserved) override;
    HRESULT ResizeBorderDW(const RECT*, IUnknown*, bool) override { return E_NOTIMPL; }
    HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) override;

    // IObjectWithSite
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(const IID& riid, void** ppv) override;

    // IInputObject
    HRESULT UIActivateIO(bool activate, const MSG* msg) override;
    HRESULT HasFocusIO() override;
    HRESULT TranslateAcceleratorIO(const MSG* msg) override;

    // IPersist, IPersistStream
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT Load(IStream*) override { return S_OK; }
    HRESULT Save(IStream*, bool) override { return S_OK; }
    HRESULT GetSizeMax(std::uint64_t* size) override;

    // IOleControlSite
    HRESULT OnControlInfoChanged() override { return E_NOTIMPL; }
    HRESULT LockInPlaceActive(bool) override { return E_NOTIMPL; }
    HRESULT GetExtendedControl(IUnknown** ppDisp) override;
    HRESULT TransformCoords(POINTL*, void*, DWORD) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(const MSG*, DWORD) override { return S_OK; }
    HRESULT ShowPropertyFrame() override { return E_NOTIMPL; }

    // ISubclass: the hidden window's WM_NOTIFY and WM_COMMAND.
    LRESULT WindowProc(HWND hWnd, UINT MSG, WPARAM wParam, LPARAM lParam, bool& Handled) override;

    void SetButtonPressed(int id, bool pressed);
    frmToolbar* form() const { return m_form; }

private:
    IUnknown* identity() { return static_cast<_CToolbar*>(this); }
    frmToolbar* ensureForm();
    void CreateBandWindow();
    void DestroyBandWindow();
    void unhook();

    ComPtr<IUnknown> m_site;
    ComPtr<IInputObjectSite> m_inputSite;
    ComPtr<IWebBrowser2> m_oIE;
    QPointer<frmToolbar> m_form;
    HWND m_hidden = 0;
    HWND m_band = 0;
    HWND m_searchBox = 0;
    TBBUTTON m_buttons[3];
    std::unique_ptr<ImageList> m_images;
    bool m_hooked = false;
};
