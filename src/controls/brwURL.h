#pragma once
// The address bar control: one editable combo box, `cboAddress`, with inline
// completion from its own drop-down list, a history list that keeps the newest
// entry on top without duplicates, and storage of that list in an INI section
// under the keys "Item0", "Item1", ...
//
// Used by the frame's address band, the search bar's term box and (through a
// subclass) the search band's search box.
//
// The key events hand their handlers the key to change: a host that sets
// KeyAscii to 0 in KeyPress swallows the character, one that sets KeyCode to 0 in
// KeyDown keeps the key from the box. The box reads the key once every handler
// has run, so connect them directly (the default for objects of one thread): a
// queued handler would run after the key went its way, on an object that is gone.

#include "controls/UrlCompleter.h"
#include "controls/UrlSuggestionSource.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class UrlSuggestionPopup;

class brwURL : public QWidget
{
    Q_OBJECT

public:
    // A key going down or up in the box: its code and the Shift sum (1 Shift,
    // 2 Ctrl, 4 Alt). A handler changes it in place (0 swallows the key), and the
    // box reads it once the handlers have run: handed to the signal by reference
    // and never copied, so that no handler can be queued (Qt refuses to queue a
    // reference) or answer on a copy.
    struct KeyDownEvent {
        KeyDownEvent(int keyCode, int shift) : KeyCode(keyCode), Shift(shift) {}
        Q_DISABLE_COPY_MOVE(KeyDownEvent)
        int KeyCode = 0;
        int Shift = 0;
    };
    // A character typed into the box; the same rules.
    struct KeyPressEvent {
        explicit KeyPressEvent(int keyAscii) : KeyAscii(keyAscii) {}
        Q_DISABLE_COPY_MOVE(KeyPressEvent)
        int KeyAscii = 0;
    };

    // The control is always this tall: 21 pixels at 96 dots per inch.
    static constexpr int HeightTwips = 315;

    explicit brwURL(QWidget* parent = nullptr);
    ~brwURL() override;

    // What a screen reader calls the box: the same for the control, its combo box
    // and its text box, since all three are one box to the user. Each host names
    // its box (the frame's address bar, the search bar's term, the band's search),
    // so two boxes of one window are not both read as the designed "Address".
    void SetSpokenName(const QString& name, const QString& description = QString());

    // The text part. Setting it runs the completion, as typing would.
    QString Text() const;
    void SetText(const QString& text);
    // Caret position, or the start of the selection when there is one.
    int SelStart() const;
    // Moves the caret and drops the selection; clamped to the text.
    void SetSelStart(int position);
    int SelLength() const;
    // Selects that many characters from SelStart, cut at the end of the text.
    void SetSelLength(int length);
    QString SelText() const;
    // Replaces the selection (or inserts at the caret); runs the completion.
    void SetSelText(const QString& text);

    // While true, a change of the text part starts no completion. Every key-down
    // in the box sets it (true for Delete and Backspace, false for other keys).
    bool blnDelete() const { return m_completer.deleteFlag(); }
    void setBlnDelete(bool on) { m_completer.setDeleteFlag(on); }
    // True while a completion is rewriting the box.
    bool Busy() const { return m_completer.busy(); }

    // Puts Item at the top of the list, removing an equal (case-sensitive) entry
    // first. With bShowText it also stands in the box, caret at its end. Pending
    // events run between the entries it looks at, so the program stays responsive
    // with long lists; handlers may run in the middle of it.
    virtual void AddItem(const QString& Item, bool bShowText);
    // Empties the list and the text part.
    void ClearList();
    // Adds the non-empty values of "Item0" .. "Item<lgCount-1>" of the section in
    // turn, so the highest-numbered one ends on top. An empty file name means the
    // program's settings file.
    void LoadList(const QString& sINISection, const QString& INIFile = QString(), int lgCount = 0,
                  bool SelectNew = false);
    // Writes list entry n as "Item<n>" for n < lgCount; positions past the end of
    // the list are written empty, so older stored entries do not linger.
    void SaveList(const QString& sINISection, const QString& INIFile = QString(), int lgCount = 0);

