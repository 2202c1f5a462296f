#include "frame/CommandSet.h"

#include "browser/WebBrowser.h"
#include "browser/frmBlockedURLs.h"
#include "browser/frmBrowser.h"
#include "browser/frmInternetOptions.h"
#include "controls/brwURL.h"
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "dialogs/MessageBox.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmOpenURL.h"
#include "frame/CoolBar.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>

#include <cerrno>
#include <cstring>

namespace {
QString homeURL()
{
    return ReadINI("Settings", "Home-URL", DefaultHomeURL, SettingsFile);
}
} // namespace

CommandSet::CommandSet(frmMain* frame)
    : QObject(frame)
    , m_frame(frame)
{
    connectFileMenu();
    connectEditMenu();
    connectViewMenu();
    connectNavigationMenu();
    connectToolsMenu();
    connectHelpMenu();
    connectToolbars();
    connectAddressBar();
}

void CommandSet::PageCommand(int cmd)
{
    if (frmBrowser* active = m_frame->ActiveBrowser())
        active->brwWebBrowser()->ExecWB(cmd, OLECMDEXECOPT_DODEFAULT);
}

// ------------------------------------------------------------------------ File

void CommandSet::connectFileMenu()
{
    frmMain* f = m_frame;
    connect(f->Menu("mnuFile"), &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        for (const char* n : {"mnuFileSaveAs", "mnuFileProfilesSave", "mnuFileClose", "mnuFileCloseAll",
                              "mnuFileProperties", "mnuFilePrint", "mnuFilePrintPreview", "mnuFilePageSetup"})
            f->Item(QString::fromLatin1(n))->setEnabled(active);
        emit f->Menu("mnuFileNew")->aboutToShow();
    });
    connect(f->Menu("mnuFileNew"), &QMenu::aboutToShow, this, [f] {
        f->Item("mnuFileNewFromClipboard")->setEnabled(!QApplication::clipboard()->text().isEmpty());
    });
    connect(f->Item("mnuFileNewCurrent"), &QAction::triggered, this, [f] {
        if (frmBrowser* active = f->ActiveBrowser())
            f->NewBrowserWindow(active->brwWebBrowser()->LocationURL(), 0);
        else
            f->NewBrowserWindow(QString(), 2);
    });
    connect(f->Item("mnuFileNewBlankPage"), &QAction::triggered, this,
            [f] { f->NewBrowserWindow(QStringLiteral("About:Blank"), f->NewWindowState()); });
    connect(f->Item("mnuFileNewHomePage"), &QAction::triggered, this,
            [f] { f->NewBrowserWindow(QString(), f->NewWindowState()); });
    connect(f->Item("mnuFileNewFromClipboard"), &QAction::triggered, this, [f] {
        const QString text = QApplication::clipboard()->text();
        if (!text.isEmpty())
            f->NewBrowserWindow(text, f->NewWindowState());
    });
    connect(f->Item("mnuFileOpen"), &QAction::triggered, this, [f] {
        frmOpenURL dialog(f);
        connect(&dialog, &frmOpenURL::navigateRequested, f, &frmMain::NavigateActive);
        dialog.exec();
    });
    const struct {
        const char* item;
        int cmd;
    } pageItems[] = {{"mnuFileSaveAs", OLECMDID_SAVEAS},
                     {"mnuFileProperties", OLECMDID_PROPERTIES},
                     {"mnuFilePageSetup", OLECMDID_PAGESETUP},
                     {"mnuFilePrint", OLECMDID_PRINT},
                     {"mnuFilePrintPreview", OLECMDID_PRINTPREVIEW}};
    for (const auto& p : pageItems) {
        const int cmd = p.cmd;
        connect(f->Item(QString::fromLatin1(p.item)), &QAction::triggered, this, [this, cmd] { PageCommand(cmd); });
    }
}

// ------------------------------------------------------------------------ Edit

void CommandSet::connectEditMenu()
{
    frmMain* f = m_frame;
    connect(f->Menu("mnuEdit"), &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        f->Item("mnuEditUndo")->setEnabled(active);
        f->Item("mnuEditFind")->setEnabled(active);
    });
    const struct {
        const char* item;
        EditCommand command;
    } items[] = {{"mnuEditUndo", EditCommand::Undo},           {"mnuEditCut", EditCommand::Cut},
                 {"mnuEditCopy", EditCommand::Copy},           {"mnuEditPaste", EditCommand::Paste},
                 {"mnuEditFind", EditCommand::Find},           {"mnuEditSelectAll", EditCommand::SelectAll},
                 {"mnuEditSelectNone", EditCommand::SelectNone}};
    for (const auto& i : items) {
        const EditCommand c = i.command;
        connect(f->Item(QString::fromLatin1(i.item)), &QAction::triggered, this, [this, c] { Edit(c); });
    }
}

