#pragma once
// Runs a script in a page and waits for its result: the one way the tests read
// and poke a page.

#include <QString>
#include <QVariant>
#include <QWebEngineScript>

class QWebEnginePage;

namespace test_support {

// The script's result; an invalid QVariant when none came within timeoutMs (or the
// page went away first). worldId as QWebEnginePage::runJavaScript: the application's
// world runs even where the page's own scripts are off.
QVariant js(QWebEnginePage* page, const QString& script, quint32 worldId = QWebEngineScript::MainWorld,
            int timeoutMs = 20000);

} // namespace test_support
