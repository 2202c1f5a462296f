/*
 * Builds top-level test windows, each holding a QWebEngineView whose page has the page services
 * attached, on profiles the fixture owns, plus helpers to load, run script and click. SetUp makes
 * the test's default profile and clears stored certificate exceptions and permission answers.
 * TearDown clears the dialog responders, then deletes windows before profiles. elementCentre
 * reports a point in CSS pixels, and clickInPage scales it by the page's zoom factor into widget
 * pixels.
 */
#include "support/engine/PageFixture.h"

#include "dialogs/AuthenticationDialog.h"
#include "dialogs/CertificateErrorDialog.h"
#include "pageservices/CertificateErrorHandler.h"
#include "dialogs/DownloadSaveDialog.h"
#include "pageservices/PageServices.h"
#include "support/engine/PageScript.h"
#include "pageservices/PermissionHandler.h"
#include "dialogs/PermissionPrompt.h"
#include "dialogs/ScriptDialog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

void PageFixture::SetUp()
{
    m_profile = newProfile();
    CertificateErrorHandler::clearExceptions();
    PermissionHandler::clearAnswers();
}

void PageFixture::TearDown()
{
    DownloadSaveDialog::setResponder({});
    AuthenticationDialog::setResponder({});
    CertificateErrorDialog::setResponder({});
    PermissionPrompt::setResponder({});
    ScriptDialog::setResponder({});
    // Pages before their profiles, or the engine complains and leaks them.
    m_windows.clear();
    for (QWebEngineProfile* p : m_profiles)
        delete p;
    m_profiles.clear();
    QCoreApplication::processEvents();
}

QWebEngineProfile* PageFixture::newProfile()
{
    // The fixture owns this raw profile and deletes it in TearDown, after the windows.
    m_profiles.push_back(new QWebEngineProfile); // no storage name: off the record
    return m_profiles.back();
}

TestWindow PageFixture::openWindow(QWebEngineProfile* profile)
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(window.get());
    // The page is the view's child and goes with its window.
    auto* page = new QWebEnginePage(profile ? profile : m_profile, view);
    view->setPage(page);
    layout->addWidget(view);
    PageServices::attach(page, window.get());
    window->resize(800, 600);
    window->show();
    // The returned pointers stay valid until TearDown destroys the window.
    TestWindow w{window.get(), view, page};
    m_windows.push_back(std::move(window));
    return w;
}

bool PageFixture::load(QWebEnginePage* page, const QUrl& url)
{
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(url);
    // The wait has its own 30 second limit, separate from waitUntil's default.
    if (!finished.wait(30000))
        return false;
    // If several loads finished, the result of the last one is returned.
    return finished.last().value(0).toBool();
}

QVariant PageFixture::js(QWebEnginePage* page, const QString& script)
{
    return test_support::js(page, script);
}

void PageFixture::clickInPage(QWebEngineView* view, const QPoint& pos)
{
    // Mouse events go to the view's focus proxy when it has one, otherwise to the view.
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    // At zoom 1.5 the CSS point (100, 40) becomes (150, 60).
    const QPoint p = pos * view->page()->zoomFactor();
    QTest::mouseMove(target, p);
    QTest::mousePress(target, Qt::LeftButton, {}, p);
    // The release is sent with a 20 ms delay after the press.
    QTest::mouseRelease(target, Qt::LeftButton, {}, p, 20);
}

QPoint PageFixture::elementCentre(QWebEnginePage* page, const QString& id)
{
    const QVariantList xy =
        js(page, QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                                "return [Math.round(r.left+r.width/2),Math.round(r.top+r.height/2)];})()")
                     .arg(id))
            .toList();
    // If the element is missing, the script fails and no two-item list comes back, so (-1, -1) is
    // returned.
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}
