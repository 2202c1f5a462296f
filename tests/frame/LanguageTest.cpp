// The language file reaches every window of the running program, not only the
// frame's menus: the find bar, the downloads window and the sign-in prompt take
// their texts from it too.

#include "FrameFixture.h"

#include "core/InterfaceLanguage.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/DownloadSaveDialog.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadsWindow.h"
#include "pagecommands/FindBar.h"
#include "support/engine/PageScript.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Fixture that switches the program to a test language named "Test" for each test and switches it
// back afterwards.
class LanguageTest : public FrameTest
{
protected:
    // The language file is written before CurrentLanguage names it, and the previous name is saved
    // so TearDown can restore it.
    void SetUp() override
    {
        FrameTest::SetUp();
        // Each of the three sections holds one key, one for each window the first test checks: the
        // find bar, the downloads window and the sign-in prompt.
        folder.write("AppData/Languages/Test.ini",
                     "[FindBar]\r\nFind=Suchen:\r\n"
                     "[frmDownloads]\r\nOpenFolder=Ordner öffnen\r\n"
                     "[frmAuthentication]\r\nUserName=Benutzername:\r\n");
        m_previous = CurrentLanguage;
        CurrentLanguage = QStringLiteral("Test");
    }
    // The language is re-applied after restoring, so later tests see the old texts; the responder
    // is cleared because it captures a QTemporaryDir that lives only inside the test.
    void TearDown() override
    {
        CurrentLanguage = m_previous;
        ApplyInterfaceLanguage();
        DownloadSaveDialog::setResponder({});
        FrameTest::TearDown();
    }

    // Gathers the text of every QLabel under root, at any depth, since findChildren searches
    // recursively by default.
    static QStringList labelTexts(QWidget* root)
    {
        QStringList texts;
        for (QLabel* l : root->findChildren<QLabel*>())
            texts << l->text();
        return texts;
    }

    QString m_previous;
};

TEST_F(LanguageTest, FindBarDownloadsAndSignInSpeakTheChosenLanguage)
{
    server.serveHtml("/page", "<title>Page</title><a id=get href='/file.bin'>get</a>");
    test_support::HttpResponse file;
    file.contentType = "application/octet-stream";
    file.body = QByteArray(2048, 'x');
    // The attachment disposition makes the link's target a download, not a page.
    file.headers << qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"file.bin\""));
    server.serve("/file.bin", file);
    test_support::HttpResponse locked;
    locked.status = 401;
    locked.body = "<title>Locked</title>";
    // A 401 with a Basic challenge is what brings up the sign-in prompt.
    locked.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Members\""));
    server.serve("/locked", locked);

    frame->NewBrowserWindow(server.url("/page"), WindowState::Maximized);
    frmBrowser* w = frame->ActiveBrowser();
    ASSERT_TRUE(waitForTitle(w, "Page"));

    // The find bar's label.
    w->OpenFindBar();
    // On failure, all the bar's label texts are printed, joined by '|'.
    EXPECT_TRUE(labelTexts(w->findBar()).contains("Suchen:")) << labelTexts(w->findBar()).join('|').toStdString();

    // A row of the downloads window.
    QTemporaryDir downloads;
    // Answering with a path in the temporary folder means the download is saved there without the
    // user being asked.
    DownloadSaveDialog::setResponder([&](const DownloadSaveDialog::Request&) {
        return downloads.filePath("file.bin");
    });
    w->brwWebBrowser()->page()->runJavaScript("document.getElementById('get').click()");
    QPushButton* openFolder = nullptr;
    // The downloads window and its row appear only after the download starts, so the button is
    // polled for.
    ASSERT_TRUE(waitFor([&] {
        openFolder = DownloadManager::instance()->window()->findChild<QPushButton*>("cmdOpenFolder");
        return openFolder != nullptr;
    }));
    EXPECT_EQ(openFolder->text(), "Ordner öffnen");

    // The sign-in prompt, the real one: read, then cancelled.
    QStringList signInLabels;
    // Every 20 ms the top-level widgets are checked for a visible dlgAuthentication; its labels
    // are copied, then reject() cancels it so the navigation can finish.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (dialog && dialog->objectName() == "dlgAuthentication" && dialog->isVisible()) {
                signInLabels = labelTexts(dialog);
                dialog->reject();
            }
        }
    });
    poll.start(20);
    w->brwWebBrowser()->Navigate(server.url("/locked"));
    ASSERT_TRUE(waitFor([&] { return !signInLabels.isEmpty(); }));
    EXPECT_TRUE(signInLabels.contains("Benutzername:")) << signInLabels.join('|').toStdString();
}

TEST_F(LanguageTest, PagesAreAskedForInTheChosenLanguage)
{
    // This replaces the file SetUp wrote, leaving only a locale of de.
    folder.write("AppData/Languages/Test.ini", "[Language]\r\nLocale=de\r\n");
    QList<QByteArray> asked;
    // Each request records its accept-language header; the title carries the request count, so
    // "Seite 2" shows that a second request arrived.
    server.serve("/page", [&](const test_support::HttpRequest& request) {
        asked << request.headers.value("accept-language");
        test_support::HttpResponse page;
        page.body = "<title>Seite " + QByteArray::number(asked.size()) + "</title>";
        return page;
    });
    // An invalid answer from the script becomes "(no answer)", so the failure message still has
    // text.
    const auto firstLanguage = [](frmBrowser* w) {
        const QVariant first = test_support::js(w->brwWebBrowser()->page(), QStringLiteral("navigator.languages[0]"));
        return first.isValid() ? first.toString() : QStringLiteral("(no answer)");
    };

    // The language is applied before the window opens, so the first request already uses it.
    ApplyInterfaceLanguage();
    frame->NewBrowserWindow(server.url("/page"), WindowState::Maximized);
    frmBrowser* w = frame->ActiveBrowser();
    ASSERT_TRUE(waitForTitle(w, "Seite 1"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("de-DE,de")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(",en")) << asked[0].toStdString();
    EXPECT_TRUE(firstLanguage(w).startsWith(QLatin1String("de"))) << firstLanguage(w).toStdString();

    // English chosen again: the next page is asked for in English.
    CurrentLanguage = QStringLiteral("English");
    // Applying again after the switch is what changes the header on the next navigation.
    ApplyInterfaceLanguage();
    w->brwWebBrowser()->Navigate(server.url("/page"));
    ASSERT_TRUE(waitForTitle(w, "Seite 2"));
    EXPECT_TRUE(asked[1].startsWith("en")) << asked[1].toStdString();
    EXPECT_FALSE(asked[1].contains("de")) << asked[1].toStdString();
}

} // namespace
