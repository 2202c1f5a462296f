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
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <algorithm>
#include <cstdio>
#include <limits>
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

// How long any wait for the page or the engine lasts without an answer (see
// answerTimeLimit).
int g_answerTimeLimit = 120000;

QString timedOutText()
{
    return GetLangText(QStringLiteral("PageCommands"), QStringLiteral("ThePageDidNotAnswer"), QStringLiteral("The page did not answer within %1 seconds.")).arg(g_answerTimeLimit / 1000);
}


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

bool PageCommands::Exec(WebBrowser* browser, OLECMDID cmd, bool certificateVerified)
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

QString PageCommands::saveFolder()
{
    return lastSaveFolder();
}

void PageCommands::setSaveFolder(const QString& folder)
{
    lastSaveFolder() = folder;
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
        // The question let the events run: the window may have gone meanwhile.
        if (answer != MessageBox::Yes || !guard)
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
    QTimer noAnswer;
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
        // A save that moves on is no page that stopped answering.
        QObject::connect(r, &QWebEngineDownloadRequest::receivedBytesChanged, &context, [&] { noAnswer.start(); });
        QObject::connect(r, &QObject::destroyed, &context, [&] {
            end(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("TheSaveWasStopped"), QStringLiteral("The save was stopped.")));
        });
        check();
    });
    QObject::connect(browser, &QObject::destroyed, &context, [&] {
        end(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("TheWindowWasClosed"), QStringLiteral("The window was closed.")));
    });
    // Should the engine never take the job up (a page it cannot serialise), or
    // the page never hand over its parts (a script that does not let go of it),
    // the wait must still end. The job then goes, and with it the private folder.
    noAnswer.setSingleShot(true);
    noAnswer.setInterval(g_answerTimeLimit);
    QObject::connect(&noAnswer, &QTimer::timeout, &context, [&] {
        if (!request) {
            end(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("ThePageCouldNotBeSaved"), QStringLiteral("The page could not be saved.")));
            return;
        }
        end(timedOutText());
        request->cancel();
    });
    noAnswer.start();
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

namespace {

// Browsers whose page the engine still holds a print job of, with the printer it
// draws on (none for a PDF). A wait that was cancelled or ran out of time leaves
// the job with the engine, which takes no second one on that page until the first
// is through (it drops it without an answer), and which sends the answer of one
// kind of job to the other.
QHash<const WebBrowser*, QPrinter*>& enginePrinting()
{
    static QHash<const WebBrowser*, QPrinter*> held;
    return held;
}

void markEnginePrinting(WebBrowser* browser, QPrinter* printer)
{
    const WebBrowser* key = browser;
    enginePrinting().insert(key, printer);
    // A page that goes away takes its job along; the mark goes too, since the
    // address may come back for another browser.
    QObject::connect(browser, &QObject::destroyed, [key] { enginePrinting().remove(key); });
}

enum class WaitEnd { Finished, Cancelled, TimedOut, Gone };

// One wait for an answer of the engine, with the events running. finish() may
// come before exec(), during it, or long after it gave up (the engine answers
// late); this lives in a shared pointer that the engine's callback holds.
class EngineWait
{
public:
    void finish()
    {
        m_finished = true;
        if (m_loop)
            m_loop->exit(int(WaitEnd::Finished));
    }

