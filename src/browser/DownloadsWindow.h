#pragma once
// The downloads window: every download of this run, newest at the bottom.

#include <QWidget>

class DownloadItem;
class DownloadManager;
class QVBoxLayout;

class DownloadsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadsWindow(DownloadManager* manager, QWidget* parent = nullptr);

private:
    void addItem(DownloadItem* item);

    QVBoxLayout* m_rows;
};
