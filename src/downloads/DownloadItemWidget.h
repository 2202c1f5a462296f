#pragma once
// One row of the downloads window: name, size, speed, progress, and the buttons
// to cancel it, open the file and open its folder.

#include <QWidget>

class DownloadItem;
class QLabel;
class QProgressBar;
class QPushButton;

class DownloadItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadItemWidget(DownloadItem* item, QWidget* parent = nullptr);

    DownloadItem* item() const { return m_item; }

    // "1.5 MB" and the like, for sizes and speeds.
    static QString sizeText(qint64 bytes);

private:
    void refresh();

    DownloadItem* m_item;
    QLabel* m_name;
    QLabel* m_size;
    QLabel* m_speed;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QPushButton* m_open;
    QPushButton* m_openFolder;
};
