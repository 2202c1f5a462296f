// Every dialog and window of the suite can be used with the keyboard alone: Tab
// reaches each control from the one that has the focus when it shows, Esc leaves a
// dialog that can be cancelled without applying anything, Enter presses the default
// button, and every menu command has a mnemonic or a shortcut. All of it through
// real key events on the shown windows.

#include "FrameFixture.h"

#include "controls/brwURL.h"

#include "dialogs/AuthenticationDialog.h"
#include "dialogs/CertificateErrorDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/PermissionPrompt.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmOpenURL.h"
#include "dialogs/frmProperties.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadsWindow.h"
#include "engine/EngineCommands.h"
#include "engineeditor/InputBox.h"
#include "engineeditor/frmAddSearchEngine.h"
#include "engineeditor/frmEngineListEditor.h"
#include "favorites/frmAddFavorite.h"
#include "favorites/frmOrganizeFavorites.h"
#include "history/frmHistory.h"
#include "options/frmInternetOptions.h"
#include "options/frmOptions.h"
#include "pagecommands/FindBar.h"
#include "popup/frmBlockedURLs.h"
#include "profiles/editor/frmProfile.h"
#include "sourceview/frmSource.h"
#include "updater/InputPrompt.h"
#include "updater/frmUpdate.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>

namespace {

// Names a widget for fault messages: its object name, else a button's text, else its tool tip,
// then its class in brackets, so even an unnamed control can be found in a report.
QString describe(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            name = b->text();
    if (name.isEmpty())
        name = w->toolTip();
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(w->metaObject()->className()));
}

// The parts other controls are made of (a spin box's text box, a line edit's clear
// button, a list's header and scroll bars, a tab bar's scroll arrows) are reached
// through the control they belong to.
bool isPartOfAnother(const QWidget* w, const QWidget* root)
{
    // The climb stops past root, so root itself counts as an owner: the controls of a line edit or
    // list handed in as root count as its parts and are not listed separately.
    for (const QWidget* p = w->parentWidget(); p && p != root->parentWidget(); p = p->parentWidget()) {
        // Spin boxes, combo boxes, line edits, item views, tab bars, scroll bars and the menu bar
        // each carry child widgets that take the focus as part of them; a child under any of these
        // is not counted on its own.
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractItemView*>(p)
            || qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p) || qobject_cast<const QMenuBar*>(p))
            return true;
    }
    return false;
}

// A control a user operates: the menu bar and scroll bars aside, which have keys of
// their own (Alt, and the keys of the control they scroll).
bool isInteractive(const QWidget* w, const QWidget* root)
{
    // isVisible is false when any ancestor is hidden, so the controls of tab pages not shown are
    // left out here; the tab test adds them as it turns each page.
    if (!w->isVisible() || !w->isEnabled() || isPartOfAnother(w, root))
        return false;
    // Only these control kinds count; labels, frames and containers are never expected on the Tab
    // walk.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QSlider*>(w);
}

// findChildren searches the whole subtree, so controls nested in group boxes and tab pages are
// found too, in creation order.
QList<QWidget*> interactiveControls(QWidget* root)
{
    QList<QWidget*> controls;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (isInteractive(w, root))
            controls << w;
    return controls;
}

// Presses Tab on whatever has the focus until the focus comes back to where it
// started; returns the controls it passed, in order.
struct TabWalk {
    // The focus widget at the start first, then each widget Tab moved to, without repeats.
    QList<QWidget*> reached;
    QString fault; // empty when the walk went round
};

// Climbs the parents looking for a web view by class name, so a widget inside a page's view counts
// as in the page.
bool inPage(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    return false;
}

// The walk starts from the current focus widget, so the caller must have focused something inside
// window first.
TabWalk walkTabs(QWidget* window)
{
    TabWalk walk;
    // Starting where the window put the focus tests that Tab reaches every control from the
    // control a user lands on.
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window) {
        walk.fault = QStringLiteral("nothing in the window has the focus");
        return walk;
    }
    walk.reached << start;
    // 200 Tabs is the most the walk tries; a window whose chain is longer reports that Tab never
    // came back.
    for (int i = 0; i < 200; ++i) {
        QWidget* was = QApplication::focusWidget();
        // Each Tab goes to the widget that had the focus, as a real key press would.
        QTest::keyClick(was, Qt::Key_Tab);
        // A page takes Tab through its own elements in the engine's process and
        // hands the focus back later, when it has none left.
        if (QApplication::focusWidget() == was && inPage(was))
            QTest::qWaitFor([was] { return QApplication::focusWidget() && QApplication::focusWidget() != was; }, 3000);
        QWidget* now = QApplication::focusWidget();
        // Focus moving to another top-level window, or to none, ends the walk with a fault that
        // names the last control reached and where the focus went.
        if (!now || now->window() != window) {
            walk.fault = QStringLiteral("Tab took the focus out of the window after ") + describe(walk.reached.last())
                         + QStringLiteral(" to ")
                         + (now ? describe(now) + QStringLiteral(" in ") + describe(now->window()) : QStringLiteral("nothing"));
            return walk;
        }
        // Back at the start means the chain closed; walk.fault stays empty.
        if (now == start)
            return walk;
        // A repeat that is not the start means Tab is caught in a loop that leaves the start out,
        // so going on would never end.
        if (walk.reached.contains(now)) {
            walk.fault = QStringLiteral("Tab goes round without coming back to ") + describe(start);
            return walk;
        }
        walk.reached << now;
    }
    walk.fault = QStringLiteral("Tab never came back to ") + describe(start);
    return walk;
}

