#pragma once
// The downloads window: every download of this run, newest at the bottom.

#include <QList>
#include <QWidget>

class DownloadItem;
class QVBoxLayout;

class DownloadsWindow : public QWidget
{
    Q_OBJECT
public:
    // Lists items; the manager adds every later download through addItem.
    explicit DownloadsWindow(const QList<DownloadItem*>& items, QWidget* parent = nullptr);
    void addItem(DownloadItem* item);

private:
    QVBoxLayout* m_rows;
};
