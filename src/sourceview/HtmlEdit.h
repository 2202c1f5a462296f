#pragma once
// The rich-text edit control inside txtHTML. It keeps the control's own editing and
// hands txtHTML what the source editor handles itself: key presses and releases
// (live colouring), the edit keys (so the viewer's menu shortcuts win over the
// control's own and paste stays plain text), mouse releases, and dropped files.

#include <QTextEdit>

#include <functional>

class HtmlEdit : public QTextEdit
{
    Q_OBJECT
public:
    enum class EditKey { None, Undo, Cut, Copy, Paste, SelectAll };

    explicit HtmlEdit(QWidget* parent = nullptr);

    // Returns true when the key was consumed and the control must not insert it.
    std::function<bool(QKeyEvent*)> onKeyPress;
    std::function<void(QKeyEvent*)> onKeyRelease;
    std::function<void(EditKey)> onEditKey;
    std::function<void(Qt::MouseButton)> onMouseRelease;
    std::function<void(const QString&)> onFileDrop;
    // Where plain text comes in by a drop: the text with "\r\n" or "\n" breaks.
    std::function<void(const QString&)> onTextDrop;

    static EditKey editKey(const QKeyEvent* event);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
