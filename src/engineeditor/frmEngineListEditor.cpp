/*
 * Runs the editor window: a two-column tree of engines (name, address) and a list of recent terms,
 * filled from the engine file by loadFile and written back only by SaveChanges, which reads them
 * in on-screen order through Engines and RecentSearches. Menus, buttons and keys lead to private
 * handlers that change the two lists in place. The window filters events of both lists and their
 * viewports to add "." removal, Ctrl+Up/Down, the context menu and dragging of terms. A drag is
 * shared state: m_leftPress and m_dragFrom are set on the press and used up by recentReleased on
 * the release.
 */
#include "engineeditor/frmEngineListEditor.h"

#include "core/ErrorText.h"
#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "dialogs/MessageBox.h"
#include "dialogs/TextRoom.h"
#include "engineeditor/InputBox.h"
#include "engineeditor/frmAddSearchEngine.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The section of the language file where every text of this window is looked up through text().
const QString kSection = QStringLiteral("frmEngineListEditor");

// The menus and buttons with their designed captions; the language file may
// replace each under its object name.
QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    // The object name is the key applyTexts looks the caption up under, so each action needs its
    // own name.
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Focus that goes to a menu, the menu bar, a message box or another window for a
// moment is not the user leaving the list: the selection is what the command acts on.
bool leftForGood(const QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        return false;
    default:
        // Tab, a click on another control and every other reason make eventFilter clear the
        // selection.
        return true;
    }
}

} // namespace

