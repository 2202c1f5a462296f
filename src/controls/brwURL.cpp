#include "controls/brwURL.h"

#include "controls/UrlInput.h"
#include "controls/UrlKeyCodes.h"
#include "controls/UrlSuggestionPopup.h"
#include "core/Settings.h"
#include "core/modINI.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>

#include <limits>

namespace {
// How long the duplicate scan of AddItem keeps pending events waiting.
constexpr qint64 kScanSliceMs = 20;
} // namespace

// Wraps a change of the list made by this control. The combo box reacts to row
// changes on its own (it makes the first entry added the current one and copies it
// into the text part, and moves the current entry when rows go); the text part and
// its selection belong to the user and the hosts, so they are put back.
class brwURL::ListChange
{
public:
    explicit ListChange(brwURL* control)
        : m_control(control)
        , m_text(control->m_edit->text())
        , m_selStart(control->SelStart())
        , m_selLength(control->SelLength())
        , m_hadCurrent(control->m_combo->currentIndex() >= 0)
    {
        ++m_control->m_ownListChange;
        ++m_control->m_programmaticEdit;
    }
    ~ListChange()
    {
        ++m_control->m_generation;
        if (!m_hadCurrent && m_control->m_combo->currentIndex() >= 0)
            m_control->m_combo->setCurrentIndex(-1);
        if (m_control->m_edit->text() != m_text || m_control->SelStart() != m_selStart
            || m_control->SelLength() != m_selLength)
            m_control->applyEdit(UrlEdit{m_text, m_selStart, m_selLength});
        --m_control->m_programmaticEdit;
        --m_control->m_ownListChange;
    }
    ListChange(const ListChange&) = delete;
    ListChange& operator=(const ListChange&) = delete;

private:
    brwURL* m_control;
    QString m_text;
    int m_selStart;
    int m_selLength;
    bool m_hadCurrent;
};

brwURL::brwURL(QWidget* parent)
    : QWidget(parent)
{
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("cboAddress"));
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setDuplicatesEnabled(true);
    // Measuring every entry for the size hint would cost a pass over the whole
    // list; the host gives the width anyway.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);

    m_edit = new QLineEdit(m_combo);
    // Addresses (data: addresses above all) can be far longer than the default cap.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // These two run before the combo box's own handlers, the pair after it below
    // runs after them: the combo box's reaction to Enter and to editing finished is
    // bracketed without guessing when the event ends.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { ++m_quietActivation; });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { ++m_quietActivation; });
    m_combo->setLineEdit(m_edit);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { --m_quietActivation; });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { --m_quietActivation; });
    // The completion here replaces the combo box's own popup completer.
    m_combo->setCompleter(nullptr);

    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (m_programmaticEdit != 0)
            return;
        const QString typed = m_edit->text();
        runCompletion();
        refreshSuggestions(typed);
    });
    connect(m_combo, &QComboBox::activated, this, [this] {
        if (m_quietActivation == 0)
            emit Click();
    });

    QAbstractItemModel* model = m_combo->model();
    auto changedBehindUs = [this] {
        if (m_ownListChange == 0) {
            m_entriesStale = true;
            ++m_generation;
        }
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, changedBehindUs);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changedBehindUs);
    connect(model, &QAbstractItemModel::rowsMoved, this, changedBehindUs);
    connect(model, &QAbstractItemModel::dataChanged, this, changedBehindUs);
    connect(model, &QAbstractItemModel::modelReset, this, changedBehindUs);
    connect(model, &QAbstractItemModel::layoutChanged, this, changedBehindUs);

    m_combo->installEventFilter(this);
    setFocusProxy(m_combo);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(heightPixels());
}

brwURL::~brwURL()
{
    // The inner box goes with the base class, after this part of the object; the
    // focus loss of its dying line edit must not reach handlers of a brwURL that
    // is no longer there.
    if (m_edit)
        disconnect(m_edit, nullptr, this, nullptr);
    if (m_combo)
        disconnect(m_combo, nullptr, this, nullptr);
}

int brwURL::heightPixels() const
{
    return qRound(HeightTwips * logicalDpiY() / 1440.0);
}

QSize brwURL::sizeHint() const
{
    return {m_combo->sizeHint().width(), heightPixels()};
}

QSize brwURL::minimumSizeHint() const
{
    return {m_combo->minimumSizeHint().width(), heightPixels()};
}

