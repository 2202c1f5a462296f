/*
 * Runs the page commands (Save As, Print, Page Setup, Print Preview, Properties) through
 * PageCommands::Exec against pages served by the fixture's server. A dialog hook stands in for the
 * user: each dialog a command shows is handed to it, and it fills the dialog in and returns
 * Accepted or Rejected. A MessageBox recorder or responder catches messages, and results are
 * checked as files in a temporary folder. PageCommands::printer() and the answer time limit are
 * shared by all tests, so tests that change them put them back at the end, and holdPage keeps the
 * page's script busy to drive the time limits.
 */
#include "support/engine/BrowserFixture.h"

#include "pagecommands/PageCommands.h"
#include "engine/WebBrowser.h"
#include "dialogs/frmProperties.h"
#include "support/Recorders.h"
#include "dialogs/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPageRanges>
#include <QPageSize>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <functional>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file matches no expected
// contents and fails isPdf.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isPdf(const QString& path)
{
    const QByteArray data = readFile(path);
    // Header, end marker and more than 500 bytes must all be present, so an empty or cut-off file
    // fails.
    return data.startsWith("%PDF-") && data.contains("%%EOF") && data.size() > 500;
}

const QByteArray kPage = "<html><head><title>Harbour Notes</title></head><body>"
                         "<h1>Tide tables</h1><p>Low water at noon, gulls everywhere.</p>"
                         "<img src=\"/gull.png\"></body></html>";

// A 1x1 PNG, so that a complete save has a part to put beside the page.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// Serves /notes together with /gull.png, so the page has a real image for a complete save to store
// beside it; m_dir is a fresh folder for each test.
class PageCommandsTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_server.serveHtml("/notes", kPage);
        test_support::HttpResponse png;
        png.contentType = "image/png";
        png.body = kPng;
        m_server.serve("/gull.png", png);
        ASSERT_TRUE(open("/notes"));
    }
    void TearDown() override
    {
        // Clearing the hook stops a lambda that captured a finished test's locals from being
        // called by a later command.
        PageCommands::setDialogHook({});
        BrowserFixture::TearDown();
    }
    // Holds the page in its own script for ms milliseconds, and returns once it is
    // held: the script asks the server for /held synchronously and goes straight into
    // its loop, so everything asked of the page after the server saw /held waits.
    bool holdPage(int ms)
    {
        // /held must be served before the script asks for it, or the synchronous request would
        // have nothing to answer; the count is read first so requests from an earlier hold in the
        // same test are not mistaken for this one.
        m_server.serveHtml("/held", "");
        const int before = m_server.requestCount("/held");
        // The trailing true lets js() return at once, before the timer callback runs and the hold
        // begins.
        js(QStringLiteral("setTimeout(function(){var x=new XMLHttpRequest();x.open('GET','/held',false);x.send();"
                          "var end=Date.now()+%1;while(Date.now()<end){}},0);true").arg(ms));
        return waitUntil([&] { return m_server.requestCount("/held") > before; });
    }

    QTemporaryDir m_dir;
};

