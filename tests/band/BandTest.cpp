// The band server as a browser sees it: registered by corvane-regsvr into a
// temporary configuration folder, loaded by class identifier from a copy in a
// temporary program folder, sited by a small host.

#include "shell/com/InprocServer.h"
#include "shell/com/Registry.h"
#include "shell/com/ShellInterfaces.h"
#include "shell/win/Toolbar.h"
#include "BoxWatcher.h"
#include "support/MenuDriver.h"
#include "support/TempProgramFolder.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace com;
using namespace win;

using test_support::TempProgramFolder;
using test_support::onNextMenu;

// The band's own interface as a client knows it from the type library.
struct _CToolbar : IUnknown {
    // RegistersItsIdentityAndAnswersEachInterface checks that the band answers this identifier and
    // that the registry names it "_CToolbar".
    static constexpr IID iid = GuidOf("{C77BF252-6987-4EEC-9243-8CA7E5260B61}");
    // The tests call DropDown(1) for the menu holding the popup switch, the editor and About. They
    // call DropDown(2) for the menu with Clear Searches and the engines.
    virtual HRESULT DropDown(int ID) = 0;
    virtual HRESULT OnFocus(bool Focused) = 0;
};

namespace {

// CoCreateInstance creates the band through this identifier, and GetClassID must hand the same
// value back.
constexpr CLSID CLSID_CToolbar = GuidOf("{2344818F-DE19-45E6-9479-11C28C445CC0}");

// Reference counting for the host's own objects, which live on the stack.
template <typename... I>
struct HostObject : I... {
    // AddRef and Release only count, and nothing is deleted at zero. refs starts at 1 for the
    // owner that holds the object on the stack or as a member.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};

// Records what the band asks of the browser: the address of each Navigate and the single event
// sink handed over by Advise.
struct Browser final : HostObject<IWebBrowser2> {
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        // IUnknown, IWebBrowser2 and IID_IWebBrowserApp all get the same IWebBrowser2 pointer. Any
        // other identifier gets null and E_NOINTERFACE.
        if (riid == IUnknown::iid || riid == IWebBrowser2::iid || riid == IID_IWebBrowserApp)
            return ReturnInterface(static_cast<IWebBrowser2*>(this), ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Navigate(const QString& url) override
    {
        navigated << url;
        return S_OK;
    }
    HRESULT Advise(DWebBrowserEvents2* s, DWORD* cookie) override
    {
        // Only one sink is kept, so a second Advise replaces the first. The cookie is always 1,
        // and Unadvise ignores it and drops the sink.
        sink = ComPtr<DWebBrowserEvents2>(s);
        *cookie = 1;
        return S_OK;
    }
    HRESULT Unadvise(DWORD) override
    {
        sink = nullptr;
        return S_OK;
    }
    // What the band answers to a page's new window.
    bool newWindowCancelled()
    {
        bool cancel = false;
        // Without a sink (band not sited yet, or unadvised), cancel stays false, so such a band
        // reads as letting new windows through.
        if (sink)
            sink->NewWindow2(nullptr, &cancel);
        return cancel;
    }
    QStringList navigated;
    ComPtr<DWebBrowserEvents2> sink;
};

// The site handed to the band. It answers IInputObjectSite and IServiceProvider, and through
// QueryService it leads only to the browser.
struct Site final : HostObject<IInputObjectSite, IServiceProvider> {
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (riid == IUnknown::iid || riid == IInputObjectSite::iid)
            return ReturnInterface(static_cast<IInputObjectSite*>(this), ppv);
        if (riid == IServiceProvider::iid)
            return ReturnInterface(static_cast<IServiceProvider*>(this), ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT OnFocusChangeIS(IUnknown*, bool focus) override
    {
        // Each focus report is kept in arrival order. The focus test clears the list before each
        // step it checks.
        focusChanges.push_back(focus);
        return S_OK;
    }
    HRESULT QueryService(const GUID& service, const IID& riid, void** ppv) override
    {
        // Only SID_SWebBrowserApp reaches the browser. Any other service is refused with
        // E_NOINTERFACE.
        if (service != SID_SWebBrowserApp)
            return E_NOINTERFACE;
        return browser.QueryInterface(riid, ppv);
    }
    Browser browser;
    std::vector<bool> focusChanges;
};

// Gives the menu as a list of texts, with "-" for each separator, so whole menus can be compared
// in one expectation.
QStringList texts(QMenu* menu)
{
    QStringList t;
    for (QAction* a : menu->actions())
        t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

class Band : public ::testing::Test
{
protected:
    // The temporary configuration folder goes into XDG_CONFIG_HOME before the registration tool
    // starts. The child process inherits this environment, so its registry entries land in the
    // temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // The previous value is saved for TearDown to put back.
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        // A copy in a folder of its own: the band keeps its engine list beside it.
        m_server = m_folder.file(QStringLiteral("CorvanesSearchBar.so"));
        // CORVANE_BAND_SERVER is the built server. The copy is what gets registered, so
        // InprocServer32 must name m_server, as checked below.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_BAND_SERVER), m_server));
        QProcess regsvr;
        regsvr.start(QStringLiteral(CORVANE_REGSVR), {QStringLiteral("/s"), m_server});
        ASSERT_TRUE(regsvr.waitForFinished(30000));
        // On failure the tool's error output is shown.
        ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    void writeEngines(const QByteArray& ini) { m_folder.write(QStringLiteral("AppData/SearchEngines.ini"), ini); }
    QString engineFile() const { return m_folder.file(QStringLiteral("AppData/SearchEngines.ini")); }
    // Scans the engine file line by line without an INI library. A bracketed line sets the section
    // by dropping its first and last character, so "[Data]" gives mid(1, 4) = "Data". trimmed()
    // also strips the \r of \r\n files. The sentinels "<no file>" and "<missing>" keep an absent
    // key apart from a key with an empty value.
    QString readIni(const QString& section, const QString& key)
    {
        QFile f(engineFile());
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        QString current;
        for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.startsWith(QLatin1Char('[')))
                current = line.mid(1, line.size() - 2);
            else if (current == section && line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1);
        }
        return QStringLiteral("<missing>");
    }

