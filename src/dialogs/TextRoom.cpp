/*
 * Measures the room a button caption or a wrapped label needs, and widens buttons to fit their
 * captions, either leftwards or about their centre.
 */
#include "dialogs/TextRoom.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStyle>

int CaptionWidth(const QPushButton* button)
{
    const QStyle* s = button->style();
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width()
                + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    return width;
}

int WrappedHeight(const QLabel* label)
{
    return qMax(label->height(), label->heightForWidth(label->width()));
}

void FitCaptionsKeepingRight(const QList<QPushButton*>& row)
{
    int shift = 0;
    // Shifts accumulate from the right: if the right button grows by 10 px and the one left of it
    // by 6 px, the latter moves 16 px left. Buttons never shrink.
    for (qsizetype i = row.size() - 1; i >= 0; --i) {
        QPushButton* b = row[i];
        const int grow = qMax(0, CaptionWidth(b) - b->width());
        shift += grow;
        b->setGeometry(b->x() - shift, b->y(), b->width() + grow, b->height());
    }
}

void FitCaptionCentred(QPushButton* button)
{
    const int grow = qMax(0, CaptionWidth(button) - button->width());
    button->setGeometry(button->x() - grow / 2, button->y(), button->width() + grow, button->height());
}
