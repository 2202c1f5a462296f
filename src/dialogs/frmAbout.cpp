#include "dialogs/frmAbout.h"

#include "dialogs/StartSound.h"
#include "dialogs/TextRoom.h"
#include "core/Twips.h"
#include "platform/VersionInfo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Designed sizes and places, in twips.
constexpr int FormWidth = 5865, FormHeight = 3525;
constexpr int Margin = 240;
constexpr int TextLeft = 1050;
constexpr int RuleTop = 2340;

QLabel* label(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

// One of the two rules; together, a grey line above a white one read as an etched
// line on the dialog's face.
void rule(QWidget* parent, const char* name, const QColor& colour, int top)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    line->setGeometry(Twips::toPixelsX(Margin, parent), top,
                      Twips::toPixelsX(FormWidth - 2 * Margin, parent), 1);
}

} // namespace

frmAbout::frmAbout(QWidget* owner)
    // A fixed dialog: a caption but no close, minimise or maximise buttons.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(Twips::toPixels(FormWidth, FormHeight, this));

    const std::optional<VersionInfo>& info = VersionInfo::current();
    const QString title = info && !info->productName().isEmpty() ? info->productName() : QStringLiteral("Corvane");

    setWindowTitle(QStringLiteral("About \"") + title + QStringLiteral("\"..."));

    imgIcon = label(this, "imgIcon", Twips::toPixels(Margin, Margin, 480, 480, this));
    imgIcon->setScaledContents(true);
    const QIcon icon = owner ? owner->window()->windowIcon() : QApplication::windowIcon();
    if (!icon.isNull())
        imgIcon->setPixmap(icon.pixmap(imgIcon->size()));

    const QRect textColumn = Twips::toPixels(TextLeft, Margin, FormWidth - TextLeft - Margin, 480, this);
    lblTitle = label(this, "lblTitle", textColumn);
    lblTitle->setFont(QFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setText(title);

    lblVersion = label(this, "lblVersion", textColumn.translated(0, Twips::toPixelsY(540, this)));
    lblVersion->setAlignment(Qt::AlignCenter);
    if (info)
        lblVersion->setText(info->versionText());

    lblDescription = label(this, "lblDescription",
                           Twips::toPixels(TextLeft, 1260, FormWidth - TextLeft - Margin, 960, this));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setText(title + QStringLiteral(" is a webbrowser allowing users to open as many windows as")
                            + QStringLiteral(" they need to inside a single application task.") + QLatin1Char('\n')
                            + QStringLiteral("This allows users to have just a single window tab on their task bar!"));

    // The designed places hold the designed texts in the designed font; a longer
    // text, another font or a scaled desktop pushes what lies below down and
    // makes the box taller, never cuts a line.
    const int below = WrappedHeight(lblDescription) - lblDescription->height();
    lblDescription->resize(lblDescription->width(), lblDescription->height() + below);

    const int ruleTop = Twips::toPixelsY(RuleTop, this) + below;
    rule(this, "Line1", QColor(0x80, 0x80, 0x80), ruleTop);
    rule(this, "Line1_1", Qt::white, ruleTop + 1);

    lblCopyright = label(this, "lblCopyright", Twips::toPixels(Margin, RuleTop + 180, 3900, 720, this).translated(0, below));
    lblCopyright->setWordWrap(true);
    lblCopyright->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (info)
        lblCopyright->setText(info->legalCopyright());
    lblCopyright->resize(lblCopyright->width(), WrappedHeight(lblCopyright));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::toPixels(FormWidth - Margin - 1260, RuleTop + 300, 1260, 375, this).translated(0, below));
    FitCaptionsKeepingRight({cmdOK});
    const int bottom = qMax(lblCopyright->geometry().bottom(), cmdOK->geometry().bottom()) + 1;
    setFixedSize(width(), qMax(height() + below, bottom + Twips::toPixelsY(Margin, this)));
    // Both the default and the cancel button: Enter presses it, Esc rejects the
    // dialog; either way the box closes.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdOK->setFocus();

    PlayStartSound();
}

void frmAbout::done(int result)
{
    imgIcon->clear(); // every way out (OK, Enter, Esc, the window manager) comes here
    QDialog::done(result);
}
