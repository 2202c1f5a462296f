#include "support/engine/ChunkedServer.h"
#include "support/engine/PageFixture.h"
#include "support/engine/UrlCatcher.h"
#include "support/HttpServer.h"

#include "downloads/DownloadItem.h"
#include "downloads/DownloadItemWidget.h"
#include "downloads/DownloadManager.h"
#include "dialogs/DownloadSaveDialog.h"
#include "downloads/DownloadsWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(20240611);
    for (char& c : data)
        c = char(gen.generate() & 0xff);
    return data;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

DownloadItemWidget* rowFor(DownloadItem* item)
{
    for (auto* row : DownloadManager::instance()->window()->findChildren<DownloadItemWidget*>())
        if (row->item() == item)
            return row;
    return nullptr;
}

class DownloadTest : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The browser window hands its profile's downloads to the manager.
        DownloadManager::attach(profile());
        ASSERT_TRUE(m_dir.isValid());
        DownloadSaveDialog::setResponder([this](const DownloadSaveDialog::Request& r) {
            m_asked << r;
            return m_answer;
        });
        // The manager, and this connection with it, goes in the reset before the next test.
        DownloadManager* manager = DownloadManager::instance();
        QObject::connect(manager, &DownloadManager::downloadAdded, manager,
                         [this](DownloadItem* item) { m_item = item; });
    }
    // Starts the download of the server's file in a new window and waits until the
    // engine is receiving it.
    DownloadItem* start(ChunkedServer& server, const QString& answer)
    {
        m_answer = answer;
        m_asked.clear();
        m_item = nullptr;
        TestWindow w = openWindow();
        w.page->load(QUrl(server.url()));
        waitUntil([&] { return m_item != nullptr || !m_asked.isEmpty(); });
        if (m_item)
            waitUntil([&] { return m_item->receivedBytes() > 0; });
        return m_item;
    }

    QTemporaryDir m_dir;
    QString m_answer;
    QList<DownloadSaveDialog::Request> m_asked;
    QPointer<DownloadItem> m_item;
};

} // namespace

TEST_F(DownloadTest, AttachmentIsSavedWhereTheDialogPointedWithProgress)
{
    const QByteArray body = randomBytes(3 * 1024 * 1024 + 17);
    ChunkedServer server(body, 256 * 1024, "report.bin");
    const QString target = m_dir.filePath(QStringLiteral("chosen name.bin"));
    DownloadItem* item = start(server, target);
    ASSERT_NE(item, nullptr);

    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(QFileInfo(m_asked[0].suggestedPath).fileName(), QStringLiteral("report.bin"));

    // Half-way: the data goes to a temporary name, nothing under the final one yet.
    EXPECT_EQ(item->state(), DownloadItem::State::InProgress);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(item->temporaryPath(), target + QStringLiteral(".part"));
    EXPECT_EQ(item->totalBytes(), body.size());
    DownloadItemWidget* row = rowFor(item);
    ASSERT_NE(row, nullptr);
    auto* bar = row->findChild<QProgressBar*>(QStringLiteral("prgDownload"));
    EXPECT_GT(bar->value(), bar->minimum());
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_TRUE(row->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());
    EXPECT_FALSE(row->findChild<QPushButton*>(QStringLiteral("cmdOpen"))->isEnabled());
    EXPECT_TRUE(DownloadManager::instance()->window()->isVisible());
    EXPECT_EQ(DownloadManager::instance()->window()->objectName(), QStringLiteral("frmDownloads"));

    QList<qint64> progress;
    QObject listening; // goes before progress does, however the test ends
    QObject::connect(item, &DownloadItem::progressChanged, &listening, [&] { progress << item->receivedBytes(); });
    server.release();
    ASSERT_TRUE(waitUntil([&] { return item->isFinished(); }, 60000));

    EXPECT_EQ(item->state(), DownloadItem::State::Completed) << item->errorText().toStdString();
    EXPECT_EQ(readFile(target), body);
    EXPECT_FALSE(QFileInfo::exists(item->temporaryPath()));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen name.bin")});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.last(), body.size());

    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("lblFileName"))->text(), QStringLiteral("chosen name.bin"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(row->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());

    UrlCatcher catcher;
    QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
    QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("cmdOpenFolder")), Qt::LeftButton);
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(target));
    EXPECT_EQ(QFileInfo(catcher.opened[1].toLocalFile()).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath());
}

// Cancelled half-way from the downloads window: the final name never appears and
// the temporary file is cleaned away.
TEST_F(DownloadTest, CancelledDownloadLeavesNoFile)
{
    const QByteArray body = randomBytes(2 * 1024 * 1024);
    ChunkedServer server(body, 300 * 1024, "data.bin");
    const QString target = m_dir.filePath(QStringLiteral("data.bin"));
    DownloadItem* item = start(server, target);
    ASSERT_NE(item, nullptr);
    const QDir folder(m_dir.path());
    // The engine is writing by now, under some temporary name but never the final one.
    ASSERT_TRUE(waitUntil([&] { return !folder.entryList(QDir::Files | QDir::Hidden).isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(target));

    QTest::mouseClick(rowFor(item)->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return item->isFinished(); }));
    EXPECT_EQ(item->state(), DownloadItem::State::Cancelled);
    server.release(); // what still arrives must not bring the file back
    ASSERT_TRUE(waitUntil([&] { return !server.holding(); })); // the server has sent or dropped the rest
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(rowFor(item)->findChild<QPushButton*>(QStringLiteral("cmdOpen"))->isEnabled());
}

