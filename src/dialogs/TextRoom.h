#pragma once
// The windows are designed at fixed places in twips for one font and one
// language; another language, font or desktop scale needs more room for the same
// text. These measure what a text needs, so that a window lays itself out from
// its texts and never cuts one.

class QLabel;
class QPushButton;
template <typename T> class QList;

// The width a push button needs for its caption: the text with the margin and
// frame the style draws around it (the button's size hint without the style's
// minimum width).
int CaptionWidth(const QPushButton* button);

// The height a word-wrapped label needs at its present width, at least its
// present height.
int WrappedHeight(const QLabel* label);

// Widens each button of a row to its caption, the row keeping its right edge:
// a wider button pushes the buttons left of it further left. Left to right.
void FitCaptionsKeepingRight(const QList<QPushButton*>& row);

// Widens a button to its caption about its own centre.
void FitCaptionCentred(QPushButton* button);