frmEngineListEditor::frmEngineListEditor(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmEngineListEditor"));
    setWindowTitle(QStringLiteral("Engine List Editor"));
    // Only title, system menu, minimise and close are asked for, so there is no maximise button;
    // the size is fixed further down.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Shorthand so each geometry below is written as the designed left, top, width and height in
    // twips, handed with this window to Twips::toPixels.
    auto twips = [this](int left, int top, int width, int height) {
        return Twips::toPixels(left, top, width, height, this);
    };

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSaveChanges = addItem(mnuFile, "mnuFileSaveChanges", QStringLiteral("&Save Changes"));
    mnuFile->addSeparator();
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));

    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditAddSearchEngine = addItem(mnuEdit, "mnuEditAddSearchEngine", QStringLiteral("&Add Search Engine"));
    mnuEditRemoveSelectedEngine =
        addItem(mnuEdit, "mnuEditRemoveSelectedEngine", QStringLiteral("&Remove Selected Engine"));
    mnuEdit->addSeparator();
    mnuEditAddSearchTerm = addItem(mnuEdit, "mnuEditAddSearchTerm", QStringLiteral("Add Search &Term"));
    mnuEditRemoveSelectedSearchTerm =
        addItem(mnuEdit, "mnuEditRemoveSelectedSearchTerm", QStringLiteral("Remove Selected &Search Term"));

    // Never on the menu bar: shown as a pop-up over the engine list.
    mnuContext = new QMenu(QStringLiteral("&Context"), this);
    mnuContext->setObjectName(QStringLiteral("mnuContext"));
    mnuContextCopyName = addItem(mnuContext, "mnuContextCopyName", QStringLiteral("Copy &Name"));
    mnuContextCopyURL = addItem(mnuContext, "mnuContextCopyURL", QStringLiteral("Copy &URL"));

    auto* central = new QWidget(this);
    // No layout manager is used: the children are placed by hand, so the central area keeps one
    // fixed size.
    central->setFixedSize(Twips::toPixels(7575, 5370, this));
    setCentralWidget(central);

    fraSearchEngines = new QGroupBox(QStringLiteral("Search Engines:"), central);
    fraSearchEngines->setObjectName(QStringLiteral("fraSearchEngines"));
    fraSearchEngines->setGeometry(twips(120, 60, 7335, 2655));
    lvSearchEngines = new QTreeWidget(fraSearchEngines);
    lvSearchEngines->setObjectName(QStringLiteral("lvSearchEngines"));
    // Relative to the group box, which is the tree's parent.
    lvSearchEngines->setGeometry(twips(120, 300, 7095, 2235));
    lvSearchEngines->setColumnCount(2);
    lvSearchEngines->setHeaderLabels({QStringLiteral("Engine Name"), QStringLiteral("Search URL")});
    lvSearchEngines->setRootIsDecorated(false);
    lvSearchEngines->setUniformRowHeights(true);
    // Single selection: removal and copying act on selectedItems().first(), which is then the only
    // selected row.
    lvSearchEngines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the name column gets a width; the address column takes the rest.
    lvSearchEngines->setColumnWidth(0, Twips::toPixelsX(1800, this));
    lvSearchEngines->installEventFilter(this);
    // Both are watched: keys, focus and context-menu events reach the view, mouse presses and
    // releases reach its viewport, and eventFilter tells them apart by watched.
    lvSearchEngines->viewport()->installEventFilter(this);

    fraRecentSearches = new QGroupBox(QStringLiteral("Recent Searches:"), central);
    fraRecentSearches->setObjectName(QStringLiteral("fraRecentSearches"));
    fraRecentSearches->setGeometry(twips(120, 2775, 7335, 1935));
    lstRecentSearches = new QListWidget(fraRecentSearches);
    lstRecentSearches->setObjectName(QStringLiteral("lstRecentSearches"));
    lstRecentSearches->setGeometry(twips(120, 300, 7095, 1515));
    lstRecentSearches->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecentSearches->installEventFilter(this);
    // Same split as for the engine tree: the viewport's presses and releases drive the dragging of
    // terms.
    lstRecentSearches->viewport()->installEventFilter(this);
    lstRecentSearches->setToolTip(QStringLiteral("Drag a term, or press Ctrl+Up or Ctrl+Down, to move it"));

    cmdSaveChanges = new QPushButton(QStringLiteral("&Save Changes"), central);
    cmdSaveChanges->setObjectName(QStringLiteral("cmdSaveChanges"));
    cmdSaveChanges->setGeometry(twips(4680, 4860, 1335, 375));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), central);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(6120, 4860, 1335, 375));

    // Before the size is fixed and the window centred, so both work from the window with its final
    // captions.
    applyTexts();
    setFixedSize(sizeHint());
    // With no screen known the window stays where it was placed.
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // Menu item and button share SaveChanges; its result is not used by either signal.
    connect(mnuFileSaveChanges, &QAction::triggered, this, &frmEngineListEditor::SaveChanges);
    connect(cmdSaveChanges, &QPushButton::clicked, this, &frmEngineListEditor::SaveChanges);
    // Exit and Cancel close without saving and without asking.
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // The Remove and Add Term states are worked out anew each time the Edit menu opens, from the
    // control that has the focus.
    connect(mnuEdit, &QMenu::aboutToShow, this, &frmEngineListEditor::updateEditMenu);
    connect(mnuEditAddSearchEngine, &QAction::triggered, this, &frmEngineListEditor::addSearchEngine);
    connect(mnuEditRemoveSelectedEngine, &QAction::triggered, this, &frmEngineListEditor::removeSelectedEngine);
    connect(mnuEditAddSearchTerm, &QAction::triggered, this, &frmEngineListEditor::addSearchTerm);
    connect(mnuEditRemoveSelectedSearchTerm, &QAction::triggered, this,
            &frmEngineListEditor::removeSelectedSearchTerm);
    // Column 0 is the name, column 1 the address, as loadFile fills them.
    connect(mnuContextCopyName, &QAction::triggered, this, [this] { copySelected(0); });
    connect(mnuContextCopyURL, &QAction::triggered, this, [this] { copySelected(1); });
    // The view has selected the pressed term by the time it reports the press.
    connect(lstRecentSearches, &QListWidget::itemPressed, this, [this] {
        // A right press leaves m_dragFrom at -1 (set by the viewport filter), so only a left press
        // on a selected term can start a drag.
        if (m_leftPress && !lstRecentSearches->selectedItems().isEmpty())
            m_dragFrom = lstRecentSearches->currentRow();
    });

    // Last, once both lists exist and their filters are installed.
    loadFile();
}

