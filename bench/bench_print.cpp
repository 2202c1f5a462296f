// Printing a page to a PDF file: through Corvane's File > Print command (the
// print dialog answered with Print to File) against a bare QWebEngineView's
// printToPdf, in the same run, on the same loopback pages with the same paper.
// Time from the command to the file written, and the file's size; the table
// gives both and their ratio.
//
// Two figures of the other route come along: the page printed as pictures, as
// printers get it (PageCommands::printPage on a PDF printer at the printer's
// 1,200 dpi, which is how Print to File went before), and Print Preview drawing
// its pages (at the preview's own resolution against the printer's).
//
//   build/bench/bench_print [rounds] [--no-pictures]     (default 3 rounds)

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "dialogs/MessageBox.h"
#include "engine/BrowserProfile.h"
#include "engine/EngineCommands.h"
#include "engine/WebBrowser.h"
#include "pagecommands/BrowserCommands.h"
#include "pagecommands/PageCommands.h"

#include "support/EngineBenchmark.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// The three-line page, and a long one of about five printed pages.
QByteArray pageBody(const QByteArray& path)
{
    if (path == "/long") {
        QByteArray body = "<html><head><title>Long</title></head><body><h1>Harbour log</h1>";
        for (int i = 1; i <= 120; ++i)
            body += "<p>Entry " + QByteArray::number(i)
                    + ": low water at noon, the gulls everywhere, two boats out past the mole and back by six.</p>";
        return body + "</body></html>";
    }
    return "<html><head><title>Three lines</title></head><body><p>Harbour master's log</p>"
           "<p>Low water at noon</p><p>Gulls everywhere</p></body></html>";
}

class PageServer
{
public:
    PageServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    const QByteArray body = pageBody(request.mid(4, request.indexOf(' ', 4) - 4));
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                             "Content-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const char* path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path)));
    }

private:
    QTcpServer m_server;
};

bool load(QWebEngineView* view, const QUrl& url)
{
    bool done = false, ok = false;
    auto c = QObject::connect(view, &QWebEngineView::loadFinished, [&](bool success) {
        done = true;
        ok = success;
    });
    view->load(url);
    RunUntil([&] { return done; }, 60000);
    QObject::disconnect(c);
    return ok;
}

