/*
 * The editor window keeps each address in a list row, with two per-row data roles: the whole
 * address, and the address as last loaded or saved. LoadProfile fills the rows through
 * ProfileFile. SaveAs writes them through ProfileFile::write and then refreshes the remembered
 * values. IsChanged compares the two roles and also checks m_changed, which records removals and
 * additions. After every click, add, edit or clear, urlTextChanged recomputes which buttons are
 * enabled. Wherever code moves the current row itself, the list's signals are blocked, so
 * rowClicked runs only when the code calls it.
 */
#include "profiles/editor/frmProfile.h"

#include "controls/CommonDialog.h"
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "dialogs/MessageBox.h"
#include "platform/Sound.h"
#include "profiles/ProfileFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include <limits>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The row's address as it was loaded or last saved; rows the user added have none.
constexpr int kRememberedRole = Qt::UserRole;
// A row's whole address; the shown text is only its start, so that a list of
// addresses of megabytes still draws at once.
constexpr int kAddressRole = Qt::UserRole + 1;
// Longer addresses show only their first 2048 characters plus "...". A 5000-character address
// therefore shows 2051 characters, while kAddressRole keeps all 5000.
constexpr int kShownAddress = 2048;

QString rowAddress(const QTreeWidgetItem* row)
{
    // This falls back to the shown text when the row has no whole address; every row made here
    // goes through setRowAddress, so the role is set.
    const QVariant whole = row->data(0, kAddressRole);
    return whole.isValid() ? whole.toString() : row->text(0);
}

void setRowAddress(QTreeWidgetItem* row, const QString& address)
{
    row->setData(0, kAddressRole, address);
    row->setText(0, address.size() > kShownAddress ? address.left(kShownAddress) + QStringLiteral("...") : address);
}

QTreeWidgetItem* newRow(QTreeWidget* list, const QString& address)
{
    auto* row = new QTreeWidgetItem(list);
    setRowAddress(row, address);
    return row;
}

const QString kFilter = QStringLiteral("URL Profiles (*.cvp)|*.cvp");
const QString kDialogTitle = QStringLiteral("Open A URL Profile");

// Inner size of the window in pixels (8145 by 4200 twips at 96 dots per inch).
constexpr int kInnerWidth = 543;
constexpr int kInnerHeight = 280;
// The column leaves 100 twips of the list free, so no horizontal scroll bar shows.
constexpr int kColumnMargin = 7;

} // namespace

frmProfile::frmProfile(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmProfile"));
    setWindowTitle(QStringLiteral("Profile List Editor"));
    // A fixed single border: the window can be minimised and closed, not resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuProfiles = mnuFile->addAction(QStringLiteral("&Profiles"));
    mnuProfiles->setObjectName(QStringLiteral("mnuProfiles"));
    mnuProfiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuSaveAs = mnuFile->addAction(QStringLiteral("&Save As..."));
    mnuSaveAs->setObjectName(QStringLiteral("mnuSaveAs"));
    mnuSaveAs->setShortcut(QKeySequence(Qt::Key_F12));
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));

    auto* central = new QWidget(this);
    central->setFixedSize(kInnerWidth, kInnerHeight);
    setCentralWidget(central);

    lvURLs = new QTreeWidget(central);
    lvURLs->setObjectName(QStringLiteral("lvURLs"));
    // The list takes the full width and the top 224 pixels; the label, box and buttons sit in the
    // band from 230 to 275 below it.
    lvURLs->setGeometry(0, 0, kInnerWidth, 224);
    lvURLs->setColumnCount(1);
    lvURLs->setHeaderLabels({QStringLiteral("Location URL")});
    lvURLs->setRootIsDecorated(false);
    lvURLs->setUniformRowHeights(true);
    lvURLs->setSelectionMode(QAbstractItemView::SingleSelection);
    lvURLs->header()->setStretchLastSection(false);
    // The column width is 543 - 7 = 536 pixels.
    lvURLs->setColumnWidth(0, lvURLs->width() - kColumnMargin);

    lblLocationURL = new QLabel(QStringLiteral("Location URL:"), central);
    lblLocationURL->setObjectName(QStringLiteral("lblLocationURL"));
    lblLocationURL->setGeometry(8, 230, 120, 18);

    txtURL = new QLineEdit(central);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->setGeometry(8, 250, 300, 24);
    // No limit of the box's own (32,767 by default): Edit must never cut an address.
    txtURL->setMaxLength(std::numeric_limits<int>::max());

    cmdEdit = new QPushButton(QStringLiteral("&Edit"), central);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setGeometry(318, 249, 70, 26);
    cmdAdd = new QPushButton(QStringLiteral("&Add"), central);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setGeometry(393, 249, 70, 26);
    cmdRemove = new QPushButton(QStringLiteral("&Remove"), central);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdRemove->setGeometry(468, 249, 70, 26);
    // All three buttons start off, because the box is empty and no row is selected; rowClicked and
    // urlTextChanged turn them on.
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    cmdRemove->setEnabled(false);

    // This is the menu bar plus the fixed central widget, so the window cannot be resized.
    setFixedSize(sizeHint());

    connect(lvURLs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { rowClicked(item); });
    // Moving through the list with the keys counts as clicking the row reached.
    connect(lvURLs, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !lvURLs->signalsBlocked())
            rowClicked(item);
    });
    connect(txtURL, &QLineEdit::textChanged, this, &frmProfile::urlTextChanged);
    connect(cmdAdd, &QPushButton::clicked, this, &frmProfile::addClicked);
    connect(cmdEdit, &QPushButton::clicked, this, &frmProfile::editClicked);
    connect(cmdRemove, &QPushButton::clicked, this, &frmProfile::removeClicked);
    connect(mnuProfiles, &QAction::triggered, this, &frmProfile::OpenProfiles);
    connect(mnuSaveAs, &QAction::triggered, this, &frmProfile::SaveAs);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
}

