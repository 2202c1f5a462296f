/*
 * Keeps each band's settings in twips in m_bands and, after every change, converts them to pixel
 * inputs for CoolBarLayout::compute, stores the result in m_layout and moves each child to its
 * placed rectangle. Setters compare with the stored value and lay out again only on a real change.
 * The by-key overloads go through bandIndex, so an unknown key becomes band 0 and acts as a
 * missing band. Painting, hit testing and dragging all read m_layout, so they depend on relayout
 * having run after the last change to m_bands. A drag starts on a gripper or caption in
 * mousePressEvent, and each later move first tries a row change and tries the sideways boundary
 * move only when the row stays the same.
 */
#include "controls/CoolBar.h"

#include "core/Twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// The etched line between two rows.
constexpr int RowSpacing = 2;
// Room on either side of a caption.
constexpr int CaptionMargin = 4;

} // namespace

CoolBar::CoolBar(QWidget* parent)
    : QWidget(parent)
{
    // The vertical policy is Fixed, so the parent's layout takes the height from sizeHint, which
    // reports m_height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true); // the move cursor over the grippers
}

CoolBar::~CoolBar() = default;

int CoolBar::addBand(const QString& key, QWidget* child, const QString& caption)
{
    Band b;
    b.key = key;
    b.caption = caption;
    b.child = child;
    // Reparenting makes the bar the child's owner on screen. The band holds the child through a
    // QPointer, so a child deleted elsewhere reads as null and is then skipped by layout and
    // relayout.
    if (child && child->parentWidget() != this)
        child->setParent(this);
    m_bands.append(b);
    relayout();
    // The new count is also the 1-based number of the band just appended.
    return int(m_bands.size());
}

int CoolBar::bandCount() const
{
    return int(m_bands.size());
}