// Tab passes the controls of one row from left to right, as they read. The walk is
// a circle: when all of it is one row (the buttons of a message box), the step back
// from the last control to the first is no fault.
QStringList backwardSteps(const QList<QWidget*>& reached, QWidget* window)
{
    // Each entry is "from to to" for a step that jumps leftwards within one row.
    QStringList steps;
    bool oneRow = true;
    // The step from the last control wraps round to the first through the modulo; with one control
    // or none there is no step to check.
    for (qsizetype i = 0; i < reached.size() && reached.size() > 1; ++i) {
        QWidget* from = reached[i];
        QWidget* to = reached[(i + 1) % reached.size()];
        // Both rectangles are mapped into window coordinates, so controls in different containers
        // can be compared.
        const QRect a(from->mapTo(window, QPoint()), from->size());
        const QRect b(to->mapTo(window, QPoint()), to->size());
        // Rows are judged by vertical overlap: a spanning y 10 to 29 (height 20) and b spanning 15
        // to 34 overlap by 29 minus 15, which is 14, more than half of 20, so they share a row.
        const int overlap = qMin(a.bottom(), b.bottom()) - qMax(a.top(), b.top());
        const bool sameRow = overlap > qMin(a.height(), b.height()) / 2;
        oneRow = oneRow && sameRow;
        // b.right() < a.left() means the next control lies wholly to the left of this one in the
        // same row.
        if (sameRow && b.right() < a.left())
            steps << describe(from) + QStringLiteral(" to ") + describe(to);
    }
    // With Yes, No and Cancel in a row, Yes to No and No to Cancel pass and only the wrap from
    // Cancel back to Yes steps left; that single step is dropped when every step stayed in one
    // row.
    if (oneRow && steps.size() == 1)
        steps.clear();
    return steps;
}

// The files of a folder with their contents, to tell that nothing was written.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    // Keyed by full path, so an added, removed or changed file all make two snapshots differ.
    std::map<QString, QByteArray> files;
    // Hidden files and subfolders are included, since a setting may be written to either.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // The modification time is appended to the content hash, so a file rewritten with the same
        // bytes still differs from the earlier snapshot.
        files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                      + QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
    }
    return files;
}

// Where a key goes: the control with the focus, else the window.
QWidget* keyTarget(QWidget* window)
{
    // Keys go to the focus widget as they would from the keyboard; with nothing focused they go to
    // the window.
    QWidget* w = QApplication::focusWidget();
    return w ? w : window;
}

// The first visible default push button found; a dialog whose default button is hidden counts as
// having none.
QPushButton* defaultButton(QWidget* dialog)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible())
            return b;
    return nullptr;
}

// What Esc and Enter do in a window.
enum class Esc { Closes, Nothing };
// Windows marked Nothing are skipped by the Enter test; the Esc test likewise skips windows whose
// esc is Esc::Nothing.
enum class Enter {
    DefaultButton, // presses the dialog's default button, the one shown as such
    Nothing
};

// Builds on the frame fixture, adding a favourites folder, an engine list and a host widget that
// the dialogs in windows() are opened with.
class KeyboardTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The favourites dialogs below are opened on this folder, so it has to exist before any of
        // them are made.
        ASSERT_TRUE(favorites.isValid());
        // A Links subfolder and one shortcut give the favourites dialogs a folder and an item to
        // show.
        QDir(favorites.path()).mkpath(QStringLiteral("Links"));
        QFile link(favorites.path() + QStringLiteral("/Example.url"));
        ASSERT_TRUE(link.open(QIODevice::WriteOnly));
        link.write("[InternetShortcut]\r\nURL=http://example.invalid/\r\n");
        link.close();
        // The engine list handed to frmAddSearchEngine starts empty, with two columns.
        engines.setColumnCount(2);
    }

    // One entry per window under test: how to open it, what Esc and Enter should do there, and
    // where the dialog sits when it is drawn inside another widget.
    struct Window {
        const char* name;
        // Shows the window; a modal one runs here until the checks close it, and
        // gives back nothing.
        std::function<QWidget*(KeyboardTest&)> open;
        Esc esc;
        Enter enter;
        // Where the dialog is inside the window that shows, when it is not the window.
        std::function<QWidget*(QWidget*)> part = nullptr;
    };

    // Opens the window, runs check on it once it shows (inside its own event loop
    // when it is modal), then closes and deletes it.
    void withWindow(const Window& w, const std::function<void(QWidget*)>& check)
    {
        // The top-level windows visible before opening, so the poll can tell which window is new.
        QList<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                before << top;
        // Guards against running check twice: check itself runs nested event loops, in which the
        // timer fires again.
        bool checked = false;
        // A timer rather than code after open, because a modal window blocks inside open until it
        // closes; the timer still fires inside the modal event loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (checked)
                return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // Menus are top-level popups too and are skipped, as are windows that were already
                // showing.
                if (!top->isVisible() || before.contains(top) || qobject_cast<QMenu*>(top))
                    continue;
                checked = true;
                poll.stop();
                // Activated explicitly so key events reach it; the wait reports a window that
                // never got the activation.
                top->activateWindow();
                QApplication::setActiveWindow(top);
                if (!QTest::qWaitForWindowActive(top))
                    ADD_FAILURE() << w.name << " never became active";
                // A QPointer, since check may close a window that deletes itself.
                QPointer<QWidget> window(top);
                check(top);
                // Whatever check left open is closed: a dialog by reject, so nothing is applied,
                // other windows by close, which also ends a modal loop that open is still blocked
                // in.
                if (window && window->isVisible()) {
                    if (auto* d = qobject_cast<QDialog*>(window.data()))
                        d->reject();
                    else
                        window->close();
                }
                return;
            }
        });
        poll.start();
        // Modeless windows come back here at once; modal ones only after check has closed them,
        // and give back null.
        QPointer<QWidget> made = w.open(*this);
        // For a modal window checked is already true here; a modeless one gets up to ten seconds
        // for the timer to find it.
        EXPECT_TRUE(waitFor([&] { return checked; }, 10000)) << w.name << " never showed";
        poll.stop();
        // Windows made here are deleted now so the next entry's before list does not contain them.
        if (made)
            delete made.data();
        QCoreApplication::processEvents();
    }

    // The dialogs and windows of the suite and of its helper programs.
    static const QList<Window>& windows();

    // The widget to inspect: the window itself, or the part found inside it for windows that are a
    // host for a sheet.
    QWidget* partOf(const Window& w, QWidget* window) const { return w.part ? w.part(window) : window; }

    // The favourites folder handed to frmAddFavorite and frmOrganizeFavorites, so they neither
    // read nor write the user's own.
    QTemporaryDir favorites;
    // The engine list frmAddSearchEngine is opened on; SetUp gives it two columns.
    QTreeWidget engines;
    // A plain top-level widget ScriptDialog draws its sheet into; withWindow finds it as the newly
    // shown window.
    QWidget sheetHost;
};

