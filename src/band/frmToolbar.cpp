/*
 * Builds the band's hidden form: a window with a hidden menu bar that holds the Toolbar and Search
 * menus, plus the search box. Init connects the form to the browser's events. Once per form it
 * also fills the Search menu from SearchEngines.ini beside the module and restores the selected
 * engine and the recent searches. mnuSite is indexed by menu slot: 0 is Clear Searches, 1 the
 * separator, and engine n sits at n + 1, with null slots for skipped engines. SiteClicked stores
 * the selection, navigates the browser with the term and saves the recent list.
 */
#include "band/frmToolbar.h"

#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "shell/com/InprocServer.h"
#include "search/SearchEngineFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QUrl>

using namespace com;
using namespace win;

namespace {

constexpr int ErrObjectNotSet = 91;
constexpr int ErrSubscript = 9;

// Forwards the browser's events to the window while it lives.
class BrowserEvents final : public DWebBrowserEvents2
{
public:
    // The sink holds the form through a QPointer and is freed by its own reference count, so a
    // browser that keeps the sink after the form is gone sends events nowhere.
    explicit BrowserEvents(frmToolbar* form) : m_form(form) {}
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (riid == IUnknown::iid || riid == DWebBrowserEvents2::iid)
            return ReturnInterface(static_cast<DWebBrowserEvents2*>(this), ppv);
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_count.addRef(); }
    ULONG Release() override { return m_count.release(this); }
    void NewWindow2(IUnknown** ppDisp, bool* Cancel) override
    {
        if (m_form)
            m_form->NewWindow2(ppDisp, Cancel);
    }

private:
    ~BrowserEvents() = default;
    friend class ::RefCount; // deletes the object with its last reference
    RefCount m_count;
    QPointer<frmToolbar> m_form;
};

QString text(const char* key, const char* designed)
{
    // The designed text is the fallback when the language file has no entry under frmToolbar for
    // the key.
    return GetLangText(QStringLiteral("frmToolbar"), QLatin1String(key), QString::fromUtf8(designed));
}

// Kept so that the band's own file can be found from inside it.
void anchor() {}

} // namespace

