#include "pagecommands/PageCommands.h"
#include "core/modSpecialFunctions.h"

#include "engine/StagedSave.h"
#include "engine/WebBrowser.h"
#include "dialogs/frmProperties.h"
#include "core/ErrorText.h"
#include "dialogs/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cstdio>
#include <memory>

namespace {

// The folder the last page was saved in, offered again by the next Save As.
QString& lastSaveFolder()
{
    static QString folder;
    return folder;
}

// Printing is one job at a time: the engine refuses a second print of a view while
// one runs, and the printer is shared.
bool g_printing = false;

constexpr int kPrinterError = 482;


// A file name a page title can give: no path separators or characters that file
// systems or shells choke on, not empty.
QString fileNameFromTitle(const QString& title)
{
    QString name;
    for (const QChar c : title.simplified()) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('|') || c.category() == QChar::Other_Control)
            name += QLatin1Char('_');
        else
            name += c;
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(100).trimmed();
    return name.isEmpty() ? QStringLiteral("page") : name;
}

// Moves from over to (a file or a folder), replacing what is there. rename(2)
// replaces a file in one step, so the old file stays whole until the new one is
// complete; a folder in the way goes first.
bool moveReplacing(const QString& from, const QString& to)
{
    const QFileInfo target(to);
    if (target.isDir() && !target.isSymLink() && QFileInfo(from).isDir()) {
        if (!QDir(to).removeRecursively())
            return false;
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QWidget* ownerOf(WebBrowser* browser)
{
    return browser ? browser->window() : nullptr;
}

} // namespace

int PageCommands::runDialog(QDialog* dialog)
{
    if (const DialogHook& hook = DialogAnswers::get())
        return hook(dialog);
    return dialog->exec();
}

QString PageCommands::completeFilter()
{
    return GetLangText(QStringLiteral("PageCommands"), QStringLiteral("WebPageCompleteHtmHtml"), QStringLiteral("Web Page, complete (*.htm *.html)"));
}

QString PageCommands::htmlOnlyFilter()
{
    return GetLangText(QStringLiteral("PageCommands"), QStringLiteral("WebPageHTMLOnlyHtmHtml"), QStringLiteral("Web Page, HTML only (*.htm *.html)"));
}

bool PageCommands::isStagedSave(const QString& path)
{
    return StagedSave::isStaged(path);
}

QPrinter* PageCommands::printer()
{
    // Made on first use and kept until the program ends, with the application object.
    static QPrinter* p = [] {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [printer] { delete printer; });
        return printer;
    }();
    return p;
}

bool PageCommands::Exec(WebBrowser* browser, int cmd, bool certificateVerified)
{
    switch (cmd) {
    case OLECMDID_SAVEAS: return SaveAs(browser);
    case OLECMDID_PRINT: return Print(browser);
    case OLECMDID_PRINTPREVIEW: return PrintPreview(browser);
    case OLECMDID_PAGESETUP: return PageSetup(ownerOf(browser));
    case OLECMDID_PROPERTIES: return Properties(browser, certificateVerified);
    default: return false;
    }
}

