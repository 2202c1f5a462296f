/*
 * Shows a page's alert, confirm or prompt as a ScriptDialogSheet child frame covering the page
 * view, or hands the request to a test responder. ask wraps the caller's callback so it runs at
 * most once and wires it to both the sheet's answered signal and its destruction. The sheet
 * re-lays itself out on each parent resize, and finish() emits the answer before deleting itself
 * later, so the refusal sent on destruction finds the callback already spent.
 */
#include "dialogs/ScriptDialog.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/PageText.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kSection = QStringLiteral("ScriptDialog");

// Names the site by host, falls back to the whole display string for addresses without a host, and
// uses a generic title when both are empty.
QString titleFor(const QUrl& origin)
{
    const QString site = origin.host().isEmpty() ? origin.toDisplayString() : origin.host();
    if (site.isEmpty())
        return GetLangText(kSection, QStringLiteral("ScriptPrompt"), QStringLiteral("Script Prompt"));
    // A page's address may be very long: the title names at most its first part.
    const QString shown = PageText::forPrompt(site, 200);
    return GetLangText(kSection, QStringLiteral("ThePageAtSays"), QStringLiteral("The page at %1 says")).arg(shown);
}

// Cuts a page's message at kMaxMessage characters, plus "...", and cleans it like other page text.
QString bounded(const QString& text)
{
    return PageText::forPrompt(text, ScriptDialog::kMaxMessage);
}
} // namespace

ScriptDialogSheet::ScriptDialogSheet(QWidget* parent, const ScriptDialog::Request& request)
    : QFrame(parent)
{
    setObjectName(request.kind == ScriptDialog::Kind::Alert     ? QStringLiteral("dlgScriptAlert")
                  : request.kind == ScriptDialog::Kind::Confirm ? QStringLiteral("dlgScriptConfirm")
                                                                : QStringLiteral("dlgScriptPrompt"));
    // The shade over the page: the page waits for the answer, so its clicks go nowhere.
    setAutoFillBackground(true);
    QPalette shade = palette();
    // Black at alpha 60 of 255 darkens the page without hiding it.
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 60));
    setPalette(shade);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("fraPanel"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setAutoFillBackground(true);
    // The panel takes the application palette so it doesn't inherit the translucent shade set on
    // the sheet.
    m_panel->setPalette(QApplication::palette());
    auto* layout = new QVBoxLayout(m_panel);

    lblTitle = new QLabel(titleFor(request.origin));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setWordWrap(true);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    layout->addWidget(lblTitle);

    lblMessage = new QLabel(bounded(request.message));
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText); // the page wrote it
    lblMessage->setWordWrap(true);
    lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long message scrolls inside the box instead of pushing the buttons away.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrMessage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With no horizontal scrolling and a resizable widget, the label wraps to the area's width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(lblMessage);
    layout->addWidget(scroll, 1);

    if (request.kind == ScriptDialog::Kind::Prompt) {
        txtValue = new QLineEdit(request.defaultText);
        txtValue->setObjectName(QStringLiteral("txtValue"));
        layout->addWidget(txtValue);
    }
    if (request.offerSilence) {
        chkNoMoreDialogs = new QCheckBox(GetLangText(kSection, QStringLiteral("chkNoMoreDialogs"),
                                                     QStringLiteral("Don't let this page show more dialogs")));
        chkNoMoreDialogs->setObjectName(QStringLiteral("chkNoMoreDialogs"));
        layout->addWidget(chkNoMoreDialogs);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(GetLangText(kSection, QStringLiteral("cmdOK"), QStringLiteral("OK")));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    buttons->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] { finish(true); });
    if (request.kind != ScriptDialog::Kind::Alert) {
        cmdCancel = new QPushButton(GetLangText(kSection, QStringLiteral("cmdCancel"), QStringLiteral("Cancel")));
        cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
        buttons->addWidget(cmdCancel);
        connect(cmdCancel, &QPushButton::clicked, this, [this] { finish(false); });
    }
    layout->addLayout(buttons);

    // Watching the parent's resize events lets eventFilter call place() again, so the shade keeps
    // covering the whole area.
    if (parent)
        parent->installEventFilter(this);
    place();
    raise();
    show();
    if (txtValue) {
        txtValue->selectAll();
        txtValue->setFocus();
    } else {
        cmdOK->setFocus();
    }
}

void ScriptDialogSheet::place()
{
    QWidget* area = parentWidget();
    if (!area)
        return;
    setGeometry(area->rect());
    const int margin = 12;
    // Width is the area less 12 px on each side, clamped to 120..480: a 1000 px area gives 480, a
    // 300 px area 276, a 100 px area 120.
    const int width = qMax(120, qMin(480, area->width() - 2 * margin));
    m_panel->setFixedWidth(width);
    // The layout's heightForWidth is used when it gives a positive value, else the panel's size
    // hint.
    const int wanted = m_panel->layout()->heightForWidth(width) > 0 ? m_panel->layout()->heightForWidth(width)
                                                                    : m_panel->sizeHint().height();
    // Height is capped at the area less both margins and is at least 80; for example, a 300 px
    // area caps it at 276.
    const int height = qMax(80, qMin(wanted, area->height() - 2 * margin));
    m_panel->setGeometry((area->width() - width) / 2, margin, width, height);
}

bool ScriptDialogSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void ScriptDialogSheet::keyPressEvent(QKeyEvent* event)
{
    // Escape refuses, as Cancel would, even for an alert that has no Cancel button.
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOK->click(); // the default button
        return;
    }
    QFrame::keyPressEvent(event);
}

void ScriptDialogSheet::finish(bool accepted)
{
    // m_done stops a second click or key press during the pending deferred delete from answering
    // again.
    if (m_done)
        return;
    m_done = true;
    ScriptDialog::Answer answer;
    answer.accepted = accepted;
    // Typed text is returned only on OK; a cancelled prompt returns empty text.
    if (accepted && txtValue)
        answer.text = txtValue->text();
    answer.silence = chkNoMoreDialogs && chkNoMoreDialogs->isChecked();
    hide();
    emit answered(answer);
    // Emitting before the deferred delete lets the callback in ask get the real answer; the
    // destroyed signal later finds it spent.
    deleteLater();
}

QWidget* ScriptDialog::ask(QWidget* parent, const Request& request, Done done)
{
    // Called once whatever happens to the box: answered, or destroyed with its window.
    auto once = std::make_shared<Done>(std::move(done));
    // The callback is moved out and its shared slot cleared before it runs, so any later or nested
    // call does nothing.
    auto finish = [once](const Answer& answer) {
        if (!*once)
            return;
        Done d = std::move(*once);
        *once = nullptr;
        d(answer);
    };

    // The responder gets the parent's top-level window (the active window when parent is null) and
    // the once-only wrapper, and may call it at once or later.
    if (Answers::get()) {
        QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
        Answers::get()(owner, request, finish);
        return nullptr;
    }
    if (!parent) {
        // No page area to show it in: refused, as a closed box would be.
        finish({});
        return nullptr;
    }
    auto* sheet = new ScriptDialogSheet(parent, request);
    QObject::connect(sheet, &ScriptDialogSheet::answered, sheet, finish);
    // Refuses the request when the sheet is deleted unanswered, for example with its parent
    // window; after an answer, this does nothing.
    QObject::connect(sheet, &QObject::destroyed, [finish] { finish({}); });
    return sheet;
}