    // Waits up to limitMs for finish(); shows text in a progress window over owner
    // unless the answer comes quickly. A wait that can be cancelled has Cancel.
    WaitEnd exec(WebBrowser* browser, QWidget* owner, const QString& text, int limitMs, bool cancellable)
    {
        if (m_finished)
            return WaitEnd::Finished;
        if (!browser)
            return WaitEnd::Gone;
        QPointer<WebBrowser> alive(browser);
        QEventLoop loop;
        m_loop = &loop;
        // On the heap: the owner may go while the events run, taking its children.
        QPointer<QProgressDialog> progress = new QProgressDialog(
            text,
            cancellable ? GetLangText(QStringLiteral("PageCommands"), QStringLiteral("Cancel"), QStringLiteral("Cancel")) : QString(),
            0, 0, owner);
        progress->setObjectName(QStringLiteral("dlgPrintProgress"));
        progress->setWindowTitle(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("Printing"), QStringLiteral("Printing")));
        progress->setWindowModality(Qt::WindowModal);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        // Shown by the timer below, not by the dialog's own (four seconds).
        progress->setMinimumDuration(std::numeric_limits<int>::max());
        QObject::connect(progress, &QProgressDialog::canceled, &loop, [&loop] { loop.exit(int(WaitEnd::Cancelled)); });
        QObject::connect(browser, &QObject::destroyed, &loop, [&loop] { loop.exit(int(WaitEnd::Gone)); });
        QTimer::singleShot(limitMs, &loop, [&loop] { loop.exit(int(WaitEnd::TimedOut)); });
        // A quick answer (a short page to a PDF file) shows no window at all.
        QTimer::singleShot(kShowProgressAfterMs, progress, [progress] { progress->show(); });
        const auto end = WaitEnd(loop.exec());
        m_loop = nullptr;
        delete progress;
        // The engine answers pending calls as the page goes: the answer then
        // counts for nothing.
        if (!alive)
            return WaitEnd::Gone;
        return m_finished ? WaitEnd::Finished : end;
    }

    static constexpr int kShowProgressAfterMs = 400;

private:
    QPointer<QEventLoop> m_loop;
    bool m_finished = false;
};

// After Cancel, how long the engine gets to drop the job; drawing that has begun
// runs to its end.
constexpr int kStopGraceMs = 5000;

// The preview draws at this resolution: the pages are pictures, which at a
// printer's 1,200 dpi take seconds and hundreds of megabytes each, and the screen
// shows them at about 100 dpi.
constexpr int kPreviewResolution = 150;

enum class PrintEnd { Printed, Cancelled, Failed };

QString windowClosedText()
{
    return GetLangText(QStringLiteral("PageCommands"), QStringLiteral("TheWindowWasClosed"), QStringLiteral("The window was closed."));
}

// Waits until the page runs a script, which it does only when nothing of its own
// holds it. The engine's print needs the page's own thread as well, and a job the
// engine was given cannot be taken back: it keeps the printer until it is done,
// and a page closed while its print waits there takes the whole program down
// with it. So a page caught in its own script is never given one; Printed here
// means it answered.
PrintEnd waitUntilThePageAnswers(WebBrowser* browser, QWidget* owner, const QString& text, QString* failure)
{
    auto probe = std::make_shared<EngineWait>();
    browser->page()->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                                   [probe](const QVariant&) { probe->finish(); });
    switch (probe->exec(browser, owner, text, g_answerTimeLimit, true)) {
    case WaitEnd::Finished: return PrintEnd::Printed;
    case WaitEnd::Cancelled: return PrintEnd::Cancelled;
    case WaitEnd::TimedOut: *failure = timedOutText(); return PrintEnd::Failed;
    case WaitEnd::Gone: *failure = windowClosedText(); return PrintEnd::Failed;
    }
    return PrintEnd::Failed;
}

// The pages the printer was told to print (the engine takes them as ranges).
QPageRanges rangesOf(const QPrinter& printer)
{
    QPageRanges ranges = printer.pageRanges();
    if (ranges.isEmpty() && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        ranges.addRange(printer.fromPage(), std::max(printer.fromPage(), printer.toPage()));
    return ranges;
}

// True for a printer whose output is a PDF file: Print to File, or a file name
// ending in .pdf.
bool printsToPdfFile(const QPrinter& printer)
{
    const QString file = printer.outputFileName();
    return !file.isEmpty()
           && (printer.outputFormat() == QPrinter::PdfFormat || file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive));
}