frmProfile::~frmProfile() = default;

QString frmProfile::CommandLine(const QStringList& arguments)
{
    // Arguments are joined with single spaces and no quotes are added. A path split as "My" and
    // "List.cvp" comes back as "My List.cvp".
    return arguments.join(QLatin1Char(' '));
}

void frmProfile::LoadCommandLine(const QString& commandLine)
{
    // Taken as it stands: a path in quotes names no file and loads nothing.
    if (!commandLine.isEmpty())
        LoadProfile(commandLine, true);
}

CommonDialog& frmProfile::Dialog()
{
    // The dialog is created on first use; closeEvent drops it, so a later use creates a fresh one.
    if (!m_dialog)
        m_dialog = std::make_unique<CommonDialog>();
    return *m_dialog;
}

bool frmProfile::LoadProfile(const QString& path, bool quiet)
{
    // Every caller loads quietly: a file without addresses says nothing either way.
    Q_UNUSED(quiet);
    // An empty path returns false without touching the list.
    if (path.isEmpty())
        return false;
    const ProfileFile profile(path);
    if (!profile.countConverts()) {
        MessageBox::showError(this, profile.errorNumber(), profile.errorDescription());
        return false;
    }
    // A count of 0 leaves the list as it was. A non-zero count with no addresses found still
    // empties the list and returns true; Count=3 with no URL keys does exactly that.
    if (profile.count() == 0)
        return false;
    clearList();
    for (const QString& address : profile.addresses()) {
        // Pending events run before each row is added, so a long profile keeps the window drawing
        // while it loads.
        QCoreApplication::processEvents();
        QTreeWidgetItem* row = newRow(lvURLs, address);
        // The remembered value equals the loaded address, so IsChanged is false until the row is
        // edited.
        row->setData(0, kRememberedRole, address);
    }
    m_changed = false;
    return true;
}

void frmProfile::setUpProfileDialog()
{
    CommonDialog& dialog = Dialog();
    dialog.setFilter(kFilter);
    dialog.setInitDir(ProfilesFolder());
    dialog.setDialogTitle(kDialogTitle);
}

