#pragma once
// Inline completion of the address box, kept apart from the widget so that its
// rules work on plain text, caret and selection.
//
// The user types part of an address; the first entry of the drop-down list that
// begins with it (letter case ignored) fills the box, the typed part keeps its place
// and the completed remainder is selected, so the next typed character replaces it.
// When no entry begins with the text, "http://" + text is tried, so that typing a
// host name finds the stored address; the caret then moves right past "http://".

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Text part of the box with its selection: selStart is where the selection (or the
// caret, when selLength is 0) begins.
struct UrlEdit
{
    QString text;
    int selStart = 0;
    int selLength = 0;

    bool operator==(const UrlEdit&) const = default;
};

class UrlCompleter
{
public:
    // Windows-style key codes of the two keys that must never complete.
    static constexpr int KeyDelete = 46;
    static constexpr int KeyBack = 8;

    // Index of the first entry, from the top, that begins with prefix ignoring
    // letter case; -1 when none does.
    static int findPrefix(const QStringList& entries, QStringView prefix);

    // What the box shows after the completion of `text` with the caret at `caret`,
    // or nothing when no entry fits. Ignores the delete and busy flags.
    static std::optional<UrlEdit> complete(const QStringList& entries, const QString& text, int caret);

    // While set, a change of the text part starts no completion. Every key-down
    // sets it: true for Delete and Backspace, false for any other key, so erasing a
    // completed remainder does not bring it straight back. Hosts may set it too.
    bool deleteFlag() const { return m_delete; }
    void setDeleteFlag(bool on) { m_delete = on; }
    void keyDown(int keyCode) { m_delete = keyCode == KeyDelete || keyCode == KeyBack; }

    // Set while a completion rewrites the box.
    bool busy() const { return m_busy; }

    // Runs the completion for one change of the text part. When an entry fits,
    // `apply` receives the new text and selection and must put them into the box;
    // a change that `apply` causes does not start a second completion. Returns
    // whether the box was rewritten.
    bool textChanged(const QStringList& entries, const QString& text, int caret,
                     const std::function<void(const UrlEdit&)>& apply);

private:
    bool m_delete = false;
    bool m_busy = false;
};