    // EXPECT rather than ASSERT, so a failed creation returns a null band that each caller checks.
    ComPtr<IDeskBand> create()
    {
        ComPtr<IDeskBand> band;
        EXPECT_EQ(CoCreateInstance(CLSID_CToolbar, nullptr, IDeskBand::iid, band.put()), S_OK);
        return band;
    }

    // A sited band with its window shown in a host window.
    ComPtr<IDeskBand> sited()
    {
        // A null band from create() is returned at once, before anything is sited.
        auto band = create();
        if (!band)
            return band;
        band.as<IObjectWithSite>()->SetSite(static_cast<IInputObjectSite*>(&site));
        HWND hwnd = 0;
        band->GetWindow(&hwnd);
        // The band's widget is moved into the host at 0,0 and sized 400 by 24 inside a host of 420
        // by 40. This gives it a visible window, which focus and key handling need.
        QWidget* bar = WidgetOf(hwnd);
        bar->setParent(&host);
        bar->move(0, 0);
        bar->resize(400, 24);
        band->ShowDW(true);
        host.resize(420, 40);
        host.show();
        return band;
    }

    QLineEdit* searchEdit(const ComPtr<IDeskBand>& band)
    {
        HWND hwnd = 0;
        band->GetWindow(&hwnd);
        // Takes the first QComboBox under the band's window. The result is null when there is
        // none, so callers check it.
        auto* combo = WidgetOf(hwnd)->findChild<QComboBox*>();
        return combo ? combo->lineEdit() : nullptr;
    }