frmToolbar::frmToolbar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmToolbar"));
    // The band runs inside its host with its own copy of the suite's code, whose
    // language would stay the designed English: it reads the choice the user made
    // for the suite, as the suite's own programs do at their start.
    CurrentLanguage = ReadINI(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("English"), SettingsPath());
    m_hwnd = RegisterWindow(this);
    m_menuBar = new QMenuBar(this);
    m_menuBar->hide();
    // The menu bar stays hidden. It is attached to the hidden window so that CToolbar can find its
    // menus by caption and show them as drop-downs.
    SetMenu(m_hwnd, m_menuBar);

    mnuToolBar = m_menuBar->addMenu(text("mnuToolBar", "&Toolbar"));
    mnuToolBar->setObjectName(QStringLiteral("mnuToolBar"));
    mnuToolbarPopupKillerActivated = mnuToolBar->addAction(text("mnuToolbarPopupKillerActivated", "&Popup Killer Activated"));
    mnuToolbarPopupKillerActivated->setObjectName(QStringLiteral("mnuToolbarPopupKillerActivated"));
    mnuToolbarPopupKillerActivated->setCheckable(true);
    mnuToolbarBar0 = mnuToolBar->addSeparator();
    mnuToolbarBar0->setObjectName(QStringLiteral("mnuToolbarBar0"));
    mnuToolbarEngineListEditor = mnuToolBar->addAction(text("mnuToolbarEngineListEditor", "&Engine List Editor"));
    mnuToolbarEngineListEditor->setObjectName(QStringLiteral("mnuToolbarEngineListEditor"));
    mnuToolbarBar1 = mnuToolBar->addSeparator();
    mnuToolbarBar1->setObjectName(QStringLiteral("mnuToolbarBar1"));
    mnuToolbarAbout = mnuToolBar->addAction(text("mnuToolbarAbout", "&About"));
    mnuToolbarAbout->setObjectName(QStringLiteral("mnuToolbarAbout"));
    mnuToolbarQuorrel = mnuToolBar->addAction(text("mnuToolbarQuorrel", "&Quorrel Inc"));
    mnuToolbarQuorrel->setObjectName(QStringLiteral("mnuToolbarQuorrel"));

    mnuSearch = m_menuBar->addMenu(text("mnuSearch", "&Search"));
    mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
    QAction* clear = mnuSearch->addAction(text("mnuSite(0)", "Clear Searches"));
    clear->setObjectName(QStringLiteral("mnuSite"));
    mnuSite << clear << mnuSearch->addSeparator();
    // Index 0 tells SiteClicked to clear the list.
    connect(clear, &QAction::triggered, this, [this] { SiteClicked(0); });

    // The menu checks the item itself when clicked.
    connect(mnuToolbarAbout, &QAction::triggered, this, &frmToolbar::about);
    connect(mnuToolbarEngineListEditor, &QAction::triggered, this, &frmToolbar::startEngineListEditor);
    connect(mnuToolbarQuorrel, &QAction::triggered, this, &frmToolbar::openMakerSite);

    cboSearch = new SearchBox(this);
    cboSearch->setObjectName(QStringLiteral("cboSearch"));
    // Its own name: the box it is made from is the address bar's, which a screen
    // reader would announce as "Address" in a frame that has one of those too.
    cboSearch->SetSpokenName(text("cboSearch", "Search Query"));
    connect(cboSearch, &brwURL::KeyDown, this, &frmToolbar::onKeyDown);
    connect(cboSearch, &brwURL::KeyPress, this, &frmToolbar::onKeyPress);
    connect(cboSearch, &brwURL::GotFocus, this, [this] { SearchBoxFocused = true; });
    connect(cboSearch, &brwURL::LostFocus, this, [this] {
        SearchBoxFocused = false;
        // Losing focus also clears the selection length, so no text stays highlighted.
        cboSearch->SetSelLength(0);
    });
}

// Disconnecting tells the browser to stop calling the sink on behalf of this form.
frmToolbar::~frmToolbar() { connectBrowser(nullptr); }

QString frmToolbar::ServerFolder() { return QFileInfo(ModulePathOf(reinterpret_cast<const void*>(&anchor))).absolutePath(); }

QString frmToolbar::Title() { return QStringLiteral("Corvane's Search Bar"); }

QString frmToolbar::MakerSite() const
{
    // The address is read from Settings.ini in the module's AppData folder; the built-in address
    // is used when the key is absent.
    return ReadINI(QStringLiteral("Band"), QStringLiteral("Website"), QStringLiteral("http://www.corvane.example/"),
                   ServerFolder() + QStringLiteral("/AppData/Settings.ini"));
}

void frmToolbar::messageBox(const QString& message, int icon)
{
    MessageBox::show(nullptr, message, MessageBox::Buttons::OK, MessageBox::Icon(icon), Title());
}

void frmToolbar::connectBrowser(IWebBrowser2* IE)
{
    // The old connection is dropped before the new browser is taken. A cookie of 0 means no
    // connection is held.
    if (m_IE && m_cookie)
        m_IE->Unadvise(m_cookie);
    m_cookie = 0;
    m_IE = ComPtr<IWebBrowser2>(IE);
    if (m_IE) {
        // One sink serves every browser this form is connected to in turn.
        if (!m_sink)
            m_sink = ComPtr<DWebBrowserEvents2>::attach(new BrowserEvents(this));
        // A failed Advise leaves the cookie at 0, so the next switch does not try to unadvise.
        if (FAILED(m_IE->Advise(m_sink.get(), &m_cookie)))
            m_cookie = 0;
    }
}