// Modal prompts are asked through their own entry points, so they show as users see them.
const QList<KeyboardTest::Window>& KeyboardTest::windows()
{
    using K = KeyboardTest;
    // Built once on first use and shared by every test that runs through the list.
    static const QList<K::Window> list = {
        {"frmAbout", [](K& t) -> QWidget* { auto* d = new frmAbout(t.frame); d->show(); return d; }, Esc::Closes,
         Enter::DefaultButton},
        {"frmOpenURL", [](K& t) -> QWidget* { auto* d = new frmOpenURL(t.frame); d->show(); return d; }, Esc::Closes,
         Enter::DefaultButton},
        {"frmOptions", [](K& t) -> QWidget* { auto* d = new frmOptions(t.frame); d->show(); return d; }, Esc::Closes,
         Enter::DefaultButton},
        {"frmInternetOptions",
         [](K& t) -> QWidget* { auto* d = new frmInternetOptions(t.frame, 0); d->show(); return d; }, Esc::Closes,
         Enter::DefaultButton},
        {"frmBlockedURLs", [](K& t) -> QWidget* { auto* d = new frmBlockedURLs(t.frame); d->show(); return d; },
         Esc::Closes, Enter::Nothing},
        {"frmHistory", [](K& t) -> QWidget* { auto* w = new frmHistory(t.frame->History(), t.frame); w->show(); return w; },
         Esc::Closes, Enter::Nothing},
        {"frmProperties",
         [](K& t) -> QWidget* {
             // Only a title and an address are filled in; the dialog shows whatever else
             // PageProperties holds by default.
             PageProperties p;
             p.title = QStringLiteral("A page");
             p.address = QStringLiteral("http://example.invalid/");
             auto* d = new frmProperties(p, t.frame);
             d->show();
             return d;
         },
         Esc::Closes, Enter::DefaultButton},
        {"frmAddFavorite",
         [](K& t) -> QWidget* {
             auto* d = new frmAddFavorite(t.frame, t.favorites.path(), QStringLiteral("http://example.invalid/a"),
                                          QStringLiteral("A page"));
             d->show();
             return d;
         },
         Esc::Closes, Enter::DefaultButton},
        {"frmOrganizeFavorites",
         [](K& t) -> QWidget* { auto* d = new frmOrganizeFavorites(t.frame, t.favorites.path()); d->show(); return d; },
         Esc::Closes, Enter::DefaultButton},
        {"frmAddSearchEngine",
         [](K& t) -> QWidget* { auto* d = new frmAddSearchEngine(&t.engines, t.frame); d->show(); return d; },
         Esc::Closes, Enter::DefaultButton},
        {"frmEngineListEditor", [](K&) -> QWidget* { auto* w = new frmEngineListEditor; w->show(); return w; },
         Esc::Closes, Enter::Nothing},
        {"frmProfile", [](K&) -> QWidget* { auto* w = new frmProfile; w->show(); return w; }, Esc::Nothing,
         Enter::Nothing},
        {"frmUpdate", [](K&) -> QWidget* { auto* w = new frmUpdate; w->show(); return w; }, Esc::Nothing,
         Enter::Nothing},
        {"frmSource",
         [](K&) -> QWidget* {
             auto* w = new frmSource;
             w->show();
             return w;
         },
         Esc::Nothing, Enter::Nothing},
        {"MessageBox",
         [](K& t) -> QWidget* {
             // The fixture's recorder would answer the box without showing it; the responder is
             // cleared so a real box shows, then put back for the rest of the test.
             const MessageBox::Responder recorder = MessageBox::responder();
             MessageBox::setResponder(nullptr);
             MessageBox::show(t.frame, QStringLiteral("Replace it?"), MessageBox::Buttons::YesNoCancel,
                              MessageBox::Icon::Question);
             MessageBox::setResponder(recorder);
             return nullptr;
         },
         Esc::Closes, Enter::DefaultButton},
        {"AuthenticationDialog",
         [](K& t) -> QWidget* {
             // Asked through its entry point like a page's request would be; withWindow's timer
             // checks the prompt and closes it, and this returns null.
             AuthenticationDialog::ask(t.frame, {QStringLiteral("example.invalid"), QStringLiteral("Staff"), false});
             return nullptr;
         },
         Esc::Closes, Enter::DefaultButton},
        {"CertificateErrorDialog",
         [](K& t) -> QWidget* {
             CertificateErrorDialog::ask(t.frame, {QStringLiteral("example.invalid"), QStringLiteral("Nobody"),
                                                   QStringLiteral("expired"), true});
             return nullptr;
         },
         Esc::Closes, Enter::DefaultButton},
        {"PermissionPrompt",
         [](K& t) -> QWidget* {
             PermissionPrompt::ask(t.frame, {QStringLiteral("example.invalid"), QStringLiteral("know where you are")});
             return nullptr;
         },
         Esc::Closes, Enter::DefaultButton},
        {"InputBox",
         [](K& t) -> QWidget* {
             InputBox::show(t.frame, QStringLiteral("Type your search term below:"), QStringLiteral("Add"));
             return nullptr;
         },
         Esc::Closes, Enter::DefaultButton},
        {"InputPrompt",
         [](K& t) -> QWidget* {
             InputPrompt::ask(t.frame, QStringLiteral("Password:"), QStringLiteral("Updater"), true);
             return nullptr;
         },
         Esc::Closes, Enter::DefaultButton},
        {"ScriptDialog",
         [](K& t) -> QWidget* {
             // The host is sized and shown first, so the sheet has a visible window to appear in
             // and withWindow has a new window to find.
             t.sheetHost.resize(500, 400);
             t.sheetHost.show();
             ScriptDialog::Request r;
             r.kind = ScriptDialog::Kind::Prompt;
             r.message = QStringLiteral("Your name?");
             r.origin = QUrl(QStringLiteral("http://example.invalid/"));
             r.offerSilence = true;
             // The answer callback ignores the result; only the keyboard behaviour of the sheet is
             // under test.
             ScriptDialog::ask(&t.sheetHost, r, [](const ScriptDialog::Answer&) {});
             return nullptr;
         },
         Esc::Closes, Enter::DefaultButton, [](QWidget* host) -> QWidget* { return host->findChild<ScriptDialogSheet*>(); }},
    };
    // The order here is the order every test goes through the windows.
    return list;
}

