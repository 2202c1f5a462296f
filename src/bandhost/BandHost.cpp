/*
 * Hosts band objects, created by class identifier, as bands of the frame's cool bar. The
 * constructor turns the registered classes into check items; ShowBand creates a band on its first
 * showing, gives it a BandSite whose service provider hands out a FrameBrowser, and adds the
 * band's window to the cool bar. FrameBrowser sends Navigate to the navigator given at
 * construction and keeps the event sinks that NewWindowCancelled asks through RaiseNewWindow2. An
 * application-wide event filter passes a few keys to the focused band, and CloseAll, also run by
 * the destructor, closes and unsites each band.
 */
#include "bandhost/BandHost.h"

#include "controls/CoolBar.h"
#include "core/Twips.h"
#include "core/modSpecialFunctions.h"
#include "platform/AccessibleNames.h"
#include "shell/com/InprocServer.h"
#include "shell/com/Registry.h"
#include "shell/com/ShellInterfaces.h"
#include "shell/win/Win.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <iterator>
#include <vector>

using namespace com;
using namespace win;

namespace {

// The web browser object a band sees: the frame's active window.
class FrameBrowser final : public IWebBrowser2
{
public:
    explicit FrameBrowser(BandHost::Navigator navigate) : m_navigate(std::move(navigate)) {}
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        // One pointer answers for all three web browser interfaces.
        if (riid == IUnknown::iid || riid == IWebBrowser2::iid || riid == IID_IWebBrowserApp)
            return ReturnInterface(static_cast<IWebBrowser2*>(this), ppv);
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_count.addRef(); }
    ULONG Release() override { return m_count.release(this); }
    HRESULT Navigate(const QString& url) override
    {
        // With an empty navigator Navigate fails instead of calling nothing.
        if (!m_navigate)
            return E_FAIL;
        m_navigate(url);
        return S_OK;
    }
    HRESULT Advise(DWebBrowserEvents2* sink, DWORD* cookie) override
    {
        if (!sink || !cookie)
            return E_POINTER;
        *cookie = ++m_lastCookie;
        m_sinks.emplace_back(*cookie, ComPtr<DWebBrowserEvents2>(sink));
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override
    {
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
            if (it->first == cookie) {
                m_sinks.erase(it);
                return S_OK;
            }
        // A cookie never given out, or already removed, fails.
        return E_FAIL;
    }
    bool RaiseNewWindow2()
    {
        bool cancelled = false;
        // A copy: a listener may disconnect while it is told.
        const auto sinks = m_sinks;
        for (const auto& s : sinks) {
            bool cancel = false;
            // Every sink is asked, even after one has cancelled: false, true, false gives true.
            s.second->NewWindow2(nullptr, &cancel);
            cancelled = cancelled || cancel;
        }
        return cancelled;
    }

private:
    ~FrameBrowser() = default;
    // With the destructor private, instances live on the heap and are owned through ComPtr, as
    // ShowBand does with attach.
    friend class com::RefCount; // deletes the object with its last reference
    RefCount m_count;
    BandHost::Navigator m_navigate;
    DWORD m_lastCookie = 0;
    std::vector<std::pair<DWORD, ComPtr<DWebBrowserEvents2>>> m_sinks;
};

class BandSite final : public IInputObjectSite, public IServiceProvider
{
public:
    explicit BandSite(FrameBrowser* browser) : m_browser(browser) {}
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (riid == IUnknown::iid || riid == IInputObjectSite::iid)
            return ReturnInterface(static_cast<IInputObjectSite*>(this), ppv);
        if (riid == IServiceProvider::iid)
            return ReturnInterface(static_cast<IServiceProvider*>(this), ppv);
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_count.addRef(); }
    ULONG Release() override { return m_count.release(this); }
    HRESULT OnFocusChangeIS(IUnknown*, bool focus) override
    {
        // Mirrors the band's last focus report; eventFilter routes keys only while this is true.
        focused = focus;
        return S_OK;
    }
    HRESULT QueryService(const GUID& service, const IID& riid, void** ppv) override
    {
        // Only the web browser service is served; the browser's QueryInterface then decides the
        // interface.
        if (service != SID_SWebBrowserApp || !m_browser) {
            if (ppv)
                *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return m_browser->QueryInterface(riid, ppv);
    }
    bool focused = false;

private:
    ~BandSite() = default;
    friend class com::RefCount; // deletes the object with its last reference
    RefCount m_count;
    ComPtr<FrameBrowser> m_browser;
};

// The virtual key code of a Qt key, for the keys a band may claim.
int virtualKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Up: return 38;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    default:
        // Qt's codes for letters and digits equal their upper-case character codes, which are also
        // the virtual key codes: Qt::Key_F gives 70, 'F'.
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
            return key;
        return 0;
    }
}