void frmToolbar::clearEngineItems()
{
    // Clear Searches and the separator are kept. Deleting an action takes it out of the menu, and
    // null gap slots are simply dropped.
    while (mnuSite.size() > 2) {
        QAction* last = mnuSite.takeLast();
        delete last;
    }
}

void frmToolbar::Init(IWebBrowser2* IE, CToolbar*)
{
    connectBrowser(IE);
    // The lists are read once per form; siting the band again only reconnects the browser.
    if (ListsLoaded)
        return;
    ListsLoaded = true;
    const QString folder = ServerFolder();
    // Example: a folder of /opt/x gives /opt/x/AppData/SearchEngines.ini.
    EngineFile = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
        + QStringLiteral("AppData/SearchEngines.ini");
    clearEngineItems();

    bool countOk = false;
    const int count = ReadINI(SearchEngineFile::EnginesSection, QStringLiteral("Count"), QStringLiteral("0"), EngineFile)
                          .trimmed()
                          .toInt(&countOk);
    QPointer<frmToolbar> alive(this);
    // A Count that is not a number reads no engines at all.
    for (int n = 1; countOk && n <= count; ++n) {
        const QString name = ReadINI(SearchEngineFile::EnginesSection, QStringLiteral("URL%1").arg(n), QString(), EngineFile);
        const QString url = name.isEmpty() ? QString() : ReadINI(SearchEngineFile::EngineURLsSection, name, QString(), EngineFile);
        if (!name.isEmpty() && !url.isEmpty()) {
            // Null slots keep engine n at index n + 1. With engines 1 and 3 present and 2 missing,
            // the list is Clear, separator, engine 1, null, engine 3.
            while (mnuSite.size() < n + 1)
                mnuSite << nullptr;
            QAction* item = mnuSearch->addAction(name);
            item->setObjectName(QStringLiteral("mnuSite"));
            item->setCheckable(true);
            item->setData(url);
            mnuSite << item;
            connect(item, &QAction::triggered, this, [this, n] { SiteClicked(n + 1); });
        }
        // Events are processed between engines and may destroy the form; the loop stops if that
        // happens.
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }

    // The number of items counts the gaps of skipped engines as the control array did
    // not: an item index is what the menu held, the fixed two plus the engines made.
    int items = 0;
    for (QAction* a : mnuSite)
        items += a ? 1 : 0;
    bool selOk = false;
    int sel = ReadINI(SearchEngineFile::DataSection, QStringLiteral("SearchSelection"), QStringLiteral("1"), EngineFile)
                  .trimmed()
                  .toInt(&selOk);
    if (!selOk)
        sel = 1;
    // With the list above, items is 4, so a stored selection of 2 stays while 4 falls back to 1.
    // Selection 1 is the separator and means no engine: nothing is checked, and SiteClicked
    // answers with the no-engine message.
    if (sel >= items || sel < 0 || sel >= mnuSite.size() || !mnuSite[sel])
        sel = 1;
    for (int i = 2; i < mnuSite.size(); ++i)
        if (mnuSite[i])
            mnuSite[i]->setChecked(i == sel);
    SelectedEngine = sel;
    cboSearch->LoadList(SearchEngineFile::RecentSection, EngineFile, SearchEngineFile::RecentCount, false);
}