struct Result {
    double ms = 0;
    qint64 bytes = 0;
    double afterDialogMs = 0; // from the print dialog's answer on
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// File > Print with Print to File chosen in the dialog.
Result corvanePrint(WebBrowser* browser, const QString& file)
{
    QFile::remove(file);
    QElapsedTimer t;
    double answeredMs = 0;
    PageCommands::setDialogHook([&](QDialog* d) {
        answeredMs = t.nsecsElapsed() / 1e6;
        auto* dialog = qobject_cast<QPrintDialog*>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    t.start();
    const bool ok = browser->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT).toBool();
    const double ms = t.nsecsElapsed() / 1e6;
    Result r{ms, QFileInfo(file).size(), ms - answeredMs};
    PageCommands::setDialogHook({});
    if (!ok)
        std::fprintf(stderr, "Corvane's print failed\n");
    return r;
}

Result barePrint(QWebEngineView* view, const QString& file, const QPageLayout& layout)
{
    QFile::remove(file);
    bool done = false;
    auto c = QObject::connect(view, &QWebEngineView::pdfPrintingFinished, [&](const QString&, bool success) {
        done = true;
        if (!success)
            std::fprintf(stderr, "the bare view's printToPdf failed\n");
    });
    QElapsedTimer t;
    t.start();
    view->printToPdf(file, layout);
    RunUntil([&] { return done; }, 600000);
    Result r{t.nsecsElapsed() / 1e6, QFileInfo(file).size()};
    QObject::disconnect(c);
    return r;
}

// The page as pictures on a PDF printer at the printer's resolution.
Result picturePrint(WebBrowser* browser, const QString& file)
{
    QFile::remove(file);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    const int limit = PageCommands::answerTimeLimit();
    PageCommands::setAnswerTimeLimit(600000);
    QElapsedTimer t;
    t.start();
    if (!PageCommands::printPage(browser, &printer))
        std::fprintf(stderr, "printing as pictures failed\n");
    Result r{t.nsecsElapsed() / 1e6, QFileInfo(file).size()};
    PageCommands::setAnswerTimeLimit(limit);
    return r;
}

// Print Preview drawing its pages: through the command (the preview's own
// printer), or on a preview of the shared printer at its resolution.
double previewMs(WebBrowser* browser, bool throughCommand)
{
    const int limit = PageCommands::answerTimeLimit();
    PageCommands::setAnswerTimeLimit(600000);
    QElapsedTimer t;
    if (throughCommand) {
        PageCommands::setDialogHook([&](QDialog* d) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
            if (!preview)
                return int(QDialog::Rejected);
            t.start();
            preview->findChild<QPrintPreviewWidget*>()->updatePreview();
            return int(QDialog::Rejected);
        });
        browser->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT);
        PageCommands::setDialogHook({});
    } else {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [browser](QPrinter* target) { PageCommands::printPage(browser, target); });
        t.start();
        preview.updatePreview();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    PageCommands::setAnswerTimeLimit(limit);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PrepareEngine();
    qputenv("QT_LOGGING_RULES", "js=false;qt.webenginecontext.info=false");
    QApplication app(argc, argv);
    ChooseEngineDrawing();
    BrowserProfile::setOffTheRecord(true);
    MessageBox::setResponder([](const MessageBox::Request& r) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(r.text));
        return MessageBox::OK;
    });
    int rounds = 3;
    bool pictures = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--no-pictures"))
            pictures = false;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("AppData"));
    SetProgramFolder(dir.path());
    SettingsFile = SettingsPath();
    PageServer server;

    QWidget window;
    window.resize(1000, 800);
    auto* browser = new WebBrowser(&window);
    BrowserCommands::attach(browser);
    browser->resize(1000, 800);
    // The bare view: Qt WebEngine with nothing of ours, on a profile of its own.
    QWebEngineProfile bareProfile;
    QWebEngineView bare;
    bare.setPage(new QWebEnginePage(&bareProfile, &bare));
    bare.resize(1000, 800);
    window.show();
    bare.show();

    const QPageLayout layout = PageCommands::printer()->pageLayout();
    std::printf("| page | Corvane File > Print to PDF | of it after the dialog | bare printToPdf | Corvane / bare (time, "
                "size) |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const char* path : {"/three", "/long"}) {
        if (!load(browser, server.url(path)) || !load(&bare, server.url(path))) {
            std::fprintf(stderr, "%s did not load\n", path);
            return 1;
        }
        std::vector<double> ours, oursAfterDialog, theirs;
        qint64 ourBytes = 0, theirBytes = 0;
        for (int r = 0; r < rounds; ++r) {
            // The two alternate, so a busy machine weighs on both alike.
            const Result c = corvanePrint(browser, dir.filePath(QStringLiteral("corvane.pdf")));
            const Result b = barePrint(&bare, dir.filePath(QStringLiteral("bare.pdf")), layout);
            ours.push_back(c.ms);
            oursAfterDialog.push_back(c.afterDialogMs);
            theirs.push_back(b.ms);
            std::fprintf(stderr, "%s round %d: Corvane %.0f ms, bare %.0f ms\n", path + 1, r + 1, c.ms, b.ms);
            ourBytes = c.bytes;
            theirBytes = b.bytes;
        }
        const double o = median(ours), t = median(theirs);
        std::printf("| %s | %.0f ms, %lld bytes | %.0f ms | %.0f ms, %lld bytes | %.2f, %.2f |\n", path + 1, o,
                    qlonglong(ourBytes), median(oursAfterDialog), t, qlonglong(theirBytes), t > 0 ? o / t : 0.0,
                    theirBytes > 0 ? double(ourBytes) / double(theirBytes) : 0.0);
    }
    std::printf("(median of %d rounds)\n", rounds);

    if (pictures) {
        // Once each: these take tens of seconds a page.
        if (!load(browser, server.url("/three")))
            return 1;
        const Result p = picturePrint(browser, dir.filePath(QStringLiteral("pictures.pdf")));
        std::printf("\nthree lines as pictures at %d dpi (how Print to File went before): %.0f ms, %lld bytes\n",
                    QPrinter(QPrinter::HighResolution).resolution(), p.ms, qlonglong(p.bytes));
        std::printf("Print Preview drawing the three lines: %.0f ms (the preview's own printer), %.0f ms (at the "
                    "printer's resolution, as before)\n",
                    previewMs(browser, true), previewMs(browser, false));
    }
    SetProgramFolder(QString());
    return 0;
}