    QTemporaryDir m_config;
    QByteArray m_previous;
    TempProgramFolder m_folder;
    QString m_server;
    Site site;
    QWidget host;
};

// Count is 3, but "Two" has no address line, and Three's address is relative with text after the
// placeholder. Together these show the omitted engine and the exact substitution of the
// placeholder.
const QByteArray kThreeEngines = "[Engines]\r\nCount=3\r\nURL1=One\r\nURL2=Two\r\nURL3=Three\r\n"
                                 "[Engine URLs]\r\nOne=http://one/?q=<SearchString>\r\n"
                                 "Three=find?q=<SearchString>&n=1\r\n";

} // namespace

TEST_F(Band, RegistersItsIdentityAndAnswersEachInterface)
{
    // The class identifier in this key is CLSID_CToolbar written as text.
    const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{2344818F-DE19-45E6-9479-11C28C445CC0}");
    EXPECT_EQ(Registry::value(key), QStringLiteral("Corvane's &Search Bar"));
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\ProgID")), QStringLiteral("CorvanesSearchBar.CToolbar"));
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\InprocServer32")), m_server);
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")), QStringLiteral("Apartment"));
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\TypeLib")), QStringLiteral("{739DF69E-FFD5-4412-844F-29CD9DC40135}"));
    EXPECT_EQ(Registry::value(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\{739DF69E-FFD5-4412-844F-29CD9DC40135}\\1.0")),
              QStringLiteral("Corvane's Add-On Search Bar For IE"));
    EXPECT_EQ(Registry::value(QStringLiteral("HKEY_CLASSES_ROOT\\Interface\\{C77BF252-6987-4EEC-9243-8CA7E5260B61}")),
              QStringLiteral("_CToolbar"));
    EXPECT_EQ(Registry::value(QStringLiteral("HKEY_CLASSES_ROOT\\Interface\\{DCE7DBF2-CF3B-445A-93FC-F89BBE085907}")),
              QStringLiteral("_ISubclass"));

    auto band = create();
    ASSERT_TRUE(band);
    // The last identifier is the one the registry names _ISubclass above. Each of these must
    // answer S_OK.
    for (const IID& iid : {_CToolbar::iid, IOleWindow::iid, IDockingWindow::iid, IObjectWithSite::iid, IInputObject::iid,
                           IPersist::iid, IPersistStream::iid, IOleControlSite::iid,
                           GuidOf("{DCE7DBF2-CF3B-445A-93FC-F89BBE085907}")}) {
        ComPtr<IUnknown> p;
        EXPECT_EQ(band->QueryInterface(iid, p.put()), S_OK) << qPrintable(FormatGuid(iid));
    }
    ComPtr<IUnknown> none;
    // A refused identifier shows that QueryInterface does not answer every request.
    EXPECT_EQ(band->QueryInterface(IServiceProvider::iid, none.put()), E_NOINTERFACE);

    // hwnd starts at 123, so the expectation shows that GetWindow writes 0 rather than leaving the
    // value alone.
    HWND hwnd = 123;
    EXPECT_EQ(band->GetWindow(&hwnd), S_OK);
    EXPECT_EQ(hwnd, 0); // not sited yet
    EXPECT_EQ(band->ContextSensitiveHelp(true), E_NOTIMPL);
    EXPECT_EQ(band->ResizeBorderDW(nullptr, nullptr, false), E_NOTIMPL);
    ComPtr<IUnknown> siteBack;
    // Before siting, GetSite fails and leaves the out pointer empty.
    EXPECT_EQ(band.as<IObjectWithSite>()->GetSite(IUnknown::iid, siteBack.put()), E_FAIL);
    EXPECT_FALSE(siteBack);

    auto persist = band.as<IPersistStream>();
    // The stream is created on the heap and given up by the explicit Release below. Save and Load
    // both succeed but write nothing.
    auto* stream = new MemoryStream;
    EXPECT_EQ(persist->Save(stream, true), S_OK);
    EXPECT_EQ(persist->Load(stream), S_OK);
    EXPECT_TRUE(stream->data().isEmpty());
    stream->Release();
    // Starting at 7 shows that GetSizeMax writes 0 even though it returns E_NOTIMPL.
    std::uint64_t size = 7;
    EXPECT_EQ(persist->GetSizeMax(&size), E_NOTIMPL);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(persist->IsDirty(), E_NOTIMPL);
    CLSID clsid;
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_CToolbar);

    auto control = band.as<IOleControlSite>();
    EXPECT_EQ(control->OnControlInfoChanged(), E_NOTIMPL);
    EXPECT_EQ(control->LockInPlaceActive(true), E_NOTIMPL);
    EXPECT_EQ(control->TransformCoords(nullptr, nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(control->ShowPropertyFrame(), E_NOTIMPL);
    // The out pointer starts non-null only so the expectation can show it is cleared. It is never
    // dereferenced.
    IUnknown* ext = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(control->GetExtendedControl(&ext), E_NOTIMPL);
    EXPECT_EQ(ext, nullptr);
    EXPECT_EQ(control->OnFocus(true), S_OK);
    EXPECT_EQ(control->TranslateAccelerator(nullptr, 0), S_OK);
    EXPECT_TRUE(site.focusChanges.empty()); // the control site's OnFocus is not the band's

    // The mask, title and background start with known values. After GetBandInfo they are
    // unchanged, while the sizes are filled with a minimum and actual size of 200 by 22 and mode
    // flags of 0.
    DESKBANDINFO info;
    info.dwMask = 0x7F;
    info.wszTitle[0] = u'x';
    info.crBkgnd = 0x123456;
    EXPECT_EQ(band->GetBandInfo(0, 0, &info), S_OK);
    EXPECT_EQ(info.ptMinSize.x, 200);
    EXPECT_EQ(info.ptMinSize.y, 22);
    EXPECT_EQ(info.ptMaxSize.x, -1);
    EXPECT_EQ(info.ptMaxSize.y, -1);
    EXPECT_EQ(info.ptIntegral.x, 1);
    EXPECT_EQ(info.ptIntegral.y, 1);
    EXPECT_EQ(info.ptActual.x, 200);
    EXPECT_EQ(info.ptActual.y, 22);
    EXPECT_EQ(info.dwModeFlags, 0u);
    EXPECT_EQ(info.dwMask, 0x7Fu);
    EXPECT_EQ(info.wszTitle[0], u'x');
    EXPECT_EQ(info.crBkgnd, 0x123456u);
}

TEST_F(Band, SitingBuildsTheBandWindowAndClosingTakesItDown)
{
    auto band = create();
    ASSERT_TRUE(band);
    ASSERT_EQ(band.as<IObjectWithSite>()->SetSite(static_cast<IInputObjectSite*>(&site)), S_OK);
    ComPtr<IInputObjectSite> back;
    EXPECT_EQ(band.as<IObjectWithSite>()->GetSite(IInputObjectSite::iid, back.put()), S_OK);
    EXPECT_EQ(back.get(), static_cast<IInputObjectSite*>(&site));
    // The returned reference is dropped before back is reused for the GetSite call after unsiting.
    back = nullptr;
    // Siting makes the band advise the browser's events, which leaves a sink with the browser.
    EXPECT_TRUE(site.browser.sink); // listening to the browser

    HWND bar = 0;
    band->GetWindow(&bar);
    ASSERT_TRUE(IsWindow(bar));
    // Three buttons: " &Toolbar" with command 1 first, " &Search" third, and drop-down arrows
    // drawn by the extended style.
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 3);
    TBBUTTON b;
    SendMessage(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(QString::fromUtf16(b.iString), QStringLiteral(" &Toolbar"));
    EXPECT_EQ(b.idCommand, 1);
    SendMessage(bar, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(QString::fromUtf16(b.iString), QStringLiteral(" &Search"));
    EXPECT_EQ(SendMessage(bar, TB_GETEXTENDEDSTYLE, 0, 0), LRESULT(TBSTYLE_EX_DRAWDDARROWS));

    // The search box lies over the separator, 5 pixels from each button.
    auto* combo = WidgetOf(bar)->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->parentWidget(), WidgetOf(bar));
    RECT one, two;
    SendMessage(bar, TB_GETRECT, 1, reinterpret_cast<LPARAM>(&one));
    SendMessage(bar, TB_GETRECT, 2, reinterpret_cast<LPARAM>(&two));
    // Worked example: if rectangle one is 60 wide and rectangle two starts at 300, the box lies at
    // x 65 and is 300 − 65 − 5 = 230 wide and 21 high.
    EXPECT_EQ(combo->geometry(), QRect(one.right - one.left + 5, 0, two.left - (one.right - one.left + 5) - 5, 21));

    // The hidden window carries both hooks.
    const HWND hidden = NotifyWindowOf(bar);
    ASSERT_TRUE(IsWindow(hidden));
    EXPECT_EQ(GetProp(hidden, ("C" + std::to_string(hidden)).c_str()), 2);

    // Unsiting lets go of the browser but keeps the window.
    band.as<IObjectWithSite>()->SetSite(nullptr);
    EXPECT_TRUE(IsWindow(bar));
    EXPECT_EQ(band.as<IObjectWithSite>()->GetSite(IUnknown::iid, back.put()), E_FAIL);

    // CloseDW destroys the bar but not the search box. The box survives hidden under another
    // parent, and GetWindow then reports 0.
    EXPECT_EQ(band->CloseDW(0), S_OK);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_NE(combo->parentWidget(), nullptr); // back with its control, not gone with the bar
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(GetProp(hidden, ("C" + std::to_string(hidden)).c_str()), 0);
    EXPECT_EQ(band->GetWindow(&bar), S_OK);
    EXPECT_EQ(bar, 0);
}

TEST_F(Band, ReleasedWithoutClosingLeavesNoHookBehind)
{
    auto band = create();
    ASSERT_TRUE(band);
    band.as<IObjectWithSite>()->SetSite(static_cast<IInputObjectSite*>(&site));
    HWND bar = 0;
    band->GetWindow(&bar);
    const HWND hidden = NotifyWindowOf(bar);
    // Both hooks are in place before the reference is dropped.
    ASSERT_EQ(GetProp(hidden, ("C" + std::to_string(hidden)).c_str()), 2);
    band.as<IObjectWithSite>()->SetSite(nullptr);
    // With no CloseDW, dropping the last reference must still destroy both the bar and the hidden
    // window.
    band = nullptr; // the last reference, no CloseDW
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_FALSE(IsWindow(bar));
}

TEST_F(Band, RoutesKeysToTheSearchBox)
{
    auto band = sited();
    ASSERT_TRUE(band);
    auto input = band.as<IInputObject>();
    QLineEdit* edit = searchEdit(band);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(3);

    // Only message and wParam are set. They are the only fields these cases vary.
    MSG m;
    m.message = WM_KEYUP;
    m.wParam = 8;
    // Key-up and dead-character messages are refused with E_FAIL. WM_CHAR 'z' and key-down 'A' are
    // accepted with S_OK, yet neither changes the text.
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), E_FAIL);
    m.message = WM_DEADCHAR;
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), E_FAIL);
    m.message = WM_CHAR;
    m.wParam = 'z';
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    m.message = WM_KEYDOWN;
    m.wParam = 'A';
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    EXPECT_EQ(edit->text(), QStringLiteral("abc")); // neither reached the box

