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
    // Each time it comes back from closed it opens over the window the user works
    // in; one the user moved stays where it was put, as long as it is on screen.
    void setVisible(bool visible) override;

protected:
    // The window lives for the whole run: it takes its title from the language
    // chosen when it shows, not the one of its first showing.
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_rows;
    bool m_placed = false;
};