// Answers the save dialog with a path and a file type, through the dialog's own
// selection calls as a user's choice would arrive.
PageCommands::DialogHook answerSave(const QString& path, const QString& filter, QStringList* offered = nullptr)
{
    // Any dialog other than the file dialog is rejected, so an unexpected dialog ends the command
    // instead of being answered.
    return [=](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd)
            return int(QDialog::Rejected);
        // The offered filters are read before the hook changes the selection.
        if (offered)
            *offered = fd->nameFilters();
        fd->selectNameFilter(filter);
        fd->selectFile(path);
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST_F(PageCommandsTest, SaveAsWritesThePageInTheChosenFormat)
{
    struct Case {
        QString filter;
        bool withParts;
    };
    // The complete format must produce a _files folder holding the image; the HTML-only format
    // must not.
    const Case cases[] = {{PageCommands::completeFilter(), true}, {PageCommands::htmlOnlyFilter(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const QString path = m_dir.filePath(c.withParts ? QStringLiteral("complete.html") : QStringLiteral("only.html"));
        QStringList offered;
        PageCommands::setDialogHook(answerSave(path, c.filter, &offered));
        // The engine writes elsewhere first.
        QStringList written;
        // The connection lives only as long as context, so each loop pass's lambda writes only
        // into that pass's written list.
        QObject context;
        QObject::connect(m_browser->page()->profile(), &QWebEngineProfile::downloadRequested, &context,
                         [&](QWebEngineDownloadRequest* r) {
            written << QDir(r->downloadDirectory()).filePath(r->downloadFileName());
        });
        ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_SAVEAS));
        EXPECT_EQ(offered, QStringList({PageCommands::completeFilter(), PageCommands::htmlOnlyFilter()}));
        ASSERT_EQ(written.size(), 1);
        // The engine's file must be a staged one, separate from the chosen path, which must not be
        // reported as staged.
        EXPECT_NE(written[0], path);
        EXPECT_TRUE(PageCommands::isStagedSave(written[0]));

        EXPECT_FALSE(PageCommands::isStagedSave(path));
        const QString html = QString::fromUtf8(readFile(path));
        EXPECT_TRUE(html.contains(QStringLiteral("Low water at noon, gulls everywhere."))) << html.toStdString();
        // The parts folder is the base name plus _files, e.g. complete.html gives complete_files.
        const QString base = QFileInfo(path).completeBaseName();
        const QDir parts(m_dir.filePath(base + QStringLiteral("_files")));
        if (c.withParts) {
            ASSERT_TRUE(parts.exists());
            EXPECT_EQ(readFile(parts.filePath(QStringLiteral("gull.png"))), kPng);
            // The page points at its parts where they ended up.
            EXPECT_TRUE(html.contains(base + QStringLiteral("_files/gull.png")));
        } else {
            EXPECT_FALSE(parts.exists());
        }
    }
    // Nothing of the engine's work is left behind in the folder.
    const QStringList left = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Hidden entries are listed too, so any staged file left behind fails the comparison however
    // it is named.
    EXPECT_EQ(left, QStringList({QStringLiteral("complete.html"), QStringLiteral("complete_files"),
                                 QStringLiteral("only.html")}));
}

TEST_F(PageCommandsTest, SaveAsOverAnExistingFileAsksFirst)
{
    const QString path = m_dir.filePath(QStringLiteral("kept.html"));
    struct Case {
        MessageBox::Result answer;
        bool replaced;
    };
    // Each pass rewrites the old contents first; No must leave them and make Exec return false,
    // Yes must replace them and make it return true, and either way exactly one Yes/No question is
    // asked.
    for (const Case c : {Case{MessageBox::No, false}, Case{MessageBox::Yes, true}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("old contents");
        f.close();
        test_support::MessageBoxRecorder boxes(c.answer);
        PageCommands::setDialogHook(answerSave(path, PageCommands::htmlOnlyFilter()));
        EXPECT_EQ(PageCommands::Exec(m_browser, OLECMDID_SAVEAS), c.replaced);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("kept.html already exists.")));
        EXPECT_EQ(boxes.shown()[0].buttons, MessageBox::Buttons::YesNo);
        EXPECT_EQ(readFile(path).contains("gulls everywhere"), c.replaced);
        EXPECT_EQ(readFile(path) == "old contents", !c.replaced);
    }
}

