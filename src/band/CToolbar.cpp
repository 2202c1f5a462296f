/*
 * Implements the band object a browser hosts. It answers interface queries, builds a Win32 tool
 * bar under the hidden window of a frmToolbar that it makes on first need, and moves that form's
 * search box over the separator between the two drop-down buttons. SetSite connects the browser
 * and the input site and creates the window. CloseDW destroys the window after giving the search
 * box back to its control, and the destructor repeats the unhooking. The hidden window's
 * WM_COMMAND and WM_NOTIFY come back through the ISubclass hook into WindowProc, which drops menus
 * down and reports focus changes to the input site.
 */
#include "band/CToolbar.h"

#include "band/modMenu.h"
#include "band/modSubclass.h"
#include "core/Twips.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

using namespace com;
using namespace win;

namespace {

// The two button pictures: a small search band mark and a magnifier.
QIcon picture(int which)
{
    // A which of 1 gives the band mark, which is image 0 of the first button; any other value
    // gives the magnifier, which is image 1 of the search button. Both are drawn at 16 by 16 to
    // match the bitmap size set on the tool bar.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (which == 1) {
        p.setBrush(QColor(40, 90, 170));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 3, 14, 10), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 6, 10, 2));
    } else {
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
    }
    return QIcon(pm);
}

} // namespace

CToolbar::CToolbar() {}

CToolbar::~CToolbar()
{
    // A browser may let go of the band without closing it: the hidden window must not
    // keep a pointer to a receiver that is gone.
    unhook();
    // The QPointer is null if the form is already gone, and deleting null does nothing.
    delete m_form.data();
}