    // The message is still WM_KEYDOWN. Backspace removes the character before the caret, or the
    // whole selection, so "abc" with "bc" selected becomes "a".
    m.wParam = 8; // Backspace, caret after "abc"
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    edit->setText(QStringLiteral("abc"));
    edit->setSelection(1, 2); // "bc" selected
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));

    edit->setText(QStringLiteral("xyz"));
    edit->setCursorPosition(0);
    // With the caret at 0, Delete removes the character after it, so "xyz" becomes "yz".
    m.wParam = 46; // Delete
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    EXPECT_EQ(edit->text(), QStringLiteral("yz"));

    // Alt+K and Alt+S open the two menus.
    QStringList opened;
    // A callback is registered before each key that should open a menu. 75 (K) on system key-down
    // opens the menu with the popup switch, and 83 (S) on system key-up opens the engine menu.
    onNextMenu([&](QMenu* menu) { opened << texts(menu).join(QLatin1Char('|')); });
    m.message = WM_SYSKEYDOWN;
    m.wParam = 75;
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    onNextMenu([&](QMenu* menu) { opened << texts(menu).join(QLatin1Char('|')); });
    m.message = WM_SYSKEYUP;
    m.wParam = 83;
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    m.wParam = 'X';
    // 'X' is still accepted with S_OK but adds no third entry to opened.
    EXPECT_EQ(input->TranslateAcceleratorIO(&m), S_OK);
    // Without an engine file, the engine menu holds only Clear Searches and its separator.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("&Popup Killer Activated|-|&Engine List Editor|-|&About|&Quorrel Inc"),
                                   QStringLiteral("Clear Searches|-")}));
    band->CloseDW(0);
}