// Collects every fault across all windows and reports them together, so one failing window does
// not hide the others.
TEST_F(KeyboardTest, TabReachesEveryControlOfEveryWindow)
{
    QStringList faults;
    for (const Window& w : windows()) {
        withWindow(w, [&](QWidget* window) {
            // For a sheet, the controls counted are the sheet's while Tab walks the whole host
            // window.
            QWidget* dialog = partOf(w, window);
            ASSERT_TRUE(dialog) << w.name;
            // The first walk covers the tab page that shows when the window opens; the others
            // follow below.
            TabWalk walk = walkTabs(window);
            if (!walk.fault.isEmpty())
                faults << QStringLiteral("%1: %2").arg(QLatin1String(w.name), walk.fault);
            for (const QString& step : backwardSteps(walk.reached, window))
                faults << QStringLiteral("%1: Tab goes right to left from %2").arg(QLatin1String(w.name), step);
            // Controls on tab pages not showing are invisible and so not listed until their page
            // is turned.
            QList<QWidget*> controls = interactiveControls(dialog);
            // The other pages of a tab widget come up with Ctrl+Tab from inside it,
            // and their controls must then be reached too.
            for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
                // Page 0 was covered by the first walk, so turning starts from page 1.
                for (int page = 1; page < tabs->count(); ++page) {
                    // Ctrl+Tab turns pages only from inside the tab widget, so Tab moves the focus
                    // there first, giving up after 50 presses.
                    for (int i = 0; i < 50 && !tabs->isAncestorOf(QApplication::focusWidget()); ++i)
                        QTest::keyClick(keyTarget(window), Qt::Key_Tab);
                    const int was = tabs->currentIndex();
                    QTest::keyClick(keyTarget(window), Qt::Key_Tab, Qt::ControlModifier);
                    // An unchanged index means Ctrl+Tab did nothing; trying the remaining pages
                    // would repeat the same fault.
                    if (tabs->currentIndex() == was) {
                        faults << QStringLiteral("%1: Ctrl+Tab does not turn the page").arg(QLatin1String(w.name));
                        break;
                    }
                    // The new page's walk is added to what was reached, so controls on any page
                    // count once Tab reached them there.
                    walk.reached << walkTabs(window).reached;
                    controls << interactiveControls(tabs->currentWidget());
                }
            }
            // as_const keeps the range loop from detaching the list's shared data.
            for (QWidget* c : std::as_const(controls))
                if (!walk.reached.contains(c))
                    faults << QStringLiteral("%1: Tab never reaches %2").arg(QLatin1String(w.name), describe(c));
        });
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Only windows marked Esc::Closes are tried; for each, Esc must close it as a rejection and leave
// the program and favourites folders as they were.
TEST_F(KeyboardTest, EscLeavesWithoutApplying)
{
    QStringList faults;
    for (const Window& w : windows()) {
        if (w.esc != Esc::Closes)
            continue;
        withWindow(w, [&](QWidget* window) {
            QPointer<QWidget> dialog = partOf(w, window);
            ASSERT_TRUE(dialog) << w.name;
            // Something typed, that applying would keep.
            if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && !edit->isReadOnly())
                QTest::keyClicks(edit, QStringLiteral("x"));
            // Both folders are taken before Esc and compared after it, as one pair.
            const auto before = std::make_pair(snapshot(folder.path()), snapshot(favorites.path()));
            QTest::keyClick(keyTarget(window), Qt::Key_Escape);
            QCoreApplication::processEvents();
            // dialog is a QPointer: if Esc deleted the window it reads null, which counts as
            // closed.
            if (dialog && dialog->isVisible())
                faults << QStringLiteral("%1: Esc does not close it").arg(QLatin1String(w.name));
            else if (auto* box = qobject_cast<QMessageBox*>(dialog.data())) {
                // For a message box, Esc must stand for a rejecting or No button; any other role
                // means Esc gave a positive answer.
                const QMessageBox::ButtonRole role = box->buttonRole(box->clickedButton());
                if (role != QMessageBox::RejectRole && role != QMessageBox::NoRole)
                    faults << QStringLiteral("%1: Esc answers %2").arg(QLatin1String(w.name), box->clickedButton()->text());
            } else if (auto* d = qobject_cast<QDialog*>(dialog.data()); d && d->result() != QDialog::Rejected)
                faults << QStringLiteral("%1: Esc closes it as accepted").arg(QLatin1String(w.name));
            if (std::make_pair(snapshot(folder.path()), snapshot(favorites.path())) != before)
                faults << QStringLiteral("%1: Esc wrote a file").arg(QLatin1String(w.name));
        });
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Windows marked Enter::Nothing are skipped; the rest must show a default button that Enter
// presses once.
TEST_F(KeyboardTest, EnterPressesTheDefaultButton)
{
    QStringList faults;
    for (const Window& w : windows()) {
        if (w.enter == Enter::Nothing)
            continue;
        withWindow(w, [&](QWidget* window) {
            QPointer<QWidget> dialog = partOf(w, window);
            ASSERT_TRUE(dialog) << w.name;
            QPushButton* button = defaultButton(dialog);
            if (!button) {
                faults << QStringLiteral("%1: no default button").arg(QLatin1String(w.name));
                return;
            }
            // The spy counts clicks on the default button alone, so Enter pressing another button,
            // or none, is a fault.
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            // Enter goes to whichever control has the focus when the window shows, as a user's
            // first key press would.
            QTest::keyClick(keyTarget(window), Qt::Key_Return);
            QCoreApplication::processEvents();
            // Exactly one click: none means Enter did not reach the button, and two would mean it
            // was pressed twice.
            if (clicked.count() != 1)
                faults << QStringLiteral("%1: Enter in %2 does not press %3")
                              .arg(QLatin1String(w.name), describe(keyTarget(window)), describe(button));
        });
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Catches the shortcut an action would take, so that the command does not run.
class ShortcutCatcher : public QObject
{
public:
    // Installed on a QAction, this sees the shortcut event the action receives before the action
    // acts on it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events pass on untouched.
        if (event->type() != QEvent::Shortcut)
            return false;
        // Ambiguous shortcuts, bound to more than one action, are swallowed but not recorded, so
        // only a key that chooses one action alone counts as reaching it.
        if (!static_cast<QShortcutEvent*>(event)->isAmbiguous())
            caught << watched;
        // Returning true consumes the event, so the action never triggers and its command does not
        // run.
        return true;
    }
    QList<QObject*> caught;
};

// The submenus of menu, as they stand: each opens by a mnemonic of its own, and
// each command in it has a mnemonic of its own or a shortcut.
void submenuFaults(QMenu* menu, const QString& path, QStringList& faults)
{
    // Mnemonics of every entry, hidden ones and separators included, so duplicates count against
    // each other; an entry with no ampersand gives an empty sequence.
    QList<QKeySequence> letters;
    for (QAction* a : menu->actions())
        letters << QKeySequence::mnemonic(a->text());
    for (QAction* a : menu->actions()) {
        QMenu* sub = a->menu();
        if (!sub || !a->isVisible())
            continue;
        const QKeySequence letter = QKeySequence::mnemonic(a->text());
        // A mnemonic shared with another entry of the same menu does not open this submenu alone,
        // so it counts as none.
        if (letter.isEmpty() || letters.count(letter) > 1)
            faults << QStringLiteral("%1: submenu \"%2\" has no mnemonic of its own").arg(path, a->text());
        // The letters of the submenu's own entries, for telling duplicates among its commands.
        QList<QKeySequence> inner;
        for (QAction* b : sub->actions())
            inner << QKeySequence::mnemonic(b->text());
        for (QAction* b : sub->actions()) {
            // Separators and hidden entries need no key, and nested submenus are checked by the
            // recursion below.
            if (b->isSeparator() || !b->isVisible() || b->menu())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            // A command is reachable by a unique mnemonic or by any shortcut; lacking both is a
            // fault.
            if ((key.isEmpty() || inner.count(key) > 1) && b->shortcut().isEmpty())
                faults << QStringLiteral("%1: \"%2\" in \"%3\" has neither a mnemonic of its own nor a shortcut")
                              .arg(path, b->text(), a->text());
        }
        // Recurses with the path extended, so a fault names the chain of menus it sits in.
        submenuFaults(sub, path + QStringLiteral(" > ") + a->text(), faults);
    }
}

// Walks the menu bar of window with the keys: Alt and each menu's mnemonic opens
// it, and each enabled command comes by its mnemonic (one of its menu alone) or by
// its shortcut. The commands do not run: their signals are held back while the
// menu bar reports which one the keys chose.
QStringList menuFaults(const char* name, QMainWindow* window)
{
    QStringList faults;
    // Prefixes each fault with the window's name.
    const auto fault = [&](const QString& what) { faults << QStringLiteral("%1: %2").arg(QLatin1String(name), what); };
    QMenuBar* bar = window->menuBar();
    QList<QKeySequence> titles;
    // Mnemonics of all menu bar titles, so two menus sharing a letter are both reported.
    for (QAction* a : bar->actions())
        titles << QKeySequence::mnemonic(a->text());

    for (QAction* menuAction : bar->actions()) {
        QMenu* menu = menuAction->menu();
        if (!menu || !menuAction->isVisible())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(menuAction->text());
        // A menu without its own mnemonic cannot be opened by key, so its commands are not tried.
        if (key.isEmpty() || titles.count(key) > 1) {
            fault(QStringLiteral("menu \"%1\" has no mnemonic of its own").arg(menuAction->text()));
            continue;
        }
        // Sends the menu's mnemonic (for &File, Alt+F) to the focus and waits up to 2 s for that
        // menu to become the active popup.
        const auto openMenu = [&] {
            QTest::keyClick(keyTarget(window), key[0].key(),
                            key[0].keyboardModifiers());
            return QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000);
        };
        if (!openMenu()) {
            fault(QStringLiteral("%1 does not open menu \"%2\"").arg(key.toString(), menuAction->text()));
            continue;
        }
        // The first Esc closes the popup; the second leaves the menu bar's keyboard selection, so
        // the next mnemonic starts from the window.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(keyTarget(window), Qt::Key_Escape);
        // Submenus are checked statically, by their texts; only top-level commands are pressed
        // below.
        submenuFaults(menu, QLatin1String(name) + QStringLiteral(": ") + menuAction->text(), faults);

        QList<QKeySequence> letters;
        for (QAction* a : menu->actions())
            letters << QKeySequence::mnemonic(a->text());
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->menu())
                continue;
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            // A mnemonic counts only when no other entry of this menu has the same letter.
            const bool mnemonic = !letter.isEmpty() && letters.count(letter) == 1;
            if (!mnemonic && a->shortcut().isEmpty()) {
                fault(QStringLiteral("\"%1\" in \"%2\" has neither a mnemonic of its own nor a shortcut")
                          .arg(a->text(), menuAction->text()));
                continue;
            }
            // Blocking signals stops the command but not the check state a checkable action flips
            // when triggered; the state is put back at the end of the pass.
            const bool wasChecked = a->isChecked();
            // The blocker mutes the action's own signals, yet the menu bar still emits triggered,
            // which the spy below reads.
            const QSignalBlocker held(a);
            // A unique mnemonic is tried by reopening the menu and pressing the letter; otherwise
            // the shortcut is tried.
            if (mnemonic) {
                if (!openMenu()) {
                    fault(QStringLiteral("menu \"%1\" did not open again").arg(menuAction->text()));
                    continue;
                }
                // Checked after opening, since a menu may update its entries as it shows.
                if (!a->isEnabled()) { // as the menu found it when it opened
                    QTest::keyClick(menu, Qt::Key_Escape);
                    QTest::keyClick(keyTarget(window), Qt::Key_Escape);
                    continue;
                }
                QSignalSpy chosen(bar, &QMenuBar::triggered);
                QTest::keyClick(menu, letter[0].key());
                // The first argument of the first emission must be this action: its letter chose
                // it and nothing else.
                if (chosen.count() != 1 || chosen.first().first().value<QAction*>() != a)
                    fault(QStringLiteral("\"%1\" does not come by its mnemonic").arg(a->text()));
                // A letter that did not choose an entry leaves the menu open; it is closed before
                // the next command.
                if (QApplication::activePopupWidget() == menu)
                    QTest::keyClick(menu, Qt::Key_Escape);
            } else if (a->isEnabled()) {
                // The catcher lives only for this one key press and is removed right after.
                ShortcutCatcher catcher;
                a->installEventFilter(&catcher);
                QWidget* target = keyTarget(window);
                // Only the first key combination of the shortcut is pressed; a multi-chord
                // shortcut is not tried in full.
                const QKeyCombination combination = a->shortcut()[0];
                QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
                a->removeEventFilter(&catcher);
                if (!catcher.caught.contains(a))
                    fault(QStringLiteral("%1 does not reach \"%2\" from %3")
                              .arg(a->shortcut().toString(), a->text(), describe(target)));
            }
            // Restores the state a toggle may have flipped, so later checks see the window
            // unchanged.
            a->setChecked(wasChecked);
        }
        // Closes any popup still open, submenus included, before the next menu is tried.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // The offscreen platform leaves the last menu the active window.
    window->activateWindow();
    // Makes the window active again, so the next window's checks get the keyboard.
    QApplication::setActiveWindow(window);
    return faults;
}

// Only main windows with a menu widget are walked; dialogs have no menu bar to check.
TEST_F(KeyboardTest, EveryMenuCommandHasAKey)
{
    QStringList faults;
    for (const Window& w : windows()) {
        withWindow(w, [&](QWidget* window) {
            if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget())
                faults << menuFaults(w.name, main);
        });
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

} // namespace

namespace {

// Opens a page so a browser window exists, then checks that the find bar's controls come by Tab
// and that Esc in its text box closes it.
TEST_F(KeyboardTest, FindBarControlsComeByTabAndEscClosesIt)
{
    server.serveHtml("/a", "<title>A</title><p>some text</p>");
    frame->NewBrowserWindow(server.url("/a"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "A"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Opening the bar should put the focus in its text box, which the wait below expects.
    frame->ActiveBrowser()->OpenFindBar();
    FindBar* bar = frame->ActiveBrowser()->findBar();
    ASSERT_TRUE(waitFor([&] { return bar->isVisible() && bar->isAncestorOf(QApplication::focusWidget()); }));
    // The text box the focus landed in, where the walk begins and Esc is pressed later.
    QWidget* text = QApplication::focusWidget();

    // Only the bar's own part of the walk counts here: the rest is the frame's.
    QList<QWidget*> reached{text};
    // Tabs on while the focus stays inside the bar, up to 20 presses; the last entry recorded is
    // where the focus went on leaving.
    for (int i = 0; i < 20 && bar->isAncestorOf(QApplication::focusWidget()); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    for (QWidget* c : interactiveControls(bar))
        EXPECT_TRUE(reached.contains(c)) << describe(c).toStdString();
    // The last entry lies outside the bar and is dropped; the wrap from the bar's last control
    // back to the text box is then excused when the bar is one row.
    EXPECT_TRUE(backwardSteps(reached.mid(0, reached.size() - 1), frame).isEmpty());

    // The focus goes back to the text box, so Esc is tested from the bar's own field.
    text->setFocus(Qt::TabFocusReason);
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

// A loaded page is open first, so the frame's menus are checked with a browser window present.
TEST_F(KeyboardTest, EveryFrameMenuOpensByKeyAndEveryCommandHasAKey)
{
    server.serveHtml("/a", "<title>A</title><p>some text</p>");
    frame->NewBrowserWindow(server.url("/a"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "A"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // menuFaults runs every mnemonic and shortcut against the frame's own menu bar without running
    // the commands.
    const QStringList faults = menuFaults("frmMain", frame);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Both Alt+D and F6 must move the keyboard from the page to the address box and select its whole
// text.
TEST_F(KeyboardTest, AltDTakesTheKeyboardFromThePageToTheAddressBox)
{
    server.serveHtml("/a", "<title>A</title><p>some text</p>");
    frame->NewBrowserWindow(server.url("/a"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "A"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    for (const QKeySequence& key : {QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)}) {
        SCOPED_TRACE(key.toString().toStdString());
        // Each key starts with the focus in the page, so the key has to leave the page to work.
        frame->ActiveBrowser()->brwWebBrowser()->setFocus();
        // Falls back to the frame when nothing has the focus, so the sequence is still delivered.
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : frame, key);
        ASSERT_TRUE(waitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            // The address bar may pass the focus to a child editor, so a descendant of it also
            // counts.
            return focus && (focus == frame->AddressBar() || frame->AddressBar()->isAncestorOf(focus));
        }));
        EXPECT_FALSE(frame->AddressBar()->Text().isEmpty());
        // All of the address selected, so typing replaces it.
        EXPECT_EQ(frame->AddressBar()->SelText(), frame->AddressBar()->Text());
    }
}

// Ctrl+N in a page opens one new window on that page's address, whichever of
// the windows holds the keyboard.
TEST_F(KeyboardTest, CtrlNInAPageOpensOneWindowOnItsAddress)
{
    // Two windows on different pages, so Ctrl+N can be checked from each and the address told
    // apart.
    server.serveHtml("/a", "<title>A</title><p>some text</p>");
    server.serveHtml("/b", "<title>B</title><p>other text</p>");
    frame->NewBrowserWindow(server.url("/a"), WindowState::Normal);
    // NewBrowserWindow leaves the new window active, so ActiveBrowser is the window just opened.
    frmBrowser* a = frame->ActiveBrowser();
    ASSERT_TRUE(waitForTitle(a, "A"));
    frame->NewBrowserWindow(server.url("/b"), WindowState::Normal);
    frmBrowser* b = frame->ActiveBrowser();
    ASSERT_TRUE(waitForTitle(b, "B"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    for (frmBrowser* window : {a, b}) {
        const QString address = window->brwWebBrowser()->LocationURL();
        SCOPED_TRACE(address.toStdString());
        // Makes this window the active one and gives its page the keyboard before Ctrl+N is
        // pressed.
        frame->MdiArea()->setActiveSubWindow(window);
        window->brwWebBrowser()->setFocus();
        ASSERT_TRUE(waitFor([&] { return window->isAncestorOf(QApplication::focusWidget()); }));
        // The count before the key, so exactly one new window can be checked.
        const qsizetype before = frame->BrowserWindows().size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() > before; }));
        // The key was handled once: the frame's own Ctrl+N did not open another.
        EXPECT_EQ(frame->BrowserWindows().size(), before + 1);
        // The newest window must show the address of the window Ctrl+N was pressed in.
        EXPECT_EQ(frame->BrowserWindows().last()->brwWebBrowser()->LocationURL(), address);
    }
}

// Tab from a page into the frame's own controls (the address box, the tab strip)
// is not there yet: a browser window keeps the focus chain to itself. Run it with
// --gtest_also_run_disabled_tests.
TEST_F(KeyboardTest, DISABLED_TabLeavesTheBrowserWindowForTheFrame)
{
    // A maximized browser window with the find bar open gives the walk a starting focus inside the
    // frame.
    server.serveHtml("/a", "<title>A</title><p>some text</p>");
    frame->NewBrowserWindow(server.url("/a"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "A"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QStringList faults;

    frame->ActiveBrowser()->OpenFindBar();
    ASSERT_TRUE(waitFor([&] { return frame->ActiveBrowser()->findBar()->isAncestorOf(QApplication::focusWidget()); }));
    // Walks Tab round the whole frame, then checks every interactive control of the frame was
    // reached.
    const TabWalk walk = walkTabs(frame);
    if (!walk.fault.isEmpty())
        faults << QStringLiteral("frmMain: ") + walk.fault;
    for (QWidget* c : interactiveControls(frame))
        if (!walk.reached.contains(c))
            faults << QStringLiteral("frmMain: Tab never reaches %1").arg(describe(c));
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

} // namespace

// The keys of every other browser work wherever the keyboard is in the frame: in
// the page and in the address box alike.
TEST_F(KeyboardTest, EverydayKeysWorkFromThePageAndTheAddressBox)
{
    // A second page, so the window has a history entry to go back to.
    server.serveHtml("/b", "<title>B</title><p>second</p>");
    frmBrowser* window = openPage("/a", "A", WindowState::Maximized);
    ASSERT_TRUE(window);
    WebBrowser* page = window->brwWebBrowser();
    // Navigating from A to B makes Alt+Left go back to A and Alt+Right forward to B.
    page->Navigate(server.url("/b"));
    ASSERT_TRUE(waitForTitle(window, "B"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Reads the zoom level through ExecWB without a prompt; the steps below expect 2 after Ctrl+0
    // and a largest of 4.
    const auto level = [&] { return page->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER).toInt(); };

    // Each place gives the widget that then holds the keyboard: for the page its focus proxy when
    // it has one, for the address box whatever took the focus.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> places{
        {"page", [&]() -> QWidget* { page->setFocus(); return page->focusProxy() ? page->focusProxy() : page; }},
        {"address box", [&]() -> QWidget* { frame->AddressBar()->setFocus(); return QApplication::focusWidget(); }},
    };
    for (const auto& [name, focus] : places) {
        SCOPED_TRACE(name);
        // The place is focused again before every key, so each key starts from the place under
        // test.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QWidget* target = focus();
            ASSERT_TRUE(target);
            QTest::keyClick(target, key, modifiers);
        };
        press(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(waitForTitle(window, "A"));
        press(Qt::Key_Right, Qt::AltModifier);
        ASSERT_TRUE(waitForTitle(window, "B"));

        // Ctrl+0 resets to 2, Ctrl+Plus goes to 3, Ctrl+= to 4, another plus stays at 4,
        // Ctrl+Minus returns to 3 and Ctrl+0 to 2.
        press(Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(level(), 2);
        press(Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(level(), 3);
        press(Qt::Key_Equal, Qt::ControlModifier); // plus without Shift
        EXPECT_EQ(level(), 4);
        press(Qt::Key_Plus, Qt::ControlModifier); // the largest stays
        EXPECT_EQ(level(), 4);
        press(Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(level(), 3);
        press(Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(level(), 2);

        // Ctrl+Shift+F toggles full screen; pressed twice it must turn on and then off.
        press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(waitFor([&] { return frame->isFullScreen(); }));
        press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(waitFor([&] { return !frame->isFullScreen(); }));

        // Ctrl+J shows the downloads window, which is closed and the frame made active again so
        // the next place starts as this one did.
        press(Qt::Key_J, Qt::ControlModifier);
        DownloadsWindow* downloads = DownloadManager::instance()->window();
        ASSERT_TRUE(waitFor([&] { return downloads->isVisible(); }));
        downloads->close();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    // Ctrl+F4 closes the active window, asking nothing more than File > Close.
    page->setFocus();
    // With the focus in the page, Ctrl+F4 must close the only browser window that openPage made.
    QTest::keyClick(page->focusProxy() ? page->focusProxy() : page, Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));
}
