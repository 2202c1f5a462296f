/*
 * Shows one DownloadItemWidget row per download of a DownloadManager in a scrolling column. The
 * column is filled from the manager's current items at construction, and a row is appended each
 * time the manager emits downloadAdded.
 */
#include "browser/DownloadsWindow.h"

#include "browser/DownloadItem.h"
#include "browser/DownloadItemWidget.h"
#include "browser/DownloadManager.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

DownloadsWindow::DownloadsWindow(DownloadManager* manager, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDownloads"));
    setWindowTitle(tr("Downloads"));
    resize(520, 360);

    auto* list = new QWidget;
    m_rows = new QVBoxLayout(list);
    // The trailing stretch keeps the rows packed at the top, and addItem always inserts just
    // before it.
    m_rows->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    for (DownloadItem* item : manager->items())
        addItem(item);
    connect(manager, &DownloadManager::downloadAdded, this, &DownloadsWindow::addItem);
}

void DownloadsWindow::addItem(DownloadItem* item)
{
    auto* row = new DownloadItemWidget(item);
    // A count above one means a row already exists, so a sunken line separates it from the new
    // row; the first row gets none.
    if (m_rows->count() > 1) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        m_rows->insertWidget(m_rows->count() - 1, line);
    }
    m_rows->insertWidget(m_rows->count() - 1, row); // above the stretch
}