// True while a print preview collects its pages from printer.
bool isPreviewing(QPrinter* printer)
{
    QPaintEngine* engine = printer->paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

// The engine's own PDF of the page, laid out on the printer's paper with its
// orientation and margins, written to the printer's output file. The file is
// written whole or not at all.
PrintEnd printToPdfFile(WebBrowser* browser, const QPrinter& printer, QWidget* owner, QString* failure, int* errorNumber)
{
    const QString path = printer.outputFileName();
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QSaveFile file(path);
    // Opened first, so a folder that cannot be written is told before the engine
    // lays anything out.
    if (!file.open(QIODevice::WriteOnly)) {
        *failure = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("CannotWriteFile"), QStringLiteral("%1 cannot be written: %2")).arg(shownPath, file.errorString());
        *errorNumber = ErrorNumbers::PathFileAccess;
        return PrintEnd::Failed;
    }
    const QString text = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("WritingFile"), QStringLiteral("Writing %1...")).arg(shownPath);
    if (const PrintEnd end = waitUntilThePageAnswers(browser, owner, text, failure); end != PrintEnd::Printed)
        return end;
    auto wait = std::make_shared<EngineWait>();
    auto data = std::make_shared<QByteArray>();
    const WebBrowser* key = browser;
    markEnginePrinting(browser, nullptr);
    // The answer may come during the page's destruction: it touches neither the
    // page nor the browser.
    browser->page()->printToPdf([wait, data, key](const QByteArray& pdf) {
        enginePrinting().remove(key);
        *data = pdf;
        wait->finish();
    }, printer.pageLayout(), rangesOf(printer));
    switch (wait->exec(browser, owner, text, g_answerTimeLimit, true)) {
    case WaitEnd::Finished: break;
    // The engine's late answer finds no file to go into.
    case WaitEnd::Cancelled: return PrintEnd::Cancelled;
    case WaitEnd::TimedOut: *failure = timedOutText(); return PrintEnd::Failed;
    case WaitEnd::Gone: *failure = windowClosedText(); return PrintEnd::Failed;
    }
    if (data->isEmpty()) {
        *failure = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("ThePageCouldNotBePrinted"), QStringLiteral("The page could not be printed."));
        return PrintEnd::Failed;
    }
    if (file.write(*data) != data->size() || !file.commit()) {
        *failure = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("CannotWriteFile"), QStringLiteral("%1 cannot be written: %2")).arg(shownPath, file.errorString());
        *errorNumber = ErrorNumbers::PathFileAccess;
        return PrintEnd::Failed;
    }
    return PrintEnd::Printed;
}

// The page drawn on printer by the engine, as pictures of its pages.
PrintEnd printOnPrinter(WebBrowser* browser, QPrinter* printer, QWidget* owner, QString* failure)
{
    const QString text = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PrintingPage"), QStringLiteral("Printing %1..."))
                             .arg(browser->title());
    if (const PrintEnd end = waitUntilThePageAnswers(browser, owner, text, failure); end != PrintEnd::Printed)
        return end;

    auto wait = std::make_shared<EngineWait>();
    auto ok = std::make_shared<bool>(false);
    const WebBrowser* key = browser;
    markEnginePrinting(browser, printer);
    // Connected for good, not for this wait: a late answer still clears the mark.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(browser, &QWebEngineView::printFinished, browser, [wait, ok, key, connection](bool success) {
        QObject::disconnect(*connection);
        enginePrinting().remove(key);
        *ok = success;
        wait->finish();
    });
    browser->print(printer);
    WaitEnd end = wait->exec(browser, owner, text, g_answerTimeLimit, true);
    if (end == WaitEnd::Cancelled) {
        // Stopping the page stops the engine laying it out for print; it then
        // answers with a failure.
        browser->triggerPageAction(QWebEnginePage::Stop);
        end = wait->exec(browser, owner, GetLangText(QStringLiteral("PageCommands"), QStringLiteral("Stopping"), QStringLiteral("Stopping...")), kStopGraceMs, false);
        if (end != WaitEnd::Finished || !*ok)
            return PrintEnd::Cancelled;
    }
    switch (end) {
    case WaitEnd::Finished:
        if (*ok)
            return PrintEnd::Printed;
        *failure = GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PrinterError"), QStringLiteral("Printer error"));
        return PrintEnd::Failed;
    case WaitEnd::Cancelled: return PrintEnd::Cancelled;
    case WaitEnd::TimedOut: *failure = timedOutText(); return PrintEnd::Failed;
    case WaitEnd::Gone: *failure = windowClosedText(); return PrintEnd::Failed;
    }
    return PrintEnd::Failed;
}

