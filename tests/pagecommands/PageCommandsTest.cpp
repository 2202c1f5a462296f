#include "support/engine/BrowserFixture.h"

#include "pagecommands/PageCommands.h"
#include "engine/WebBrowser.h"
#include "dialogs/frmProperties.h"
#include "support/Recorders.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isPdf(const QString& path)
{
    const QByteArray data = readFile(path);
    return data.startsWith("%PDF-") && data.contains("%%EOF") && data.size() > 500;
}

const QByteArray kPage = "<html><head><title>Harbour Notes</title></head><body>"
                         "<h1>Tide tables</h1><p>Low water at noon, gulls everywhere.</p>"
                         "<img src=\"/gull.png\"></body></html>";

// A 1x1 PNG, so that a complete save has a part to put beside the page.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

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
        PageCommands::setDialogHook({});
        BrowserFixture::TearDown();
    }

    QTemporaryDir m_dir;
};

// Answers the save dialog with a path and a file type, through the dialog's own
// selection calls as a user's choice would arrive.
PageCommands::DialogHook answerSave(const QString& path, const QString& filter, QStringList* offered = nullptr)
{
    return [=](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd)
            return int(QDialog::Rejected);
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
    const Case cases[] = {{PageCommands::completeFilter(), true}, {PageCommands::htmlOnlyFilter(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const QString path = m_dir.filePath(c.withParts ? QStringLiteral("complete.html") : QStringLiteral("only.html"));
        QStringList offered;
        PageCommands::setDialogHook(answerSave(path, c.filter, &offered));
        // The engine writes elsewhere first.
        QStringList written;
        QObject context;
        QObject::connect(m_browser->page()->profile(), &QWebEngineProfile::downloadRequested, &context,
                         [&](QWebEngineDownloadRequest* r) {
            written << QDir(r->downloadDirectory()).filePath(r->downloadFileName());
        });
        ASSERT_TRUE(PageCommands::Exec(m_browser, OLECMDID_SAVEAS));
        EXPECT_EQ(offered, QStringList({PageCommands::completeFilter(), PageCommands::htmlOnlyFilter()}));
        ASSERT_EQ(written.size(), 1);
        EXPECT_NE(written[0], path);
        EXPECT_TRUE(PageCommands::isStagedSave(written[0]));

        EXPECT_FALSE(PageCommands::isStagedSave(path));
        const QString html = QString::fromUtf8(readFile(path));
        EXPECT_TRUE(html.contains(QStringLiteral("Low water at noon, gulls everywhere."))) << html.toStdString();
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
    PageCommands::setDialogHook([&](QDialog* d) {
        seen << d->metaObject()->className();
        return int(QDialog::Rejected);
    });
    for (int cmd : {OLECMDID_SAVEAS, OLECMDID_PRINT, OLECMDID_PAGESETUP, OLECMDID_PRINTPREVIEW})
        EXPECT_FALSE(PageCommands::Exec(m_browser, cmd)) << cmd;
    EXPECT_EQ(seen, QList<QByteArray>({"QFileDialog", "QPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog"}));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    EXPECT_FALSE(PageCommands::Exec(m_browser, OLECMDID_COPY));
}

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
    PageCommands::printer()->setPageOrientation(QPageLayout::Portrait);
    PageCommands::printer()->setOutputFileName(QString());
}

TEST_F(PageCommandsTest, PrintThatFailsIsReported)
{
    test_support::MessageBoxRecorder boxes;
    PageCommands::setDialogHook([&](QDialog* d) {
        auto* pd = qobject_cast<QPrintDialog*>(d);
        pd->printer()->setOutputFormat(QPrinter::PdfFormat);
        pd->printer()->setOutputFileName(m_dir.filePath(QStringLiteral("no/such/folder/out.pdf")));
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(PageCommands::Exec(m_browser, OLECMDID_PRINT));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Error 482: Printer error"));
    PageCommands::printer()->setOutputFileName(QString());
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
        widget->updatePreview();
        previewPages = widget->pageCount();
        // What the preview draws on, a printer gets too.
        QPrinter out(QPrinter::HighResolution);
        out.setOutputFormat(QPrinter::PdfFormat);
        out.setOutputFileName(pdf);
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
    const qint64 bytes = js(QStringLiteral("document.documentElement.outerHTML")).toString().toUtf8().size();
    EXPECT_TRUE(shown[QStringLiteral("lblSize")].contains(QStringLiteral("%1 bytes").arg(QLocale().toString(bytes))))
        << shown[QStringLiteral("lblSize")].toStdString();
    // The server sent no date: none is made up from the clock.
    EXPECT_EQ(shown[QStringLiteral("lblModified")], QStringLiteral("Not available"));
}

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
    const QDateTime stamp(QDate(2021, 3, 14), QTime(15, 9, 26));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    QSignalSpy done(m_browser, &WebBrowser::DocumentComplete);
    m_browser->Navigate(QUrl::fromLocalFile(path).toString());
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    const PageProperties p = PageCommands::collectProperties(m_browser, false);
    EXPECT_EQ(p.title, QStringLiteral("Local"));
    EXPECT_EQ(p.modified, stamp);
}