bool PageCommands::SaveAs(WebBrowser* browser)
{
    if (!browser || !browser->HasDocument())
        return false;
    QPointer<WebBrowser> guard(browser);
    QWidget* owner = ownerOf(browser);

    QString folder = lastSaveFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();

    QFileDialog dialog(owner, GetLangText(QStringLiteral("PageCommands"), QStringLiteral("SaveWebPage"), QStringLiteral("Save Web Page")));
    dialog.setObjectName(QStringLiteral("dlgSaveAs"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // We ask about replacing a file ourselves, through the message box facade.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({completeFilter(), htmlOnlyFilter()});
    dialog.selectNameFilter(completeFilter());
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.setDirectory(folder);
    dialog.selectFile(fileNameFromTitle(browser->title()) + QStringLiteral(".html"));
    if (runDialog(&dialog) != QDialog::Accepted || !guard)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    const QFileInfo target(chosen.first());
    const auto format = dialog.selectedNameFilter() == htmlOnlyFilter()
        ? QWebEngineDownloadRequest::SingleHtmlSaveFormat
        : QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
    lastSaveFolder() = target.absolutePath();

    if (target.isDir()) {
        MessageBox::showError(owner, ErrorNumbers::PathFileAccess,
                              GetLangText(QStringLiteral("PageCommands"), QStringLiteral("IsAFolder"), QStringLiteral("%1 is a folder."))
                                  .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        return false;
    }
    if (target.exists()) {
        const auto answer = MessageBox::show(
            owner,
            GetLangText(QStringLiteral("PageCommands"), QStringLiteral("AlreadyExistsDoYouWantTo"), QStringLiteral("%1 already exists.\r\nDo you want to replace it?"))
                .arg(target.fileName()),
            MessageBox::Buttons::YesNo, MessageBox::Icon::Exclamation,
            GetLangText(QStringLiteral("PageCommands"), QStringLiteral("SaveWebPage"), QStringLiteral("Save Web Page")));
        if (answer != MessageBox::Yes)
            return false;
    }

    // The engine writes the page (and, for a complete page, a folder of its parts
    // named after the file) into a private folder beside the target; only a save
    // that finished is moved under the chosen name. A failed or cut-off save leaves
    // whatever had that name before untouched.
    QTemporaryDir staging(target.absolutePath() + QLatin1Char('/') + StagedSave::folderPrefix() + QStringLiteral("XXXXXX"));
    if (!staging.isValid()) {
        MessageBox::showError(owner, ErrorNumbers::PathFileAccess,
                              GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PathFileAccessError"), QStringLiteral("Path/File access error")));
        return false;
    }
    // Names are joined by hand: QDir takes one starting with ':' for a resource
    // path and would drop the folder.
    const QString stagedFile = staging.path() + QLatin1Char('/') + target.fileName();

    QWebEnginePage* page = browser->page();
    QWebEngineProfile* profile = page->profile();
    QEventLoop loop;
    QPointer<QWebEngineDownloadRequest> request;
    QString failure;
    bool finished = false;
    const auto end = [&](const QString& why) {
        if (finished)
            return;
        finished = true;
        failure = why;
        loop.quit();
    };
    const QString wantedPath = QDir::cleanPath(stagedFile);
    QObject context;
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, &context,
                     [&](QWebEngineDownloadRequest* r) {
        if (request || !r->isSavePageDownload()
            || QDir::cleanPath(r->downloadDirectory() + QLatin1Char('/') + r->downloadFileName()) != wantedPath)
            return;
        request = r;
        const auto check = [&] {
            if (!request)
                return;
            switch (request->state()) {
            case QWebEngineDownloadRequest::DownloadCompleted: end(QString()); break;
            case QWebEngineDownloadRequest::DownloadCancelled:
                end(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("TheSaveWasCancelled"), QStringLiteral("The save was cancelled.")));
                break;
            case QWebEngineDownloadRequest::DownloadInterrupted: end(request->interruptReasonString()); break;
            default: break;
            }
        };
        QObject::connect(r, &QWebEngineDownloadRequest::stateChanged, &context, check);
        QObject::connect(r, &QObject::destroyed, &context, [&] {
            end(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("TheSaveWasStopped"), QStringLiteral("The save was stopped.")));
        });
        check();
    });
    QObject::connect(browser, &QObject::destroyed, &context, [&] {
        end(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("TheWindowWasClosed"), QStringLiteral("The window was closed.")));
    });
    // Should the engine never take the job up (a page it cannot serialise), the
    // wait must still end.
    QTimer::singleShot(60000, &context, [&] {
        if (!request)
            end(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("ThePageCouldNotBeSaved"), QStringLiteral("The page could not be saved.")));
    });
    page->save(stagedFile, format);
    loop.exec();

    if (failure.isEmpty() && !QFileInfo(stagedFile).isFile())
        failure = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("ThePageCouldNotBeSaved"), QStringLiteral("The page could not be saved."));
    if (failure.isEmpty()) {
        // The page file goes last: once it has its name, its parts are in place.
        const QStringList parts = QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& part : parts) {
            if (part == target.fileName())
                continue;
            if (!moveReplacing(staging.path() + QLatin1Char('/') + part, target.absolutePath() + QLatin1Char('/') + part)) {
                failure = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PathFileAccessError"), QStringLiteral("Path/File access error"));
                break;
            }
        }
        if (failure.isEmpty() && !moveReplacing(stagedFile, target.absoluteFilePath()))
            failure = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PathFileAccessError"), QStringLiteral("Path/File access error"));
    }
    if (!failure.isEmpty()) {
        MessageBox::showError(guard ? owner : nullptr, ErrorNumbers::PathFileAccess, failure);
        return false;
    }
    return true;
}