void CommandSet::Edit(EditCommand command)
{
    frmBrowser* active = m_frame->ActiveBrowser();
    if (!m_addressBarFocused && active) {
        WebBrowser* b = active->brwWebBrowser();
        switch (command) {
        case EditCommand::Undo:
            if (active->PageHasFocus())
                b->ExecWB(OLECMDID_UNDO, OLECMDEXECOPT_DODEFAULT);
            break;
        case EditCommand::Cut:
            if (b->QueryStatusWB(OLECMDID_CUT) == (OLECMDF_SUPPORTED | OLECMDF_ENABLED))
                b->ExecWB(OLECMDID_CUT, OLECMDEXECOPT_DODEFAULT);
            break;
        case EditCommand::Copy: b->ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT); break;
        case EditCommand::Paste:
            if (b->QueryStatusWB(OLECMDID_PASTE) == (OLECMDF_SUPPORTED | OLECMDF_ENABLED))
                b->ExecWB(OLECMDID_PASTE, OLECMDEXECOPT_DODEFAULT);
            break;
        case EditCommand::Find: active->OpenFindBar(); break;
        case EditCommand::SelectAll: b->ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_DODEFAULT); break;
        case EditCommand::SelectNone: b->ExecWB(OLECMDID_CLEARSELECTION, OLECMDEXECOPT_DODEFAULT); break;
        }
        return;
    }
    brwURL* bar = m_frame->AddressBar();
    QWidget* focus = QApplication::focusWidget();
    if (!(focus && (focus == bar || bar->isAncestorOf(focus))))
        return;
    QClipboard* clipboard = QApplication::clipboard();
    switch (command) {
    case EditCommand::Cut:
        if (!bar->SelText().isEmpty()) {
            clipboard->setText(bar->SelText());
            bar->SetSelText(QString());
        }
        break;
    case EditCommand::Copy:
        if (!bar->SelText().isEmpty())
            clipboard->setText(bar->SelText());
        break;
    case EditCommand::Paste: bar->SetSelText(clipboard->text()); break;
    case EditCommand::SelectAll:
        bar->SetSelStart(0);
        bar->SetSelLength(static_cast<int>(bar->Text().size()));
        break;
    case EditCommand::SelectNone: bar->SetSelStart(static_cast<int>(bar->Text().size())); break;
    case EditCommand::Undo:
    case EditCommand::Find: break; // page only
    }
}

// ------------------------------------------------------------------------ View

void CommandSet::connectViewMenu()
{
    frmMain* f = m_frame;
    connect(f->Menu("mnuView"), &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        f->Item("mnuViewDocumentHTML")->setEnabled(active);
        f->Item("mnuViewFontSize")->setEnabled(active);
        emit f->Menu("mnuViewFontSize")->aboutToShow();
    });
    connect(f->Menu("mnuViewFontSize"), &QMenu::aboutToShow, this, [f] {
        for (int i = 0; i < 5; ++i)
            f->Item(QStringLiteral("mnuViewFontSize2%1").arg(i))->setChecked(false);
        if (frmBrowser* active = f->ActiveBrowser()) {
            const QVariant level = active->brwWebBrowser()->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER);
            if (QAction* a = f->Item(QStringLiteral("mnuViewFontSize2%1").arg(level.toInt())))
                a->setChecked(true);
        }
    });
    for (int i = 0; i < 5; ++i) {
        connect(f->Item(QStringLiteral("mnuViewFontSize2%1").arg(i)), &QAction::triggered, this, [f, i] {
            if (frmBrowser* active = f->ActiveBrowser())
                active->brwWebBrowser()->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, i);
            QCoreApplication::processEvents();
        });
    }
    connect(f->Item("mnuViewSearchBar"), &QAction::triggered, this, [this] { ToggleSearchBar(); });
    connect(f->Item("mnuFavoritesShow"), &QAction::triggered, this, [this] { ToggleFavorites(); });

    connect(f->Item("mnuViewToolBarVisible"), &QAction::triggered, this, [f](bool on) {
        f->CoolBar1()->setVisible(on);
        for (const char* n : {"mnuViewToolBarAddressBar", "mnuViewToolBarFavoriteLinks", "mnuViewToolBarTabStrip"})
            f->Item(QString::fromLatin1(n))->setEnabled(on);
        WriteINI("View", "Toolbar", BooleanText(on), SettingsFile);
    });
    const struct {
        const char* item;
        const char* band;
        const char* key;
    } bands[] = {{"mnuViewToolBarAddressBar", "Address", "AddressBar"},
                 {"mnuViewToolBarFavoriteLinks", "Links", "FavoriteLinks"},
                 {"mnuViewToolBarTabStrip", "Tabs", "TabStrip"}};
    for (const auto& b : bands) {
        const QString band = QString::fromLatin1(b.band);
        const QString key = QString::fromLatin1(b.key);
        connect(f->Item(QString::fromLatin1(b.item)), &QAction::triggered, this, [f, band, key](bool on) {
            f->CoolBar1()->setBandVisible(band, on);
            WriteINI("View", key, BooleanText(on), SettingsFile);
        });
    }
    connect(f->Item("mnuViewToolBarTop"), &QAction::triggered, this, [this] { setCoolBarAlignment(false); });
    connect(f->Item("mnuViewToolBarBottom"), &QAction::triggered, this, [this] { setCoolBarAlignment(true); });
    connect(f->Item("mnuViewRefresh"), &QAction::triggered, this, [f] {
        if (frmBrowser* active = f->ActiveBrowser())
            active->brwWebBrowser()->Refresh();
    });
}

