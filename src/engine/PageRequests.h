#pragma once
// A page has a single request interceptor slot. This takes it once and hands every
// request of the page to whoever registered for requests, so that features which
// look at requests (the script boxes' vouching today) do not take it from each other.

#include <QPointer>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>
#include <vector>

class QWebEnginePage;

class PageRequests : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using Handler = std::function<void(QWebEngineUrlRequestInfo&)>;

    // The page's dispatcher, made and installed as its interceptor on first use;
    // it lives as long as the page.
    static PageRequests* of(QWebEnginePage* page);

    // handler sees every request of the page, in the order of registration, for as
    // long as owner lives.
    void addHandler(QObject* owner, Handler handler);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    explicit PageRequests(QWebEnginePage* page);

    struct Entry {
        QPointer<QObject> owner;
        Handler handler;
    };
    std::vector<Entry> m_handlers;
};
