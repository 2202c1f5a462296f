#include "dialogs/frmOpenURL.h"

#include "core/modSpecialFunctions.h"
#include "core/Twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// Designed size, in twips.
constexpr int FormWidth = 4770, FormHeight = 1140;
} // namespace

frmOpenURL::frmOpenURL(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmOpenURL"));
    setWindowTitle(QStringLiteral("Open URL"));
    setFixedSize(Twips::toPixels(FormWidth, FormHeight, this));

    fraOpenURL = new QGroupBox(this);
    fraOpenURL->setObjectName(QStringLiteral("fraOpenURL"));
    fraOpenURL->setGeometry(Twips::toPixels(60, 0, FormWidth - 120, FormHeight - 60, this));

    txtOpenURL = new QLineEdit(QStringLiteral("http://"), fraOpenURL);
    txtOpenURL->setObjectName(QStringLiteral("txtOpenURL"));
    txtOpenURL->setGeometry(Twips::toPixels(120, 180, FormWidth - 360, 330, this));
    txtOpenURL->installEventFilter(this);

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), fraOpenURL);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::toPixels(FormWidth - 240 - 2 * 1140 - 120, 600, 1140, 375, this));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    cmdOpenURL = new QPushButton(QStringLiteral("&Open"), fraOpenURL);
    cmdOpenURL->setObjectName(QStringLiteral("cmdOpenURL"));
    cmdOpenURL->setGeometry(Twips::toPixels(FormWidth - 240 - 1140, 600, 1140, 375, this));
    connect(cmdOpenURL, &QPushButton::clicked, this, &frmOpenURL::cmdOpenURL_Click);
    // Shown as the button Enter presses, which it is; left alone, the dialog would
    // mark Cancel, the first button made, as the default.
    cmdOpenURL->setDefault(true);

    applyLanguage();

    txtOpenURL->setFocus();
}

void frmOpenURL::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        m_caretToEnd = true;
    QDialog::showEvent(event);
}

void frmOpenURL::applyLanguage()
{
    for (QPushButton* button : {cmdCancel, cmdOpenURL})
        button->setText(GetLangText(QStringLiteral("frmOpenURL"), button->objectName(), button->text()));
    setWindowTitle(GetLangText(QStringLiteral("frmOpenURL"), QStringLiteral("Caption"), windowTitle()));
}

bool frmOpenURL::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the box never reaches it (nor the dialog's default button handling):
    // it is the "&Open" button.
    // The dialog gives the box the focus as if tabbed into, which selects all of
    // it; the preset "http://" is there to be typed after, so the first focus after
    // showing leaves the caret at its end instead.
    if (watched == txtOpenURL && event->type() == QEvent::FocusIn && m_caretToEnd) {
        m_caretToEnd = false;
        static_cast<QObject*>(txtOpenURL)->event(event);
        txtOpenURL->deselect();
        txtOpenURL->end(false);
        return true;
    }
    if (watched == txtOpenURL && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOpenURL->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOpenURL::cmdOpenURL_Click()
{
    m_chosen = txtOpenURL->text();
    // Out of sight before the page opens, so the new window is not covered by it.
    setResult(QDialog::Accepted);
    hide();
    QPointer<frmOpenURL> self(this);
    emit navigateRequested(m_chosen);
    if (self)
        accept();
}
