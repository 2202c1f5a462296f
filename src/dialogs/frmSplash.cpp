#include "dialogs/frmSplash.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "dialogs/StartSound.h"
#include "dialogs/TextRoom.h"
#include "core/Twips.h"
#include "platform/VersionInfo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

// Designed sizes and places, in twips.
constexpr int FormWidth = 7215, FormHeight = 3465;
constexpr int Margin = 240;
constexpr int LogoWidth = 2625, LogoHeight = 2040;
constexpr int ColumnTop = 1200;
constexpr int ColumnWidth = FormWidth - LogoWidth - 3 * Margin;

// The maker's addresses, used when the program carries no version record.
const QString DesignedEmail = QStringLiteral("corvane@corvane.example");

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

frmSplash::frmSplash(QWidget* owner)
    // A tool window stays above its owner and has no task bar entry.
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(Twips::toPixels(FormWidth, FormHeight, this));

    lblTitle = label(this, "lblTitle");
    QFont titleFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold);
    lblTitle->setFont(titleFont);
    lblTitle->setText(QStringLiteral("Corvane"));
    lblTitle->move(0, Twips::toPixelsY(Margin, this));

    lblVersion = label(this, "lblVersion");
    lblVersion->move(0, Twips::toPixelsY(Margin + 540, this));

    lblDescription = label(this, "lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setGeometry(Twips::toPixels(Margin, ColumnTop, ColumnWidth, 480, this));

    lblLegal = label(this, "lblLegal");
    lblLegal->setWordWrap(true);
    lblLegal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblLegal->setGeometry(Twips::toPixels(Margin, ColumnTop + 540, ColumnWidth, 960, this));

    lblContactInformation = label(this, "lblContactInformation");
    lblContactInformation->setText(QStringLiteral("Website URL: ") + DefaultHomeURL + QLatin1Char('\n')
                                   + QStringLiteral("EMail Address: ") + DesignedEmail);
    lblContactInformation->setGeometry(Twips::toPixels(Margin, ColumnTop + 1560, ColumnWidth, 480, this));

    imgLogo = label(this, "imgLogo");
    imgLogo->setScaledContents(true);
    imgLogo->setGeometry(Twips::toPixels(FormWidth - Margin - LogoWidth, ColumnTop, LogoWidth, LogoHeight, this));

    fillLabels();
    loadLogo();
    layOut();

    // Centre the title and the version across the window, each sized to its text.
    for (QLabel* l : {lblTitle, lblVersion}) {
        l->adjustSize();
        l->move((width() - l->width()) / 2, l->y());
    }

    // The exit timer runs from the end of the load, not from the moment it shows,
    // so a slow first page cannot keep the splash up.
    tmrExit = new QTimer(this);
    tmrExit->setObjectName(QStringLiteral("tmrExit"));
    tmrExit->setSingleShot(true);
    tmrExit->setInterval(ExitInterval);
    connect(tmrExit, &QTimer::timeout, this, &QWidget::close);
    tmrExit->start();

    PlayStartSound();
}

void frmSplash::fillLabels()
{
    const std::optional<VersionInfo>& info = VersionInfo::current();
    if (!info)
        return; // a program without its record shows the designed texts
    if (!info->productName().isEmpty())
        lblTitle->setText(info->productName());
    lblVersion->setText(info->versionText());
    lblDescription->setText(info->fileDescription());
    lblLegal->setText(info->legalCopyright() + QStringLiteral("\n\n") + info->legalTrademarks());
    const QString site = info->website().isEmpty() ? DefaultHomeURL : info->website();
    const QString mail = info->email().isEmpty() ? DesignedEmail : info->email();
    lblContactInformation->setText(QStringLiteral("Website URL: ") + site + QLatin1Char('\n')
                                   + QStringLiteral("EMail Address: ") + mail);
}

void frmSplash::layOut()
{
    // The designed places hold the designed texts in the designed font. Longer
    // texts, another font or a scaled desktop widen the column to its widest line
    // that cannot wrap (the addresses, a long word) and let the wrapped lines push
    // what lies below down; the logo and the window's edges move along. Nothing
    // is cut, and the designed size stays the least.
    const int margin = Twips::toPixelsX(Margin, this);
    const int gap = Twips::toPixelsY(60, this);
    int column = Twips::toPixelsX(ColumnWidth, this);
    column = qMax(column, lblContactInformation->sizeHint().width());
    for (QLabel* wrapped : {lblDescription, lblLegal})
        column = qMax(column, wrapped->minimumSizeHint().width());

    lblDescription->resize(column, lblDescription->height());
    lblDescription->resize(column, WrappedHeight(lblDescription));
    const int legalTop = qMax(lblLegal->y(), lblDescription->geometry().bottom() + 1 + gap);
    lblLegal->setGeometry(margin, legalTop, column, lblLegal->height());
    lblLegal->resize(column, WrappedHeight(lblLegal));
    const int contactTop = qMax(lblContactInformation->y(), lblLegal->geometry().bottom() + 1 + gap);
    lblContactInformation->setGeometry(margin, contactTop, column,
                                       qMax(lblContactInformation->height(), lblContactInformation->sizeHint().height()));

    imgLogo->move(margin + column + margin, imgLogo->y());
    const int right = imgLogo->geometry().right() + 1 + margin;
    const int bottom = qMax(lblContactInformation->geometry().bottom(), imgLogo->geometry().bottom()) + 1
                       + Twips::toPixelsY(Margin, this);
    setFixedSize(qMax(width(), right), qMax(height(), bottom));
}

void frmSplash::loadLogo()
{
    // A missing or unreadable picture leaves the splash without one, silently.
    QImageReader reader(LogoPath());
    const QImage image = reader.read();
    if (!image.isNull())
        imgLogo->setPixmap(QPixmap::fromImage(image));
}

void frmSplash::centreOnOwner()
{
    QRect area;
    if (QWidget* owner = parentWidget(); owner && owner->isVisible())
        area = owner->window()->frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void frmSplash::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        centreOnOwner();
        // Keys close the splash, so it takes the focus when it shows.
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
    QFrame::showEvent(event);
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    tmrExit->stop();
    imgLogo->clear(); // drop the picture now; the window itself goes on deletion
    QFrame::closeEvent(event);
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    close();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}
