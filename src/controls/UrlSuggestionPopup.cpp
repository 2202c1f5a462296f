/*
 * A frameless list window shows UrlSuggestion values, keeping each title as the row's text and its
 * address under AddressRole; a private delegate paints both. showSuggestions rebuilds the rows and
 * places the window against the anchor. step and addressAt let the box move through the rows, and
 * a left click on a row is reported through chosen.
 */
#include "controls/UrlSuggestionPopup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

// Two lines a row: the page's title, and under it the address in the colour of
// links, so that pages with one title stay apart. A row without a title shows
// its address alone.
class SuggestionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A row is two text lines plus 3 pixels above and below, the margins that paint trims off;
    // with a 16-pixel line a row is 38 pixels high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const int line = option.fontMetrics.height();
        return {option.rect.width(), 2 * line + 6};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem base(option);
        initStyleOption(&base, index);
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString address = index.data(UrlSuggestionPopup::AddressRole).toString();
        // The style draws the background, selection and focus with the text cleared, so the two
        // lines painted below are not drawn over a third.
        base.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        const QRect area = option.rect.adjusted(6, 3, -6, -3);
        const int line = option.fontMetrics.height();
        painter->save();
        QRect first(area.left(), area.top(), area.width(), line);
        QRect second(area.left(), area.top() + line, area.width(), line);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(title.isEmpty() ? address : title, Qt::ElideRight, first.width()));
        if (!title.isEmpty()) {
            painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Link));
            // Middle elision keeps both the beginning and the end of a long address in view.
            painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(address, Qt::ElideMiddle, second.width()));
        }
        painter->restore();
    }
};

} // namespace

UrlSuggestionPopup::UrlSuggestionPopup(QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstSuggestions"));
    // A tool tip kind of window: above the frame, outside its layout, and neither
    // activated nor focused when it shows, so the box keeps the keyboard.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setItemDelegate(new SuggestionDelegate(this));
}

void UrlSuggestionPopup::showSuggestions(const QList<UrlSuggestion>& suggestions, QWidget* anchor)
{
    clear();
    if (suggestions.isEmpty() || !anchor) {
        hide();
        return;
    }
    for (const UrlSuggestion& s : suggestions) {
        auto* item = new QListWidgetItem(s.title, this);
        item->setData(AddressRole, s.address);
        item->setToolTip(s.address);
    }
    // With no row current, the first Down goes to row 0 and the first Up to the last row.
    setCurrentRow(-1);
    clearSelection();

    // Uniform sizes let row 0's hint stand for every row; 5 rows of 38 pixels and a 1-pixel frame
    // give 192 pixels, all rows shown without scroll bars.
    const int rowHeight = sizeHintForRow(0);
    const int height = rowHeight * count() + 2 * frameWidth();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    // Above the box when the screen ends below it.
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // The list moves above the box only when it would pass the bottom of the available area
        // and fits above it; otherwise it stays below.
        if (at.y() + height > room.bottom() && at.y() - anchor->height() - height >= room.top())
            at.setY(at.y() - anchor->height() - height);
    }
    setGeometry(QRect(at, QSize(anchor->width(), height)));
    if (!isVisible())
        show();
    raise();
}

QString UrlSuggestionPopup::addressAt(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(AddressRole).toString() : QString();
}

int UrlSuggestionPopup::step(int step)
{
    const int rows = count();
    if (rows == 0)
        return -1;
    int row = currentRow();
    if (row < 0)
        row = step > 0 ? 0 : rows - 1;
    else
        row += step;
    // Example: with 4 rows, Down from row 3 gives 4, which clears the choice and returns -1; the
    // next Down then starts from none at row 0.
    if (row < 0 || row >= rows) {
        setCurrentRow(-1);
        clearSelection();
        return -1;
    }
    setCurrentRow(row);
    return row;
}

void UrlSuggestionPopup::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first, so the clicked row is selected before chosen reports it; a
    // release over empty space finds no valid index and is not reported.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit chosen(index.row());
}
