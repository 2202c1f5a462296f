/*
 * Builds one row of the downloads list for a single DownloadItem and keeps it current. The
 * constructor creates the labels, progress bar and three buttons and lays them out. It wires
 * Cancel to the item and Open and Open Folder to the desktop's handler for the item's target path.
 * The item's progressChanged and stateChanged signals both run refresh, which rebuilds every text,
 * the bar and the button states from the item each time. The row keeps no download state of its
 * own.
 */
#include "downloads/DownloadItemWidget.h"
#include "core/modSpecialFunctions.h"

#include "core/SizeText.h"
#include "downloads/DownloadItem.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

DownloadItemWidget::DownloadItemWidget(DownloadItem* item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_name(new QLabel(this))
    , m_size(new QLabel(this))
    , m_speed(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_cancel(new QPushButton(GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Cancel"), QStringLiteral("Cancel")), this))
    , m_open(new QPushButton(GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Open"), QStringLiteral("Open")), this))
    , m_openFolder(new QPushButton(GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("OpenFolder"), QStringLiteral("Open Folder")), this))
{
    m_name->setObjectName(QStringLiteral("lblFileName"));
    m_size->setObjectName(QStringLiteral("lblSize"));
    m_speed->setObjectName(QStringLiteral("lblSpeed"));
    m_progress->setObjectName(QStringLiteral("prgDownload"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_open->setObjectName(QStringLiteral("cmdOpen"));
    m_openFolder->setObjectName(QStringLiteral("cmdOpenFolder"));

    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    // Selectable so the user can copy the file name.
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The tooltip is set once from the item's URL and is not updated by refresh.
    m_name->setToolTip(item->url().toString());

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_name, 0, 0, 1, 2);
    grid->addWidget(m_progress, 1, 0, 1, 2);
    grid->addWidget(m_size, 2, 0);
    grid->addWidget(m_speed, 2, 1, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_open);
    buttons->addWidget(m_openFolder);
    // The buttons take column 2 across all three rows, beside the name, bar and size/speed line.
    grid->addLayout(buttons, 0, 2, 3, 1);

    // Cancel goes straight to the item; the row learns the outcome through stateChanged, which
    // disables the button.
    connect(m_cancel, &QPushButton::clicked, item, &DownloadItem::cancel);
    connect(m_open, &QPushButton::clicked, this, [this] {
        // targetPath is read at click time, so the file opens from wherever the item says it is
        // then.
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_item->targetPath()));
    });
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        // absolutePath gives the containing folder, e.g. "/home/u/Downloads/a.zip" opens
        // "/home/u/Downloads".
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_item->targetPath()).absolutePath()));
    });
    connect(item, &DownloadItem::progressChanged, this, &DownloadItemWidget::refresh);
    connect(item, &DownloadItem::stateChanged, this, &DownloadItemWidget::refresh);
    // A row made for an item that has already finished gets no further signals, so it must be
    // filled in here once.
    refresh();
}

QString DownloadItemWidget::sizeText(qint64 bytes)
{
    return SizeText(bytes);
}

void DownloadItemWidget::refresh()
{
    using State = DownloadItem::State;
    const qint64 received = m_item->receivedBytes();
    const qint64 total = m_item->totalBytes();
    m_name->setText(m_item->fileName());

    switch (m_item->state()) {
    case State::InProgress:
        // When the total is unknown (0 or less), only the received size is shown, without "of".
        m_size->setText(total > 0 ? GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Progress"), QStringLiteral("%1 of %2")).arg(sizeText(received), sizeText(total)) : sizeText(received));
        m_speed->setText(GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Speed"), QStringLiteral("%1/s")).arg(sizeText(m_item->bytesPerSecond())));
        break;
    case State::Completed:
        m_size->setText(sizeText(received));
        m_speed->setText(GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Done"), QStringLiteral("Done")));
        break;
    case State::Cancelled:
        m_size->setText(sizeText(received));
        m_speed->setText(GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Cancelled"), QStringLiteral("Cancelled")));
        break;
    case State::Failed:
        m_size->setText(sizeText(received));
        // The error text is appended only when the item gives one; otherwise the plain "Failed"
        // text is used.
        m_speed->setText(m_item->errorText().isEmpty() ? GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("Failed"), QStringLiteral("Failed")) : GetLangText(QStringLiteral("frmDownloads"), QStringLiteral("FailedWithReason"), QStringLiteral("Failed: %1")).arg(m_item->errorText()));
        break;
    }

    // A completed download shows a full bar even when its total was never known.
    if (m_item->state() == State::Completed) {
        m_progress->setRange(0, 100);
        m_progress->setValue(100);
    } else if (total > 0) {
        m_progress->setRange(0, 1000);
        // A range of 0..1000 gives tenths of a percent, e.g. 1,500,000 of 3,000,000 bytes gives
        // 500. The product is computed in qint64, so large files do not overflow int.
        m_progress->setValue(int(received * 1000 / total));
    } else if (m_item->isFinished()) {
        // A download that is cancelled or failed with no known size gets an empty bar rather than
        // a busy one.
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
    } else {
        // The range 0..0 makes QProgressBar show an indeterminate busy bar.
        m_progress->setRange(0, 0); // size unknown: a busy bar
    }
    m_cancel->setEnabled(!m_item->isFinished());
    // Open is enabled only for a completed file; Open Folder stays enabled in every state.
    m_open->setEnabled(m_item->state() == State::Completed);
}
