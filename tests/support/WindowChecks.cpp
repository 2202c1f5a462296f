/*
 * Walks the visible widgets and menus under a root and reports each fault as one line: controls
 * with an empty accessible name, unrelated controls sharing a name regardless of case, menu items
 * sharing an access key, and labels or buttons smaller than their text needs. shownWidgets
 * supplies the visible widgets, root included, to the name and size checks. collectMenu gathers
 * menus and their submenus once each for the key checks. isControl picks which widgets count as
 * controls, and sameThing excuses pairs that belong to one control.
 */
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <map>

namespace test_support {

namespace {

// The widgets a user operates and a screen reader announces as controls.
bool isControl(QWidget* w)
{
    // qobject_cast also matches subclasses, so push buttons, check boxes, tool buttons, tree and
    // table views all count.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
        || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
        || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTabBar*>(w);
}

QList<QWidget*> shownWidgets(QWidget* root)
{
    // findChildren searches all descendants, not only direct children; root is then put in front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    // isVisible is also false for a widget whose ancestor is hidden, so widgets on a hidden page
    // drop out.
    widgets.removeIf([](QWidget* w) { return !w->isVisible(); });
    return widgets;
}

QString describe(QWidget* w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// Two controls that do the same thing may share a name: a control and a part of
// it (a combo box and its text box), or two buttons for one action.
bool sameThing(QWidget* a, QWidget* b)
{
    // A widget and any of its descendants count as one thing, such as a combo box and its line
    // edit.
    if (a->isAncestorOf(b) || b->isAncestorOf(a))
        return true;
    // Two parts of one control (a list's header and its scroll bar).
    for (QWidget* p = a->parentWidget(); p; p = p->parentWidget())
        if (isControl(p) && p->isAncestorOf(b))
            return true;
    // Apart from nesting, only two tool buttons whose default action is the same non-null action
    // count as one thing.
    auto* ta = qobject_cast<QToolButton*>(a);
    auto* tb = qobject_cast<QToolButton*>(b);
    return ta && tb && ta->defaultAction() && ta->defaultAction() == tb->defaultAction();
}

// The access key of a menu text: the character after a single ampersand.
QChar accessKey(const QString& text)
{
    // The bound stops before the last character, so a trailing ampersand gives no key. "Save &As"
    // gives 'a'; "Fish && &Chips" skips the doubled pair and gives 'c'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i; // a written ampersand
            continue;
        }
        // Lowered, so "&File" and "&file" clash.
        return text[i + 1].toLower();
    }
    return QChar();
}

QStringList clashesAmong(const QString& window, const QString& menuName, const QList<QAction*>& actions)
{
    QStringList clashes;
    // Each key maps to the first item's text, and every later item with that key is reported
    // against that first item.
    std::map<QChar, QString> owner;
    for (QAction* a : actions) {
        // Separators and hidden items cannot be chosen, so they claim no key.
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QChar key = accessKey(a->text());
        if (key.isNull())
            continue;
        // emplace keeps the existing entry, so fresh is false exactly when the key is already
        // taken.
        const auto [it, fresh] = owner.emplace(key, a->text());
        if (!fresh)
            clashes << QStringLiteral("%1: menu \"%2\": \"%3\" and \"%4\" share the key %5")
                           .arg(window, menuName, it->second, a->text(), QString(key));
    }
    return clashes;
}

void collectMenu(QMenu* menu, QList<QMenu*>& menus)
{
    // Skipping a menu already listed stops a menu reached twice, or a submenu cycle, from being
    // walked again.
    if (!menu || menus.contains(menu))
        return;
    menus << menu;
    for (QAction* a : menu->actions())
        collectMenu(a->menu(), menus);
}

} // namespace

QString spokenName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    // Without an accessible interface the name is empty, so such a control is reported as unnamed.
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QStringList unnamedControls(const QString& window, QWidget* root)
{
    QStringList unnamed;
    for (QWidget* w : shownWidgets(root))
        if (isControl(w) && spokenName(w).isEmpty())
            unnamed << window + QStringLiteral(": ") + describe(w) + QStringLiteral(" has no spoken name");
    return unnamed;
}

