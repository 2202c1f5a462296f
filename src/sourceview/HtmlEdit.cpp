#include "sourceview/HtmlEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

HtmlEdit::HtmlEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

HtmlEdit::EditKey HtmlEdit::editKey(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo))
        return EditKey::Undo;
    if (event->matches(QKeySequence::Cut))
        return EditKey::Cut;
    if (event->matches(QKeySequence::Copy))
        return EditKey::Copy;
    if (event->matches(QKeySequence::Paste))
        return EditKey::Paste;
    if (event->matches(QKeySequence::SelectAll))
        return EditKey::SelectAll;
    return EditKey::None;
}

bool HtmlEdit::event(QEvent* e)
{
    // The control claims the edit keys before any shortcut sees them; leaving them
    // unclaimed lets a window's menu items with those shortcuts act instead.
    if (e->type() == QEvent::ShortcutOverride && editKey(static_cast<QKeyEvent*>(e)) != EditKey::None) {
        e->ignore();
        return true;
    }
    return QTextEdit::event(e);
}

void HtmlEdit::keyPressEvent(QKeyEvent* e)
{
    if (const EditKey key = editKey(e); key != EditKey::None) {
        if (onEditKey)
            onEditKey(key);
        e->accept();
        return;
    }
    if (onKeyPress && onKeyPress(e)) {
        e->accept();
        return;
    }
    // Shift+Enter would put a line separator inside the line; the source has only
    // line breaks.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text());
        QTextEdit::keyPressEvent(&plain);
        e->setAccepted(plain.isAccepted());
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void HtmlEdit::keyReleaseEvent(QKeyEvent* e)
{
    QTextEdit::keyReleaseEvent(e);
    if (onKeyRelease)
        onKeyRelease(e);
}

void HtmlEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QTextEdit::mouseReleaseEvent(e);
    if (onMouseRelease)
        onMouseRelease(e->button());
}

void HtmlEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The window that holds the editor shows its own menu on RightClick.
    e->accept();
}

bool HtmlEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasUrls() || source->hasText();
}

void HtmlEdit::insertFromMimeData(const QMimeData* source)
{
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        if (!urls.isEmpty() && urls.first().isLocalFile()) {
            if (onFileDrop)
                onFileDrop(urls.first().toLocalFile());
            return;
        }
        if (!source->hasText())
            return;
    }
    // Dropped or pasted text comes in as plain text: the source has colour only from
    // the colouring.
    if (source->hasText() && onTextDrop)
        onTextDrop(source->text());
}