TEST_F(Band, FocusOfTheSearchBoxReachesTheInputSite)
{
    auto band = sited();
    ASSERT_TRUE(band);
    QLineEdit* edit = searchEdit(band);
    // A second line edit in the host, owned by the host, gives focus somewhere to go away from the
    // search box.
    auto* other = new QLineEdit(&host);
    other->move(0, 30);
    other->show();
    host.activateWindow();
    // The host must be the active window before focus moves between its widgets.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    other->setFocus();
    ASSERT_TRUE(test_support::waitUntil([&] { return other->hasFocus(); }));
    // Reports from earlier steps are cleared so the next checks see only the search box's own
    // changes.
    site.focusChanges.clear();
    EXPECT_EQ(band.as<IInputObject>()->HasFocusIO(), E_FAIL);

    edit->setFocus(Qt::MouseFocusReason);
    // Focus entering the box reports true once, and leaving reports false. HasFocusIO follows with
    // S_OK or E_FAIL.
    ASSERT_TRUE(test_support::waitUntil([&] { return !site.focusChanges.empty(); }));
    EXPECT_EQ(site.focusChanges, std::vector<bool>{true});
    EXPECT_EQ(band.as<IInputObject>()->HasFocusIO(), S_OK);
    other->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test_support::waitUntil([&] { return site.focusChanges.size() == 2; }));
    EXPECT_FALSE(site.focusChanges[1]);
    EXPECT_EQ(band.as<IInputObject>()->HasFocusIO(), E_FAIL);

    site.focusChanges.clear();
    // UIActivateIO(true) reports nothing to the site, while UIActivateIO(false) reports false
    // once.
    EXPECT_EQ(band.as<IInputObject>()->UIActivateIO(true, nullptr), S_OK);
    EXPECT_TRUE(site.focusChanges.empty());
    EXPECT_EQ(band.as<IInputObject>()->UIActivateIO(false, nullptr), S_OK);
    EXPECT_EQ(site.focusChanges, std::vector<bool>{false});
    band->CloseDW(0);
}

