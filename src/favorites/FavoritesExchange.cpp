#include "favorites/FavoritesExchange.h"

#include "controls/CommonDialog.h"
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "favorites/BookmarkFile.h"
#include "platform/ShellFolders.h"

#include <QFileInfo>

namespace {

// The settings both commands leave on the shared dialog.
void setUp(CommonDialog& dialog, const char* key, const char* title)
{
    dialog.setDialogTitle(GetLangText(QStringLiteral("frmMain"), QString::fromLatin1(key), QString::fromLatin1(title)));
    dialog.setDefaultExt(QStringLiteral(".html"));
    dialog.setFilter(QStringLiteral("HTM File (*.htm)|*.htm|") + QStringLiteral("HTML File (*.html)|*.html"));
    dialog.setInitDir(ProgramFolder());
}

QString text(const char* key, const char* fallback)
{
    return GetLangText(QStringLiteral("frmMain"), QString::fromLatin1(key), QString::fromUtf8(fallback));
}

} // namespace

bool ExportFavorites(CommonDialog& dialog, QWidget* owner)
{
    setUp(dialog, "mnuFavoritesExport", "Export Favorites");
    if (dialog.ShowSave(owner, 2) != 1)
        return false;
    const QString file = dialog.FileName();
    if (file.isEmpty())
        return false;
    if (!BookmarkFile::Export(FavoritesFolder(), file)) {
        MessageBox::showError(owner, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        return false;
    }
    return true;
}

bool ImportFavorites(CommonDialog& dialog, QWidget* owner)
{
    setUp(dialog, "mnuFavoritesImport", "Import Favorites");
    if (dialog.ShowOpen(owner, 2) != 1)
        return false;
    const QString file = dialog.FileName();
    if (file.isEmpty())
        return false;
    const QString folder = FavoritesFolder();
    if (folder.isEmpty()) {
        MessageBox::showError(owner, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        return false;
    }
    const BookmarkFile::ImportResult r = BookmarkFile::Import(file, folder);
    if (!r.readable) {
        if (QFileInfo::exists(file))
            MessageBox::showError(owner, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        else
            MessageBox::showError(owner, ErrorNumbers::FileNotFound, QStringLiteral("File not found"));
        return false;
    }
    if (r.failed > 0) {
        MessageBox::show(owner,
                         text("sImportFailed", "%1 favorites could not be imported.").arg(r.failed),
                         MessageBox::Buttons::OK, MessageBox::Icon::Exclamation);
    } else if (r.links == 0 && r.folders == 0 && r.existing == 0) {
        MessageBox::show(owner, text("sImportNothing", "No favorites were found in this file."),
                         MessageBox::Buttons::OK, MessageBox::Icon::Information);
    }
    return true;
}
