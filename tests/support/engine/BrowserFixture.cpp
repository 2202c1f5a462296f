/*
 * Gives each test a WebBrowser filling a shown 800x600 widget, with settings pointed at a
 * temporary program folder. open navigates to a path on the loopback server and waits for
 * DocumentComplete; js runs script in the application world. TearDown undoes SetUp in reverse
 * order.
 */
#include "support/engine/BrowserFixture.h"

#include "engine/BrowserProfile.h"
#include "engine/WebBrowser.h"
#include "pagecommands/BrowserCommands.h"
#include "core/Settings.h"
#include "support/engine/PageScript.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>

void BrowserFixture::SetUp()
{
    // Set before the browser is made below.
    BrowserProfile::setOffTheRecord(true);
    m_folder = std::make_unique<test_support::TempProgramFolder>();
    SettingsFile = m_folder->settings();
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new WebBrowser(m_window.get());
    // As a browser window does: the dialog commands and the edit state.
    BrowserCommands::attach(m_browser);
    layout->addWidget(m_browser);
    m_window->resize(800, 600);
    m_window->show();
}

void BrowserFixture::TearDown()
{
    m_window.reset();
    // Lets the events posted while the window closed run while the settings path and folder still
    // exist.
    QCoreApplication::processEvents();
    SettingsFile.clear();
    m_folder.reset();
}

bool BrowserFixture::open(const QByteArray& path)
{
    // The spy exists before Navigate, so a completion signalled during that call is counted too.
    QSignalSpy done(m_browser, &WebBrowser::DocumentComplete);
    m_browser->Navigate(m_server.url(QString::fromLatin1(path)));
    return waitUntil([&] { return done.count() > 0; });
}

QVariant BrowserFixture::js(const QString& script)
{
    // In the application's world, which runs even where the page's own scripts are off.
    return test_support::js(m_browser->page(), script, QWebEngineScript::ApplicationWorld);
}
