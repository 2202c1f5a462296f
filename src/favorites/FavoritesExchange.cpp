/*
 * Runs the Favorites menu's export and import commands on a CommonDialog the caller owns. setUp
 * gives the dialog its title, default extension, filters and start folder, and the chosen file
 * then goes to BookmarkFile::Export or BookmarkFile::Import. Import runs under a ProgressBox whose
 * step answers are handed back to the importer, and its result counts decide which message, if
 * any, follows. Both return false when no file was chosen or the file could not be written or
 * read.
 */
#include "favorites/FavoritesExchange.h"

#include "controls/CommonDialog.h"
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ProgressBox.h"
#include "favorites/BookmarkFile.h"
#include "platform/ShellFolders.h"

#include <QFileInfo>

namespace {

// A menu caption as a window title: without the "&" that marks the access key,
// and "&&" (a "&" shown in the menu) as the one "&" it stands for.
QString withoutAccessKey(const QString& caption)
{
    // "&Save && Quit" becomes "Save & Quit": the first "&" is skipped, the pair adds one "&" and
    // steps past its second half, and a lone "&" at the end is dropped.
    QString title;
    title.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                title += caption.at(++i);
            continue;
        }
        title += caption.at(i);
    }
    return title;
}

// The title of both commands' windows: the menu item's caption.
QString titleOf(const char* key, const char* caption)
{
    // The caption comes from the menu item's own entry in section frmMain, so the title follows
    // its translation.
    return withoutAccessKey(GetLangText(QStringLiteral("frmMain"), QString::fromLatin1(key), QString::fromLatin1(caption)));
}

// The settings both commands leave on the shared dialog.
void setUp(CommonDialog& dialog, const char* key, const char* caption)
{
    dialog.setDialogTitle(titleOf(key, caption));
    dialog.setDefaultExt(QStringLiteral(".html"));
    dialog.setFilter(QStringLiteral("HTM File (*.htm)|*.htm|") + QStringLiteral("HTML File (*.html)|*.html"));
    dialog.setInitDir(ProgramFolder());
}

QString text(const char* key, const char* fallback)
{
    // Unlike in titleOf, the fallback is read as UTF-8.
    return GetLangText(QStringLiteral("frmMain"), QString::fromLatin1(key), QString::fromUtf8(fallback));
}

} // namespace

bool ExportFavorites(CommonDialog& dialog, QWidget* owner)
{
    setUp(dialog, "mnuFavoritesExport", "&Export Favorites");
    // Any answer but 1 counts as no choice, and nothing is reported.
    if (dialog.ShowSave(owner, 2) != 1)
        return false;
    const QString file = dialog.FileName();
    if (file.isEmpty())
        return false;
    // Any failure of Export gets the single path/file access message.
    if (!BookmarkFile::Export(FavoritesFolder(), file)) {
        MessageBox::showError(owner, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        return false;
    }
    return true;
}

bool ImportFavorites(CommonDialog& dialog, QWidget* owner)
{
    setUp(dialog, "mnuFavoritesImport", "&Import Favorites");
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
    // A large file takes a while: the frame keeps painting, and Cancel stops the
    // import where it is (what was imported so far stays).
    ProgressBox progress(owner, titleOf("mnuFavoritesImport", "&Import Favorites"),
                         text("sImportProgress", "Importing favorites..."), text("sImportCancel", "Cancel"));
    // Each step's answer from the progress box is returned to the importer.
    const BookmarkFile::ImportResult r = BookmarkFile::Import(
        file, folder, [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
    // A cancelled import counts as done and is not reported.
    if (r.cancelled)
        return true;
    if (!r.readable) {
        // Whether the file still exists tells an access failure apart from a missing file.
        if (QFileInfo::exists(file))
            MessageBox::showError(owner, ErrorNumbers::PathFileAccess, QStringLiteral("Path/File access error"));
        else
            MessageBox::showError(owner, ErrorNumbers::FileNotFound, QStringLiteral("File not found"));
        return false;
    }
    // A count of failures is reported on its own. The nothing-found note appears only when links,
    // folders and existing are all zero.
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
