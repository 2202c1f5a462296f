#pragma once
// Browser windows on the real engine for these tests: each window is a top-level
// widget with a view whose page has the page services attached, all on a fresh
// off-the-record profile, so nothing carries over from one test to the next.

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>
#include "support/Wait.h"

using test_support::waitUntil;

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

struct TestWindow {
    QWidget* window = nullptr;
    QWebEngineView* view = nullptr;
    QWebEnginePage* page = nullptr;
};

class PageFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown window with a view and an attached page on profile (the test's own when null).
    TestWindow openWindow(QWebEngineProfile* profile = nullptr);
    QWebEngineProfile* newProfile();

    // Loads url and waits for the load to end; returns the engine's verdict.
    static bool load(QWebEnginePage* page, const QUrl& url);
    // Runs script in the page and waits for its result.
    static QVariant js(QWebEnginePage* page, const QString& script);
    static QString title(QWebEnginePage* page) { return js(page, QStringLiteral("document.title")).toString(); }
    // Lets the event loop run until done() holds or the time is up.
    // A real left click at a point of the page, given in CSS pixels.
    static void clickInPage(QWebEngineView* view, const QPoint& pos);
    // The centre of the element with this id, in CSS pixels.
    static QPoint elementCentre(QWebEnginePage* page, const QString& id);

    QWebEngineProfile* profile() const { return m_profile; }

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
    std::vector<QWebEngineProfile*> m_profiles;
    QWebEngineProfile* m_profile = nullptr;
};
