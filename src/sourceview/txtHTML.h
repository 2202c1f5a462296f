#pragma once
// The HTML source editor: a rich-text edit control filling the whole control, with
// the batch colouring (ColorHTML and the members built on it) and the live colouring
// while typing. Its text is plain text with CR LF line breaks; positions and lengths
// (SelStart, SelLength) count in characters of that text, a line break as two.
// Formatting exists only as colour.
//
// A long text (a page of megabytes, or one line of a million characters) is coloured
// and put into a new document on a worker thread, with the event loop running
// meanwhile, and then laid out in pieces with the events running in between: the
// frame and every other window go on answering, the control reports Progress, and
// the editor takes no input until the document is in (Busy). setTextAtTop shows the
// top at once and lays out the rest in the background.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <functional>

class HtmlEdit;
class QKeyEvent;
class QTextCursor;
class QTextDocument;
class QTimer;
class StyledText;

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
    // The same, leaving the caret at the top, shown as soon as it is coloured: a long
    // text is laid out further in the background (isLayingOut), editable meanwhile.
    void setTextAtTop(const QString& text);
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

    // True while a long text is being coloured and put into the control (the events
    // of the program run meanwhile; the editor ignores input then).
    bool isBusy() const { return m_busy; }
    // Ends the long work early, leaving the text that was shown before it (the window
    // is closing).
    void cancelLongWork() { m_cancel = true; }
    // True while a long text shown by setTextAtTop is still being laid out beyond what
    // shows (the editor takes input meanwhile).
    bool isLayingOut() const;

signals:
    void RightClick();
    void LeftClick();
    void Change();
    void DropFile(const QString& FileName);
    // Long work began (true) or ended (false).
    void Busy(bool busy);
    // How far long work has come, 0 to 100.
    void Progress(int percent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int toDocument(int plainPos) const;
    int toPlain(int documentPos) const;
    QString plainText() const;
    // Batch colouring of the range s, n (plain positions) of source, which is the
    // control's own document or one holding a new text; the result replaces the
    // control's document.
    void colorRange(const QTextDocument& source, int s, int n);
    // Long work: Busy, then work on a worker thread with the events running and its
    // progress reported; false when cancelled meanwhile. endLongWork ends Busy.
    bool runLongWork(const std::function<void(std::atomic<int>&)>& work);
    void endLongWork();
    // A long text coloured aside and put into the control (not yet laid out beyond
    // what shows); false when cancelled.
    bool setLongText(const QString& text);
    static bool isLong(const QString& text);
    // A document built aside replaces the control's.
    void install(QTextDocument* fresh, int longestLine);
    void layOutInSteps();
    void layOutLater();
    void layOutStep();
    void stopLayingOut();
    void finishLayingOut();
    // Source lines stay unwrapped unless one is too long to lay out as one line.
    void wrapFor(int longestLine);
    void reportProgress(int percent);
    void select(int start, int length);
    void replaceSelection(const QString& text);
    void setInsertionColor(int index);
    int lastBefore(const QString& what, int documentPos) const;
    bool livePress(QKeyEvent* event);
    void liveRelease(QKeyEvent* event);

    HtmlEdit* m_edit;
    bool m_busy = false;
    bool m_cancel = false;
    int m_progress = -1;
    QTimer* m_layoutStep = nullptr;
    QPointer<QTextDocument> m_layoutDocument;
    int m_laidOutTo = 0;
};
