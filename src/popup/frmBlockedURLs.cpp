/*
 * Edits the blocked popup patterns in the list box and writes them only when the user saves. The
 * constructor fills the box from PopupURLs() and starts all three buttons disabled; typing enables
 * Block, selecting a non-empty entry enables Remove, and each Block or Remove enables Save List. A
 * save writes the box's entries, reloads the in-memory list from the file and disables Save List
 * until the next edit.
 */
#include "popup/frmBlockedURLs.h"

#include "popup/PopupPattern.h"
#include "popup/modPopup.h"
#include "core/AppPaths.h"
#include "core/Twips.h"
#include "core/ErrorText.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// The window was laid out in twips.
QRect twips(int left, int top, int width, int height)
{
    return Twips::toPixels(left, top, width, height, nullptr);
}

// Section of the language file that holds the button captions and message texts, keyed by the
// button's object name or the message's key, with the built-in text as fallback.
const QString kSection = QStringLiteral("frmBlockedURLs");

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setEnabled(false);
    // Enter in the text box must not fire Remove or Save List behind the user's back.
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmBlockedURLs::frmBlockedURLs(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmBlockedURLs"));
    setWindowTitle(QStringLiteral("Smart Popup Blocker URLs"));
    setFixedSize(twips(0, 0, 6735, 4575).size());

    lstBlockedURLs = new QListWidget(this);
    lstBlockedURLs->setObjectName(QStringLiteral("lstBlockedURLs"));
    lstBlockedURLs->setGeometry(twips(120, 120, 6495, 3960));
    lstBlockedURLs->setSelectionMode(QAbstractItemView::SingleSelection);

    txtBlockURL = new QLineEdit(this);
    txtBlockURL->setObjectName(QStringLiteral("txtBlockURL"));
    txtBlockURL->setGeometry(twips(120, 4200, 3375, 285));

    cmdBlock = makeButton(this, "cmdBlock", QStringLiteral("&Block"), twips(3600, 4200, 975, 255));
    cmdRemove = makeButton(this, "cmdRemove", QStringLiteral("&Remove"), twips(4560, 4200, 1095, 255));
    cmdSaveList = makeButton(this, "cmdSaveList", QStringLiteral("&Save List"), twips(5640, 4200, 975, 255));

    // A missing file loads as one empty entry; skipping empties keeps that blank row out of the
    // box.
    for (const QString& p : PopupURLs()) {
        if (!p.isEmpty())
            lstBlockedURLs->addItem(p);
    }
    // Must run after makeButton has set each object name, since that name is the lookup key and
    // the current caption is the fallback.
    for (QPushButton* b : {cmdBlock, cmdRemove, cmdSaveList})
        b->setText(GetLangText(kSection, b->objectName(), b->text()));

    connect(txtBlockURL, &QLineEdit::textChanged, this, &frmBlockedURLs::txtBlockURL_Change);
    connect(lstBlockedURLs, &QListWidget::itemSelectionChanged, this, &frmBlockedURLs::lstBlockedURLs_Click);
    connect(cmdBlock, &QPushButton::clicked, this, &frmBlockedURLs::cmdBlock_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmBlockedURLs::cmdRemove_Click);
    connect(cmdSaveList, &QPushButton::clicked, this, &frmBlockedURLs::cmdSaveList_Click);
}

void frmBlockedURLs::txtBlockURL_Change()
{
    cmdBlock->setEnabled(!txtBlockURL->text().isEmpty());
}

void frmBlockedURLs::lstBlockedURLs_Click()
{
    const QList<QListWidgetItem*> selected = lstBlockedURLs->selectedItems();
    // An empty entry cannot be removed, so Remove stays disabled for it.
    cmdRemove->setEnabled(!selected.isEmpty() && !selected.first()->text().isEmpty());
}

void frmBlockedURLs::cmdBlock_Click()
{
    const QString typed = txtBlockURL->text();
    if (typed.isEmpty())
        return;
    // The typed text is taken as an address: when a pattern already in the list
    // covers it, the new entry would block nothing more.
    for (int i = 0; i < lstBlockedURLs->count(); ++i) {
        if (PopupPattern::match(typed, lstBlockedURLs->item(i)->text()) != PopupPattern::Result::NoMatch) {
            MessageBox::show(this,
                             GetLangText(kSection, QStringLiteral("sPatternMatch"),
                                         QStringLiteral("There is already a pattern match for this url in the list!")),
                             MessageBox::Buttons::OK, MessageBox::Icon::Information);
            return;
        }
    }
    lstBlockedURLs->addItem(typed);
    // Selecting the new row raises itemSelectionChanged, which enables Remove for it; clearing the
    // text raises textChanged, which disables Block.
    lstBlockedURLs->setCurrentRow(lstBlockedURLs->count() - 1);
    txtBlockURL->clear();
    cmdSaveList->setEnabled(true);
}

void frmBlockedURLs::cmdRemove_Click()
{
    const QList<QListWidgetItem*> selected = lstBlockedURLs->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting the item also takes it out of the list widget.
    delete selected.first();
    // Leave nothing selected, so a second click cannot remove a neighbour unseen.
    lstBlockedURLs->clearSelection();
    lstBlockedURLs->setCurrentRow(-1);
    cmdRemove->setEnabled(false);
    cmdSaveList->setEnabled(true);
}

void frmBlockedURLs::cmdSaveList_Click()
{
    QStringList patterns;
    for (int i = 0; i < lstBlockedURLs->count(); ++i)
        patterns << lstBlockedURLs->item(i)->text();

    QString reason;
    if (!SavePopupURLs(patterns, &reason)) {
        // The old file is still whole; keep the edits and Save List so the user can retry.
        MessageBox::showError(this, ErrorNumbers::PathFileAccess,
                              QStringLiteral("Path/File access error (%1: %2)")
                                  .arg(QDir::toNativeSeparators(PopupURLsPath()), reason));
        return;
    }
    // The popup test uses the in-memory list, so it picks up the saved patterns only after this
    // reload; the box keeps the entries it already shows.
    LoadPopupURLs();
    cmdSaveList->setEnabled(false);
    lstBlockedURLs->clearSelection();
    lstBlockedURLs->setCurrentRow(-1);
}