TEST_F(DownloadTest, CancelledSaveDialogDownloadsNothing)
{
    ChunkedServer server(randomBytes(100 * 1024), 100 * 1024, "nothing.bin");
    EXPECT_EQ(start(server, QString()), nullptr);
    EXPECT_EQ(m_asked.size(), 1);
    // The refusal was given inside the engine's own request: no download was started.
    EXPECT_TRUE(DownloadManager::instance()->items().isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// The real save dialog, driven by keys: it opens at the suggested name and
// returns the path the user typed.
TEST_F(DownloadTest, SaveDialogReturnsTheTypedPath)
{
    DownloadSaveDialog::setResponder({});
    const QString typed = m_dir.filePath(QStringLiteral("typed.bin"));
    QString seenName;
    QTimer::singleShot(0, [&] {
        waitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            dialog->reject();
            return;
        }
        seenName = edit->text();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible()) // the completer's popup may have taken the first Return
            QTest::keyClick(edit, Qt::Key_Return);
    });
    const QString chosen =
        DownloadSaveDialog::ask(nullptr, {m_dir.filePath(QStringLiteral("suggested.bin")), QStringLiteral("http://x/")});
    EXPECT_EQ(seenName, QStringLiteral("suggested.bin"));
    EXPECT_EQ(chosen, typed);
}


// The server names the file, never the folder: hostile suggested names (paths that
// climb out, absolute paths, control characters, hidden files) arrive in the save
// dialog as a plain name inside the download folder. A name may start with ":".
TEST_F(DownloadTest, ServerSuggestedNameStaysInTheDownloadFolder)
{
    const QString folder = m_dir.filePath(QStringLiteral("dl"));
    ASSERT_TRUE(QDir().mkpath(folder));
    profile()->setDownloadPath(folder);
    test_support::HttpServer server;
    struct Case {
        QByteArray disposition;
        QString name; // empty: only the properties below are checked
    } cases[] = {
        {"attachment; filename=\"../../etc/passwd\"", QStringLiteral("passwd")},
        {"attachment; filename=\"../.config/autostart-evil.desktop\"", QStringLiteral("autostart-evil.desktop")},
        {"attachment; filename=\"/tmp/evil/run.sh\"", QStringLiteral("run.sh")},
        {"attachment; filename*=UTF-8''..%2F..%2F.bashrc", QString()},
        {"attachment; filename*=UTF-8''a%01b%0Ac.txt", QString()},
        // A plain name, which QDir would take for a resource path.
        {"attachment; filename=\":evil.desktop\"", QStringLiteral(":evil.desktop")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disposition.toStdString());
        const QByteArray path = "/file" + QByteArray::number(++n);
        test_support::HttpResponse response;
        response.contentType = "application/octet-stream";
        response.body = "data";
        response.headers = {{"Content-Disposition", c.disposition}};
        server.serve(path, response);
        m_answer.clear(); // cancelled: only the question matters
        m_asked.clear();
        TestWindow w = openWindow();
        w.page->load(QUrl(server.url(QString::fromLatin1(path))));
        ASSERT_TRUE(waitUntil([&] { return !m_asked.isEmpty(); }));
        const QFileInfo suggested(m_asked[0].suggestedPath);
        EXPECT_EQ(suggested.absolutePath(), QDir(folder).absolutePath());
        const QString name = suggested.fileName();
        if (!c.name.isEmpty()) {
            EXPECT_EQ(name, c.name);
        }
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
        for (const QChar ch : name)
            EXPECT_GE(ch.unicode(), 0x20) << name.toStdString();
    }
}

// Without the download folder the dialog starts in the desktop's download folder,
// made for the purpose, not in the working directory.
TEST_F(DownloadTest, MissingDownloadFolderStartsInTheDesktopDownloadFolder)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    profile()->setDownloadPath(m_dir.filePath(QStringLiteral("gone/away")));
    ChunkedServer server(randomBytes(1024), 1024, "file.bin");
    EXPECT_EQ(start(server, QString()), nullptr);
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_EQ(m_asked.size(), 1);
    const QString expected = m_dir.filePath(QStringLiteral("home/Downloads"));
    EXPECT_EQ(QFileInfo(m_asked[0].suggestedPath).absolutePath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(QFileInfo(m_asked[0].suggestedPath).fileName(), QStringLiteral("file.bin"));
}

TEST(DownloadNames, SafeFileNameKeepsOnlyAPlainName)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\windows\\evil.exe", "evil.exe"},
        {"/etc/cron.d/job", "job"},
        {".bashrc", "bashrc"},
        {"...", "download"},
        {"", "download"},
        {QStringLiteral("a\x01" "b\nc\x7f" ".txt"), "abc.txt"},
        {QStringLiteral("invoice\u202Efdp.exe"), "invoicefdp.exe"},
        {"dir/", "download"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadManager::SafeFileName(c.in), c.out) << c.in.toStdString();
}
