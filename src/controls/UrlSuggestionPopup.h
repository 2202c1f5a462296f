#pragma once
// The list of suggestions under the address box: a window of its own that never
// takes the focus, so the user types on in the box while it shows. The box steers
// it (Up and Down move in it, Enter and Escape close it); the mouse chooses a row
// with a click.

#include "controls/UrlSuggestionSource.h"

#include <QListWidget>

class UrlSuggestionPopup : public QListWidget
{
    Q_OBJECT
public:
    // Rows keep their suggestion: the title as the shown text, the address here.
    static constexpr int AddressRole = Qt::UserRole + 1;

    explicit UrlSuggestionPopup(QWidget* parent);

    // Fills the list (no row chosen) and shows it under anchor, as wide as anchor;
    // an empty list hides it.
    void showSuggestions(const QList<UrlSuggestion>& suggestions, QWidget* anchor);

    QString addressAt(int row) const;
    // Moves the chosen row by step; past either end the choice goes back to none
    // (-1), and from none Up goes to the last row. Returns the row now chosen.
    int step(int step);

signals:
    // A row was clicked.
    void chosen(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