// The chosen folder does not exist, so the write fails; Exec returns false, one message starting
// "Error 75: " appears, and no file is created.
TEST_F(PageCommandsTest, SaveAsIntoAFolderThatCannotBeWrittenReportsAndWritesNothing)
{
    test_support::MessageBoxRecorder boxes;
    const QString path = m_dir.filePath(QStringLiteral("missing/folder/page.html"));
    PageCommands::setDialogHook(answerSave(path, PageCommands::completeFilter()));
    EXPECT_FALSE(PageCommands::Exec(m_browser, OLECMDID_SAVEAS));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Error 75: ")));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PageCommandsTest, CancelledDialogsRunNothing)
{
    QList<QByteArray> seen;
    // Every dialog is rejected and its class name recorded in order, so each command must show
    // exactly one dialog of the expected kind and then stop without writing anything.
    PageCommands::setDialogHook([&](QDialog* d) {
        seen << d->metaObject()->className();
        return int(QDialog::Rejected);
    });
    for (OLECMDID cmd : {OLECMDID_SAVEAS, OLECMDID_PRINT, OLECMDID_PAGESETUP, OLECMDID_PRINTPREVIEW})
        EXPECT_FALSE(PageCommands::Exec(m_browser, cmd)) << int(cmd);
    EXPECT_EQ(seen, QList<QByteArray>({"QFileDialog", "QPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog"}));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    EXPECT_FALSE(PageCommands::Exec(m_browser, OLECMDID_COPY));
}

// Page Setup and Print must work on the same printer object: the pointer captured from the setup
// dialog is compared with the print dialog's, and the landscape turn must still be on
// PageCommands::printer() afterwards.
TEST_F(PageCommandsTest, PrintAfterPageSetupGivesAPdfOnTheSharedPrinter)
{
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter* setUp = nullptr;
    PageCommands::setDialogHook([&](QDialog* d) {
        if (auto* ps = qobject_cast<QPageSetupDialog*>(d)) {
            setUp = ps->printer();
            setUp->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        }
        auto* pd = qobject_cast<QPrintDialog*>(d);
        if (!pd)
            return int(QDialog::Rejected);
        EXPECT_EQ(pd->printer(), setUp);
        pd->printer()->setOutputFormat(QPrinter::PdfFormat);
        pd->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_PAGESETUP));
    ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_PRINT));
    EXPECT_TRUE(isPdf(pdf));
    EXPECT_EQ(PageCommands::printer()->pageLayout().orientation(), QPageLayout::Landscape);
    // The shared printer is put back so later tests do not print landscape or into this file.
    PageCommands::printer()->setPageOrientation(QPageLayout::Portrait);
    PageCommands::printer()->setOutputFileName(QString());
}

// Answers the print dialog with Print to File into path, after choosing what
// choose sets up.
PageCommands::DialogHook answerPrintToFile(const QString& path, std::function<void(QPrinter*)> choose = {})
{
    return [=](QDialog* d) {
        auto* pd = qobject_cast<QPrintDialog*>(d);
        if (!pd)
            return int(QDialog::Rejected);
        pd->printer()->setOutputFormat(QPrinter::PdfFormat);
        pd->printer()->setOutputFileName(path);
        if (choose)
            choose(pd->printer());
        return int(QDialog::Accepted);
    };
}

// The shared printer as the tests found it.
void forgetPrintToFile()
{
    // Resets each printer setting that tests here change (paper, orientation, range, output file),
    // since the printer outlives the test; a test that used answerPrintToFile calls this at its
    // end.
    QPrinter* p = PageCommands::printer();
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
    p->setPrintRange(QPrinter::AllPages);
    p->setFromTo(0, 0);
    p->setPageRanges(QPageRanges());
    p->setOutputFileName(QString());
}

QString latin1(const QByteArray& data)
{
    // Latin-1 maps each byte to one character, so the regular expressions can search binary PDF
    // data without UTF-8 decoding changing it.
    return QString::fromLatin1(data);
}