QStringList sharedNames(const QString& window, QWidget* root)
{
    std::map<QString, QList<QWidget*>> byName;
    for (QWidget* w : shownWidgets(root))
        if (isControl(w))
            if (const QString name = spokenName(w); !name.isEmpty())
                byName[name.toLower()] << w;
    QStringList shared;
    // Every pair in a group is tried, so three unrelated buttons with one name give three lines.
    for (const auto& [name, widgets] : byName)
        for (qsizetype i = 0; i < widgets.size(); ++i)
            for (qsizetype j = i + 1; j < widgets.size(); ++j)
                if (!sameThing(widgets[i], widgets[j]))
                    shared << QStringLiteral("%1: %2 and %3 are both called \"%4\"")
                                  .arg(window, describe(widgets[i]), describe(widgets[j]), spokenName(widgets[i]));
    return shared;
}

QStringList accessKeyClashes(const QString& window, QMenu* menu)
{
    QList<QMenu*> menus;
    collectMenu(menu, menus);
    QStringList clashes;
    for (QMenu* m : menus)
        clashes << clashesAmong(window, m->title().isEmpty() ? m->objectName() : m->title(), m->actions());
    return clashes;
}

QStringList accessKeyClashes(const QString& window, QWidget* root)
{
    QList<QMenu*> menus;
    // findChildren returns only descendants, so a root that is itself a menu or menu bar is added
    // separately.
    if (auto* menu = qobject_cast<QMenu*>(root))
        collectMenu(menu, menus);
    for (QMenu* m : root->findChildren<QMenu*>())
        collectMenu(m, menus);
    for (QToolButton* b : root->findChildren<QToolButton*>())
        collectMenu(b->menu(), menus);
    QStringList clashes;
    QList<QMenuBar*> bars = root->findChildren<QMenuBar*>();
    if (auto* bar = qobject_cast<QMenuBar*>(root))
        bars << bar;
    for (QMenuBar* bar : bars) {
        // Menu bar items are checked against one another first. Their menus are then added to the
        // list checked below.
        clashes << clashesAmong(window, QStringLiteral("menu bar"), bar->actions());
        for (QAction* a : bar->actions())
            collectMenu(a->menu(), menus);
    }
    for (QMenu* m : menus)
        clashes << clashesAmong(window, m->title().isEmpty() ? m->objectName() : m->title(), m->actions());
    // Identical lines, for example from two menus with one title and the same clashing items, are
    // reported once.
    clashes.removeDuplicates();
    return clashes;
}

QStringList crampedTexts(const QString& window, QWidget* root)
{
    QStringList cramped;
    const auto report = [&](QWidget* w, const QString& text, const QSize& given, const QSize& needed) {
        cramped << QStringLiteral("%1: %2 \"%3\" is %4x%5, its text needs %6x%7")
                       .arg(window, describe(w), text)
                       .arg(given.width())
                       .arg(given.height())
                       .arg(needed.width())
                       .arg(needed.height());
    };
    for (QWidget* w : shownWidgets(root)) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty())
                continue;
            if (l->wordWrap()) {
                // Wrapped at its own width the text must fit its height, and no word
                // may be wider than the label.
                const QSize needed(l->minimumSizeHint().width(), l->heightForWidth(l->width()));
                if (needed.width() > l->width() || needed.height() > l->height())
                    report(l, l->text(), l->size(), needed);
            } else {
                // Unwrapped, the label must be at least as large as its size hint in both
                // directions.
                const QSize needed = l->sizeHint();
                if (needed.width() > l->width() || needed.height() > l->height())
                    report(l, l->text(), l->size(), needed);
            }
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            // A one-letter caption is a close box's cross, drawn edge to edge by design.
            if (b->text().size() < 2 || b->isFlat())
                continue;
            // The room the style gives a caption: its margin and frame, as the
            // button's own size hint counts them.
            QStyle* s = b->style();
            // For example, a caption 60 px wide with a button margin of 6 and a frame width of 2
            // needs 60 + 6 + 2 × 2 = 70 px.
            int width = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width()
                        + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                        + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            if (!b->icon().isNull())
                width += b->iconSize().width() + 4;
            // Only one line of the font's height is required.
            const QSize needed(width, b->fontMetrics().height());
            if (needed.width() > b->width() || needed.height() > b->height())
                report(b, b->text(), b->size(), needed);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* box = static_cast<QAbstractButton*>(w);
            if (box->text().isEmpty())
                continue;
            const QSize needed = box->sizeHint();
            // Height is compared with one line of the font, not the size hint, so a box shorter
            // than its hint but tall enough for its text passes.
            if (needed.width() > box->width() || box->fontMetrics().height() > box->height())
                report(box, box->text(), box->size(), needed);
        }
    }
    return cramped;
}

} // namespace test_support