// A printer for one job, set up as from is. The engine keeps the printer it
// prints on until it is done, which may be after the program stopped waiting
// (Cancel, the time limit): each job prints on its own, so that no later print,
// preview or page setup changes a printer the engine is still drawing on.
QPrinter* jobPrinter(const QPrinter& from)
{
    auto* to = new QPrinter(QPrinter::HighResolution);
    if (from.outputFormat() == QPrinter::NativeFormat) {
        to->setPrinterName(from.printerName());
    } else {
        to->setOutputFormat(from.outputFormat());
        to->setOutputFileName(from.outputFileName());
    }
    to->setResolution(from.resolution());
    to->setPageLayout(from.pageLayout());
    to->setFullPage(from.fullPage());
    to->setColorMode(from.colorMode());
    to->setDuplex(from.duplex());
    to->setCopyCount(from.copyCount());
    to->setCollateCopies(from.collateCopies());
    to->setPageOrder(from.pageOrder());
    to->setPaperSource(from.paperSource());
    to->setDocName(from.docName());
    to->setCreator(from.creator());
    to->setPrintRange(from.printRange());
    to->setFromTo(from.fromPage(), std::max(from.fromPage(), from.toPage()));
    to->setPageRanges(from.pageRanges());
    return to;
}

// Deletes a job's printer once the engine is done with it. Should the browser go
// first, the printer is left: the engine's drawing may still be under way on a
// thread of its own, with nothing to tell when it ends.
void releaseWhenDone(WebBrowser* browser, QPrinter* printer)
{
    if (enginePrinting().value(browser) != printer) {
        delete printer;
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(browser, &QWebEngineView::printFinished, browser, [printer, connection](bool) {
        QObject::disconnect(*connection);
        delete printer;
    });
}

void reportFailure(WebBrowser* browser, const QString& failure, int errorNumber = kPrinterError)
{
    MessageBox::showError(ownerOf(browser), errorNumber, failure);
}

// The engine still works on a print of this page that nobody waits for.
bool refuseWhileEnginePrints(WebBrowser* browser)
{
    if (!enginePrinting().contains(browser))
        return false;
    reportFailure(browser, GetLangText(QStringLiteral("PageCommands"), QStringLiteral("StillPrinting"), QStringLiteral("The page is still busy with the last print. Try again later.")));
    return true;
}

} // namespace

int PageCommands::answerTimeLimit()
{
    return g_answerTimeLimit;
}

void PageCommands::setAnswerTimeLimit(int ms)
{
    g_answerTimeLimit = ms;
}

bool PageCommands::printPage(WebBrowser* browser, QPrinter* printer)
{
    if (!browser || !printer || g_printing || enginePrinting().contains(browser))
        return false;
    g_printing = true;
    QString failure;
    const PrintEnd end = printOnPrinter(browser, printer, ownerOf(browser), &failure);
    g_printing = false;
    return end == PrintEnd::Printed;
}

bool PageCommands::Print(WebBrowser* browser)
{
    if (!browser || g_printing)
        return false;
    QPointer<WebBrowser> guard(browser);
    QPrintDialog dialog(printer(), ownerOf(browser));
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (runDialog(&dialog) != QDialog::Accepted || !guard || refuseWhileEnginePrints(browser))
        return false;
    g_printing = true;
    QString failure;
    int errorNumber = kPrinterError;
    PrintEnd end;
    if (printsToPdfFile(*printer())) {
        end = printToPdfFile(browser, *printer(), ownerOf(browser), &failure, &errorNumber);
    } else {
        QPrinter* job = jobPrinter(*printer());
        end = printOnPrinter(browser, job, ownerOf(browser), &failure);
        if (guard)
            releaseWhenDone(browser, job);
    }
    g_printing = false;
    // A window closed meanwhile needs no word about its page.
    if (end == PrintEnd::Failed && guard)
        reportFailure(guard, failure, errorNumber);
    return end == PrintEnd::Printed;
}