int CoolBar::bandIndex(const QString& key) const
{
    for (int i = 0; i < m_bands.size(); ++i) {
        // The first match in band order wins when two keys differ only in letter case; the result
        // is 1-based so that 0 can mean not found.
        if (m_bands[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

CoolBar::Band* CoolBar::band(int index)
{
    // Turns the 1-based public number into a vector slot. 0, negative numbers and numbers past the
    // end give null, which every getter and setter turns into its neutral answer.
    return index >= 1 && index <= m_bands.size() ? &m_bands[index - 1] : nullptr;
}

const CoolBar::Band* CoolBar::band(int index) const
{
    return index >= 1 && index <= m_bands.size() ? &m_bands[index - 1] : nullptr;
}

QString CoolBar::bandKey(int index) const
{
    const Band* b = band(index);
    return b ? b->key : QString();
}

QWidget* CoolBar::bandChild(int index) const
{
    const Band* b = band(index);
    return b ? b->child.data() : nullptr;
}

QString CoolBar::bandCaption(int index) const
{
    const Band* b = band(index);
    return b ? b->caption : QString();
}

QString CoolBar::bandCaption(const QString& key) const
{
    return bandCaption(bandIndex(key));
}

bool CoolBar::setBandCaption(int index, const QString& caption)
{
    Band* b = band(index);
    if (!b)
        return false;
    if (b->caption != caption) {
        b->caption = caption;
        relayout(); // the caption's width moves the child
    }
    return true;
}

bool CoolBar::setBandCaption(const QString& key, const QString& caption)
{
    return setBandCaption(bandIndex(key), caption);
}

int CoolBar::bandWidth(int index) const
{
    const Band* b = band(index);
    return b ? b->width : 0;
}

int CoolBar::bandWidth(const QString& key) const
{
    return bandWidth(bandIndex(key));
}

bool CoolBar::setBandWidth(int index, int twips)
{
    Band* b = band(index);
    // 0 is accepted; the layout still never goes below the minimum width, because the wanted width
    // is taken as at least the minimum.
    if (!b || twips < 0)
        return false;
    if (b->width != twips) {
        b->width = twips;
        relayout();
    }
    return true;
}

bool CoolBar::setBandWidth(const QString& key, int twips)
{
    return setBandWidth(bandIndex(key), twips);
}

bool CoolBar::bandNewRow(int index) const
{
    const Band* b = band(index);
    return b && b->newRow;
}

bool CoolBar::bandNewRow(const QString& key) const
{
    return bandNewRow(bandIndex(key));
}

bool CoolBar::setBandNewRow(int index, bool newRow)
{
    Band* b = band(index);
    if (!b)
        return false;
    if (b->newRow != newRow) {
        b->newRow = newRow;
        relayout();
    }
    return true;
}

bool CoolBar::setBandNewRow(const QString& key, bool newRow)
{
    return setBandNewRow(bandIndex(key), newRow);
}

bool CoolBar::isBandVisible(int index) const
{
    const Band* b = band(index);
    return b && b->visible;
}

bool CoolBar::isBandVisible(const QString& key) const
{
    return isBandVisible(bandIndex(key));
}

bool CoolBar::setBandVisible(int index, bool visible)
{
    Band* b = band(index);
    if (!b)
        return false;
    if (b->visible != visible) {
        b->visible = visible;
        relayout();
    }
    return true;
}

bool CoolBar::setBandVisible(const QString& key, bool visible)
{
    return setBandVisible(bandIndex(key), visible);
}

int CoolBar::bandMinimumWidth(int index) const
{
    const Band* b = band(index);
    return b ? b->minWidth : 0;
}

int CoolBar::bandMinimumHeight(int index) const
{
    const Band* b = band(index);
    return b ? b->minHeight : 0;
}

bool CoolBar::setBandMinimumSize(int index, int widthTwips, int heightTwips)
{
    Band* b = band(index);
    if (!b || widthTwips < 0 || heightTwips < 0)
        return false;
    // There is no comparison with the old sizes here, so the bar is laid out again even when
    // nothing changed.
    b->minWidth = widthTwips;
    b->minHeight = heightTwips;
    relayout();
    return true;
}

bool CoolBar::isBandFixedSize(int index) const
{
    const Band* b = band(index);
    return b && b->fixedSize;
}

bool CoolBar::setBandFixedSize(int index, bool fixedSize)
{
    Band* b = band(index);
    if (!b)
        return false;
    if (b->fixedSize != fixedSize) {
        b->fixedSize = fixedSize;
        relayout();
    }
    return true;
}

QRect CoolBar::bandRect(int index) const
{
    if (!band(index))
        return {};
    // Hidden bands are never placed by compute, so their Placement keeps its empty default
    // rectangles; value() gives the same default if the layout is shorter than m_bands.
    return m_layout.bands.value(index - 1).bandRect;
}

QRect CoolBar::gripperRect(int index) const
{
    const QRect r = bandRect(index);
    // A hidden band (empty rectangle) or a band of fixed size has no gripper.
    if (r.isEmpty() || band(index)->fixedSize)
        return {};
    return QRect(r.left(), r.top(), gripperWidth(), r.height());
}

QRect CoolBar::childRect(int index) const
{
    if (!band(index))
        return {};
    return m_layout.bands.value(index - 1).childRect;
}

int CoolBar::bandRow(int index) const
{
    if (!band(index))
        return 0;
    // A hidden band's Placement keeps row -1, so adding 1 gives the 0 the header promises.
    return m_layout.bands.value(index - 1).row + 1;
}

int CoolBar::rowCount() const
{
    return int(m_layout.rows.size());
}

void CoolBar::refresh()
{
    relayout();
}

int CoolBar::gripperWidth() const
{
    // The gripper is never narrower than 4 pixels, even when the style reports a smaller or zero
    // handle extent, so it can still be grabbed.
    return std::max(4, style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, this));
}

int CoolBar::captionWidth(const QString& caption) const
{
    if (caption.isEmpty())
        return 0;
    // For example, a caption 40 pixels wide in the widget's font takes 48 pixels, with 4 on each
    // side.
    return fontMetrics().horizontalAdvance(caption) + 2 * CaptionMargin;
}

QVector<CoolBarLayout::Band> CoolBar::layoutInput() const
{
    QVector<CoolBarLayout::Band> in;
    in.reserve(m_bands.size());
    for (const Band& b : m_bands) {
        CoolBarLayout::Band l;
        l.visible = b.visible;
        l.newRow = b.newRow;
        l.minWidth = Twips::twipsToPixels(b.minWidth);
        l.minHeight = Twips::twipsToPixels(b.minHeight);
        // The child's own minimum height raises the band's height, so a row is never lower than
        // what its children need.
        if (b.child)
            l.minHeight = std::max(l.minHeight, b.child->minimumSizeHint().height());
        l.width = Twips::twipsToPixels(b.width);
        l.captionWidth = captionWidth(b.caption);
        // A fixed band gets no gripper width, matching how paintEvent and handleAt treat it.
        l.gripperWidth = b.fixedSize ? 0 : gripperWidth();
        l.fixedSize = b.fixedSize;
        in.append(l);
    }
    return in;
}

void CoolBar::relayout()
{
    // Placing the children makes them post layout requests of their own; those
    // must not start another round inside this one.
    if (m_inRelayout)
        return;
    m_inRelayout = true;
    // The row width available is the bar's current pixel width.
    m_layout = CoolBarLayout::compute(layoutInput(), width(), RowSpacing);
    for (int i = 0; i < m_bands.size(); ++i) {
        QWidget* child = m_bands[i].child;
        if (!child)
            continue;
        if (m_bands[i].visible) {
            // m_layout.bands has one entry per band in the same order, so slot i belongs to
            // m_bands[i].
            child->setGeometry(m_layout.bands[i].childRect);
            child->show();
        } else {
            child->hide();
        }
    }
    // The guard is cleared before the signals go out, so a slot that resizes the bar in answer to
    // heightChanged gets a full new layout.
    m_inRelayout = false;

    update();
    // updateGeometry makes the parent's layout ask sizeHint again; heightChanged is emitted only
    // when the total height really changed.
    if (m_layout.height != m_height) {
        m_height = m_layout.height;
        updateGeometry();
        emit heightChanged(m_height);
    }
    emit layoutChanged();
}

QSize CoolBar::sizeHint() const
{
    // As wide as the widest row with every band at its wanted width.
    const QVector<CoolBarLayout::Band> in = layoutInput();
    // Uses the rows of the last layout but freshly computed wanted widths: a row whose bands want
    // 120 and 80 pixels asks for 200.
    int widest = 0;
    for (const QVector<int>& row : m_layout.rows) {
        int sum = 0;
        for (int i : row)
            sum += CoolBarLayout::wantedBandWidth(in[i]);
        widest = std::max(widest, sum);
    }
    return QSize(widest, m_height);
}

QSize CoolBar::minimumSizeHint() const
{
    // Rows that do not fit are clipped, as in a rebar: the bar never keeps the
    // window from being made narrow.
    return QSize(0, m_height);
}

bool CoolBar::event(QEvent* event)
{
    // A child whose size hint changed (a tab added to the tab strip) asks its
    // parent to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    // The layout request still goes on to QWidget's own handling.
    return QWidget::event(event);
}

void CoolBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout(); // caption and gripper widths
    QWidget::changeEvent(event);
}

void CoolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first; relayout then uses the new width.
    relayout();
}

void CoolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An etched line goes above every row but the first: a Mid-coloured line RowSpacing pixels
    // above the row's first band, and a Light-coloured line one pixel below it, filling the
    // 2-pixel gap.
    for (int r = 1; r < m_layout.rows.size(); ++r) {
        const int top = m_layout.bands[m_layout.rows[r].first()].bandRect.top() - RowSpacing;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, top, width(), top);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, top + 1, width(), top + 1);
    }
    for (int i = 0; i < m_bands.size(); ++i) {
        const Band& b = m_bands[i];
        if (!b.visible)
            continue;
        const QRect bandArea = m_layout.bands[i].bandRect;
        int x = bandArea.left();
        // Only bands that are not of fixed size get a gripper, and x moves past it so the caption
        // starts right after it.
        if (!b.fixedSize) {
            QStyleOption option;
            option.initFrom(this);
            option.rect = QRect(x, bandArea.top(), gripperWidth(), bandArea.height());
            option.state |= QStyle::State_Horizontal;
            style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
            x += gripperWidth();
        }
        if (!b.caption.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            // The caption box starts one margin in and is exactly the text's advance wide, leaving
            // a margin on each side.
            const QRect captionArea(x + CaptionMargin, bandArea.top(), captionWidth(b.caption) - 2 * CaptionMargin,
                                    bandArea.height());
            painter.drawText(captionArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, b.caption);
        }
    }
}

