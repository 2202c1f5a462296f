/*
 * Shares a page's zoom with every open page on the same host, and gives a page that arrives on a
 * new host that host's kept zoom. Each page carries, as a dynamic property, the host it was last
 * given a zoom for; both handlers read it, and KeepOwn sets it ahead of time.
 */
#include "frame/SiteZoomFollower.h"

#include "engine/WebBrowser.h"
#include "frame/SiteZoom.h"

#include <QUrl>

namespace {
// On a page: the host whose zoom it was last given.
constexpr char kZoomHost[] = "zoomHost";

QString zoomHost(const WebBrowser* page)
{
    // Lower-cased so that hosts differing only in letter case share one entry; an address with no
    // host, such as a local file, gives an empty string.
    return QUrl(page->LocationURL()).host().toLower();
}
} // namespace

SiteZoomFollower::SiteZoomFollower(const QString& path, std::function<QList<WebBrowser*>()> pages, QObject* parent)
    : QObject(parent)
    , m_zoom(std::make_unique<SiteZoom>(path))
    , m_pages(std::move(pages))
{
}

SiteZoomFollower::~SiteZoomFollower() = default;

void SiteZoomFollower::Watch(WebBrowser* page, bool keep)
{
    connect(page, &WebBrowser::ZoomChange, this, [this, page, keep](double factor) {
        const QString host = zoomHost(page);
        page->setProperty(kZoomHost, host);
        if (host.isEmpty() || !keep)
            return;
        m_zoom->setZoom(host, factor);
        // Marking the other pages with the host stops their next load on it from putting the kept
        // zoom back over this one.
        for (WebBrowser* view : m_pages()) {
            if (view != page && zoomHost(view) == host) {
                view->setZoomFactor(factor);
                view->setProperty(kZoomHost, host);
            }
        }
    });
    connect(page, &WebBrowser::NavigateComplete2, this, [this, page] {
        const QString host = zoomHost(page);
        const QVariant last = page->property(kZoomHost);
        // Still on the same host: the page keeps whatever zoom it has now, whether the user's or a
        // restored session's.
        if (last.isValid() && last.toString() == host)
            return;
        page->setProperty(kZoomHost, host);
        const double kept = host.isEmpty() ? 0 : m_zoom->zoom(host);
        // With no kept zoom (0) or no host, the page gets the normal zoom, 1.
        page->setZoomFactor(kept > 0 ? kept : 1.0);
    });
}

void SiteZoomFollower::KeepOwn(WebBrowser* page, const QString& address)
{
    page->setProperty(kZoomHost, QUrl::fromUserInput(address).host().toLower());
}