bool PageCommands::PrintPreview(WebBrowser* browser)
{
    if (!browser || g_printing || refuseWhileEnginePrints(browser))
        return false;
    QPointer<WebBrowser> guard(browser);
    // The preview has a printer of its own at a screen's resolution; Print in the
    // preview raises it to the shared printer's for the job.
    QPrinter* preview = jobPrinter(*printer());
    preview->setResolution(kPreviewResolution);
    QPrintPreviewDialog dialog(preview, ownerOf(browser));
    dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog.setWindowTitle(GetLangText(QStringLiteral("PageCommands"), QStringLiteral("PrintPreview"), QStringLiteral("Print Preview")));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [guard, &dialog](QPrinter* target) {
        // The preview asks again for every change of its settings; with the page
        // gone, or still held by a print nobody waits for, there is nothing to draw.
        if (!guard || g_printing || enginePrinting().contains(guard))
            return;
        g_printing = true;
        QString failure;
        int errorNumber = kPrinterError;
        PrintEnd end;
        if (isPreviewing(target)) {
            end = printOnPrinter(guard, target, &dialog, &failure);
        } else if (printsToPdfFile(*target)) {
            end = printToPdfFile(guard, *target, &dialog, &failure, &errorNumber);
        } else {
            target->setResolution(printer()->resolution());
            end = printOnPrinter(guard, target, &dialog, &failure);
            if (!enginePrinting().contains(guard))
                target->setResolution(kPreviewResolution);
        }
        g_printing = false;
        if (end == PrintEnd::Failed && guard)
            MessageBox::showError(&dialog, errorNumber, failure);
    });
    const bool accepted = runDialog(&dialog) == QDialog::Accepted;
    // Orientation and paper chosen in the preview hold for the next print.
    printer()->setPageLayout(preview->pageLayout());
    if (guard)
        releaseWhenDone(guard, preview);
    return accepted;
}

bool PageCommands::PageSetup(QWidget* parent)
{
    QPageSetupDialog dialog(printer(), parent);
    dialog.setObjectName(QStringLiteral("dlgPageSetup"));
    return runDialog(&dialog) == QDialog::Accepted;
}

PageProperties PageCommands::collectProperties(WebBrowser* browser, bool certificateVerified, bool* answered)
{
    PageProperties p;
    if (answered)
        *answered = false;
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
    // A page caught in its own script answers when it lets go, which may be never;
    // what is known without it (title, address, a file's dates) is shown then.
    QTimer::singleShot(g_answerTimeLimit, &context, [&] { loop.quit(); });
    browser->page()->runJavaScript(script, [result, done, loopGuard](const QVariant& v) {
        *result = v.toMap();
        *done = true;
        if (loopGuard)
            loopGuard->quit();
    });
    if (!*done)
        loop.exec();
    if (answered)
        *answered = *done && guard;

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
    QPointer<WebBrowser> guard(browser);
    bool answered = false;
    const PageProperties properties = collectProperties(browser, certificateVerified, &answered);
    // The wait let the events run: a window closed meanwhile shows nothing more.
    if (!guard)
        return false;
    if (!answered)
        MessageBox::show(ownerOf(browser), timedOutText(), MessageBox::Buttons::OK, MessageBox::Icon::Exclamation,
                         GetLangText(QStringLiteral("PageCommands"), QStringLiteral("Properties"), QStringLiteral("Properties")));
    if (!guard)
        return false;
    frmProperties dialog(properties, ownerOf(browser));
    runDialog(&dialog);
    return true;
}