bool frmProfile::SaveAs()
{
    setUpProfileDialog();
    QCoreApplication::processEvents();
    const int result = Dialog().ShowSave(this, 1);
    QCoreApplication::processEvents();
    const QString path = Dialog().FileName();
    // An empty file name counts as cancelled just as much as a result other than 1.
    if (path.isEmpty() || result != 1)
        return false;
    // Skip leaves out empty rows but keeps the numbering and the full count. The list "a", "", "c"
    // writes URL1=a, URL3=c and Count=3, which reads back as a and c.
    if (!ProfileFile::write(path, Addresses(), ProfileFile::EmptyAddresses::Skip)) {
        // The list keeps its changes: nothing of it reached the disk.
        MessageBox::showError(this, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        return false;
    }
    // An empty row was not written, so its remembered value stays either unset or non-empty.
    // IsChanged therefore goes on reporting it.
    for (int i = 0; i < lvURLs->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvURLs->topLevelItem(i);
        if (!rowAddress(row).isEmpty())
            row->setData(0, kRememberedRole, rowAddress(row));
    }
    // The remembered values now match the list, so clearing this flag also forgets the rows
    // removed before the save.
    m_changed = false;
    return true;
}

frmProfile::SaveQuestion frmProfile::askToSave()
{
    const MessageBox::Result answer =
        MessageBox::show(this, QStringLiteral("This profile has changed.\r\nDo you wish to save the changes?"),
                         MessageBox::Buttons::YesNoCancel, MessageBox::Icon::Question);
    switch (answer) {
    // Only Yes and No are mapped; any other answer, such as closing the box, counts as Cancel.
    case MessageBox::Yes: return SaveQuestion::Save;
    case MessageBox::No: return SaveQuestion::DontSave;
    default: return SaveQuestion::Cancel;
    }
}

void frmProfile::OpenProfiles()
{
    if (IsChanged()) {
        switch (askToSave()) {
        case SaveQuestion::Cancel: return;
        case SaveQuestion::Save:
            // The user asked to keep the changes: when they did not reach a file
            // (dialog cancelled, write failed) the list stays rather than being lost.
            if (!SaveAs())
                return;
            break;
        case SaveQuestion::DontSave: break;
        }
    }
    // The list is emptied before the dialog opens. Cancelling the dialog, or picking a profile
    // without addresses, leaves it empty.
    clearList();
    setUpProfileDialog();
    if (Dialog().ShowOpen(this, 1) == 1)
        LoadProfile(Dialog().FileName(), true);
}

void frmProfile::closeEvent(QCloseEvent* event)
{
    if (IsChanged()) {
        switch (askToSave()) {
        case SaveQuestion::Cancel:
            event->ignore();
            return;
        case SaveQuestion::Save:
            // As when opening: unsaved changes keep the window open.
            if (!SaveAs()) {
                event->ignore();
                return;
            }
            break;
        case SaveQuestion::DontSave: break;
        }
    }
    // The list and the dialog are released only once the close is accepted; an ignored close keeps
    // both.
    clearList();
    m_dialog.reset();
    event->accept();
}

bool frmProfile::IsChanged() const
{
    // A removed row leaves nothing to compare, so m_changed records removals. An added row has no
    // remembered value, and an edited row differs from its remembered value.
    if (m_changed)
        return true;
    for (int i = 0; i < lvURLs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvURLs->topLevelItem(i);
        const QVariant remembered = row->data(0, kRememberedRole);
        if (!remembered.isValid() || remembered.toString() != rowAddress(row))
            return true;
    }
    return false;
}

QStringList frmProfile::Addresses() const
{
    QStringList list;
    for (int i = 0; i < lvURLs->topLevelItemCount(); ++i)
        list << rowAddress(lvURLs->topLevelItem(i));
    return list;
}

QTreeWidgetItem* frmProfile::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvURLs->selectedItems();
    // The list allows single selection only, so this returns at most one row.
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmProfile::clearList()
{
    // Clearing with signals blocked keeps currentItemChanged from reaching rowClicked while rows
    // are deleted. The previous blocking state is restored rather than set to false.
    const bool blocked = lvURLs->blockSignals(true);
    lvURLs->clear();
    lvURLs->blockSignals(blocked);
    cmdRemove->setEnabled(false);
    // The box keeps its text; with no row selected, this turns Edit off.
    urlTextChanged();
}

void frmProfile::rowClicked(QTreeWidgetItem* item)
{
    txtURL->setText(rowAddress(item));
    // Remove is enabled only once a row has been picked.
    cmdRemove->setEnabled(true);
    urlTextChanged();
}

void frmProfile::urlTextChanged()
{
    const QString text = txtURL->text();
    if (text.isEmpty()) {
        cmdEdit->setEnabled(false);
        cmdAdd->setEnabled(false);
        return;
    }
    cmdAdd->setEnabled(true);
    const QTreeWidgetItem* row = selectedRow();
    // Edit is enabled only when the box differs from the selected row. With the row "a.com", the
    // box "a.com" leaves Edit off, and typing "b.com" turns it on.
    cmdEdit->setEnabled(row && rowAddress(row) != text);
}

void frmProfile::addClicked()
{
    // New rows go at the end of the list, and duplicates are allowed.
    QTreeWidgetItem* row = newRow(lvURLs, txtURL->text());
    txtURL->clear();
    // The row becomes current with signals blocked, so rowClicked runs exactly once, below.
    // rowClicked puts the added address back into the box the line above just cleared, and leaves
    // Edit off because the two match.
    const bool blocked = lvURLs->blockSignals(true);
    lvURLs->setCurrentItem(row);
    lvURLs->blockSignals(blocked);
    rowClicked(row);
    m_changed = true;
}

void frmProfile::editClicked()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        Sound::beep();
        return;
    }
    // m_changed is not set here; the edited row now differs from its remembered value, which is
    // what makes IsChanged true.
    setRowAddress(row, txtURL->text());
    // The box now equals the row, so there is nothing left to edit.
    cmdEdit->setEnabled(false);
}

void frmProfile::removeClicked()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const bool blocked = lvURLs->blockSignals(true);
    delete row;
    // No row is selected afterwards, matching the disabled Remove button.
    lvURLs->clearSelection();
    lvURLs->setCurrentItem(nullptr);
    lvURLs->blockSignals(blocked);
    // Clearing the box fires textChanged, and urlTextChanged then turns Edit and Add off.
    txtURL->clear();
    m_changed = true;
    cmdRemove->setEnabled(false);
}
