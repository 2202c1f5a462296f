/*
 * Add Favorite dialog: it shows the name to save under, the address, and a tree of the Favorites
 * folders to save it in. OK writes a new shortcut through InternetShortcut::CreateNew. When a file
 * of that name is already there, it asks before replacing it; when a folder has the name, it
 * refuses. On success m_written holds the path and the dialog is accepted. On any other write
 * failure m_failed is set, an error is shown and the dialog is rejected.
 */
#include "favorites/frmAddFavorite.h"

#include "core/ErrorText.h"
#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "dialogs/MessageBox.h"
#include "favorites/FavoritesTree.h"
#include "favorites/InternetShortcut.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Used for the language texts and the dialog's object name, and passed to the folder tree for its
// own caption and messages.
const QString kSection = QStringLiteral("frmAddFavorite");
}

QString frmAddFavorite::text(const char* key, const char* fallback) const
{
    return GetLangText(kSection, QString::fromLatin1(key), QString::fromUtf8(fallback));
}

frmAddFavorite::frmAddFavorite(QWidget* parent, const QString& favoritesFolder, const QString& address,
                               const QString& caption)
    : QDialog(parent)
    , m_address(address)
{
    setObjectName(kSection);
    setWindowTitle(text("Caption", "Add Favorite"));

    m_lblName = new QLabel(text("lblName", "&Name:"));
    m_lblName->setObjectName(QStringLiteral("lblName"));
    m_txtName = new QLineEdit;
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_lblName->setBuddy(m_txtName);
    // simplified() folds runs of blanks and line breaks into single spaces, so "  Home\n Page "
    // becomes "Home Page"; a caption that is only blanks leaves the address as the name.
    const QString name = caption.simplified();
    m_txtName->setText(name.isEmpty() ? address : name);
    m_txtName->selectAll();

    m_lblAddress = new QLabel(text("lblAddress", "Address:"));
    m_lblAddress->setObjectName(QStringLiteral("lblAddress"));
    m_lblURL = new QLabel;
    m_lblURL->setObjectName(QStringLiteral("lblURL"));
    m_lblURL->setTextFormat(Qt::PlainText);
    m_lblURL->setText(address);
    m_lblURL->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Lets the grid shrink the label below the width of its text, so a long address does not force
    // the dialog wider.
    m_lblURL->setMinimumWidth(1);

    m_lblFolder = new QLabel(text("lblFolder", "Create &in:"));
    m_lblFolder->setObjectName(QStringLiteral("lblFolder"));
    m_tvFolders = new FavoritesTree(FavoritesTree::Mode::Folders, kSection);
    m_tvFolders->setObjectName(QStringLiteral("tvFolders"));
    m_lblFolder->setBuddy(m_tvFolders);
    m_tvFolders->Fill(favoritesFolder);

    m_cmdNewFolder = new QPushButton(text("cmdNewFolder", "New &Folder"));
    m_cmdNewFolder->setObjectName(QStringLiteral("cmdNewFolder"));
    m_cmdOK = new QPushButton(text("cmdOK", "OK"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(text("cmdCancel", "Cancel"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lblName, 0, 0);
    grid->addWidget(m_txtName, 0, 1);
    grid->addWidget(m_lblAddress, 1, 0);
    grid->addWidget(m_lblURL, 1, 1);
    grid->addWidget(m_lblFolder, 2, 0, Qt::AlignTop);
    grid->addWidget(m_tvFolders, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdNewFolder);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    resize(Twips::toPixels(6000, 5000, this));

    // OK stays disabled while the name is empty or only blanks; the call below sets its state for
    // the name the dialog starts with.
    auto updateOK = [this] { m_cmdOK->setEnabled(!m_txtName->text().trimmed().isEmpty()); };
    connect(m_txtName, &QLineEdit::textChanged, this, updateOK);
    updateOK();
    connect(m_cmdNewFolder, &QPushButton::clicked, this, [this] { m_tvFolders->NewFolder(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAddFavorite::save()
{
    const QString typed = m_txtName->text().trimmed();
    // save() checks the name again, since it runs whenever OK's clicked signal comes.
    if (typed.isEmpty())
        return;
    const QString folder = m_tvFolders->CurrentFolder();
    const QString safe = InternetShortcut::SafeFileName(typed);
    // The typed name is kept as the title only when it had to be changed: "A/B" is saved as
    // "A_B.url" with title "A/B", while "News" is saved as "News.url" with no title.
    const QString title = safe == typed ? QString() : typed;
    const QString path = folder + QLatin1Char('/') + safe + InternetShortcut::kExtension;

    bool written = InternetShortcut::CreateNew(path, m_address, title);
    // CreateNew refuses a path that is taken; the exists check tells a taken name apart from other
    // write failures.
    if (!written && QFileInfo::exists(path)) {
        // A folder with the shortcut's name cannot be replaced by it, so the user is only told.
        if (QFileInfo(path).isDir()) {
            MessageBox::show(this, text("sExists", "There is already a favorite named \"%1\" in this folder.").arg(typed),
                             MessageBox::Buttons::OK, MessageBox::Icon::Exclamation);
            return;
        }
        const MessageBox::Result answer = MessageBox::show(
            this,
            text("sReplace", "There is already a favorite named \"%1\" in this folder. Do you want to replace it?")
                .arg(typed),
            MessageBox::Buttons::YesNo, MessageBox::Icon::Question, windowTitle());
        if (answer != MessageBox::Yes)
            return; // back to the dialog for another name or folder
        // Replace writes the new content atomically over the existing shortcut.
        written = InternetShortcut::Replace(path, m_address, title);
    }
    if (!written) {
        m_failed = true;
        MessageBox::showError(this, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        reject();
        return;
    }
    // The caller reads the written path after the dialog has been accepted.
    m_written = path;
    accept();
}