    int ListCount() const;
    // Entry i from the top, or the empty text outside the list.
    QString List(int index) const;

    // The inner box, for hosts that place or style it themselves.
    QComboBox* comboBox() const { return m_combo; }

    // ---- suggestions and what Enter opens (the frame's address bar uses these;
    // the search boxes leave them alone)

    // How many suggestions the list under the box shows at most.
    static constexpr int SuggestionLimit = 8;
    // Where the suggestions come from; none (the default) shows no list. The
    // source must outlive the control or be taken away first.
    void setSuggestionSource(UrlSuggestionSource* source);
    UrlSuggestionSource* suggestionSource() const { return m_source; }
    // The list under the box; null until a source is set.
    UrlSuggestionPopup* suggestionList() const { return m_popup; }
    bool SuggestionsShown() const;
    void HideSuggestions();

    // What Enter opens: the text of the box, except where the user typed a known
    // address in full and the completion merely appended a longer known one to
    // it; then the typed address, and the appended part leaves the box. Closes
    // the list of suggestions.
    QString EnteredAddress();
    // Puts address in the box as it stands, caret at its end, nothing selected and
    // no completion run, and closes the list: Escape's way back to the page shown.
    void RestoreText(const QString& address);
    // True when Enter should search for text rather than open it (see UrlInput),
    // with the hosts of this list as the known ones.
    bool IsSearchText(const QString& text) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An entry of the list became the selected one (mouse, arrow keys, wheel), or
    // a suggestion was clicked; the box then holds its address.
    void Click();
    // A key went down in the box, and again when it comes up. Shift is the sum of
    // 1 Shift, 2 Ctrl, 4 Alt.
    void KeyDown(brwURL::KeyDownEvent& key);
    // A character was typed; 13 for Enter, 8 for Backspace.
    void KeyPress(brwURL::KeyPressEvent& key);
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The file LoadList and SaveList use when given none.
    virtual QString defaultIniFile() const;

    // The steps of AddItem, for variants that add to them. removeEqualEntry returns
    // false when the control was destroyed while pending events ran.
    bool removeEqualEntry(const QString& item);
    void insertTop(const QString& item);
    void showAddedItem(const QString& item);

    QLineEdit* lineEdit() const { return m_edit; }

private:
    class ListChange;

    const QStringList& entries() const;
    void removeAt(int index);
    void runCompletion();
    // Lists the suggestions for what the user typed (the text before completion).
    void refreshSuggestions(const QString& typed);
    // Up, Down, Enter and Escape while the list of suggestions shows; true when
    // the key was used up.
    bool suggestionKey(QKeyEvent* event);
    void chooseSuggestion(int row);
    void applyEdit(const UrlEdit& edit);
    bool keyPressed(QKeyEvent* event);
    bool keyReleased(QKeyEvent* event);
    void focusLeft(Qt::FocusReason reason);
    int heightPixels() const;

    QComboBox* m_combo = nullptr;
    QLineEdit* m_edit = nullptr;
    UrlCompleter m_completer;
    // The last completion and the text the user had before it, while the box
    // still shows it: Enter looks at them to open a typed address as typed.
    struct Completion {
        UrlEdit shown;
        QString typed;
    };
    std::optional<Completion> m_completion;
    UrlSuggestionSource* m_source = nullptr;
    UrlSuggestionPopup* m_popup = nullptr;
    // The box as it stood when the suggestions were listed: moving back past the
    // ends of the list shows it again.
    UrlEdit m_beforeSuggestions;
    // The list entries in order, searched on every keystroke without going
    // through the item model; rebuilt when the model changes behind our back.
    mutable QStringList m_entries;
    mutable bool m_entriesStale = false;
    // Counts every change of the list, ours or not, so a scan that let events run
    // can tell the list moved under it.
    quint64 m_generation = 0;
    int m_ownListChange = 0;
    int m_programmaticEdit = 0;
    // Enter and leaving the box make the combo box select an entry equal to the
    // text; that is not the user choosing an entry, so no Click.
    int m_quietActivation = 0;
    // LoadList is running: its duplicate scans let no pending events run.
    int m_loadingList = 0;
};