HRESULT CToolbar::QueryInterface(const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IUnknown is answered through _CToolbar, so every query for it returns the same pointer that
    // identity() hands the input site.
    if (riid == IUnknown::iid || riid == _CToolbar::iid)
        return ReturnInterface(static_cast<_CToolbar*>(this), ppv);
    if (riid == IOleWindow::iid || riid == IDockingWindow::iid || riid == IDeskBand::iid)
        return ReturnInterface(static_cast<IDeskBand*>(this), ppv);
    if (riid == IObjectWithSite::iid)
        return ReturnInterface(static_cast<IObjectWithSite*>(this), ppv);
    if (riid == IInputObject::iid)
        return ReturnInterface(static_cast<IInputObject*>(this), ppv);
    if (riid == IPersist::iid || riid == IPersistStream::iid)
        return ReturnInterface(static_cast<IPersistStream*>(this), ppv);
    if (riid == IOleControlSite::iid)
        return ReturnInterface(static_cast<IOleControlSite*>(this), ppv);
    if (riid == ISubclass::iid)
        return ReturnInterface(static_cast<ISubclass*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

frmToolbar* CToolbar::ensureForm()
{
    // The form, and with it the hidden window handle, is made once and kept when the band is sited
    // again.
    if (!m_form) {
        m_form = new frmToolbar();
        m_hidden = m_form->hWnd();
    }
    return m_form;
}

HRESULT CToolbar::SetSite(IUnknown* site)
{
    m_site = ComPtr<IUnknown>(site);
    // A null site clears the input site and the browser but leaves the band window and its hooks
    // in place; only CloseDW removes those.
    m_inputSite = m_site ? m_site.as<IInputObjectSite>() : nullptr;
    if (!m_site) {
        m_oIE = nullptr;
        return S_OK;
    }
    // The browser is cleared before the query, so a site without the service, or a query that
    // fails, leaves no old browser behind.
    m_oIE = nullptr;
    if (auto provider = m_site.as<IServiceProvider>())
        provider->QueryService(SID_SWebBrowserApp, IID_IWebBrowserApp, m_oIE.put());
    // Init receives the browser even when it is null; the form then has no browser to search in.
    ensureForm()->Init(m_oIE.get(), this);
    CreateBandWindow();
    return S_OK;
}

HRESULT CToolbar::GetSite(const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!m_site)
        return E_FAIL;
    return m_site->QueryInterface(riid, ppv);
}

void CToolbar::CreateBandWindow()
{
    frmToolbar* form = ensureForm();
    if (m_band && IsWindow(m_band))
        return; // sited again: the window and its hooks are in place
    const std::uint32_t style = TBSTYLE_TRANSPARENT | TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER
        | CCS_NORESIZE;
    m_band = CreateToolbarWindow(m_hidden, style, 0);
    SendMessage(m_band, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Sizes travel in one LPARAM, with the height in the high word and the width in the low word:
    // (16 << 16) | 16 means 16 by 16 pixels.
    SendMessage(m_band, TB_SETBUTTONSIZE, 0, (16 << 16) | 16);
    SendMessage(m_band, TB_SETBITMAPSIZE, 0, (16 << 16) | 16);

    m_images = std::make_unique<ImageList>();
    m_images->images = {picture(1), picture(2)};
    SendMessage(m_band, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images.get()));
    SendMessage(m_band, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);

    // The tool bar is given pointers to these strings, so they are kept in storage that outlives
    // this call. The leading blank sets each caption apart from its picture.
    static thread_local std::u16string texts[2];
    texts[0] = (QStringLiteral(" ") + form->mnuToolBar->title()).toStdU16String();
    texts[1] = (QStringLiteral(" ") + form->mnuSearch->title()).toStdU16String();
    // TBBUTTON fields run picture, command, state, style. Command 1 sits at position 0 with
    // picture 0, and command 2 sits at position 2 with picture 1. The separator's first field,
    // 185, is its width: the space the search box is placed over.
    m_buttons[0] = {0, 1, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE, 0, texts[0].c_str()};
    m_buttons[1] = {185, 0, 0, BTNS_SEP, 0, nullptr};
    m_buttons[2] = {1, 2, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE, 0, texts[1].c_str()};
    SendMessage(m_band, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(m_buttons));

    // From here on a failing step is skipped.
    m_searchBox = form->cboSearch->hWnd();
    if (SetParent(m_searchBox, m_band) || IsWindow(m_searchBox)) {
        RECT first, second;
        // TB_GETRECT takes a command id, so first is the Toolbar button and second is the Search
        // button.
        SendMessage(m_band, TB_GETRECT, 1, reinterpret_cast<LPARAM>(&first));
        SendMessage(m_band, TB_GETRECT, 2, reinterpret_cast<LPARAM>(&second));
        // Example: if first spans 0 to 60 and second starts at 245, the box sits at x 65 and is
        // 175 wide, leaving 5 pixels clear on each side.
        const int x = (first.right - first.left) + 5;
        const int width = second.left - x - 5;
        // The height is the address bar's height, converted from twips for the band window's
        // screen.
        const int height = Twips::toPixelsX(brwURL::HeightTwips, WidgetOf(m_band));
        MoveWindow(m_searchBox, x, 0, width, height, false);
        ShowWindow(m_searchBox, SW_SHOWNORMAL);
    }
    modSubclass::HookMessage(this, m_hidden, WM_COMMAND);
    modSubclass::HookMessage(this, m_hidden, WM_NOTIFY);
    // The flag tells unhook that there are hooks to remove.
    m_hooked = true;
}

void CToolbar::unhook()
{
    // Because of the flag, the destructor's call after CloseDW does nothing.
    if (!m_hooked)
        return;
    m_hooked = false;
    if (IsWindow(m_hidden)) {
        modSubclass::UnhookMessage(this, m_hidden, WM_COMMAND);
        modSubclass::UnhookMessage(this, m_hidden, WM_NOTIFY);
    }
}

void CToolbar::DestroyBandWindow()
{
    unhook();
    // The search box window is the inner box of the control that frmToolbar owns;
    // destroying it would leave that control with a box that is gone. It goes back
    // to its control instead, out of the band window that is destroyed next.
    if (m_form && IsWindow(m_searchBox))
        m_form->cboSearch->ReclaimInnerBox();
    // The handles are zeroed so that GetWindow reports no window and a later CreateBandWindow
    // builds a new one instead of returning early.
    DestroyWindow(m_band);
    m_searchBox = 0;
    m_band = 0;
}

HRESULT CToolbar::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = IsWindow(m_band) ? m_band : 0;
    return S_OK;
}

HRESULT CToolbar::ShowDW(bool show)
{
    ShowWindow(m_band, show ? SW_SHOWNORMAL : SW_HIDE);
    return S_OK;
}

HRESULT CToolbar::CloseDW(DWORD)
{
    DestroyBandWindow();
    return S_OK;
}

HRESULT CToolbar::GetBandInfo(DWORD, DWORD, DESKBANDINFO* info)
{
    if (!info)
        return S_OK;
    if (info->dwMask & DBIM_MINSIZE)
        info->ptMinSize = {200, 22};
    if (info->dwMask & DBIM_MAXSIZE)
        info->ptMaxSize = {-1, -1};
    if (info->dwMask & DBIM_INTEGRAL)
        info->ptIntegral = {1, 1};
    if (info->dwMask & DBIM_ACTUAL)
        info->ptActual = {200, 22};
    if (info->dwMask & DBIM_MODEFLAGS)
        info->dwModeFlags = DBIMF_NORMAL;
    return S_OK;
}

HRESULT CToolbar::UIActivateIO(bool activate, const MSG*)
{
    // Only deactivation is reported to the input site; activation needs no answer.
    if (activate || !m_inputSite)
        return S_OK;
    return m_inputSite->OnFocusChangeIS(identity(), false);
}

HRESULT CToolbar::HasFocusIO() { return m_form && m_form->HasFocus() ? S_OK : E_FAIL; }

