#pragma once
// The main program's search side bar. The user types a term, picks an engine of
// SearchEngines.ini and presses Search (or Enter); the bar builds the engine's
// search address and hands it to the frame through Search, which opens it in the
// active browser window or a new one. The bar keeps the ten most recent terms in
// its term box and, at program end, in the engine list file.
//
// Nothing is read from the file until the bar is first shown; the frame saves the
// recent terms at program end through SaveRecentSearches, which writes only when
// the bar was shown during the run.

#include "controls/brwURL.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class SearchBar : public QWidget
{
    Q_OBJECT

public:
    // The width the controls are laid out for, in twips; the bar does not
    // rearrange them when it is made wider or narrower.
    static constexpr int DesignWidthTwips = 2175;

    explicit SearchBar(QWidget* parent = nullptr);
    ~SearchBar() override;

    // Takes the bar's texts from the current language file: the captions of the
    // buttons, labels and the check box, and the three messages of a failed search.
    void LoadLang();
    // Puts the keyboard focus into the term box (setFocus does the same).
    void SetFocus();
    // At program end: stores the top ten terms as "Item0" .. "Item9" of
    // "RecentSearches" when the bar was shown during the run; otherwise the file is
    // left alone.
    void SaveRecentSearches();

    // The search address that the engine chosen in the bar gives for term, built
    // as the bar's own search builds it; empty when no engine is chosen or the
    // chosen one has no address. Before the bar was first shown the engine it will
    // then choose answers (the file's selection); nothing is loaded or written, so
    // the bar's first show and its saving at program end stay as they were. The
    // address bar searches through this.
    QString SearchAddress(const QString& term) const;

    // True once the first show has loaded the engines, the selection and the terms.
    bool Loaded() const { return m_loaded; }
    // The engine list file the bar uses; empty until the first show.
    QString EngineFile() const { return m_file; }

    // The designed size; the frame may dock it narrower or wider.
    QSize sizeHint() const override;

signals:
    // A search address was built. NewWindow is true when "Open In New Window" is
    // checked: the frame then opens TargetURL in a new window, otherwise it
    // navigates the active one.
    void Search(bool NewWindow, const QString& TargetURL);
    // The "X" button: the frame hides the bar as its View command does.
    void ExitSearch();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstShow();
    void runSearch();
    void fail(const QString& message);
    void termKeyPress(brwURL::KeyPressEvent& key);
    void placeLabels();

    QPushButton* cmdExit;
    QLabel* lblSearchQuery;
    brwURL* brwSearch;
    QLabel* lblClearSearches;
    QLabel* lblSearchEngine;
    QComboBox* cboSearchEngine;
    QCheckBox* chkNewWindow;
    QPushButton* cmdSearch;

    QString m_file;
    bool m_loaded = false;
    bool m_clearPressed = false;
    bool m_searching = false;
    QString m_strEngineDataNotFound;
    QString m_strNoSearchEngineSelected;
    QString m_strYouMustEnterSearchCriteria;
};
