#pragma once
// The HTML source editor: a rich-text edit control filling the whole control, with
// the batch colouring (ColorHTML and the members built on it) and the live colouring
// while typing. Its text is plain text with CR LF line breaks; positions and lengths
// (SelStart, SelLength) count in characters of that text, a line break as two.
// Formatting exists only as colour.

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

class HtmlEdit;
class QKeyEvent;
class QTextCursor;

class txtHTML : public QWidget
{
    Q_OBJECT
public:
    explicit txtHTML(QWidget* parent = nullptr);
    ~txtHTML() override;

    // Colour values of the five roles, red in the lowest byte.
    static QColor RoleColor(int index);

    QString Text() const;
    // Replaces the whole text, colours it, and leaves the caret at its end.
    void setText(const QString& text);
    QString SelText() const;
    // Replaces the selection, colours the inserted text and leaves the caret after it.
    void setSelText(const QString& text);
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    // Identifies the edit control for as long as it lives.
    quintptr hWnd() const;

    bool CanUndo() const;
    bool Undo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();
    void Delete();
    // Loads a file as plain text and colours it. A file that cannot be read is
    // reported with "Error N: text" and leaves the editor as it was; returns false.
    bool OpenFile(const QString& strFilNavn);
    // Writes the text as plain text (UTF-8, CR LF breaks), replacing the file whole.
    bool SaveFile(const QString& strFilNavn);

    static QString fcnGetRTFColor(const QVariant& Color);
    static QString ReplaceText(const QString& patrn, const QString& replStr, const QString& textStr);
    void ColorHTML();
    void HighlightAll();
    void Highlight_Selected();
    void Un_Highlight();

    // The edit control, for tests and for the window's focus.
    HtmlEdit* editControl() const { return m_edit; }

signals:
    void RightClick();
    void LeftClick();
    void Change();
    void DropFile(const QString& FileName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int toDocument(int plainPos) const;
    int toPlain(int documentPos) const;
    QString plainText() const;
    void select(int start, int length);
    void replaceSelection(const QString& text);
    void setInsertionColor(int index);
    int lastBefore(const QString& what, int documentPos) const;
    bool livePress(QKeyEvent* event);
    void liveRelease(QKeyEvent* event);

    HtmlEdit* m_edit;
};