HRESULT CToolbar::TranslateAcceleratorIO(const MSG* msg)
{
    if (!msg)
        return E_FAIL;
    switch (msg->message) {
    case WM_KEYDOWN:
        // Backspace (8) goes to the box as a character, and Up, Down and Delete (38, 40, 46) go as
        // key presses. Every WM_KEYDOWN is reported as handled, whatever the key.
        if (msg->wParam == 8)
            SendMessage(m_searchBox, WM_CHAR, 8, msg->lParam);
        else if (msg->wParam == 38 || msg->wParam == 40 || msg->wParam == 46)
            SendMessage(m_searchBox, WM_KEYDOWN, msg->wParam, msg->lParam);
        return S_OK;
    case WM_CHAR:
        return S_OK;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // With Alt held, key code 75 drops down the Toolbar menu and 83 the Search menu; every
        // other Alt key is still reported as handled.
        if (msg->wParam == 75)
            DropDown(1);
        else if (msg->wParam == 83)
            DropDown(2);
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT CToolbar::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    // The class id is looked up through the ProgID, so the result depends on the class having been
    // registered.
    return CLSIDFromProgID(BandIdentity::ProgID, clsid);
}

HRESULT CToolbar::GetSizeMax(std::uint64_t* size)
{
    if (size)
        *size = 0;
    return E_NOTIMPL;
}

HRESULT CToolbar::GetExtendedControl(IUnknown** ppDisp)
{
    if (ppDisp)
        *ppDisp = nullptr;
    return E_NOTIMPL;
}

HRESULT CToolbar::FocusChanged(bool Focused)
{
    if (m_inputSite)
        m_inputSite->OnFocusChangeIS(identity(), Focused);
    return S_OK;
}

void CToolbar::SetButtonPressed(int id, bool pressed)
{
    // Command ids are mapped to positions: command 1 is at position 0 and command 2 at position 2.
    // Any other id is taken as a position and checked against the button count.
    const int position = id == 1 ? 0 : id;
    const int count = int(SendMessage(m_band, TB_BUTTONCOUNT, 0, 0));
    if (position < 0 || position >= count)
        return;
    TBBUTTON button;
    // TB_PRESSBUTTON takes a command id, which is read back from the button at that position.
    if (SendMessage(m_band, TB_GETBUTTON, WPARAM(position), reinterpret_cast<LPARAM>(&button)))
        SendMessage(m_band, TB_PRESSBUTTON, WPARAM(button.idCommand), pressed ? 1 : 0);
}

HRESULT CToolbar::DropDown(int ID)
{
    int position = 0;
    // The last button that carries the id and is not a separator wins; an unknown id falls back to
    // position 0.
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i].idCommand == ID && !(m_buttons[i].fsStyle & BTNS_SEP))
            position = i;
    RECT r;
    SendMessage(m_band, TB_GETITEMRECT, WPARAM(position), reinterpret_cast<LPARAM>(&r));
    // The menu opens at the button's bottom-left corner, converted to screen coordinates.
    POINT bottomLeft{r.left, r.bottom};
    ClientToScreen(m_band, &bottomLeft);
    SetButtonPressed(ID, true);
    QMenu* menu = nullptr;
    if (m_form && (ID == 1 || ID == 2)) {
        const QString caption = ID == 1 ? m_form->mnuToolBar->title() : m_form->mnuSearch->title();
        // The menus are found by caption in the hidden window's menu bar, the one frmToolbar
        // attached to it.
        menu = FindSubMenu(m_hidden, caption);
    }
    if (menu) {
        // The menu runs a loop of its own; the browser may release the band meanwhile.
        AddRef();
        menu->exec(QPoint(bottomLeft.x, bottomLeft.y));
        SetButtonPressed(ID, false);
        Release();
        return S_OK;
    }
    // With no menu to show, the button is only pressed and released again.
    SetButtonPressed(ID, false);
    return S_OK;
}

LRESULT CToolbar::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& Handled)
{
    if (msg == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only drop-down and drag notifications sent to the hidden window are taken. iItem holds
        // the command id, which DropDown maps back to a position.
        if ((header->code == TBN_DROPDOWN || header->code == TBN_BEGINDRAG) && hWnd == m_hidden) {
            const auto* nm = reinterpret_cast<const NMTOOLBAR*>(lParam);
            DropDown(nm->iItem);
            Handled = true;
        }
    } else if (msg == WM_COMMAND) {
        // The high word as a signed division, as the notification codes were read.
        const int code = int(std::int32_t(std::uint32_t(wParam)) / 65536);
        if (code == CBN_SETFOCUS || code == EN_SETFOCUS) {
            FocusChanged(true);
            Handled = true;
        } else if (code == CBN_KILLFOCUS || code == EN_KILLFOCUS) {
            FocusChanged(false);
            Handled = true;
        }
    }
    // The result is always 0; Handled alone decides whether the window's own procedure still sees
    // the message.
    return 0;
}