// The same 128 bits in the two spellings: QUuid's fields are GUID's fields.
CLSID ClassIdOf(const QUuid& id)
{
    CLSID clsid;
    clsid.Data1 = id.data1;
    clsid.Data2 = id.data2;
    clsid.Data3 = id.data3;
    // The eight bytes of Data4 are copied in order; UuidOf below reverses this.
    std::copy(std::begin(id.data4), std::end(id.data4), std::begin(clsid.Data4));
    return clsid;
}

QUuid UuidOf(const CLSID& clsid)
{
    const auto& d = clsid.Data4;
    return QUuid(clsid.Data1, clsid.Data2, clsid.Data3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

} // namespace

struct BandHost::Hosted {
    CLSID clsid;
    QString key;
    ComPtr<IDeskBand> band;
    ComPtr<BandSite> site;
    ComPtr<FrameBrowser> browser;
    // A guarded pointer, so it reads null once the band's widget is destroyed.
    QPointer<QWidget> window;
    bool shown = false;
};

BandHost::BandHost(CoolBar* coolBar, QMenu* menu, Navigator navigateActive, QObject* parent)
    : QObject(parent), m_coolBar(coolBar), m_navigate(std::move(navigateActive))
{
    // Read once, so bands registered later show only in a host built afterwards.
    const auto bands = RegisteredBands();
    if (menu && !bands.isEmpty())
        menu->addSeparator();
    for (const auto& [clsid, caption] : bands) {
        // Without a menu the host owns the items, which stay reachable through BandItems.
        QAction* item = menu ? menu->addAction(caption) : new QAction(caption, this);
        item->setObjectName(QStringLiteral("mnuViewToolBarBand"));
        item->setCheckable(true);
        const QUuid id = clsid;
        connect(item, &QAction::triggered, this, [this, item, id](bool on) {
            // A band that cannot be created or shown unchecks its item; hiding never fails.
            if (!ShowBand(id, on))
                item->setChecked(false);
        });
        m_items << item;
    }
    // A caption is registered without regard to the menu it joins here.
    if (menu)
        GiveUniqueAccessKeys(menu->actions());
    // Sees key presses for every object of the application; eventFilter narrows them to a focused
    // band.
    qApp->installEventFilter(this);
}

BandHost::~BandHost()
{
    // Removed before CloseAll so no key is routed to a band while it closes.
    qApp->removeEventFilter(this);
    CloseAll();
}

QString BandHost::RegistryKey() { return Registry::CurrentUser + QStringLiteral("\\Software\\Corvane\\Bands"); }

QList<std::pair<QUuid, QString>> BandHost::RegisteredBands()
{
    // One reading of the file for every lookup: the menu is built before the
    // frame shows, and the file may hold thousands of keys.
    const Registry::Snapshot registry = Registry::Snapshot::read();
    QList<std::pair<QUuid, QString>> bands;
    for (const QString& name : registry.subKeys(RegistryKey())) {
        // The limit counts accepted bands only; names that are not class identifiers are skipped
        // and do not count.
        if (bands.size() >= kMaxBands)
            break;
        const auto clsid = ParseGuid(name);
        if (!clsid)
            continue;
        // A caption is one line of a menu.
        QString caption = registry.value(Registry::ClassesRoot + QStringLiteral("\\CLSID\\") + name)
                              .value_or(QString())
                              .left(kMaxCaption)
                              .simplified();
        // A class with no readable caption is listed under its identifier text.
        if (caption.isEmpty())
            caption = name;
        bands.append({UuidOf(*clsid), caption});
    }
    return bands;
}

bool BandHost::ShowBand(const QUuid& id, bool show)
{
    const CLSID clsid = ClassIdOf(id);
    std::shared_ptr<Hosted> hosted;
    for (const auto& h : m_bands)
        if (h->clsid == clsid)
            hosted = h;
    if (!hosted) {
        // Hiding a band never created succeeds with nothing made.
        if (!show)
            return true;
        hosted = std::make_shared<Hosted>();
        hosted->clsid = clsid;
        // The key names the band in the cool bar and finds it again through bandIndex.
        hosted->key = QStringLiteral("Band") + FormatGuid(clsid);
        // On failure nothing is kept, so a later show tries creation again.
        if (FAILED(CoCreateInstance(clsid, nullptr, IDeskBand::iid, hosted->band.put())))
            return false;
        hosted->browser = ComPtr<FrameBrowser>::attach(new FrameBrowser(m_navigate));
        hosted->site = ComPtr<BandSite>::attach(new BandSite(hosted->browser.get()));
        // A band without IObjectWithSite gets no site, so no browser service and no focus reports.
        if (auto withSite = hosted->band.as<IObjectWithSite>())
            withSite->SetSite(static_cast<IInputObjectSite*>(hosted->site.get()));
        HWND hwnd = 0;
        hosted->band->GetWindow(&hwnd);
        hosted->window = WidgetOf(hwnd);
        // A band whose window is not a widget here, or with no cool bar left, is closed and
        // unsited, and its references go with the discarded record.
        if (!hosted->window || !m_coolBar) {
            hosted->band->CloseDW(0);
            if (auto withSite = hosted->band.as<IObjectWithSite>())
                withSite->SetSite(nullptr);
            return false;
        }
        DESKBANDINFO info;
        info.dwMask = DBIM_MINSIZE | DBIM_ACTUAL | DBIM_MODEFLAGS;
        hosted->band->GetBandInfo(0, 0, &info);
        const int index = m_coolBar->addBand(hosted->key, hosted->window);
        // Band sizes come in pixels; the cool bar keeps twips and turns them back
        // into pixels at the screen's resolution, so they go in at that resolution
        // too (a fixed 15 twips a pixel holds only at 96 dots per inch).
        m_coolBar->setBandMinimumSize(index, Twips::pixelsToTwips(info.ptMinSize.x),
                                      Twips::pixelsToTwips(info.ptMinSize.y));
        m_coolBar->setBandWidth(index, Twips::pixelsToTwips(info.ptActual.x));
        // Each new band starts on a row of its own.
        m_coolBar->setBandNewRow(index, true);
        m_bands << hosted;
    }
    // An index of 0 is taken as no band to change, and then only ShowDW runs.
    const int index = m_coolBar ? m_coolBar->bandIndex(hosted->key) : 0;
    hosted->band->ShowDW(show);
    if (index)
        m_coolBar->setBandVisible(index, show);
    // Records the last request, which IsBandShown and NewWindowCancelled read.
    hosted->shown = show;
    return true;
}

bool BandHost::IsBandShown(const QUuid& id) const
{
    const CLSID clsid = ClassIdOf(id);
    for (const auto& h : m_bands)
        if (h->clsid == clsid)
            return h->shown;
    return false;
}

bool BandHost::NewWindowCancelled()
{
    bool cancelled = false;
    for (const auto& h : QList<std::shared_ptr<Hosted>>(m_bands))
        if (h->shown && h->browser)
            cancelled = h->browser->RaiseNewWindow2() || cancelled;
    return cancelled;
}

void BandHost::CloseAll()
{
    // The list is emptied first so ShowBand and the key filter see no bands during closing; the
    // copy keeps each record alive until its band is released.
    const auto bands = m_bands;
    m_bands.clear();
    for (const auto& h : bands) {
        h->band->ShowDW(false);
        h->band->CloseDW(0);
        if (auto withSite = h->band.as<IObjectWithSite>())
            withSite->SetSite(nullptr);
        h->band = nullptr;
    }
}

bool BandHost::eventFilter(QObject* watched, QEvent* event)
{
    // Set while a band translates a key, so keys it sends on during that call pass through
    // untouched.
    if (m_routing || event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    for (const auto& h : m_bands) {
        // Only a shown band whose window holds the widget and whose site last reported focus is
        // considered.
        if (!h->shown || !h->window || !h->window->isAncestorOf(widget) || !h->site->focused)
            continue;
        // The keys a band may claim: Backspace and the arrows and Delete the box
        // takes from its host, and Alt with a letter for its menus. Other keys go
        // to the box as typed.
        const bool alt = key->modifiers() & Qt::AltModifier;
        const int vk = virtualKey(key->key());
        // Alt+F gives 70 and is claimable; Alt+5 gives 53 and is not; plain letters never are.
        const bool claimable = alt ? vk >= 'A' && vk <= 'Z' : (vk == 8 || vk == 38 || vk == 40 || vk == 46);
        // The filter answers for the first matching band; a key it does not claim goes on to the
        // widget.
        if (!claimable || (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            return false;
        MSG msg;
        msg.hwnd = HandleOf(widget);
        msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = WPARAM(vk);
        // A repeat count of 1 in the low word, for a single press.
        msg.lParam = 1;
        auto input = h->band.as<IInputObject>();
        if (!input)
            return false;
        m_routing = true;
        const HRESULT hr = input->TranslateAcceleratorIO(&msg);
        m_routing = false;
        // The key is consumed only when the band answers S_OK; any other result lets the widget
        // have it.
        return hr == S_OK;
    }
    return false;
}
