// The cool bar widget with the frame's six bands, driven by real mouse drags on
// the grippers, docked at the top and at the bottom of a window.

#include "controls/CoolBar.h"
#include "core/Twips.h"

#include <QApplication>
#include <QImage>
#include <QSet>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

int px(int twips)
{
    return Twips::twipsToPixels(twips);
}

// A window holding the cool bar and a content area below it (or above it when
// the bar is docked at the bottom), with the bands as the frame designs them.
class CoolBarWindow : public ::testing::Test
{
protected:
    void build(bool dockedAtBottom)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar = new CoolBar;
        content = new QWidget;
        if (dockedAtBottom) {
            layout->addWidget(content, 1);
            layout->addWidget(bar);
        } else {
            layout->addWidget(bar);
            layout->addWidget(content, 1);
        }

        struct Design
        {
            const char* key;
            const char* caption;
            int minWidth, minHeight, width;
            bool newRow;
        };
        const Design design[] = {
            {"Functions", "", 3555, 450, 3570, false}, {"Browser", "", 3105, 450, 10005, false},
            {"Address", "Address:", 0, 315, 9450, true}, {"Links", "", 1005, 300, 2415, true},
            {"Tabs", "", 1005, 330, 2415, true},       {"Icon", "", 450, 450, 0, false},
        };
        for (const Design& d : design) {
            auto* child = new QWidget;
            child->setObjectName(d.key);
            const int index = bar->addBand(d.key, child, d.caption);
            bar->setBandMinimumSize(index, d.minWidth, d.minHeight);
            bar->setBandWidth(index, d.width);
            bar->setBandNewRow(index, d.newRow);
        }
        bar->setBandFixedSize(6, true);

        window->resize(900, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }

    // Lets the window's layout follow a change of the bar's height.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    int rowsHeight() const
    {
        // Four rows as designed: the tool bars, the address bar, the links, the tabs
        // beside the icon; the etched line between rows is 2 pixels.
        return bar->rowCount() == 0 ? 0 : bar->bandRect(bar->bandCount()).bottom() + 1;
    }

    // Presses on the band's gripper, moves the mouse in small steps by `offset`
    // and releases.
    void dragGripper(int index, QPoint offset)
    {
        const QPoint from = bar->gripperRect(index).center();
        const QPoint to = from + offset;
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
        const int steps = 8;
        for (int s = 1; s <= steps; ++s)
            QTest::mouseMove(bar, from + (to - from) * s / steps);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
        settle();
    }

    std::unique_ptr<QWidget> window;
    CoolBar* bar = nullptr;
    QWidget* content = nullptr;
};