TEST_F(PageCommandsTest, PrintToAFileThatCannotBeWrittenIsReportedAndWritesNothing)
{
    // A folder standing where the file should go, and a folder that is not there.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken.pdf")));
    // One path's folders do not exist; the other names a folder made above, so a file cannot be
    // created there.
    const QString cases[] = {m_dir.filePath(QStringLiteral("no/such/folder/out.pdf")), m_dir.filePath(QStringLiteral("taken.pdf"))};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        test_support::MessageBoxRecorder boxes;
        PageCommands::setDialogHook(answerPrintToFile(path));
        EXPECT_FALSE(PageCommands::Exec(m_browser, OLECMDID_PRINT));
        ASSERT_EQ(boxes.shown().size(), 1);
        // The message must start with "Error 75: ", the path and "cannot be written: ".
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Error 75: %1 cannot be written: ").arg(path)))
            << boxes.shown()[0].text.toStdString();
        // isFile rather than exists, because for taken.pdf the folder made above still exists.
        EXPECT_FALSE(QFileInfo(path).isFile());
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("taken.pdf")}));
    forgetPrintToFile();
}

TEST_F(PageCommandsTest, PrintToPdfKeepsTheTextAsTextOnThePrintersPaper)
{
    m_server.serveHtml("/three", "<html><head><title>Three lines</title></head><body>"
                                 "<p>Harbour master's log</p><p>Low water at noon</p><p>Gulls everywhere</p></body></html>");
    ASSERT_TRUE(open("/three"));
    struct Case {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        double width, height; // of the PDF's page, in points
    };
    // Sizes are in PDF points: A4 is 595 by 842, landscape swaps them to 842 by 595, and Letter is
    // 612 by 792; each is checked within 2 points.
    const Case cases[] = {
        {"a4-portrait", QPageSize::A4, QPageLayout::Portrait, 595, 842},
        {"a4-landscape", QPageSize::A4, QPageLayout::Landscape, 842, 595},
        {"letter-portrait", QPageSize::Letter, QPageLayout::Portrait, 612, 792},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = m_dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        PageCommands::setDialogHook(answerPrintToFile(pdf, [&](QPrinter* p) {
            p->setPageSize(QPageSize(c.paper));
            p->setPageOrientation(c.orientation);
        }));
        // The frame goes on while the page is printed.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        // A 1 ms timer that ticks at least once during Exec shows that the event loop kept running
        // while the page was printed.
        tick.start(1);
        ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_PRINT));
        tick.stop();
        EXPECT_GT(ticks, 0);

        ASSERT_TRUE(isPdf(pdf));
        const QByteArray data = readFile(pdf);
        // The text is set in fonts, not drawn as a picture of the page.
        EXPECT_LT(data.size(), 200 * 1024);
        EXPECT_TRUE(data.contains("/Font")) << data.left(2000).toStdString();
        EXPECT_FALSE(QRegularExpression(QStringLiteral("/Subtype\\s*/Image")).match(latin1(data)).hasMatch());
        // On the printer's paper, turned as chosen.
        const auto box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)")).match(latin1(data));
        ASSERT_TRUE(box.hasMatch());
        EXPECT_NEAR(box.captured(1).toDouble(), c.width, 2);
        EXPECT_NEAR(box.captured(2).toDouble(), c.height, 2);
    }
    forgetPrintToFile();
}

TEST_F(PageCommandsTest, PrintToPdfGivesThePagesChosen)
{
    QByteArray body = "<html><head><title>Long log</title></head><body>";
    // 150 paragraphs are enough for at least four pages, so a range of 2 to 3 lies inside the
    // document.
    for (int i = 1; i <= 150; ++i)
        body += "<p>Entry " + QByteArray::number(i) + ": low water at noon, two boats out past the mole.</p>";
    m_server.serveHtml("/long", body + "</body></html>");
    ASSERT_TRUE(open("/long"));
    // [^s] counts page objects but not the /Pages tree node, e.g. "/Type /Pages" is not counted.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    const auto pages = [&](const QString& path) { return int(latin1(readFile(path)).count(page)); };

    const QString all = m_dir.filePath(QStringLiteral("all.pdf"));
    PageCommands::setDialogHook(answerPrintToFile(all));
    ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_PRINT));
    const int total = pages(all);
    ASSERT_GE(total, 4);

    const QString some = m_dir.filePath(QStringLiteral("some.pdf"));
    PageCommands::setDialogHook(answerPrintToFile(some, [](QPrinter* p) {
        p->setPrintRange(QPrinter::PageRange);
        // Pages 2 to 3 inclusive must give exactly two pages.
        p->setFromTo(2, 3);
    }));
    ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_PRINT));
    EXPECT_EQ(pages(some), 2);
    forgetPrintToFile();
}