void brwURL::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_combo->setGeometry(0, 0, width(), height());
    const int wanted = heightPixels();
    if (height() != wanted)
        setFixedHeight(wanted);
}

// ---- text part ------------------------------------------------------------

QString brwURL::Text() const
{
    return m_edit->text();
}

void brwURL::SetText(const QString& text)
{
    // The host puts another text in the box (a page's address): what was listed
    // for the user's typing no longer belongs to it.
    HideSuggestions();
    ++m_programmaticEdit;
    m_edit->setText(text);
    --m_programmaticEdit;
    runCompletion();
}

int brwURL::SelStart() const
{
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

void brwURL::SetSelStart(int position)
{
    m_edit->setCursorPosition(qBound(0, position, static_cast<int>(m_edit->text().size())));
}

int brwURL::SelLength() const
{
    return m_edit->hasSelectedText() ? m_edit->selectionLength() : 0;
}

void brwURL::SetSelLength(int length)
{
    const int start = SelStart();
    const int room = static_cast<int>(m_edit->text().size()) - start;
    applyEdit(UrlEdit{m_edit->text(), start, qBound(0, length, room)});
}

QString brwURL::SelText() const
{
    return m_edit->selectedText();
}

void brwURL::SetSelText(const QString& text)
{
    ++m_programmaticEdit;
    m_edit->insert(text);
    --m_programmaticEdit;
    runCompletion();
}

void brwURL::applyEdit(const UrlEdit& edit)
{
    ++m_programmaticEdit;
    if (m_edit->text() != edit.text)
        m_edit->setText(edit.text);
    if (edit.selLength > 0)
        m_edit->setSelection(edit.selStart, edit.selLength);
    else
        m_edit->setCursorPosition(edit.selStart);
    --m_programmaticEdit;
}

void brwURL::runCompletion()
{
    m_completion.reset();
    const QString before = m_edit->text();
    m_completer.textChanged(entries(), before, SelStart(), [this, &before](const UrlEdit& edit) {
        applyEdit(edit);
        m_completion = Completion{edit, before};
    });
}

// ---- suggestions and Enter --------------------------------------------------

void brwURL::setSuggestionSource(UrlSuggestionSource* source)
{
    m_source = source;
    if (!m_source) {
        HideSuggestions();
        return;
    }
    if (!m_popup) {
        m_popup = new UrlSuggestionPopup(this);
        connect(m_popup, &UrlSuggestionPopup::chosen, this, &brwURL::chooseSuggestion);
    }
}

bool brwURL::SuggestionsShown() const
{
    return m_popup && m_popup->isVisible();
}

void brwURL::HideSuggestions()
{
    if (m_popup && m_popup->isVisible())
        m_popup->hide();
}

void brwURL::refreshSuggestions(const QString& typed)
{
    if (!m_source || !m_popup)
        return;
    if (typed.trimmed().isEmpty() || !m_combo->hasFocus()) {
        HideSuggestions();
        return;
    }
    QPointer<brwURL> alive(this);
    const QList<UrlSuggestion> found = m_source->suggestions(typed, SuggestionLimit);
    if (!alive)
        return;
    m_beforeSuggestions = UrlEdit{m_edit->text(), SelStart(), SelLength()};
    // The frame moving or going to the background leaves a list floating where the
    // box no longer is: it closes then (see eventFilter).
    if (window() != this)
        window()->installEventFilter(this);
    m_popup->showSuggestions(found.mid(0, SuggestionLimit), this);
}

bool brwURL::suggestionKey(QKeyEvent* event)
{
    if (!SuggestionsShown())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (mods != Qt::NoModifier)
            return false;
        const int row = m_popup->step(event->key() == Qt::Key_Down ? 1 : -1);
        // The box shows the row chosen, or again what the user had typed.
        const QString address = m_popup->addressAt(row);
        m_completion.reset();
        applyEdit(row >= 0 ? UrlEdit{address, static_cast<int>(address.size()), 0} : m_beforeSuggestions);
        event->accept();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The key goes on to the hosts: Enter opens what the box holds (the row
        // chosen stands in it), Escape goes back to the page's address.
        HideSuggestions();
        return false;
    default:
        return false;
    }
}

void brwURL::chooseSuggestion(int row)
{
    const QString address = m_popup ? m_popup->addressAt(row) : QString();
    HideSuggestions();
    if (address.isEmpty())
        return;
    m_completion.reset();
    applyEdit(UrlEdit{address, static_cast<int>(address.size()), 0});
    emit Click();
}

void brwURL::SetSpokenName(const QString& name, const QString& description)
{
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_combo), static_cast<QWidget*>(m_edit)}) {
        w->setAccessibleName(name);
        w->setAccessibleDescription(description);
    }
}