frmEngineListEditor::~frmEngineListEditor() = default;

QString frmEngineListEditor::text(const QString& key, const QString& designed) const
{
    // Looks key up in this window's section, passing the designed caption along with it.
    return GetLangText(kSection, key, designed);
}

void frmEngineListEditor::applyTexts()
{
    // Each item passes its current, designed text as the fallback for its own key.
    setWindowTitle(text(QStringLiteral("Caption"), windowTitle()));
    for (QMenu* m : {mnuFile, mnuEdit, mnuContext})
        m->setTitle(text(m->objectName(), m->title()));
    for (QAction* a : {mnuFileSaveChanges, mnuFileExit, mnuEditAddSearchEngine, mnuEditRemoveSelectedEngine,
                       mnuEditAddSearchTerm, mnuEditRemoveSelectedSearchTerm, mnuContextCopyName, mnuContextCopyURL})
        a->setText(text(a->objectName(), a->text()));
    for (QGroupBox* g : {fraSearchEngines, fraRecentSearches})
        g->setTitle(text(g->objectName(), g->title()));
    for (QPushButton* b : {cmdSaveChanges, cmdCancel})
        b->setText(text(b->objectName(), b->text()));
    // Called once the button captions are final, since it works from their texts.
    FitCaptionsKeepingRight({cmdSaveChanges, cmdCancel});
    lstRecentSearches->setToolTip(text(QStringLiteral("lstRecentSearchesTip"), lstRecentSearches->toolTip()));
    // The header item has no object name, so its columns are looked up under fixed keys.
    QTreeWidgetItem* header = lvSearchEngines->headerItem();
    header->setText(0, text(QStringLiteral("colEngineName"), header->text(0)));
    header->setText(1, text(QStringLiteral("colSearchURL"), header->text(1)));
}

void frmEngineListEditor::loadFile()
{
    // Kept so that Save writes to the path that was read, and for EngineFile.
    m_file = SearchEngineFile::path();
    lvSearchEngines->clear();
    // One top-level row per engine, name in column 0 and address in column 1: the columns Engines
    // and copySelected read.
    for (const SearchEngine& engine : SearchEngineFile::completeEngines(m_file))
        new QTreeWidgetItem(lvSearchEngines, QStringList{engine.name, engine.url});
    lstRecentSearches->clear();
    // Terms keep the file's order, which is the order RecentSearches writes back.
    lstRecentSearches->addItems(SearchEngineFile::recentSearches(m_file));
}

QList<SearchEngine> frmEngineListEditor::Engines() const
{
    QList<SearchEngine> engines;
    // Top-level rows in view order; an engine added by the dialog comes last.
    for (int i = 0; i < lvSearchEngines->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvSearchEngines->topLevelItem(i);
        engines.append(SearchEngine{row->text(0), row->text(1)});
    }
    return engines;
}

QStringList frmEngineListEditor::RecentSearches() const
{
    QStringList terms;
    for (int i = 0; i < lstRecentSearches->count(); ++i)
        terms << lstRecentSearches->item(i)->text();
    return terms;
}

bool frmEngineListEditor::SaveChanges()
{
    // The lists are read at this moment, so whatever is on screen is what gets saved.
    if (!SearchEngineFile::save(m_file, Engines(), RecentSearches())) {
        // The message shows the path between blank lines so the user sees which file failed.
        MessageBox::show(this,
                         ErrorText(ErrorNumbers::PathFileAccess,
                                   text(QStringLiteral("strPathFileAccess"), QStringLiteral("Path/File access error")))
                             + QStringLiteral("\r\n\r\n") + m_file + QStringLiteral("\r\n\r\n")
                             + text(QStringLiteral("strNotSaved"),
                                    QStringLiteral("The changes were not saved; the file was left as it was.")),
                         MessageBox::Buttons::OK, MessageBox::Icon::Critical);
        return false;
    }
    MessageBox::show(this,
                     text(QStringLiteral("strSaveComplete"), QStringLiteral("Save complete!"))
                         + QStringLiteral("\r\n\r\n")
                         // The file's readers on this platform: the browser and the
                         // search bar it hosts, both of which read it as they start.
                         + text(QStringLiteral("strNextTime"),
                                QStringLiteral("Changes will take effect the next time Corvane is opened!")),
                     MessageBox::Buttons::OK, MessageBox::Icon::Information);
    return true;
}