// A page whose script runs without a break holds the engine's layout for print:
// the wait for it ends, by Cancel or by the time limit, and what the engine does
// once the page lets go lands in no file and on no printer that is gone.
TEST_F(PageCommandsTest, APageThatDoesNotAnswerCannotHoldThePrint)
{
    struct Case {
        const char* name;
        bool preview; // else Print to File
        bool cancel;  // else the time limit
    };
    const Case cases[] = {
        {"file-cancelled", false, true},
        {"file-timed-out", false, false},
        {"preview-cancelled", true, true},
        {"preview-timed-out", true, false},
    };
    // The old limit is kept to restore at the end; 2000 ms is what the expected "within 2 seconds"
    // text comes from, and the 6 second hold lasts well past it.
    const int limit = PageCommands::answerTimeLimit();
    PageCommands::setAnswerTimeLimit(2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = m_dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        test_support::MessageBoxRecorder boxes;
        if (c.preview) {
            PageCommands::setDialogHook([](QDialog* d) {
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(d))
                    preview->findChild<QPrintPreviewWidget*>()->updatePreview();
                return int(QDialog::Accepted);
            });
        } else {
            PageCommands::setDialogHook(answerPrintToFile(pdf));
        }
        // Busy for 6 seconds from the next turn of the page's loop.
        ASSERT_TRUE(holdPage(6000));
        bool progressShown = false;
        bool cancelled = false;
        QTimer poll;
        // Every 20 ms the poll looks for a visible progress window; in the cancel cases it clicks
        // the window's first push button once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (!progress || !progress->isVisible())
                    continue;
                progressShown = true;
                // As a user does: the window's Cancel button.
                if (c.cancel && !cancelled) {
                    auto* button = progress->findChild<QPushButton*>();
                    ASSERT_TRUE(button);
                    cancelled = true;
                    button->click();
                }
            }
        });
        poll.start(20);
        // Print to File reports failure after the wait ends, while the accepted preview dialog
        // counts as run.
        const bool ran = PageCommands::Exec(m_browser, c.preview ? OLECMDID_PRINTPREVIEW : OLECMDID_PRINT);
        poll.stop();
        // The preview dialog itself was answered; only its pages are missing.
        EXPECT_EQ(ran, c.preview);
        EXPECT_TRUE(progressShown);
        if (c.cancel) {
            EXPECT_TRUE(cancelled);
            EXPECT_TRUE(boxes.shown().isEmpty());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1);
            // A timeout gives exactly this one message; a cancel gives none.
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Error 482: The page did not answer within 2 seconds."));
        }
        EXPECT_FALSE(QFileInfo::exists(pdf));

        // The page answers again; once the engine is through with the old job a
        // new print works, and the old one has left no file behind.
        EXPECT_EQ(js(QStringLiteral("1+1")).toInt(), 2);
        const QString next = m_dir.filePath(QString::fromLatin1(c.name) + QStringLiteral("-after.pdf"));
        PageCommands::setDialogHook(answerPrintToFile(next));
        // Exec is retried for up to 20 seconds until the engine has finished the abandoned job and
        // prints again; every retry writes to the same next path.
        ASSERT_TRUE(waitUntil([&] { return PageCommands::Exec(m_browser, OLECMDID_PRINT); }, 20000));
        EXPECT_TRUE(isPdf(next));
        // Checked again after the new print, so a late result of the old job would also be caught.
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    PageCommands::setAnswerTimeLimit(limit);
    forgetPrintToFile();
}

