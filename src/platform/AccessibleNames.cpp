#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>

namespace {

QString designNameSpelledOut(const QString& objectName)
{
    // Qt names the parts it makes itself ("qt_spinbox_lineedit"): no design name,
    // the part speaks for the control it belongs to.
    if (objectName.startsWith(QLatin1String("qt_")))
        return QString();
    // Drop the type prefix (cmd, txt, lst, ...) and split the words of the rest.
    QString name = objectName;
    static const QRegularExpression prefix(QStringLiteral("^[a-z]{2,4}(?=[A-Z0-9])"));
    name.remove(prefix);
    static const QRegularExpression words(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])"));
    name.replace(words, QStringLiteral(" "));
    return name.trimmed();
}

QString derivedName(QWidget* w)
{
    if (!w->toolTip().isEmpty())
        return w->toolTip();
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->placeholderText().isEmpty())
        return edit->placeholderText();
    if (w->isWindow() && !w->windowTitle().isEmpty())
        return w->windowTitle();
    const QString design = designNameSpelledOut(w->objectName());
    if (!design.isEmpty())
        return design;
    // A part without a name of its own (the text box inside a combo box) speaks
    // for the control it belongs to.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QString name = p->accessibleName().isEmpty() ? designNameSpelledOut(p->objectName()) : p->accessibleName();
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

class Namer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ToolTipChange) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && IsControl(w) && w->accessibleName().isEmpty()) {
                if (SpokenName(w).isEmpty()) {
                    const QString name = derivedName(w);
                    if (!name.isEmpty())
                        w->setAccessibleName(name);
                }
            }
        }
        return false;
    }
};

} // namespace

bool IsControl(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
        || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
        || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTabBar*>(w);
}

QString NameFromCaption(const QString& caption)
{
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // the mark, or the first of a written "&&"
        name += caption[i];
    }
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

namespace {

// Where the access key mark of text stands (-1 when it has none); "&&" is a
// written ampersand.
qsizetype accessKeyMark(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return i;
        ++i;
    }
    return -1;
}

} // namespace

void GiveUniqueAccessKeys(const QList<QAction*>& items)
{
    QSet<QChar> taken;
    for (QAction* a : items) {
        if (a->isSeparator())
            continue;
        const QString text = a->text();
        const qsizetype mark = accessKeyMark(text);
        if (mark < 0)
            continue;
        const QChar key = text[mark + 1].toLower();
        if (!taken.contains(key)) {
            taken.insert(key);
            continue;
        }
        QString bare = text;
        bare.remove(mark, 1);
        for (qsizetype i = 0; i < bare.size(); ++i) {
            // A written ampersand is no letter to put the mark on.
            if (bare[i] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            if (bare[i].isLetterOrNumber() && !taken.contains(bare[i].toLower())) {
                taken.insert(bare[i].toLower());
                bare.insert(i, QLatin1Char('&'));
                break;
            }
        }
        a->setText(bare);
    }
}

QString SpokenName(QWidget* w)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

void InstallAccessibleNames()
{
    static Namer* namer = nullptr;
    if (namer || !qApp)
        return;
    namer = new Namer(qApp);
    qApp->installEventFilter(namer);
}