int CoolBar::handleAt(const QPoint& pos) const
{
    for (int i = 0; i < m_bands.size(); ++i) {
        const Band& b = m_bands[i];
        // Hidden and fixed bands have no handle, so they can never be dragged.
        if (!b.visible || b.fixedSize)
            continue;
        const QRect r = m_layout.bands[i].bandRect;
        // The handle is the gripper plus the caption, for example 6 + 48 pixels wide for a
        // 40-pixel caption.
        const QRect handle(r.left(), r.top(), gripperWidth() + captionWidth(b.caption), r.height());
        if (handle.contains(pos))
            return i;
    }
    return -1;
}

void CoolBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int b = handleAt(pos);
        if (b >= 0) {
            m_dragBand = b;
            // The grab point within the band is kept so that later moves shift the boundary
            // relative to where the band was grabbed.
            m_dragOffset = pos.x() - m_layout.bands[b].bandRect.left();
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void CoolBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Any move without the left button held ends the drag and only updates the cursor.
    if (m_dragBand < 0 || !(event->buttons() & Qt::LeftButton)) {
        m_dragBand = -1;
        if (handleAt(pos) >= 0)
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        QWidget::mouseMoveEvent(event);
        return;
    }
    // A band hidden meanwhile (a menu toggle by keyboard) ends the drag.
    if (!m_bands[m_dragBand].visible) {
        m_dragBand = -1;
        return;
    }
    // A row change is tried first; the sideways move runs only if the row stayed the same, so one
    // move event never does both.
    const int rowBefore = m_layout.bands[m_dragBand].row;
    dragToRow(m_dragBand, pos);
    if (m_layout.bands[m_dragBand].row == rowBefore)
        dragSideways(m_dragBand, pos);
    event->accept();
}

void CoolBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragBand >= 0) {
        // Releasing only ends the drag: the widths and rows were already applied during the moves.
        m_dragBand = -1;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CoolBar::dragToRow(int b, const QPoint& pos)
{
    const CoolBarLayout::Placement& place = m_layout.bands[b];
    // The spacing on both sides keeps a band that just changed rows from
    // flipping straight back while the mouse sits between the two rows.
    if (pos.y() > place.bandRect.bottom() + RowSpacing) {
        if (place.startsRow)
            return; // already first in its row: the order of the bands is fixed
        // Setting the flag on a band inside a row splits the row there: this band and every band
        // after it in that row move to a new row below.
        m_bands[b].newRow = true;
    } else if (pos.y() < place.bandRect.top() - RowSpacing) {
        // Only the first band of a row other than the top row can join the row above.
        if (!place.startsRow || place.row == 0)
            return;
        // Join the row above: the band and any hidden band before it that passed
        // its row break on must all stop breaking the row.
        m_bands[b].newRow = false;
        // A hidden band right before it whose flag is still on would pass the break on to this
        // band (see compute), so those flags are cleared too.
        for (int i = b - 1; i >= 0 && !m_bands[i].visible; --i)
            m_bands[i].newRow = false;
    } else {
        return;
    }
    relayout();
    // Keep the band where it landed; sideways dragging goes on from here.
    m_dragOffset = pos.x() - m_layout.bands[b].bandRect.left();
    emit bandRowChanged(b + 1);
}

void CoolBar::dragSideways(int b, const QPoint& pos)
{
    const CoolBarLayout::Placement& place = m_layout.bands[b];
    if (place.startsRow)
        return; // the left edge of a row does not move
    const QVector<int>& row = m_layout.rows[place.row];
    // at is at least 1, because a band that does not start its row has a band before it.
    const int at = int(row.indexOf(b));
    const int before = row[at - 1];
    if (m_bands[before].fixedSize)
        return; // a band of fixed size neither grows nor shrinks

    const QVector<CoolBarLayout::Band> in = layoutInput();
    const int beforeWidth = m_layout.bands[before].bandRect.width();
    const int ownWidth = place.bandRect.width();
    // A positive delta means the mouse moved right: the band before grows and this band shrinks by
    // the same amount.
    int delta = pos.x() - m_dragOffset - place.bandRect.left();
    const int most = ownWidth - CoolBarLayout::minimumBandWidth(in[b]);
    const int least = -(beforeWidth - CoolBarLayout::minimumBandWidth(in[before]));
    // The limits stop both bands at their minimums; min and max with 0 keep the bounds in order
    // when a squeezed row has left a band below its minimum. For example, own width 150 with
    // minimum 100 and the band before at 120 with minimum 90 turn a drag of 70 into 50.
    delta = std::clamp(delta, std::min(least, 0), std::max(most, 0));
    if (delta == 0)
        return;

    // What the user sees becomes what the row's bands want, so the rest of the
    // row stays put while one boundary moves.
    const auto childWidth = [&](int i, int bandWidth) {
        // The header is taken off so the stored width is the child's area, in twips, as
        // setBandWidth takes it.
        return Twips::pixelsToTwips(bandWidth - CoolBarLayout::headerWidth(in[i]));
    };
    for (int i : row) {
        if (!m_bands[i].fixedSize)
            m_bands[i].width = childWidth(i, m_layout.bands[i].bandRect.width());
    }
    // The two widths change by opposite amounts, so their sum stays the same and the bands after
    // them stay put.
    m_bands[before].width = childWidth(before, beforeWidth + delta);
    m_bands[b].width = childWidth(b, ownWidth - delta);
    relayout();
    // Both signals go out after relayout, so listeners see the new placement.
    emit bandResized(before + 1);
    emit bandResized(b + 1);
}