QString brwURL::EnteredAddress()
{
    HideSuggestions();
    const QString text = m_edit->text();
    const UrlEdit now{text, SelStart(), SelLength()};
    if (!m_completion || m_completion->shown != now || now.selLength == 0
        || now.selStart + now.selLength != text.size())
        return text;
    // The user's own text, or its "http://" form that the completion found, is an
    // address of the list in its own right: the longer address that completion
    // appended to it is only an offer.
    const QStringList& list = entries();
    const QString typed = m_completion->typed;
    for (const QString& candidate : {typed, QStringLiteral("http://") + typed}) {
        if (list.contains(candidate)) {
            m_completion.reset();
            applyEdit(UrlEdit{candidate, static_cast<int>(candidate.size()), 0});
            return candidate;
        }
    }
    return text;
}

void brwURL::RestoreText(const QString& address)
{
    HideSuggestions();
    m_completion.reset();
    applyEdit(UrlEdit{address, static_cast<int>(address.size()), 0});
}

bool brwURL::IsSearchText(const QString& text) const
{
    return UrlInput::isSearchText(text, entries());
}

// ---- list -----------------------------------------------------------------

const QStringList& brwURL::entries() const
{
    if (m_entriesStale) {
        m_entries.clear();
        const int count = m_combo->count();
        m_entries.reserve(count);
        for (int i = 0; i < count; ++i)
            m_entries.append(m_combo->itemText(i));
        m_entriesStale = false;
    }
    return m_entries;
}

int brwURL::ListCount() const
{
    return static_cast<int>(entries().size());
}

