#pragma once
// The zoom the user chose for each site, by host name, kept in a small text file of
// the data folder (SiteZoomPath): a page of the site opens at that zoom in any
// window, in this run and the next. Choosing the normal zoom (Reset Zoom) takes the
// site's entry away.
//
// The file holds one "host<TAB>factor" line a site, the latest change last. Each
// change reads it again and writes it whole (through a temporary file) under a
// kernel lock, so two Corvanes on one data folder keep each other's sites. A damaged file never
// stops anything: lines that do not read are passed over, factors are kept within
// the zoom the engine offers, and at most kMaxSites sites are kept (the ones
// changed longest ago go first).

#include <QList>
#include <QPair>
#include <QString>

class SiteZoom
{
public:
    explicit SiteZoom(const QString& path);

    // The zoom kept for host, or 0 when none is (the page's own zoom, 1).
    double zoom(const QString& host) const;
    // Keeps factor for host (1 takes the entry away) and writes the file. Hosts
    // are compared without letter case; an empty host (a local file) is not kept.
    void setZoom(const QString& host, double factor);

    static constexpr int kMaxSites = 500;
    static constexpr double kMinFactor = 0.25;
    static constexpr double kMaxFactor = 5.0;

private:
    void load() const;
    void save() const;

    QString m_path;
    mutable bool m_loaded = false;
    mutable QList<QPair<QString, double>> m_sites; // the latest change last
};
