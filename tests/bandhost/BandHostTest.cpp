// Corvane's side of band hosting: the real search band, registered for Corvane by
// corvane-regsvr /band, chosen from the menu, shown in a cool bar, searching
// through the frame's navigation, answering new-window requests and taking keys.

#include "bandhost/BandHost.h"
#include "controls/CoolBar.h"
#include "core/Twips.h"
#include "shell/com/Registry.h"
#include "support/MenuDriver.h"
#include "support/TempProgramFolder.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using test_support::TempProgramFolder;
using test_support::onNextMenu;

namespace {

const QUuid CLSID_CToolbar(QStringLiteral("{2344818F-DE19-45E6-9479-11C28C445CC0}"));

class BandHosting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        m_server = m_folder.file(QStringLiteral("CorvanesSearchBar.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_BAND_SERVER), m_server));
        m_folder.write(QStringLiteral("AppData/SearchEngines.ini"),
                       "[Engines]\r\nCount=1\r\nURL1=Find\r\n[Engine URLs]\r\nFind=http://find/?q=<SearchString>\r\n"
                       "[Data]\r\nSearchSelection=2\r\n");
        ASSERT_EQ(regsvr({QStringLiteral("/s"), QStringLiteral("/band"), m_server}), 0);
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    int regsvr(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(CORVANE_REGSVR), args);
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitCode();
    }

    QTemporaryDir m_config;
    QByteArray m_previous;
    TempProgramFolder m_folder;
    QString m_server;
};

} // namespace

TEST_F(BandHosting, RegisteredBandIsOfferedShownAndDrivenLikeABrowser)
{
    ASSERT_EQ(BandHost::RegisteredBands().size(), 1);

    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    auto* coolBar = new CoolBar;
    layout->addWidget(coolBar);
    auto* other = new QLineEdit;
    layout->addWidget(other);
    QMenu toolBarMenu;
    QStringList navigated;
    auto* host = new BandHost(coolBar, &toolBarMenu, [&](const QString& a) { navigated << a; }, &frame);
    ASSERT_EQ(host->BandItems().size(), 1);
    QAction* item = host->BandItems().first();
    EXPECT_EQ(item->text(), QStringLiteral("Corvane's &Search Bar"));
    EXPECT_TRUE(toolBarMenu.actions().contains(item));

    frame.resize(700, 200);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    item->trigger();
    ASSERT_TRUE(host->IsBandShown(CLSID_CToolbar));
    const int index = coolBar->bandIndex(QStringLiteral("Band{2344818F-DE19-45E6-9479-11C28C445CC0}"));
    ASSERT_GT(index, 0);
    QWidget* bandWindow = coolBar->bandChild(index);
    ASSERT_NE(bandWindow, nullptr);
    EXPECT_TRUE(bandWindow->isVisible());
    // The band asks for 200 by 22 pixels; the cool bar keeps twips and lays out
    // at the screen's resolution, where they must come back as the same pixels.
    EXPECT_EQ(Twips::twipsToPixels(coolBar->bandMinimumWidth(index), Twips::dotsPerInch()), 200);
    EXPECT_EQ(Twips::twipsToPixels(coolBar->bandMinimumHeight(index), Twips::dotsPerInch()), 22);
    EXPECT_EQ(Twips::twipsToPixels(coolBar->bandWidth(index), Twips::dotsPerInch()), 200);
    auto* combo = bandWindow->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    QLineEdit* edit = combo->lineEdit();

    // A search from the band navigates through the frame.
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test_support::waitUntil([&] { return edit->hasFocus(); }));
    QTest::keyClicks(edit, QStringLiteral("cats & dogs"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(navigated, QStringList{QStringLiteral("http://find/?q=cats%20%26%20dogs")});

    // Backspace reaches the box once, through the band's key routing.
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));

    // Alt+K opens the band's own menu: switch the popup killer on.
    EXPECT_FALSE(host->NewWindowCancelled());
    QStringList seen;
    onNextMenu([&](QMenu* menu) {
        seen << menu->actions().at(0)->text();
        menu->actions().at(0)->trigger();
    });
    QTest::keyClick(edit, Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(seen, QStringList{QStringLiteral("&Popup Killer Activated")});
    EXPECT_TRUE(host->NewWindowCancelled());

    // A press on the search button opens the engine menu too.
    QToolButton* searchButton = nullptr;
    for (auto* b : bandWindow->findChildren<QToolButton*>())
        if (b->text() == QStringLiteral(" &Search"))
            searchButton = b;
    ASSERT_NE(searchButton, nullptr);
    seen.clear();
    onNextMenu([&](QMenu* menu) { seen << menu->actions().last()->text(); });
    QTest::mousePress(searchButton, Qt::LeftButton);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Find")});

    // Turned off from the menu, the band hides and no longer answers for windows.
    item->trigger();
    EXPECT_FALSE(host->IsBandShown(CLSID_CToolbar));
    EXPECT_FALSE(coolBar->isBandVisible(index));
    EXPECT_FALSE(host->NewWindowCancelled());

    host->CloseAll();
    EXPECT_EQ(coolBar->bandChild(index), nullptr);
}

TEST_F(BandHosting, UnregisteringWithdrawsTheBand)
{
    ASSERT_EQ(regsvr({QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral("/band"), m_server}), 0);
    EXPECT_TRUE(BandHost::RegisteredBands().isEmpty());
    EXPECT_FALSE(com::Registry::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{2344818F-DE19-45E6-9479-11C28C445CC0}")));
}

TEST_F(BandHosting, ThousandsOfRegisteredBandsOfferAFewOneLineItems)
{
    // What a careless or hostile registration leaves: a thousand bands for Corvane,
    // the first with a caption of many lines.
    QByteArray text;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray clsid = "{" + QByteArray::number(i, 16).rightJustified(8, '0').toUpper() + "-0000-4000-8000-000000000000}";
        const QByteArray caption = i == 0 ? "First\\nband" + QByteArray(5000, 'x') : "Band " + QByteArray::number(i);
        text += "[HKEY_CLASSES_ROOT\\CLSID\\" + clsid + "]\n@=" + caption + "\n[HKEY_CURRENT_USER\\Software\\Corvane\\Bands\\" + clsid + "]\n";
    }
    QFile file(com::Registry::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    QMenu menu;
    BandHost host(nullptr, &menu, [](const QString&) {});
    ASSERT_EQ(host.BandItems().size(), 32);
    EXPECT_EQ(host.BandItems()[1]->text(), QStringLiteral("Band 1"));
    EXPECT_EQ(host.BandItems()[31]->text(), QStringLiteral("Band 31"));
    const QString first = host.BandItems()[0]->text();
    EXPECT_TRUE(first.startsWith(QStringLiteral("First band"))) << first.left(40).toStdString();
    EXPECT_LE(first.size(), 100);
}