TEST_F(Band, EngineMenuSearchesWithTheChosenEngine)
{
    writeEngines(kThreeEngines);
    auto band = sited();
    ASSERT_TRUE(band);
    QLineEdit* edit = searchEdit(band);
    auto toolbar = band.as<_CToolbar>();

    // Engine 2 has no address: its item is missing and engine 3 keeps index 4.
    QStringList items;
    // The engine "Two" has no address and gets no item, so "Three" directly follows "One".
    onNextMenu([&](QMenu* menu) { items = texts(menu); });
    toolbar->DropDown(2);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Clear Searches"), QStringLiteral("-"), QStringLiteral("One"),
                                  QStringLiteral("Three")}));

    // Nothing chosen yet: Enter complains.
    BoxWatcher boxes;
    // The ampersand and blank show the percent-encoding of the term in the address.
    edit->setText(QStringLiteral("a&b c"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Error: No Search Engine Selected!"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Corvane's Search Bar"));
    EXPECT_EQ(boxes.shown()[0].icon, QMessageBox::Information);
    EXPECT_TRUE(site.browser.navigated.isEmpty());

    // Choosing engine 3 checks it, stores its index and searches the encoded term
    // with the placeholder matched exactly.
    onNextMenu([&](QMenu* menu) { menu->actions().at(3)->trigger(); });
    toolbar->DropDown(2);
    // "a&b c" is encoded as a%26b%20c and put in place of <SearchString>. The "&n=1" after the
    // placeholder stays, and the relative address goes to Navigate as it is.
    EXPECT_EQ(site.browser.navigated, QStringList{QStringLiteral("find?q=a%26b%20c&n=1")});
    // Choosing the action at index 3 stores the value 4.
    EXPECT_EQ(readIni(QStringLiteral("Data"), QStringLiteral("SearchSelection")), QStringLiteral("4"));
    EXPECT_EQ(readIni(QStringLiteral("RecentSearches"), QStringLiteral("Item0")), QStringLiteral("a&b c"));
    // Item9 exists with an empty value; an absent key would read as "<missing>". All ten slots are
    // therefore written.
    EXPECT_EQ(readIni(QStringLiteral("RecentSearches"), QStringLiteral("Item9")), QString());
    EXPECT_TRUE(edit->text().isEmpty());

    // Enter now uses the chosen engine; an empty box does nothing.
    edit->setText(QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(site.browser.navigated.last(), QStringLiteral("find?q=x&n=1"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter with an empty box navigates nowhere, so the count stays at 2.
    EXPECT_EQ(site.browser.navigated.size(), 2);
    EXPECT_EQ(readIni(QStringLiteral("RecentSearches"), QStringLiteral("Item0")), QStringLiteral("x"));
    // The newest term goes into Item0, and the earlier one moves down to Item1.
    EXPECT_EQ(readIni(QStringLiteral("RecentSearches"), QStringLiteral("Item1")), QStringLiteral("a&b c"));

    // Clear Searches empties the stored list.
    onNextMenu([&](QMenu* menu) { menu->actions().at(0)->trigger(); });
    toolbar->DropDown(2);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(readIni(QStringLiteral("RecentSearches"), QStringLiteral("Item%1").arg(i)), QString()) << i;
    // Only the first box was ever shown, so neither a search nor Clear Searches showed another.
    EXPECT_TRUE(boxes.shown().size() == 1);
    band->CloseDW(0);
}

TEST_F(Band, StoredSelectionsOutsideTheMenuMeanNoEngine)
{
    // 4 was engine 3's index, but the menu holds four items: it reads as no engine.
    writeEngines(kThreeEngines + "[Data]\r\nSearchSelection=4\r\n");
    auto band = sited();
    ASSERT_TRUE(band);
    BoxWatcher boxes;
    QLineEdit* edit = searchEdit(band);
    edit->setText(QStringLiteral("term"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Error: No Search Engine Selected!"));
    band->CloseDW(0);
}

TEST_F(Band, PopupKillerCancelsNewWindowsWhileChecked)
{
    auto band = sited();
    ASSERT_TRUE(band);
    // Before the switch is touched, NewWindow2 is not cancelled.
    EXPECT_FALSE(site.browser.newWindowCancelled());
    // Action 0 of the first menu is the popup switch. After it is triggered, the band cancels new
    // windows.
    onNextMenu([&](QMenu* menu) { menu->actions().at(0)->trigger(); });
    band.as<_CToolbar>()->DropDown(1);
    EXPECT_TRUE(site.browser.newWindowCancelled());
    band->CloseDW(0);
    // The band is closed, unsited and released before the next one is made in the same process.
    band.as<IObjectWithSite>()->SetSite(nullptr);
    band = nullptr;

    // A band made later starts with the switch off.
    auto later = sited();
    ASSERT_TRUE(later);
    EXPECT_FALSE(site.browser.newWindowCancelled());

    BoxWatcher boxes;
    // Action 4 is About. It shows a single message box with the expected text.
    onNextMenu([&](QMenu* menu) { menu->actions().at(4)->trigger(); }); // About
    later.as<_CToolbar>()->DropDown(1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Search Bar For Corvane By Quorrel Inc.\r\n"
                                                    "For more information visit:\r\nhttp://www.corvane.example/"));
    // The maker's site opens in the browser.
    onNextMenu([&](QMenu* menu) { menu->actions().at(5)->trigger(); });
    later.as<_CToolbar>()->DropDown(1);
    EXPECT_EQ(site.browser.navigated.last(), QStringLiteral("http://www.corvane.example/"));
    later->CloseDW(0);
}

TEST_F(Band, StartsTheEngineListEditorBesideTheServerAndReportsItsAbsence)
{
    auto band = sited();
    ASSERT_TRUE(band);
    BoxWatcher boxes;
    // No editor in the folder: the failure is reported, with the information icon.
    onNextMenu([&](QMenu* menu) { menu->actions().at(2)->trigger(); });
    band.as<_CToolbar>()->DropDown(1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Error 53: "))) << qPrintable(boxes.shown()[0].text);
    EXPECT_EQ(boxes.shown()[0].icon, QMessageBox::Information);

    // An editor beside the server is started with no arguments.
    const QString marker = m_folder.file(QStringLiteral("started.txt"));
    // A shell script named EngineListEditor beside the server copy writes its argument count into
    // the marker file. Only the owner may run it.
    m_folder.write(QStringLiteral("EngineListEditor"),
                   "#!/bin/sh\necho \"args:$#\" > '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(m_folder.file(QStringLiteral("EngineListEditor")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    onNextMenu([&](QMenu* menu) { menu->actions().at(2)->trigger(); });
    band.as<_CToolbar>()->DropDown(1);
    // The script may run after DropDown returns, so the test waits until the marker has content.
    ASSERT_TRUE(test_support::waitUntil([&] { return QFile(marker).size() > 0; }));
    // "args:0" shows that the editor was started with no arguments.
    EXPECT_EQ(m_folder.read(QStringLiteral("started.txt")), QByteArray("args:0\n"));
    // A successful start shows no further box.
    EXPECT_EQ(boxes.shown().size(), 1);
    band->CloseDW(0);
}
