#pragma once
// Answers the script-dialog scheme for one profile: finds the page a request
// names and hands the request to it, or refuses it.

#include <QWebEngineUrlSchemeHandler>

class ScriptDialogSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    explicit ScriptDialogSchemeHandler(QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;
};