void frmEngineListEditor::updateEditMenu()
{
    // The menu bar holds the focus only while the user walks the menus with the
    // keys; the control the user was in is then none of the lists either.
    QWidget* focused = focusWidget();
    if (!focused || focused == menuBar())
        return;
    // When neither list has the focus (a button, say), both Remove items keep the state they were
    // last given.
    if (focused == lvSearchEngines) {
        // Enabled even with no engine selected; removeSelectedEngine then does nothing.
        mnuEditRemoveSelectedEngine->setEnabled(true);
        mnuEditRemoveSelectedSearchTerm->setEnabled(false);
    } else if (focused == lstRecentSearches) {
        mnuEditRemoveSelectedEngine->setEnabled(false);
        mnuEditRemoveSelectedSearchTerm->setEnabled(!lstRecentSearches->selectedItems().isEmpty());
    }
    // The same bound addSearchTerm checks: a list already holding RecentCount terms cannot take
    // another.
    mnuEditAddSearchTerm->setEnabled(lstRecentSearches->count() < SearchEngineFile::RecentCount);
}

void frmEngineListEditor::addSearchEngine()
{
    // The dialog is given the tree and adds its row there itself; its result needs no handling
    // here.
    frmAddSearchEngine dialog(lvSearchEngines, this);
    dialog.exec();
}

void frmEngineListEditor::removeSelectedEngine()
{
    const QList<QTreeWidgetItem*> selected = lvSearchEngines->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting the item takes it out of the tree; with single selection it is the only selected
    // row.
    delete selected.first();
    // Nothing selected afterwards, so a second "." cannot take a neighbour unseen.
    lvSearchEngines->clearSelection();
}

