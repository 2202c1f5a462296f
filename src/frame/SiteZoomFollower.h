#pragma once
// The zoom the user chooses is the site's: kept for its host (SiteZoom), given to
// the site's pages open in the other windows and to every page of it that loads
// later. A page keeps its zoom while it stays on one host (the user may have
// zoomed it since, a restored window its session's zoom); a page arriving on
// another host gets that host's zoom, or the normal one.

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class SiteZoom;
class WebBrowser;

class SiteZoomFollower : public QObject
{
    Q_OBJECT
public:
    // pages: the pages open now, each of which may show the site.
    SiteZoomFollower(const QString& path, std::function<QList<WebBrowser*>()> pages, QObject* parent);
    ~SiteZoomFollower() override;

    // page takes the sites' zoom; with keep false (a private window) it keeps its
    // own changes to itself.
    void Watch(WebBrowser* page, bool keep);
    // page's own zoom stands for the site of address, over what the site keeps.
    static void KeepOwn(WebBrowser* page, const QString& address);

private:
    std::unique_ptr<SiteZoom> m_zoom;
    std::function<QList<WebBrowser*>()> m_pages;
};