void CommandSet::setCoolBarAlignment(bool bottom)
{
    m_frame->SetCoolBarAtBottom(bottom);
    m_frame->Item("mnuViewToolBarTop")->setChecked(!bottom);
    m_frame->Item("mnuViewToolBarBottom")->setChecked(bottom);
    WriteINI("ToolBar", "Align", bottom ? "2" : "1", SettingsFile);
}

void CommandSet::ToggleSearchBar()
{
    // The item's check has already turned over when it was triggered.
    frmMain* f = m_frame;
    const bool on = f->Item("mnuViewSearchBar")->isChecked();
    if (on) {
        f->FavoritesBar1()->hide();
        f->Item("mnuFavoritesShow")->setChecked(false);
        f->Item("Favorites")->setChecked(false);
    }
    f->SearchBar1()->setVisible(on);
    WriteINI("View", "SearchBar", BooleanText(on), SettingsFile);
    if (on)
        f->SearchBar1()->setFocus();
    f->Item("Search")->setChecked(on);
    QCoreApplication::processEvents();
}

void CommandSet::ToggleFavorites()
{
    frmMain* f = m_frame;
    const bool on = f->Item("mnuFavoritesShow")->isChecked();
    if (on) {
        f->SearchBar1()->hide();
        f->Item("mnuViewSearchBar")->setChecked(false);
        f->Item("Search")->setChecked(false);
        WriteINI("View", "SearchBar", "False", SettingsFile);
    }
    f->FavoritesBar1()->setVisible(on);
    f->Item("Favorites")->setChecked(on);
}

// ------------------------------------------------------------------ Navigation

void CommandSet::connectNavigationMenu()
{
    frmMain* f = m_frame;
    connect(f->Menu("mnuNavigation"), &QMenu::aboutToShow, this, [f] {
        const bool active = f->ActiveBrowser() != nullptr;
        for (const char* n : {"mnuNavigationBackwards", "mnuNavigationForwards", "mnuNavigationStop",
                              "mnuNavigationStopAll", "mnuNavigationRefresh", "mnuNavigationRefreshAll"})
            f->Item(QString::fromLatin1(n))->setEnabled(active);
    });
    const auto onActive = [this, f](const char* item, void (WebBrowser::*op)()) {
        connect(f->Item(QString::fromLatin1(item)), &QAction::triggered, this, [f, op] {
            if (frmBrowser* active = f->ActiveBrowser())
                (active->brwWebBrowser()->*op)();
        });
    };
    onActive("mnuNavigationBackwards", &WebBrowser::GoBack);
    onActive("mnuNavigationForwards", &WebBrowser::GoForward);
    onActive("mnuNavigationStop", &WebBrowser::Stop);
    onActive("mnuNavigationRefresh", &WebBrowser::Refresh);
    connect(f->Item("mnuNavigationStopAll"), &QAction::triggered, this, [f] {
        for (frmBrowser* w : f->BrowserWindows())
            w->brwWebBrowser()->Stop();
    });
    connect(f->Item("mnuNavigationRefreshAll"), &QAction::triggered, this, [f] {
        for (frmBrowser* w : f->BrowserWindows())
            w->brwWebBrowser()->Refresh();
    });
    connect(f->Item("mnuNavigationStartPage"), &QAction::triggered, this, [f] { f->NavigateActive(homeURL()); });
    connect(f->Item("mnuNavigationSearchTheWeb"), &QAction::triggered, this, [f] { f->Item("mnuViewSearchBar")->trigger(); });
}

// ----------------------------------------------------------------------- Tools