// A page whose script runs without a break answers neither the engine's save
// nor the question for its type and size: Save As and Properties give up after
// the time limit with a word to the user, and leave nothing half-written.
TEST_F(PageCommandsTest, APageThatDoesNotAnswerCannotHoldSaveAsOrProperties)
{
    struct Case {
        const char* name;
        OLECMDID cmd;
        QString told;
        bool dialogShown; // the Properties window, with what is known without the page
    };
    // Save As gives up with an "Error 75: " message and returns false; Properties still shows its
    // window, so it returns true, and its message has no error number.
    const Case cases[] = {
        {"save", OLECMDID_SAVEAS, QStringLiteral("Error 75: The page did not answer within 2 seconds."), false},
        {"properties", OLECMDID_PROPERTIES, QStringLiteral("The page did not answer within 2 seconds."), true},
    };
    const int limit = PageCommands::answerTimeLimit();
    PageCommands::setAnswerTimeLimit(2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".html"));
        QString propertiesTitle;
        PageCommands::setDialogHook([&](QDialog* d) {
            if (auto* fd = qobject_cast<QFileDialog*>(d)) {
                fd->selectNameFilter(PageCommands::completeFilter());
                fd->selectFile(path);
                return int(QDialog::Accepted);
            }
            // The Properties window's label texts are collected, so the test can check that the
            // title known without the page (Harbour Notes) is shown.
            if (qobject_cast<frmProperties*>(d)) {
                const auto labels = d->findChildren<QLabel*>();
                for (QLabel* l : labels)
                    propertiesTitle += l->text() + QLatin1Char('\n');
            }
            return int(QDialog::Rejected);
        });
        test_support::MessageBoxRecorder boxes;
        // Busy for far longer than the limit from the next turn of the page's loop.
        ASSERT_TRUE(holdPage(8000));
        const bool ran = PageCommands::Exec(m_browser, c.cmd);
        EXPECT_EQ(ran, c.dialogShown);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, c.told);
        EXPECT_EQ(propertiesTitle.contains(QStringLiteral("Harbour Notes")), c.dialogShown) << propertiesTitle.toStdString();
        // The page answers again: nothing of the cut-off save turns up afterwards.
        EXPECT_EQ(js(QStringLiteral("1+1")).toInt(), 2);
        // After the hold ends, the folder must still be empty: the cut-off complete save left no
        // file or parts folder.
        EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
    PageCommands::setAnswerTimeLimit(limit);
}

// The window goes while its page is printed (a page closing itself, the frame
// closing the window): the wait ends at once, quietly, and nothing is written.
TEST_F(PageCommandsTest, AWindowClosedWhileItsPageIsPrintedEndsThePrintQuietly)
{
    const QString pdf = m_dir.filePath(QStringLiteral("closed.pdf"));
    test_support::MessageBoxRecorder boxes;
    PageCommands::setDialogHook(answerPrintToFile(pdf));
    ASSERT_TRUE(holdPage(4000));
    // The QPointer becomes null when the timer deletes the browser 300 ms into the held print,
    // which lets Exec and the test see that the window is gone.
    QPointer<WebBrowser> browser(m_browser);
    QTimer close;
    close.setSingleShot(true);
    QObject::connect(&close, &QTimer::timeout, [&] {
        delete m_browser;
        m_browser = nullptr;
    });
    close.start(300);
    EXPECT_FALSE(PageCommands::Exec(browser, OLECMDID_PRINT));
    EXPECT_FALSE(browser);
    // No message and no file: closing the window ends the print quietly.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    forgetPrintToFile();
}