void frmEngineListEditor::addSearchTerm()
{
    // Count greater than RecentCount - 1 means count has reached RecentCount, so the next term
    // would pass the limit.
    if (lstRecentSearches->count() > SearchEngineFile::RecentCount - 1) {
        MessageBox::show(this,
                         text(QStringLiteral("strTermLimit"),
                              QStringLiteral("Error: Only the last ten (10) Search terms are used!")),
                         MessageBox::Buttons::OK, MessageBox::Icon::Information);
        return;
    }
    // The input box runs its own event loop; if the window is destroyed meanwhile, alive turns
    // null and the list is not touched.
    QPointer<frmEngineListEditor> alive(this);
    const QString term =
        InputBox::show(this, text(QStringLiteral("strTermPrompt"), QStringLiteral("Type your search term below:")),
                       text(QStringLiteral("strTermTitle"), QStringLiteral("Add New Search Term")));
    if (!alive || term.isEmpty())
        return;
    // Only an exact, case-sensitive duplicate is dropped silently: "Home" and "home" can both be
    // listed.
    if (!lstRecentSearches->findItems(term, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        return;
    // A new term goes to the end of the list.
    lstRecentSearches->addItem(term);
}

void frmEngineListEditor::removeSelectedSearchTerm()
{
    const QList<QListWidgetItem*> selected = lstRecentSearches->selectedItems();
    if (selected.isEmpty())
        return;
    delete selected.first();
    lstRecentSearches->clearSelection();
}

void frmEngineListEditor::copySelected(int column)
{
    const QList<QTreeWidgetItem*> selected = lvSearchEngines->selectedItems();
    if (selected.isEmpty())
        return;
    const QString value = selected.first()->text(column);
    // An empty cell leaves the clipboard as it was.
    if (!value.isEmpty())
        QApplication::clipboard()->setText(value);
}

void frmEngineListEditor::recentReleased()
{
    const int from = m_dragFrom;
    // Cleared first, so every release ends the drag, including those that return early.
    m_dragFrom = -1;
    // The press's row must still exist and a term must still be selected, or there is nothing to
    // move.
    if (from < 0 || from >= lstRecentSearches->count() || lstRecentSearches->selectedItems().isEmpty())
        return;
    const int to = lstRecentSearches->currentRow();
    if (to == from || to < 0)
        return;
    // The term goes where it was dropped: onto the third term, it becomes the third.
    QListWidgetItem* moved = lstRecentSearches->takeItem(from);
    // Trace: terms A B C D, press on B (from 1), release on D (to 3); take B gives A C D, insert
    // at 3 gives A C D B.
    lstRecentSearches->insertItem(to, moved);
    // The moved term stays selected and current, so another drag or Ctrl+Up/Down carries on from
    // it.
    lstRecentSearches->setCurrentItem(moved);
}

void frmEngineListEditor::moveSelectedTerm(int step)
{
    const QList<QListWidgetItem*> selected = lstRecentSearches->selectedItems();
    if (selected.isEmpty())
        return;
    const int from = lstRecentSearches->row(selected.first());
    const int to = from + step;
    // At either end the move is ignored: Ctrl+Up on the first term leaves the list as it is.
    if (to < 0 || to >= lstRecentSearches->count())
        return;
    QListWidgetItem* moved = lstRecentSearches->takeItem(from);
    lstRecentSearches->insertItem(to, moved);
    lstRecentSearches->setCurrentItem(moved);
}

void frmEngineListEditor::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Cancel button: the window closes without saving and without asking.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Every other key goes on to the window's normal handling.
    QMainWindow::keyPressEvent(event);
}

bool frmEngineListEditor::eventFilter(QObject* watched, QEvent* event)
{
    const bool engines = watched == lvSearchEngines;
    const bool recent = watched == lstRecentSearches;
    if (recent && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl alone: Ctrl+Shift+Up falls through to the view; the handled keys are consumed
        // so the view does not also move its current row.
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveSelectedTerm(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    // The context-menu key shows the copy commands under the selected engine, where
    // the right mouse button would.
    if (engines && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QList<QTreeWidgetItem*> selected = lvSearchEngines->selectedItems();
        const QRect row = selected.isEmpty() ? QRect() : lvSearchEngines->visualItemRect(selected.first());
        // With no selected row, or one whose rectangle is not valid, the menu opens at the
        // viewport's top-left corner.
        const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
        mnuContext->popup(lvSearchEngines->viewport()->mapToGlobal(at));
        return true;
    }
    if ((engines || recent) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QLatin1String(".")) {
        if (engines)
            removeSelectedEngine();
        else
            removeSelectedSearchTerm();
        return true;
    }
    // Not consumed: the focus change still passes on to the base filter.
    if ((engines || recent) && event->type() == QEvent::FocusOut && leftForGood(static_cast<QFocusEvent*>(event))) {
        if (engines)
            lvSearchEngines->clearSelection();
        else
            lstRecentSearches->clearSelection();
    }
    if (watched == lvSearchEngines->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // After the view has taken the press, so that the row under the mouse is
            // the selected one the menu's commands act on.
            const QPoint at = mouse->globalPosition().toPoint();
            // Posted with no delay, so the popup opens only after the press has been handled.
            QTimer::singleShot(0, this, [this, at] { mnuContext->popup(at); });
        }
    }
    if (watched == lstRecentSearches->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_dragFrom = -1; // until the view reports which term the press selected
        // Recorded so the itemPressed handler, which runs after the view has handled the press,
        // knows whether a drag may begin.
        m_leftPress = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    }
    if (watched == lstRecentSearches->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        recentReleased();
    // Events not consumed above reach the lists as usual.
    return QMainWindow::eventFilter(watched, event);
}
