#pragma once
// The band object: what a browser creates, sites, shows, hands keys to and closes.
// It builds the visible tool bar as a child of its hidden window (frmToolbar), with
// the search box moved in over the separator, and receives the hidden window's
// notifications through a hook.

#include "band/ISubclass.h"
#include "band/frmToolbar.h"
#include "shell/com/InprocServer.h"
#include "shell/com/ShellInterfaces.h"
#include "shell/win/Toolbar.h"

#include <QPointer>
#include <memory>



// The band's own interface.
struct _CToolbar : com::IUnknown {
    static constexpr com::IID iid = com::GuidOf("{C77BF252-6987-4EEC-9243-8CA7E5260B61}");
    virtual com::HRESULT DropDown(int ID) = 0;
    virtual com::HRESULT OnFocus(bool Focused) = 0;

protected:
    ~_CToolbar() = default;
};

// _CToolbar and IOleControlSite each have an OnFocus of the same signature with a
// different meaning; each is settled here, apart, so one override does not answer
// for both.
struct CToolbarInterface : _CToolbar {
    com::HRESULT OnFocus(bool Focused) final { return FocusChanged(Focused); }
    virtual com::HRESULT FocusChanged(bool Focused) = 0;

protected:
    ~CToolbarInterface() = default;
};

struct ControlSiteInterface : com::IOleControlSite {
    com::HRESULT OnFocus(bool) final { return com::S_OK; }

protected:
    ~ControlSiteInterface() = default;
};

namespace BandIdentity {
constexpr com::CLSID CLSID_CToolbar = com::GuidOf("{2344818F-DE19-45E6-9479-11C28C445CC0}");
constexpr com::GUID LIBID = com::GuidOf("{739DF69E-FFD5-4412-844F-29CD9DC40135}");
inline const QString ProgID = QStringLiteral("CorvanesSearchBar.CToolbar");
inline const QString ClassDescription = QStringLiteral("Corvane's &Search Bar");
inline const QString LibraryName = QStringLiteral("CorvanesSearchBar");
inline const QString LibraryDescription = QStringLiteral("Corvane's Add-On Search Bar For IE");
} // namespace BandIdentity

class CToolbar final : public CToolbarInterface,
                       public com::IDeskBand,
                       public com::IObjectWithSite,
                       public com::IInputObject,
                       public com::IPersistStream,
                       public ControlSiteInterface,
                       public ISubclass,
                       public com::ComObjectBase
{
public:
    CToolbar();
    ~CToolbar() override;

    // IUnknown
    com::HRESULT QueryInterface(const com::IID& riid, void** ppv) override;
    com::ULONG AddRef() override { return addRefImpl(); }
    com::ULONG Release() override { return releaseImpl(); }

    // _CToolbar
    com::HRESULT DropDown(int ID) override;
    // _CToolbar's OnFocus: tells the input site that the band gained or lost the focus.
    com::HRESULT FocusChanged(bool Focused) override;

    // IOleWindow, IDockingWindow, IDeskBand
    com::HRESULT GetWindow(win::HWND* phwnd) override;
    com::HRESULT ContextSensitiveHelp(bool) override { return com::E_NOTIMPL; }
    com::HRESULT ShowDW(bool show) override;
    com::HRESULT CloseDW(com::DWORD reserved) override;
    com::HRESULT ResizeBorderDW(const win::RECT*, com::IUnknown*, bool) override { return com::E_NOTIMPL; }
    com::HRESULT GetBandInfo(com::DWORD bandId, com::DWORD viewMode, com::DESKBANDINFO* info) override;

    // IObjectWithSite
    com::HRESULT SetSite(com::IUnknown* site) override;
    com::HRESULT GetSite(const com::IID& riid, void** ppv) override;

    // IInputObject
    com::HRESULT UIActivateIO(bool activate, const win::MSG* msg) override;
    com::HRESULT HasFocusIO() override;
    com::HRESULT TranslateAcceleratorIO(const win::MSG* msg) override;

    // IPersist, IPersistStream
    com::HRESULT GetClassID(com::CLSID* clsid) override;
    com::HRESULT IsDirty() override { return com::E_NOTIMPL; }
    com::HRESULT Load(com::IStream*) override { return com::S_OK; }
    com::HRESULT Save(com::IStream*, bool) override { return com::S_OK; }
    com::HRESULT GetSizeMax(std::uint64_t* size) override;

    // IOleControlSite
    com::HRESULT OnControlInfoChanged() override { return com::E_NOTIMPL; }
    com::HRESULT LockInPlaceActive(bool) override { return com::E_NOTIMPL; }
    com::HRESULT GetExtendedControl(com::IUnknown** ppDisp) override;
    com::HRESULT TransformCoords(com::POINTL*, void*, com::DWORD) override { return com::E_NOTIMPL; }
    com::HRESULT TranslateAccelerator(const win::MSG*, com::DWORD) override { return com::S_OK; }
    com::HRESULT ShowPropertyFrame() override { return com::E_NOTIMPL; }

    // ISubclass: the hidden window's WM_NOTIFY and WM_COMMAND.
    win::LRESULT WindowProc(win::HWND hWnd, win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                            bool& Handled) override;

    void SetButtonPressed(int id, bool pressed);
    frmToolbar* form() const { return m_form; }

private:
    com::IUnknown* identity() { return static_cast<_CToolbar*>(this); }
    frmToolbar* ensureForm();
    void CreateBandWindow();
    void DestroyBandWindow();
    void unhook();

    com::ComPtr<com::IUnknown> m_site;
    com::ComPtr<com::IInputObjectSite> m_inputSite;
    com::ComPtr<com::IWebBrowser2> m_oIE;
    QPointer<frmToolbar> m_form;
    win::HWND m_hidden = 0;
    win::HWND m_band = 0;
    win::HWND m_searchBox = 0;
    win::TBBUTTON m_buttons[3];
    std::unique_ptr<win::ImageList> m_images;
    bool m_hooked = false;
};
