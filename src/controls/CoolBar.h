#pragma once
// The frame's cool bar: a rebar of bands in a fixed order, each holding one child
// widget (a tool bar, the address bar, the tab strip, the icon) behind a gripper
// and an optional caption ("Address:").
//
// The user drags a band's gripper (or its caption) sideways to move the boundary
// with the band before it: the band before grows or shrinks and the dragged band
// gives or takes the same width. Dragging a band down below its row starts a new
// row with it (its new-row flag turns on); dragging the first band of a row up
// into the row above joins that row again (the flag turns off). The order of the
// bands never changes.
//
// Bands are numbered from 1 in the order they were added, as the settings number
// them ("Width1", "NewRow2"); they can also be reached by key ("Address"), with
// letter case ignored. Widths and minimum sizes are in twips, as stored in the
// settings and given in the frame's design; placement is left to CoolBarLayout.
//
// The bar's height is that of all its rows. It asks its parent's layout for that
// height (sizeHint, vertical policy Fixed) and announces every change with
// heightChanged(), so it works docked at the top or the bottom of a window.

#include "controls/CoolBarLayout.h"

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

class CoolBar : public QWidget
{
    Q_OBJECT

public:
    explicit CoolBar(QWidget* parent = nullptr);
    ~CoolBar() override;

    // Adds a band at the end and returns its number. The cool bar takes `child`
    // as its own child widget and places it; `child` may be null (an empty band).
    int addBand(const QString& key, QWidget* child, const QString& caption = QString());

    int bandCount() const;
    // 0 when no band has the key.
    int bandIndex(const QString& key) const;
    QString bandKey(int index) const;
    QWidget* bandChild(int index) const;

    // Getters answer a neutral value (empty, 0, false) for a band that does not
    // exist; setters answer false for it and change nothing.
    QString bandCaption(int index) const;
    QString bandCaption(const QString& key) const;
    bool setBandCaption(int index, const QString& caption);
    bool setBandCaption(const QString& key, const QString& caption);

    // The width the band wants for its child, in twips (the gripper and caption
    // come on top): what setBandWidth() gave or what the user's last drag left,
    // never taken as less than the minimum width. The last band of a row is drawn to
    // the row's end whatever it wants; a row too narrow for the wanted widths takes
    // width from its bands, but their wanted widths stay, so they come back when
    // the window widens. Negative widths are refused.
    int bandWidth(int index) const;
    int bandWidth(const QString& key) const;
    bool setBandWidth(int index, int twips);
    bool setBandWidth(const QString& key, int twips);

    bool bandNewRow(int index) const;
    bool bandNewRow(const QString& key) const;
    bool setBandNewRow(int index, bool newRow);
    bool setBandNewRow(const QString& key, bool newRow);

    bool isBandVisible(int index) const;
    bool isBandVisible(const QString& key) const;
    bool setBandVisible(int index, bool visible);
    bool setBandVisible(const QString& key, bool visible);

    // The child's minimum size in twips. The band's row is never lower than the
    // child's own minimumSizeHint() either, so a child is never cut off.
    int bandMinimumWidth(int index) const;
    int bandMinimumHeight(int index) const;
    bool setBandMinimumSize(int index, int widthTwips, int heightTwips);

    // A band of fixed size has no gripper, is exactly its minimum width and
    // cannot be dragged (the icon band).
    bool isBandFixedSize(int index) const;
    bool setBandFixedSize(int index, bool fixedSize);

    // Where things are now, in this widget's pixels; empty for a hidden band.
    QRect bandRect(int index) const;
    QRect gripperRect(int index) const;
    QRect childRect(int index) const;
    // Row of the band counted from 1 at the top; 0 for a hidden band.
    int bandRow(int index) const;
    int rowCount() const;

    // Lays the bands out again now (the settings restore ends with this).
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Any change of the placement of the bands.
    void layoutChanged();
    // The rows' total height changed: the frame lays out its other parts again.
    void heightChanged(int height);
    // The user's drag changed the band's width (emitted for both bands whose
    // common boundary moved).
    void bandResized(int index);
    // The user's drag moved the band to a new row or back into the row above.
    void bandRowChanged(int index);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Band
    {
        QString key;
        QString caption;
        QPointer<QWidget> child;
        int minWidth = 0;  // twips
        int minHeight = 0; // twips
        int width = 0;     // twips
        bool newRow = false;
        bool visible = true;
        bool fixedSize = false;
    };

    Band* band(int index);
    const Band* band(int index) const;
    QVector<CoolBarLayout::Band> layoutInput() const;
    int gripperWidth() const;
    int captionWidth(const QString& caption) const;
    // 0-based index of the band whose drag handle (gripper and caption) is at
    // `pos`, or -1.
    int handleAt(const QPoint& pos) const;
    void relayout();
    void dragToRow(int b, const QPoint& pos);
    void dragSideways(int b, const QPoint& pos);

    QVector<Band> m_bands;
    CoolBarLayout::Result m_layout;
    int m_height = 0;
    int m_dragBand = -1;   // 0-based, -1 when no drag is on
    int m_dragOffset = 0;  // from the band's left edge to the mouse
    bool m_inRelayout = false;
};
