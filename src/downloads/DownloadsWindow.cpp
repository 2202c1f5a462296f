/*
 * Shows the downloads as a scrolling column of DownloadItemWidget rows, separated by sunken lines.
 * A stretch at the bottom keeps the rows packed at the top. The constructor adds a row for each
 * item already known; later rows come through addItem. setVisible positions the window whenever it
 * goes from hidden to shown.
 */
#include "downloads/DownloadsWindow.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/WindowPlacement.h"

#include "downloads/DownloadItem.h"
#include "downloads/DownloadItemWidget.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

DownloadsWindow::DownloadsWindow(const QList<DownloadItem*>& items, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDownloads"));
    resize(520, 360);

    auto* list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    for (DownloadItem* item : items)
        addItem(item);
}

void DownloadsWindow::addItem(DownloadItem* item)
{
    auto* row = new DownloadItemWidget(item);
    // The layout always holds the stretch, so a count above 1 means a row is already there and a
    // separator must go first.
    if (m_rows->count() > 1) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        m_rows->insertWidget(m_rows->count() - 1, line);
    }
    // Index count-1 is the stretch's position, so each row is inserted above the stretch.
    m_rows->insertWidget(m_rows->count() - 1, row); // above the stretch
}

void DownloadsWindow::setVisible(bool visible)
{
    // Placement happens only on a hidden-to-shown change, and only on the first showing or when
    // the window is no longer wholly on screen.
    if (visible && !isVisible() && (!m_placed || !WhollyOnScreen(this))) {
        PlaceOver(this);
        m_placed = true;
    }
    QWidget::setVisible(visible);
}

void DownloadsWindow::showEvent(QShowEvent* event)
{
    setWindowTitle(GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Downloads"), QStringLiteral("Downloads")));
    QWidget::showEvent(event);
}