QString brwURL::List(int index) const
{
    const QStringList& list = entries();
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

void brwURL::insertTop(const QString& item)
{
    entries(); // bring the copy up to date before editing it alongside the model
    ListChange change(this);
    m_combo->insertItem(0, item);
    m_entries.prepend(item);
}

void brwURL::removeAt(int index)
{
    entries();
    ListChange change(this);
    m_combo->removeItem(index);
    m_entries.removeAt(index);
}

bool brwURL::removeEqualEntry(const QString& item)
{
    QPointer<brwURL> alive(this);
    const quint64 before = m_generation;
    bool removed = false;
    // Pending events run after the first entry and then whenever the scan has
    // kept them waiting for a slice: a long list does not freeze the interface,
    // and a visit costs one turn of the event loop rather than one per entry (a
    // profile of hundreds of windows adds hundreds of addresses).
    QElapsedTimer sinceEvents;
    for (int i = 0; i < ListCount(); ++i) {
        if (entries().at(i) == item) {
            removeAt(i);
            removed = true;
            break;
        }
        if (m_loadingList == 0 && (i == 0 || sinceEvents.elapsed() >= kScanSliceMs)) {
            QCoreApplication::processEvents();
            if (!alive)
                return false;
            sinceEvents.start();
        }
    }
    // Handlers that ran in between may have changed the list, even added this very
    // item (a nested AddItem); the walk may then have stepped over an equal entry.
    // One more look without letting events run keeps the list free of duplicates.
    if (m_generation != before + (removed ? 1 : 0)) {
        for (int i = ListCount() - 1; i >= 0; --i) {
            if (entries().at(i) == item)
                removeAt(i);
        }
    }
    return true;
}

void brwURL::showAddedItem(const QString& item)
{
    SetText(item);
    applyEdit(UrlEdit{item, static_cast<int>(item.size()), 0});
}

void brwURL::AddItem(const QString& Item, bool bShowText)
{
    QPointer<brwURL> alive(this);
    if (bShowText)
        SetText(Item);
    if (!removeEqualEntry(Item) || !alive)
        return;
    insertTop(Item);
    if (bShowText)
        showAddedItem(Item);
}

void brwURL::ClearList()
{
    {
        ++m_ownListChange;
        m_combo->clear();
        m_entries.clear();
        m_entriesStale = false;
        ++m_generation;
        --m_ownListChange;
    }
    ++m_programmaticEdit;
    m_edit->clear();
    --m_programmaticEdit;
}

QString brwURL::defaultIniFile() const
{
    return SettingsFile;
}

void brwURL::LoadList(const QString& sINISection, const QString& INIFile, int lgCount, bool SelectNew)
{
    const QString file = INIFile.isEmpty() ? defaultIniFile() : INIFile;
    QPointer<brwURL> alive(this);
    // The list is loaded while its owner shows or starts (a side bar's first show
    // runs inside the frame's own show, where Qt is still walking the frame's
    // children): nothing else may run meanwhile. The few entries of a file need no
    // breaks for the user's sake.
    ++m_loadingList;
    const auto loaded = qScopeGuard([&] {
        if (alive)
            --m_loadingList;
    });
    for (int i = 0; i < lgCount; ++i) {
        const QString value = ReadINI(sINISection, QStringLiteral("Item%1").arg(i), QString(), file);
        if (value.isEmpty())
            continue;
        AddItem(value, SelectNew);
        if (!alive)
            return;
    }
}

void brwURL::SaveList(const QString& sINISection, const QString& INIFile, int lgCount)
{
    const QString file = INIFile.isEmpty() ? defaultIniFile() : INIFile;
    for (int n = lgCount - 1; n >= 0; --n)
        WriteINI(sINISection, QStringLiteral("Item%1").arg(n), List(n), file);
}

// ---- keys and focus -------------------------------------------------------

bool brwURL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_combo && watched == window() && SuggestionsShown()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
            HideSuggestions();
            break;
        default:
            break;
        }
    }
    if (watched == m_combo) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            return keyReleased(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            emit GotFocus();
            break;
        case QEvent::FocusOut: {
            HideSuggestions();
            // Let the box take the focus loss first, then tidy the caret.
            QPointer<brwURL> alive(this);
            m_combo->event(event);
            if (alive) {
                focusLeft(static_cast<QFocusEvent*>(event)->reason());
                emit LostFocus();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool brwURL::keyPressed(QKeyEvent* event)
{
    QPointer<brwURL> alive(this);
    const int originalCode = UrlKeyCodes::keyCode(*event);
    KeyDownEvent down{originalCode, UrlKeyCodes::shiftState(event->modifiers())};
    m_completer.keyDown(down.KeyCode);
    emit KeyDown(down);
    if (!alive)
        return true;
    if (originalCode != 0 && down.KeyCode == 0) {
        event->accept(); // the host dealt with the key itself
        return true;
    }
    if (suggestionKey(event))
        return true;

    const int originalChar = UrlKeyCodes::characterCode(*event);
    if (originalChar == 0)
        return false;
    KeyPressEvent press{originalChar};
    emit KeyPress(press);
    if (!alive)
        return true;
    const int keyAscii = press.KeyAscii;
    if (keyAscii == 0) {
        event->accept(); // swallowed by the host
        return true;
    }
    if (keyAscii != originalChar) {
        // The host typed another character in place of this one.
        const QChar typed(static_cast<char16_t>(keyAscii));
        const int key = keyAscii == 13 ? int(Qt::Key_Return) : keyAscii == 8 ? int(Qt::Key_Backspace) : int(Qt::Key_unknown);
        QKeyEvent replacement(QEvent::KeyPress, key, event->modifiers() & ~Qt::ControlModifier, QString(typed));
        m_combo->event(&replacement);
        event->accept();
        return true;
    }
    return false;
}

bool brwURL::keyReleased(QKeyEvent* event)
{
    QPointer<brwURL> alive(this);
    const int originalCode = UrlKeyCodes::keyCode(*event);
    KeyDownEvent up{originalCode, UrlKeyCodes::shiftState(event->modifiers())};
    emit KeyDown(up);
    if (!alive)
        return true;
    if (originalCode != 0 && up.KeyCode == 0) {
        event->accept();
        return true;
    }
    return false;
}

void brwURL::focusLeft(Qt::FocusReason reason)
{
    // A menu or the drop-down list taking the focus for a moment, or another
    // window becoming active, is not leaving the box: an Edit > Copy from the menu
    // still needs the selection.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    applyEdit(UrlEdit{m_edit->text(), static_cast<int>(m_edit->text().size()), 0});
}
