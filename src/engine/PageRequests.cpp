#include "engine/PageRequests.h"

#include <QWebEnginePage>

PageRequests::PageRequests(QWebEnginePage* page)
    : QWebEngineUrlRequestInterceptor(page)
{
    page->setUrlRequestInterceptor(this);
}

PageRequests* PageRequests::of(QWebEnginePage* page)
{
    if (auto* existing = page->findChild<PageRequests*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new PageRequests(page);
}

void PageRequests::addHandler(QObject* owner, Handler handler)
{
    m_handlers.push_back({owner, std::move(handler)});
}

void PageRequests::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    // Handlers whose owner has gone are dropped on the way.
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        if (!it->owner) {
            it = m_handlers.erase(it);
            continue;
        }
        // A copy: a handler may register another one meanwhile.
        const Handler handler = it->handler;
        const auto index = it - m_handlers.begin();
        handler(info);
        it = m_handlers.begin() + index + 1;
    }
}