bool PageCommands::printPage(WebBrowser* browser, QPrinter* printer)
{
    if (!browser || !printer || g_printing)
        return false;
    g_printing = true;
    QEventLoop loop;
    bool ok = false;
    QObject context;
    QObject::connect(browser, &QWebEngineView::printFinished, &context, [&](bool success) {
        ok = success;
        loop.quit();
    });
    QObject::connect(browser, &QObject::destroyed, &context, [&] { loop.quit(); });
    browser->print(printer);
    loop.exec();
    g_printing = false;
    return ok;
}

bool PageCommands::Print(WebBrowser* browser)
{
    if (!browser || g_printing)
        return false;
    QPointer<WebBrowser> guard(browser);
    QPrintDialog dialog(printer(), ownerOf(browser));
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (runDialog(&dialog) != QDialog::Accepted || !guard)
        return false;
    if (!printPage(browser, printer())) {
        if (guard)
            MessageBox::showError(ownerOf(browser), kPrinterError,
                                  GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PrinterError"), QStringLiteral("Printer error")));
        return false;
    }
    return true;
}

bool PageCommands::PrintPreview(WebBrowser* browser)
{
    if (!browser || g_printing)
        return false;
    QPointer<WebBrowser> guard(browser);
    QPrintPreviewDialog dialog(printer(), ownerOf(browser));
    dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog.setWindowTitle(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PrintPreview"), QStringLiteral("Print Preview")));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [guard](QPrinter* target) {
        // The preview asks again for every change of its settings; with the page
        // gone there is nothing to draw.
        if (guard)
            printPage(guard, target);
    });
    return runDialog(&dialog) == QDialog::Accepted;
}

bool PageCommands::PageSetup(QWidget* parent)
{
    QPageSetupDialog dialog(printer(), parent);
    dialog.setObjectName(QStringLiteral("dlgPageSetup"));
    return runDialog(&dialog) == QDialog::Accepted;
}

PageProperties PageCommands::collectProperties(WebBrowser* browser, bool certificateVerified)
{
    PageProperties p;
    if (!browser)
        return p;
    p.title = browser->title();
    p.address = browser->LocationURL();
    p.certificateVerified = certificateVerified;

    // document.lastModified falls back to the current time when the server sent no
    // date; a date at or after the start of this load is that fallback, not a date.
    static const QString script = QStringLiteral(
        "(function(){var d=document,s=d.documentElement?d.documentElement.outerHTML:'';"
        "var m=Date.parse(d.lastModified);"
        "var start=(performance&&performance.timeOrigin)?performance.timeOrigin:Date.now();"
        "return {type:d.contentType||'',charset:d.characterSet||'',source:s,"
        "modified:(isNaN(m)||m>=Math.floor(start/1000)*1000-1000)?0:m};})()");
    auto result = std::make_shared<QVariantMap>();
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<QEventLoop> loopGuard(&loop);
    QPointer<WebBrowser> guard(browser);
    QObject context;
    QObject::connect(browser, &QObject::destroyed, &context, [&] { loop.quit(); });
    browser->page()->runJavaScript(script, [result, done, loopGuard](const QVariant& v) {
        *result = v.toMap();
        *done = true;
        if (loopGuard)
            loopGuard->quit();
    });
    if (!*done)
        loop.exec();

    p.contentType = result->value(QStringLiteral("type")).toString();
    p.characterSet = result->value(QStringLiteral("charset")).toString();
    if (result->contains(QStringLiteral("source")))
        p.size = result->value(QStringLiteral("source")).toString().toUtf8().size();
    const qint64 modified = qint64(result->value(QStringLiteral("modified")).toDouble());
    if (modified > 0)
        p.modified = QDateTime::fromMSecsSinceEpoch(modified);

    const QUrl url(p.address);
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        if (file.isFile()) {
            p.created = file.birthTime();
            p.modified = file.lastModified();
        }
    }
    return p;
}

bool PageCommands::Properties(WebBrowser* browser, bool certificateVerified)
{
    if (!browser)
        return false;
    const PageProperties properties = collectProperties(browser, certificateVerified);
    frmProperties dialog(properties, ownerOf(browser));
    runDialog(&dialog);
    return true;
}
