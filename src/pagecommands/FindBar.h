#pragma once
// The find bar of a browser window: a text box, Next, Previous, Match case, the
// "n of m" count of matches and a close button. Typing searches as you type; Enter
// goes to the next match, Shift+Enter to the previous; Esc closes the bar and
// clears the highlighted matches.

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEnginePage;

class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // The page to search; matches of a page shown earlier are cleared.
    void attach(QWebEnginePage* page);
    // Shows the bar and puts the focus in its text box with the text selected.
    void open();
    // Hides the bar, clears the highlighted matches and gives the page the focus.
    void closeBar();

    void findNext();
    void findPrevious();

    QString text() const;
    // The count shown: "n of m", "No matches" or nothing.
    QString matchText() const;
    int matches() const { return m_matches; }
    int activeMatch() const { return m_active; }

signals:
    // The bar appeared or went away: the window lays itself out again.
    void shown();
    void hidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void find(bool backward);
    void onResult(const QWebEngineFindTextResult& result);
    void clearHighlight();

    QPointer<QWebEnginePage> m_page;
    QMetaObject::Connection m_resultConnection;
    QLineEdit* m_text = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_previous = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QLabel* m_count = nullptr;
    int m_matches = 0;
    int m_active = 0;
};
