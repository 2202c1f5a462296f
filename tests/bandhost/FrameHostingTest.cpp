// The real frame hosting the real search band: a search from the band navigates the
// active window and stores the term, and the band's popup killer cancels a page's
// window.open.

#include "frame/FrameFixture.h"

#include "bandhost/BandHost.h"
#include "controls/CoolBar.h"
#include "controls/brwURL.h"
#include "core/AppPaths.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "support/MenuDriver.h"
#include "support/WindowChecks.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

class FrameHosting : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        server.serveHtml("/start", "<title>Start</title>");
        server.serveHtml("/find", "<title>Found</title>");
        server.serveHtml("/popup", "<title>Popup</title>");
        // The opener says when it has no popup: none was given, or it was closed again.
        server.serveHtml("/opener", "<title>Opener</title><script>var w = window.open('/popup', '_blank');"
                                    "var t = setInterval(function () { if (!w || w.closed) {"
                                    "  clearInterval(t); document.title = 'Opener without popup'; } }, 20);"
                                    "</script>");
        // The band keeps its engine list beside its own file.
        const QString serverFile = folder.file(QStringLiteral("CorvanesSearchBar.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_BAND_SERVER), serverFile));
        folder.write(QStringLiteral("AppData/SearchEngines.ini"),
                     "[Engines]\r\nCount=1\r\nURL1=Local\r\n[Engine URLs]\r\nLocal="
                         + server.url("/find?q=<SearchString>").toUtf8() + "\r\n[Data]\r\nSearchSelection=2\r\n");
        QProcess regsvr;
        regsvr.start(QStringLiteral(CORVANE_REGSVR), {QStringLiteral("/s"), QStringLiteral("/band"), serverFile});
        ASSERT_TRUE(regsvr.waitForFinished(30000));
        ASSERT_EQ(regsvr.exitCode(), 0);
        FrameTest::SetUp();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        qputenv("XDG_CONFIG_HOME", m_previous);
    }

    // Chooses the band from View > Tool Bar and returns its window.
    QWidget* showBand()
    {
        BandHost* bands = frame->Bands();
        if (!bands || bands->BandItems().size() != 1)
            return nullptr;
        QAction* item = bands->BandItems().first();
        if (!frame->menu().mnuViewToolBar->actions().contains(item))
            return nullptr;
        item->trigger();
        const int index = frame->CoolBar1()->bandIndex(QStringLiteral("Band{2344818F-DE19-45E6-9479-11C28C445CC0}"));
        return index ? frame->CoolBar1()->bandChild(index) : nullptr;
    }

    QTemporaryDir m_config;
    QByteArray m_previous;
};

TEST_F(FrameHosting, SearchFromTheBandNavigatesTheActiveWindowAndStoresTheTerm)
{
    frame->NewBrowserWindow(server.url("/start"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Start"));
    QWidget* band = showBand();
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(band->isVisible());
    QLineEdit* edit = band->findChild<QComboBox*>()->lineEdit();
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, QStringLiteral("red & blue"));
    QTest::keyClick(edit, Qt::Key_Return);

    frmBrowser* active = frame->BrowserWindows()[0];
    ASSERT_TRUE(waitForTitle(active, "Found"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
    const QUrl location(active->brwWebBrowser()->LocationURL());
    EXPECT_EQ(location.path(), QStringLiteral("/find"));
    EXPECT_EQ(location.query(QUrl::FullyEncoded), QStringLiteral("q=red%20%26%20blue"));
    EXPECT_EQ(ReadINI("RecentSearches", "Item0", "", folder.file("AppData/SearchEngines.ini")), QStringLiteral("red & blue"));
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(FrameHosting, BandPopupKillerCancelsAPagesWindowOpen)
{
    QWidget* band = showBand();
    ASSERT_NE(band, nullptr);
    // Off: the page gets its window.
    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().size() == 2; }));
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[1], "Popup"));
    for (frmBrowser* w : frame->BrowserWindows())
        w->close();
    ASSERT_TRUE(waitFor([&] { return frame->BrowserWindows().isEmpty(); }));

    // On, from the band's own menu: window.open gets no window.
    QToolButton* toolbarButton = nullptr;
    for (auto* b : band->findChildren<QToolButton*>())
        if (b->text() == QStringLiteral(" &Toolbar"))
            toolbarButton = b;
    ASSERT_NE(toolbarButton, nullptr);
    test_support::onNextMenu([](QMenu* menu) { menu->actions().at(0)->trigger(); });
    QTest::mousePress(toolbarButton, Qt::LeftButton);
    EXPECT_FALSE(frame->menu().mnuToolsKillPopUps->isChecked());
    ASSERT_TRUE(frame->Bands()->NewWindowCancelled()); // the band's switch, not the frame's

    frame->NewBrowserWindow(server.url("/opener"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Opener without popup"));
    EXPECT_EQ(frame->BrowserWindows().size(), 1);
    EXPECT_EQ(server.requestCount("/popup"), 1); // only the first, allowed one
}

// The frame with the band in its cool bar, walked in each shipped language
// through Qt's accessibility interface (what the AT-SPI bridge shows a screen
// reader): the band's search box is no second "Address", and the band's item in
// View > Tool Bar takes an access key no other item of that menu has.
TEST_F(FrameHosting, TheHostedBandHasItsOwnNamesAndAccessKeys)
{
    const QString shipped = qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/data/AppData/Languages/");
    QDir().mkpath(LanguagesFolder());
    for (const char* file : {"English.ini", "Deutsch.ini"})
        ASSERT_TRUE(QFile::copy(shipped + file, LanguagesFolder() + '/' + file));
    frame->NewBrowserWindow(server.url("/start"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->BrowserWindows()[0], "Start"));
    QWidget* band = showBand();
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(band->isVisible());
    QWidget* bandForm = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("frmToolbar"))
            bandForm = w;
    ASSERT_NE(bandForm, nullptr);

    for (const QString language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
        SCOPED_TRACE(language.toStdString());
        CurrentLanguage = language;
        frame->ApplyLanguage();
        QCoreApplication::processEvents();
        const QStringList faults = test_support::unnamedControls(language, frame) + test_support::sharedNames(language, frame)
                                   + test_support::accessKeyClashes(language, frame)
                                   + test_support::accessKeyClashes(language, bandForm);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        // The box is read as a search box, not as the frame's address bar.
        QComboBox* box = band->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        auto* address = frame->findChild<brwURL*>(QStringLiteral("brwURL1"));
        ASSERT_NE(address, nullptr);
        EXPECT_NE(test_support::spokenName(box), test_support::spokenName(address->comboBox()));
    }
    CurrentLanguage = QStringLiteral("English");
}

} // namespace