TEST_F(CoolBarWindow, LaysOutTheDesignedBands)
{
    build(false);
    EXPECT_EQ(bar->rowCount(), 4);
    const int rowOf[] = {1, 1, 2, 3, 4, 4};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(bar->bandRow(i), rowOf[i - 1]) << bar->bandKey(i).toStdString();

    EXPECT_EQ(bar->bandRect(1).width(), bar->gripperRect(1).width() + px(3570));
    EXPECT_EQ(bar->childRect(1).width(), px(3570));
    EXPECT_EQ(bar->bandRect(2).right(), bar->width() - 1) << "the last band fills the row";
    EXPECT_EQ(bar->bandRect(6).size(), QSize(px(450), px(450))) << "the icon band keeps its size";
    EXPECT_EQ(bar->bandRect(6).right(), bar->width() - 1) << "the icon sits at the right edge";
    EXPECT_EQ(bar->bandRect(5).right() + 1, bar->bandRect(6).left()) << "the tab strip takes the rest";
    EXPECT_TRUE(bar->gripperRect(6).isEmpty());

    // The caption stands between the gripper and the address bar.
    const QRect address = bar->childRect(3);
    EXPECT_GE(address.left() - bar->gripperRect(3).right(), bar->fontMetrics().horizontalAdvance("Address:"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(bar->bandChild(i)->geometry(), bar->childRect(i)) << bar->bandKey(i).toStdString();

    // The caption is painted in the room left for it.
    const QImage image = bar->grab().toImage();
    const QRect captionArea(bar->gripperRect(3).right() + 1, address.top(), address.left() - bar->gripperRect(3).right() - 1,
                            address.height());
    QSet<QRgb> colours;
    for (int y = captionArea.top(); y <= captionArea.bottom(); ++y) {
        for (int x = captionArea.left(); x <= captionArea.right(); ++x)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 1) << "no caption drawn";

    EXPECT_EQ(bar->height(), rowsHeight());
    EXPECT_EQ(bar->sizeHint().height(), rowsHeight());
    EXPECT_EQ(bar->minimumSizeHint().height(), rowsHeight());
    EXPECT_EQ(content->y(), bar->height());
}

TEST_F(CoolBarWindow, DraggingAGripperSidewaysMovesTheBoundaryWithTheBandBefore)
{
    build(false);
    const int grip = bar->gripperRect(1).width();
    const int functionsMin = grip + px(3555);
    const int browserMin = grip + px(3105);
    const int rowWidth = bar->width();
    struct Case
    {
        const char* name;
        int startTwips;
        int dx;
        int functionsWidth; // the whole band, gripper included
    };
    const Case cases[] = {
        {"right widens the band before", 3570, 60, grip + px(3570) + 60},
        {"left narrows it", 4500, -40, grip + px(4500) - 40},
        {"not below the band before's minimum", 4500, -2000, functionsMin},
        {"not below the dragged band's minimum", 3570, 2000, rowWidth - browserMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setBandWidth(1, c.startTwips);
        QSignalSpy resized(bar, &CoolBar::bandResized);
        dragGripper(2, QPoint(c.dx, 0));

        EXPECT_EQ(bar->bandRect(1).width(), c.functionsWidth);
        EXPECT_EQ(bar->bandRect(2).left(), c.functionsWidth);
        EXPECT_EQ(bar->bandRect(2).right(), rowWidth - 1);
        EXPECT_EQ(bar->bandWidth(1), Twips::pixelsToTwips(c.functionsWidth - grip));
        EXPECT_EQ(bar->bandWidth(2), Twips::pixelsToTwips(rowWidth - c.functionsWidth - grip));
        EXPECT_EQ(bar->bandChild(1)->width(), c.functionsWidth - grip);
        ASSERT_FALSE(resized.isEmpty());
        EXPECT_EQ(resized.last().at(0).toInt(), 2);
        EXPECT_EQ(bar->rowCount(), 4) << "a sideways drag keeps the rows";
    }

    // The first band of a row has no boundary to its left.
    const QRect before = bar->bandRect(3);
    dragGripper(3, QPoint(80, 0));
    EXPECT_EQ(bar->bandRect(3), before);
}

TEST_F(CoolBarWindow, DraggingABandDownStartsARowAndUpJoinsTheRowAbove)
{
    build(false);
    const int heightBefore = bar->height();
    const int rowHeight = bar->bandRect(1).height();
    QSignalSpy heights(bar, &CoolBar::heightChanged);
    QSignalSpy moved(bar, &CoolBar::bandRowChanged);

    dragGripper(2, QPoint(0, rowHeight));
    EXPECT_TRUE(bar->bandNewRow(2));
    EXPECT_EQ(bar->rowCount(), 5);
    EXPECT_EQ(bar->bandRow(2), 2);
    EXPECT_EQ(bar->bandRect(1).right(), bar->width() - 1) << "the band left behind fills its row";
    EXPECT_EQ(bar->bandRect(2).left(), 0);
    EXPECT_GT(bar->height(), heightBefore);
    EXPECT_EQ(bar->height(), rowsHeight());
    EXPECT_EQ(content->y(), bar->height()) << "the window lays out again below the taller bar";
    ASSERT_FALSE(heights.isEmpty());
    EXPECT_EQ(heights.last().at(0).toInt(), bar->height());
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first().at(0).toInt(), 2);

    dragGripper(2, QPoint(0, -rowHeight));
    EXPECT_FALSE(bar->bandNewRow(2));
    EXPECT_EQ(bar->rowCount(), 4);
    EXPECT_EQ(bar->bandRow(2), 1);
    EXPECT_EQ(bar->height(), heightBefore);
    EXPECT_EQ(content->y(), heightBefore);

    // The address band leaves its own row for the row above, and comes back.
    dragGripper(3, QPoint(0, -bar->bandRect(3).height()));
    EXPECT_FALSE(bar->bandNewRow(3));
    EXPECT_EQ(bar->bandRow(3), 1);
    EXPECT_EQ(bar->rowCount(), 3);
    dragGripper(3, QPoint(0, rowHeight));
    EXPECT_TRUE(bar->bandNewRow(3));
    EXPECT_EQ(bar->rowCount(), 4);

    // Nothing lies above the first row, and a band that opens a row has no row
    // to leave by going down: the order of the bands is fixed.
    dragGripper(1, QPoint(0, -rowHeight));
    dragGripper(4, QPoint(0, 3 * rowHeight));
    EXPECT_EQ(bar->rowCount(), 4);
    EXPECT_EQ(bar->bandRow(1), 1);
    EXPECT_EQ(bar->bandRow(4), 3);
}

TEST_F(CoolBarWindow, WorksDockedAtTheBottom)
{
    build(true);
    const int windowHeight = window->height();
    const int heightBefore = bar->height();
    EXPECT_EQ(bar->geometry().bottom(), windowHeight - 1);

    dragGripper(2, QPoint(0, bar->bandRect(1).height()));
    EXPECT_TRUE(bar->bandNewRow(2));
    EXPECT_GT(bar->height(), heightBefore);
    EXPECT_EQ(bar->geometry().bottom(), windowHeight - 1) << "the bar grows upwards";
    EXPECT_EQ(content->height(), windowHeight - bar->height());

    dragGripper(2, QPoint(40, -bar->bandRect(2).height()));
    EXPECT_FALSE(bar->bandNewRow(2));
    EXPECT_EQ(bar->height(), heightBefore);
    EXPECT_EQ(content->height(), windowHeight - heightBefore);
}

TEST_F(CoolBarWindow, HidingABandLaysOutTheRest)
{
    build(false);
    const int heightBefore = bar->height();
    const int addressTop = bar->bandRect(3).top();

    bar->setBandVisible("address", false);
    settle();
    EXPECT_FALSE(bar->bandChild(3)->isVisible());
    EXPECT_TRUE(bar->bandRect(3).isEmpty());
    EXPECT_EQ(bar->bandRow(3), 0);
    EXPECT_EQ(bar->rowCount(), 3);
    EXPECT_EQ(bar->bandRect(4).top(), addressTop) << "the links move up";
    EXPECT_LT(bar->height(), heightBefore);
    EXPECT_EQ(content->y(), bar->height());

    bar->setBandVisible(2, false);
    EXPECT_EQ(bar->bandRect(1).right(), bar->width() - 1) << "the band left alone fills the row";

    // The links joined the address row; with the address hidden they keep a row
    // of their own instead of climbing into the first row.
    bar->setBandVisible(2, true);
    bar->setBandNewRow("Links", false);
    EXPECT_EQ(bar->bandRow(4), 2);
    EXPECT_EQ(bar->rowCount(), 3);

    bar->setBandVisible(3, true);
    settle();
    EXPECT_TRUE(bar->bandChild(3)->isVisible());
    EXPECT_EQ(bar->bandRow(3), 2);
    EXPECT_EQ(bar->bandRow(4), 2);
    EXPECT_EQ(bar->rowCount(), 3);

    // Hiding everything leaves no height at all.
    for (int i = 1; i <= 6; ++i)
        bar->setBandVisible(i, false);
    settle();
    EXPECT_EQ(bar->height(), 0);
    EXPECT_EQ(bar->rowCount(), 0);
}

TEST_F(CoolBarWindow, DraggingUpJoinsTheRowAboveAlsoWhenAHiddenBandOpenedTheRow)
{
    build(false);
    // The links have no row break of their own; the hidden address band's opens
    // their row. Dragging them up must join the first row all the same.
    bar->setBandNewRow("Links", false);
    bar->setBandVisible("Address", false);
    ASSERT_EQ(bar->bandRow(4), 2);

    dragGripper(4, QPoint(0, -bar->bandRect(1).height()));
    EXPECT_EQ(bar->bandRow(4), 1);
    EXPECT_EQ(bar->rowCount(), 2);
    EXPECT_FALSE(bar->bandNewRow(4));
}

TEST_F(CoolBarWindow, ReachesBandsByNumberAndByKey)
{
    build(false);
    EXPECT_EQ(bar->bandIndex("Tabs"), 5);
    EXPECT_EQ(bar->bandIndex("tabs"), 5);
    EXPECT_EQ(bar->bandIndex("Nothing"), 0);
    EXPECT_EQ(bar->bandCaption("Address"), "Address:");

    EXPECT_TRUE(bar->setBandWidth("Functions", 4500));
    EXPECT_EQ(bar->bandWidth(1), 4500);
    EXPECT_EQ(bar->childRect(1).width(), px(4500));

    // Refused changes leave the band as it was.
    EXPECT_FALSE(bar->setBandWidth(1, -15));
    EXPECT_FALSE(bar->setBandWidth(0, 100));
    EXPECT_FALSE(bar->setBandWidth(7, 100));
    EXPECT_FALSE(bar->setBandNewRow("Nothing", true));
    EXPECT_FALSE(bar->setBandMinimumSize(1, -1, 10));
    EXPECT_EQ(bar->bandWidth(1), 4500);
    EXPECT_EQ(bar->bandWidth(7), 0);
    EXPECT_EQ(bar->bandChild(0), nullptr);

    // A longer caption (another interface language) pushes the address bar right.
    const int left = bar->childRect(3).left();
    EXPECT_TRUE(bar->setBandCaption("Address", "Adresse de la page :"));
    EXPECT_GT(bar->childRect(3).left(), left);
    EXPECT_EQ(bar->bandChild(3)->x(), bar->childRect(3).left());
}

TEST_F(CoolBarWindow, GrowsARowForATallerChild)
{
    build(false);
    // A child whose own minimum is taller than the band's minimum is not cut off.
    auto* tall = new QLabel;
    tall->setMinimumHeight(px(450) + 20);
    const int index = bar->addBand("Tall", tall);
    bar->setBandMinimumSize(index, 300, 300);
    settle();
    EXPECT_EQ(bar->bandRow(index), 4);
    EXPECT_EQ(bar->bandRect(index).height(), px(450) + 20);
    EXPECT_EQ(tall->height(), px(450) + 20);
    EXPECT_EQ(bar->height(), rowsHeight());
}

} // namespace