// The window goes while Save As asks about replacing a file, or while
// Properties waits for its page: the command ends there, without a window to
// show anything over and without touching the file.
TEST_F(PageCommandsTest, AWindowClosedWhileSaveAsOrPropertiesWaitsEndsTheCommand)
{
    const QString path = m_dir.filePath(QStringLiteral("kept.html"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the old page");
    existing.close();
    struct Case {
        const char* name;
        OLECMDID cmd;
    };
    for (const Case& c : {Case{"save", OLECMDID_SAVEAS}, Case{"properties", OLECMDID_PROPERTIES}}) {
        SCOPED_TRACE(c.name);
        // The previous pass deleted the browser, so a new one is made and /notes loaded again.
        if (!m_browser) {
            m_browser = new WebBrowser(m_window.get());
            ASSERT_TRUE(open("/notes"));
        }
        QStringList dialogs;
        PageCommands::setDialogHook([&](QDialog* d) {
            dialogs << QString::fromLatin1(d->metaObject()->className());
            if (auto* fd = qobject_cast<QFileDialog*>(d)) {
                fd->selectNameFilter(PageCommands::htmlOnlyFilter());
                fd->selectFile(path);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        const auto closeWindow = [this] {
            delete m_browser;
            m_browser = nullptr;
        };
        const MessageBox::Responder before = MessageBox::responder();
        QStringList asked;
        // While answering the replace question with Yes, the responder closes the window, so Save
        // As must stop without writing even though it was told to replace.
        MessageBox::setResponder([&](const MessageBox::Request& r) {
            asked << r.text;
            closeWindow();
            return MessageBox::Yes;
        });
        QTimer close;
        // Properties asks no question, so its window is closed by a timer while the held page
        // keeps it waiting.
        if (c.cmd == OLECMDID_PROPERTIES) {
            // Held by its own script, the page keeps Properties waiting.
            ASSERT_TRUE(holdPage(4000));
            close.setSingleShot(true);
            QObject::connect(&close, &QTimer::timeout, closeWindow);
            close.start(300);
        }
        QPointer<WebBrowser> browser(m_browser);
        EXPECT_FALSE(PageCommands::Exec(browser, c.cmd));
        // The earlier responder is restored before any check that could end the test.
        MessageBox::setResponder(before);
        EXPECT_FALSE(browser);
        // Save As asked about the file and went no further; Properties showed nothing.
        EXPECT_EQ(asked.size(), c.cmd == OLECMDID_SAVEAS ? 1 : 0);
        EXPECT_EQ(dialogs, c.cmd == OLECMDID_SAVEAS ? QStringList({QStringLiteral("QFileDialog")}) : QStringList());
        // The old file must be untouched and no other entry must appear in the folder.
        EXPECT_EQ(readFile(path), QByteArray("the old page"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("kept.html")}));
    }
}

TEST_F(PageCommandsTest, PreviewDrawsThePage)
{
    const QString pdf = m_dir.filePath(QStringLiteral("preview.pdf"));
    int previewPages = 0;
    PageCommands::setDialogHook([&](QDialog* d) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
        if (!preview)
            return int(QDialog::Rejected);
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        // updatePreview makes the preview draw its pages now, so pageCount is known before the
        // hook returns.
        widget->updatePreview();
        previewPages = widget->pageCount();
        // What the preview draws on, a printer gets too.
        QPrinter out(QPrinter::HighResolution);
        out.setOutputFormat(QPrinter::PdfFormat);
        out.setOutputFileName(pdf);
        // Emitting paintRequested with a separate PDF printer checks that whatever draws the
        // preview also draws onto any printer passed to it.
        emit preview->paintRequested(&out);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(PageCommands::Exec(m_browser, OLECMDID_PRINTPREVIEW));
    EXPECT_GE(previewPages, 1);
    EXPECT_TRUE(isPdf(pdf));
}

TEST_F(PageCommandsTest, PropertiesShowWhatThePageIs)
{
    QMap<QString, QString> shown;
    PageCommands::setDialogHook([&](QDialog* d) {
        // Labels are keyed by object name, and unnamed labels are skipped.
        EXPECT_EQ(d->objectName(), QStringLiteral("frmProperties"));
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->objectName().isEmpty())
                shown[l->objectName()] = l->text();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_PROPERTIES));
    EXPECT_EQ(shown[QStringLiteral("lblTitle")], QStringLiteral("Harbour Notes"));
    EXPECT_EQ(shown[QStringLiteral("lblAddress")], m_server.url(QStringLiteral("/notes")));
    EXPECT_EQ(shown[QStringLiteral("lblType")], QStringLiteral("HTML Document (text/html)"));
    EXPECT_EQ(shown[QStringLiteral("lblProtocol")], QStringLiteral("HyperText Transfer Protocol"));
    EXPECT_EQ(shown[QStringLiteral("lblCharset")], QStringLiteral("UTF-8"));
    EXPECT_EQ(shown[QStringLiteral("lblSecurity")], QStringLiteral("Not encrypted"));
    // The expected size is the UTF-8 byte count of the page's markup, written with the locale's
    // digit grouping, e.g. 1234 shows as "1,234" in an English locale.
    const qint64 bytes = js(QStringLiteral("document.documentElement.outerHTML")).toString().toUtf8().size();
    EXPECT_TRUE(shown[QStringLiteral("lblSize")].contains(QStringLiteral("%1 bytes").arg(QLocale().toString(bytes))))
        << shown[QStringLiteral("lblSize")].toStdString();
    // The server sent no date: none is made up from the clock.
    EXPECT_EQ(shown[QStringLiteral("lblModified")], QStringLiteral("Not available"));
}

// Plain test without a browser: the texts come from static functions of frmProperties. The
// verified flag changes the text only for https; http and file addresses are "Not encrypted"
// either way.
TEST(PagePropertiesTexts, DescribeAddressesAndSecurity)
{
    struct Case {
        QString address;
        bool verified;
        QString protocol;
        QString security;
    };
    const Case cases[] = {
        {QStringLiteral("https://example.org/"), true, QStringLiteral("HyperText Transfer Protocol with Privacy"),
         QStringLiteral("Encrypted (https), certificate verified")},
        {QStringLiteral("https://example.org/"), false, QStringLiteral("HyperText Transfer Protocol with Privacy"),
         QStringLiteral("Encrypted (https), certificate NOT verified")},
        {QStringLiteral("http://example.org/"), true, QStringLiteral("HyperText Transfer Protocol"),
         QStringLiteral("Not encrypted")},
        {QStringLiteral("file:///tmp/a.html"), false, QStringLiteral("File Protocol"), QStringLiteral("Not encrypted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(frmProperties::protocolText(c.address), c.protocol);
        EXPECT_EQ(frmProperties::securityText(c.address, c.verified), c.security);
    }
}

TEST_F(PageCommandsTest, PropertiesOfALocalFileGiveItsDates)
{
    const QString path = m_dir.filePath(QStringLiteral("local.html"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><head><title>Local</title></head><body>here</body></html>");
    f.close();
    // The file is reopened after writing because setFileTime needs an open file, and the
    // modification time is set after the last write so that write does not change it again.
    const QDateTime stamp(QDate(2021, 3, 14), QTime(15, 9, 26));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    QSignalSpy done(m_browser, &WebBrowser::DocumentComplete);
    m_browser->Navigate(QUrl::fromLocalFile(path).toString());
    // The properties are read only after DocumentComplete, so title and date belong to the local
    // file rather than to /notes.
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    const PageProperties p = PageCommands::collectProperties(m_browser, false);
    EXPECT_EQ(p.title, QStringLiteral("Local"));
    // The modification time must come from the file itself, matching the stamp set above.
    EXPECT_EQ(p.modified, stamp);
}
