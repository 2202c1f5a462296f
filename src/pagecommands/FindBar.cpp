/*
 * Drives the engine's text search for one page at a time: typing, Next, Previous, Enter and Match
 * case all go through find(), which hands the text and flags to the page's findText. The engine
 * answers later through findTextFinished, which onResult turns into the "n of m" count and a light
 * red text box when nothing matched. attach() moves that result connection from page to page. Any
 * hide, whether by Esc, the close button or the parent, clears the highlight through hideEvent. An
 * empty search string is how the bar ends a search in the engine.
 */
#include "pagecommands/FindBar.h"
#include "core/modSpecialFunctions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("cmdFindClose"));
    closeButton->setAutoRaise(true);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton->setToolTip(GetLangText(QStringLiteral("FindBar"), QStringLiteral("CloseTheFindBarEsc"), QStringLiteral("Close the find bar (Esc)")));

    layout->addWidget(new QLabel(GetLangText(QStringLiteral("FindBar"), QStringLiteral("Find"), QStringLiteral("Find:")), this));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtFind"));
    m_text->setClearButtonEnabled(true);
    layout->addWidget(m_text, 1);

    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("cmdFindPrevious"));
    m_previous->setText(GetLangText(QStringLiteral("FindBar"), QStringLiteral("Previous"), QStringLiteral("&Previous")));
    m_previous->setToolTip(GetLangText(QStringLiteral("FindBar"), QStringLiteral("PreviousMatchShiftEnter"), QStringLiteral("Previous match (Shift+Enter)")));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("cmdFindNext"));
    m_next->setText(GetLangText(QStringLiteral("FindBar"), QStringLiteral("Next"), QStringLiteral("&Next")));
    m_next->setToolTip(GetLangText(QStringLiteral("FindBar"), QStringLiteral("NextMatchEnter"), QStringLiteral("Next match (Enter)")));
    m_matchCase = new QCheckBox(GetLangText(QStringLiteral("FindBar"), QStringLiteral("MatchCase"), QStringLiteral("Match &case")), this);
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblMatches"));
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_count);
    // Last, at the right end: Tab from the text box passes it before leaving the
    // bar for the page, and Shift+Tab comes back to it first.
    layout->addWidget(closeButton);
    // The close button was created before the text box, so by creation order it would lead the Tab
    // chain; this puts it after Match case, as in the layout.
    setTabOrder(m_matchCase, closeButton);

    connect(closeButton, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    // Each edit searches again from the start; emptying the box takes find's empty branch and
    // clears the highlight.
    connect(m_text, &QLineEdit::textChanged, this, [this] { find(false); });
    connect(m_matchCase, &QCheckBox::toggled, this, [this] {
        // The engine continues a search for the same text with its old letter
        // case; ending it first makes the new setting count.
        if (m_page && !m_text->text().isEmpty())
            m_page->findText(QString());
        find(false);
    });
    // Enter and Shift+Enter are taken before the text box sees them: it reports
    // both as returnPressed.
    m_text->installEventFilter(this);
    hide();
}

void FindBar::attach(QWebEnginePage* page)
{
    // Attaching the same page again keeps its matches and count.
    if (m_page == page)
        return;
    // Cleared before m_page changes, since clearHighlight reaches only the page in m_page.
    clearHighlight();
    // Only the findTextFinished connection is tracked; the loadStarted lambda below stays
    // connected to pages attached earlier.
    if (m_resultConnection)
        disconnect(m_resultConnection);
    m_page = page;
    m_matches = m_active = 0;
    m_count->clear();
    if (page) {
        m_resultConnection = connect(page, &QWebEnginePage::findTextFinished, this, &FindBar::onResult);
        // A new page has no matches highlighted yet.
        connect(page, &QWebEnginePage::loadStarted, this, [this, page] {
            // A page attached earlier still fires loadStarted; only the page attached now resets
            // the count.
            if (page == m_page) {
                m_matches = m_active = 0;
                m_count->clear();
            }
        });
    }
}

void FindBar::open()
{
    show();
    raise();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
    // Coming back to the bar shows the matches of the text still in it.
    if (!m_text->text().isEmpty())
        find(false);
}

void FindBar::closeBar()
{
    hide(); // hideEvent clears the highlight
    // Give the keys back to the page the user was searching.
    if (m_page)
        if (QWebEngineView* view = QWebEngineView::forPage(m_page))
            view->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext() { find(false); }
void FindBar::findPrevious() { find(true); }

QString FindBar::text() const { return m_text->text(); }
QString FindBar::matchText() const { return m_count->text(); }

void FindBar::find(bool backward)
{
    if (!m_page)
        return;
    const QString text = m_text->text();
    // An empty box sends no query, only the clearing search.
    if (text.isEmpty()) {
        clearHighlight();
        return;
    }
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (m_matchCase->isChecked())
        flags |= QWebEnginePage::FindCaseSensitively;
    // Repeating the same text moves to the next or previous match; the count arrives later in
    // onResult.
    m_page->findText(text, flags);
}

void FindBar::onResult(const QWebEngineFindTextResult& result)
{
    // The engine reports the clearing search too; the bar shows nothing for it.
    if (m_text->text().isEmpty() || !isVisible()) {
        // A late answer after the bar was hidden also leaves the count blank.
        m_matches = m_active = 0;
        m_count->clear();
        return;
    }
    m_matches = result.numberOfMatches();
    m_active = result.activeMatch();
    // With activeMatch 2 and numberOfMatches 5 this shows "2 of 5"; 0 matches shows "No matches".
    m_count->setText(m_matches > 0 ? GetLangText(QStringLiteral("FindBar"), QStringLiteral("Of"), QStringLiteral("%1 of %2")).arg(m_active).arg(m_matches) : GetLangText(QStringLiteral("FindBar"), QStringLiteral("NoMatches"), QStringLiteral("No matches")));
    QPalette pal = m_text->palette();
    // Something matched gives the bar's own Base colour back; nothing matched gives light red.
    // clearHighlight restores the whole palette.
    pal.setColor(QPalette::Base, m_matches > 0 ? palette().color(QPalette::Base) : QColor(255, 200, 200));
    m_text->setPalette(pal);
}

void FindBar::clearHighlight()
{
    m_matches = m_active = 0;
    m_count->clear();
    m_text->setPalette(palette());
    // An empty findText ends the engine's search; its answer reaches onResult, which shows nothing
    // while the box is empty or the bar hidden.
    if (m_page)
        m_page->findText(QString());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift searches backward; returning true keeps the line edit from emitting
            // returnPressed.
            find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // closeBar rather than hide, so the page gets the keyboard focus back as well.
        closeBar();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Emitted after the base handling, so the bar is already visible when the window lays itself
    // out.
    emit shown();
}

void FindBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Cleared on every hide, not only through closeBar, so a bar hidden by its parent leaves no
    // matches highlighted.
    clearHighlight();
    emit hidden();
}