void frmToolbar::SiteClicked(int i)
{
    if (i == 0) {
        cboSearch->ClearList();
    } else {
        // Index 1 is the separator, the fallback when no valid engine is stored.
        if (i < 2) {
            messageBox(text("NoEngine", "Error: No Search Engine Selected!"), int(MessageBox::Icon::Information));
            return;
        }
        if (i >= mnuSite.size() || !mnuSite[i]) {
            messageBox(ErrorText(ErrSubscript, text("errSubscript", "Subscript out of range")), int(MessageBox::Icon::Critical));
            return;
        }
        if (i != SelectedEngine) {
            for (int j = 2; j < mnuSite.size(); ++j)
                if (mnuSite[j])
                    mnuSite[j]->setChecked(j == i);
            WriteINI(SearchEngineFile::DataSection, QStringLiteral("SearchSelection"), QString::number(i), EngineFile);
            SelectedEngine = i;
        } else {
            mnuSite[i]->setChecked(true); // a click on the checked item must not uncheck it
        }
        // An empty term only changes the selection; the box and the recent list are left as they
        // are.
        if (cboSearch->Text().isEmpty())
            return;
        if (!m_IE) {
            messageBox(ErrorText(ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set")),
                       int(MessageBox::Icon::Critical));
            return;
        }
        RunSearch(i);
    }
    // Both a clear and a search end here, so the saved list always matches what the box holds.
    cboSearch->SetText(QString());
    cboSearch->SaveList(SearchEngineFile::RecentSection, EngineFile, SearchEngineFile::RecentCount);
}

void frmToolbar::RunSearch(int index)
{
    const QString term = cboSearch->Text();
    QString address = mnuSite[index]->data().toString();
    // The term goes in as a query component: "a&b" must reach the engine as the
    // text typed, not as a second parameter. The placeholder matches exactly.
    address.replace(SearchEngineFile::Placeholder, QString::fromLatin1(QUrl::toPercentEncoding(term)), Qt::CaseSensitive);
    m_IE->Navigate(address);
    // bShowText is false, so the term is not shown again in the box that SiteClicked clears next.
    cboSearch->AddItem(term, false);
}

void frmToolbar::onKeyDown(brwURL::KeyDownEvent& key)
{
    // Only a plain Backspace with the caret past the start is taken over.
    if (key.KeyCode != 8 || key.Shift != 0 || cboSearch->SelStart() <= 0)
        return;
    if (cboSearch->SelLength() == 0) {
        // With nothing selected, the character before the caret is selected: a caret at 4 selects
        // position 3 with length 1.
        const int start = cboSearch->SelStart() - 1;
        cboSearch->SetSelStart(start);
        cboSearch->SetSelLength(1);
    }
    // setBlnDelete keeps completion from filling back in the text that is about to be removed.
    cboSearch->setBlnDelete(true);
    cboSearch->SetSelText(QString());
    cboSearch->SetSelLength(0);
    // The key code and shift are zeroed so the event carries no key onward.
    key.KeyCode = 0;
    key.Shift = 0;
}

void frmToolbar::onKeyPress(brwURL::KeyPressEvent& key)
{
    // Enter (13) with a term in the box searches with the stored engine.
    if (key.KeyAscii == 13 && !cboSearch->Text().isEmpty())
        SiteClicked(SelectedEngine);
}

void frmToolbar::NewWindow2(IUnknown**, bool* Cancel)
{
    // The check state of the popup killer item decides whether each new window is cancelled.
    if (Cancel)
        *Cancel = mnuToolbarPopupKillerActivated->isChecked();
}

void frmToolbar::about()
{
    messageBox(text("About", "Search Bar For Corvane By Quorrel Inc.") + QStringLiteral("\r\n")
                   + text("AboutMore", "For more information visit:") + QStringLiteral("\r\n") + MakerSite(),
               int(MessageBox::Icon::Information));
}

void frmToolbar::startEngineListEditor()
{
    const QString program = ServerFolder() + QStringLiteral("/EngineListEditor");
    QProcess process;
    process.setProgram(program);
    process.setArguments({});
    // The editor is started detached and runs on its own; if it cannot start, a file-not-found
    // message names the program.
    if (!process.startDetached())
        messageBox(ErrorText(ErrorNumbers::FileNotFound, text("errFileNotFound", "File not found: %1").arg(program)),
                   int(MessageBox::Icon::Information));
}

void frmToolbar::openMakerSite()
{
    // Without a browser, nothing happens.
    if (m_IE)
        m_IE->Navigate(MakerSite());
}