void CommandSet::connectToolsMenu()
{
    frmMain* f = m_frame;
    connect(f->Item("mnuToolsSmartPopupBlockerList"), &QAction::triggered, this, [f] {
        frmBlockedURLs editor(f);
        editor.exec();
    });
    for (int page : {0, 1}) {
        const char* item = page == 0 ? "mnuToolsInternetOptions" : "mnuToolsAdvancedInternetOptions";
        connect(f->Item(QString::fromLatin1(item)), &QAction::triggered, this, [f, page] {
            frmInternetOptions dialog(f, page);
            frmBrowser* active = f->ActiveBrowser();
            dialog.setCurrentURL(active ? active->brwWebBrowser()->LocationURL() : QString());
            dialog.exec();
        });
    }
    connect(f->Item("mnuToolsKillPopUps"), &QAction::triggered, this,
            [f](bool on) { f->Item("PopupKiller")->setChecked(on); });
}

// ------------------------------------------------------------------------ Help

void CommandSet::connectHelpMenu()
{
    frmMain* f = m_frame;
    connect(f->Item("mnuHelpAbout"), &QAction::triggered, this, [f] {
        auto* about = new frmAbout(f);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
    });
    connect(f->Item("mnuHelpDonate"), &QAction::triggered, this, [f] { f->NewBrowserWindow(DonatePagePath(), 0); });
    connect(f->Item("mnuHelpCheckForUpdate"), &QAction::triggered, this, [this] { CheckForUpdate(); });
    connect(f->Item("mnuHelpQuorrel"), &QAction::triggered, this,
            [f] { f->NewBrowserWindow(DefaultHomeURL, f->NewWindowState()); });
}

void CommandSet::CheckForUpdate()
{
    const QString program = UpdaterProgramPath();
    if (QProcess::startDetached(program, {}, ProgramFolder()))
        return;
    // Say why in the platform's own words.
    const QFileInfo info(program);
    const int error = !info.exists() ? ENOENT : (!info.isExecutable() ? EACCES : ENOEXEC);
    MessageBox::show(m_frame, ErrorText(error, QString::fromLocal8Bit(std::strerror(error))), MessageBox::Buttons::OK,
                     MessageBox::Icon::None, QString());
}

// -------------------------------------------------------------------- Toolbars

void CommandSet::connectToolbars()
{
    frmMain* f = m_frame;
    const auto after = [] { QCoreApplication::processEvents(); };
    const auto onActive = [this, f, after](const char* key, const std::function<void(WebBrowser*)>& op) {
        connect(f->Item(QString::fromLatin1(key)), &QAction::triggered, this, [f, op, after] {
            if (frmBrowser* active = f->ActiveBrowser())
                op(active->brwWebBrowser());
            after();
        });
    };
    onActive("Back", [](WebBrowser* b) { b->GoBack(); });
    onActive("Forward", [](WebBrowser* b) { b->GoForward(); });
    onActive("Stop", [](WebBrowser* b) { b->Stop(); });
    onActive("Refresh", [](WebBrowser* b) { b->Refresh2(REFRESH_COMPLETELY); });
    connect(f->Item("Home"), &QAction::triggered, this, [f, after] {
        f->NavigateActive(homeURL());
        after();
    });
    // Check buttons mirror their menu items; the item's command sets the button.
    const struct {
        const char* button;
        const char* item;
    } mirrors[] = {{"Search", "mnuViewSearchBar"}, {"PopupKiller", "mnuToolsKillPopUps"}, {"Favorites", "mnuFavoritesShow"}};
    for (const auto& m : mirrors) {
        QAction* item = f->Item(QString::fromLatin1(m.item));
        connect(f->Item(QString::fromLatin1(m.button)), &QAction::triggered, this, [item, after] {
            item->trigger();
            after();
        });
    }
    connect(f->Item("New"), &QAction::triggered, this, [f] { f->Item("mnuFileNewCurrent")->trigger(); });
    connect(f->Item("Profile"), &QAction::triggered, this, [f] { f->Item("mnuFileProfiles")->trigger(); });
    connect(f->Item("Save"), &QAction::triggered, this, [f] { f->Item("mnuFileProfilesSave")->trigger(); });
    // The font size button has no action of its own: it pops up its menu, and
    // only with a window to act on.
    connect(f->Item("FontSize"), &QAction::triggered, this, [f] {
        if (!f->ActiveBrowser())
            return;
        QWidget* button = f->Functions()->widgetForAction(f->Item("FontSize"));
        f->Menu("mnuViewFontSize")->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

// ----------------------------------------------------------------- Address bar

void CommandSet::connectAddressBar()
{
    frmMain* f = m_frame;
    brwURL* bar = f->AddressBar();
    connect(bar, &brwURL::Click, this, [f, bar] { f->NavigateActive(bar->Text()); });
    connect(bar, &brwURL::KeyPress, this, [f, bar](int& keyAscii) {
        if (keyAscii == 13)
            f->NavigateActive(bar->Text());
    }, Qt::DirectConnection);
    connect(bar, &brwURL::GotFocus, this, [this] { m_addressBarFocused = true; });
    connect(bar, &brwURL::LostFocus, this, [this] { m_addressBarFocused = false; });
}
