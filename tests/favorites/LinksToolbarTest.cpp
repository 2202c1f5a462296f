// The links tool bar filled from the "Links" folder of a real Favorites folder.

#include "FavoritesFixture.h"

#include "favorites/LinksToolbar.h"
#include "support/Wait.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

class LinksToolbarTest : public FavoritesFixture
{
};

TEST_F(LinksToolbarTest, CaptionIsTheLastTwentyCharactersOfTheName)
{
    struct Case {
        const char* file;
        const char* caption;
    } cases[] = {
        {"Daily News And Weather Report.url", "s And Weather Report"},
        {"Short.url", "Short"},
        {"Exactly Twenty Chars.url", "Exactly Twenty Chars"},
        {"x.URL", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinksToolbar::Caption(QString::fromUtf8(c.file)), QString::fromUtf8(c.caption)) << c.file;
    // A character outside the basic plane is kept whole or left out, never halved.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString caption = LinksToolbar::Caption(emoji + QString(19, QLatin1Char('a')) + QStringLiteral(".url"));
    EXPECT_FALSE(caption.front().isLowSurrogate());
}

TEST_F(LinksToolbarTest, OneButtonAndSeparatorPerShortcutWithAnAddress)
{
    link(QStringLiteral("Links/One.url"), QStringLiteral("http://one.example/"));
    link(QStringLiteral("Links/Two & Three.url"), QStringLiteral("http://two.example/"));
    link(QStringLiteral("Links/Daily News And Weather Report.url"), QStringLiteral("http://news.example/"));
    raw(QStringLiteral("Links/Empty.url"), "[InternetShortcut]\r\nURL=\r\n");
    link(QStringLiteral("Links/Sub/Deep.url"), QStringLiteral("http://deep.example/"));
    link(QStringLiteral("Outside.url"), QStringLiteral("http://outside.example/"));

    QToolBar tbLinks;
    LinksToolbar links(&tbLinks);

    // With the band hidden nothing is read.
    links.FillLinksToolbar(false);
    EXPECT_TRUE(tbLinks.actions().isEmpty());

    links.FillLinksToolbar(true);
    const QList<QAction*> actions = tbLinks.actions();
    ASSERT_EQ(actions.size(), 6);
    QStringList expected;
    for (const QString& f : listed(fav(QStringLiteral("Links")), {QStringLiteral("*.url")}, QDir::Files)) {
        if (f != QLatin1String("Empty.url"))
            expected << LinksToolbar::Caption(f);
    }
    QStringList captions, tips;
    for (int i = 0; i < actions.size(); ++i) {
        if (i % 2 == 1) {
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
            continue;
        }
        EXPECT_FALSE(actions[i]->isSeparator()) << i;
        captions << actions[i]->iconText().replace(QStringLiteral("&&"), QStringLiteral("&"));
        tips << actions[i]->toolTip();
    }
    EXPECT_EQ(captions, expected);
    EXPECT_TRUE(tips.contains(QStringLiteral("http://news.example/")));
    EXPECT_TRUE(captions.contains(QStringLiteral("s And Weather Report")));

    // Filling again starts from an empty bar.
    links.FillLinksToolbar(true);
    EXPECT_EQ(tbLinks.actions().size(), 6);

    QSignalSpy clicked(&links, &LinksToolbar::LinkClicked);
    tbLinks.show();
    const int two = captions.indexOf(QStringLiteral("Two & Three"));
    ASSERT_GE(two, 0);
    auto* button = qobject_cast<QToolButton*>(tbLinks.widgetForAction(tbLinks.actions().at(2 * two)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("Two & Three"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("http://two.example/"));
}

TEST_F(LinksToolbarTest, NoLinksFolderGivesAnEmptyBar)
{
    QToolBar tbLinks;
    tbLinks.addAction(QStringLiteral("stale"));
    LinksToolbar links(&tbLinks);
    links.FillLinksToolbar(true);
    EXPECT_TRUE(tbLinks.actions().isEmpty());
}

using test_support::waitUntil;

namespace {
QStringList captionsOf(const QToolBar& bar)
{
    QStringList captions;
    for (QAction* a : bar.actions())
        if (!a->isSeparator())
            captions << a->iconText();
    return captions;
}
} // namespace

// Shortcuts come and go in the Links folder as a file manager makes them, and the bar
// follows without being asked: every step waits for the bar to show it.
TEST_F(LinksToolbarTest, FollowsTheLinksFolderWhileTheProgramRuns)
{
    link(QStringLiteral("Links/One.url"), QStringLiteral("http://one.example/"));
    QToolBar tbLinks;
    LinksToolbar links(&tbLinks);
    links.FillLinksToolbar(true);
    ASSERT_EQ(captionsOf(tbLinks), QStringList{QStringLiteral("One")});

    link(QStringLiteral("Links/Two.url"), QStringLiteral("http://two.example/"));
    EXPECT_TRUE(waitUntil([&] { return captionsOf(tbLinks).contains(QStringLiteral("Two")); }, 10000));
    ASSERT_TRUE(QFile::remove(fav(QStringLiteral("Links/One.url"))));
    EXPECT_TRUE(waitUntil([&] { return captionsOf(tbLinks) == QStringList{QStringLiteral("Two")}; }, 10000));
    ASSERT_TRUE(QFile::rename(fav(QStringLiteral("Links/Two.url")), fav(QStringLiteral("Links/Second.url"))));
    EXPECT_TRUE(waitUntil([&] { return captionsOf(tbLinks) == QStringList{QStringLiteral("Second")}; }, 10000));

    // The Links folder itself goes, and comes back.
    ASSERT_TRUE(QDir(fav(QStringLiteral("Links"))).removeRecursively());
    EXPECT_TRUE(waitUntil([&] { return tbLinks.actions().isEmpty(); }, 10000));
    link(QStringLiteral("Links/Back.url"), QStringLiteral("http://back.example/"));
    EXPECT_TRUE(waitUntil([&] { return captionsOf(tbLinks) == QStringList{QStringLiteral("Back")}; }, 10000));
}

TEST_F(LinksToolbarTest, ABurstOfChangesRefillsTheBarOnce)
{
    QDir().mkpath(fav(QStringLiteral("Links")));
    QToolBar tbLinks;
    LinksToolbar links(&tbLinks);
    links.FillLinksToolbar(true);
    QSignalSpy refreshed(&links, &LinksToolbar::LinksRefreshed);
    // All written before the program hears of any of them.
    constexpr int kCount = 200;
    for (int i = 0; i < kCount; ++i)
        link(QStringLiteral("Links/Link %1.url").arg(i), QStringLiteral("http://l%1.example/").arg(i));
    ASSERT_TRUE(waitUntil([&] { return captionsOf(tbLinks).size() == kCount; }, 10000));
    EXPECT_EQ(refreshed.count(), 1);
    // A later change is one more refill, and the first one left nothing pending.
    link(QStringLiteral("Links/Last.url"), QStringLiteral("http://last.example/"));
    ASSERT_TRUE(waitUntil([&] { return captionsOf(tbLinks).size() == kCount + 1; }, 10000));
    EXPECT_EQ(refreshed.count(), 2);

    // With the band hidden the folder is no longer followed.
    links.FillLinksToolbar(false);
    link(QStringLiteral("Links/Unseen.url"), QStringLiteral("http://unseen.example/"));
    // The positive sign that the notice has come and gone: a second bar, filled
    // afterwards and following the same folder, hears of a change made after it.
    QToolBar other;
    LinksToolbar follower(&other);
    follower.FillLinksToolbar(true);
    link(QStringLiteral("Links/After.url"), QStringLiteral("http://after.example/"));
    ASSERT_TRUE(waitUntil([&] { return captionsOf(other).contains(QStringLiteral("After")); }, 10000));
    EXPECT_TRUE(tbLinks.actions().isEmpty());
    EXPECT_EQ(refreshed.count(), 2);
}

// Whoever handles a click may let events run for a while (a page opening, a
// message box); a change to the folder meanwhile must not pull the clicked button
// away under the click. The bar catches up once the click is through.
TEST_F(LinksToolbarTest, AChangeDuringAClickWaitsUntilTheClickIsThrough)
{
    link(QStringLiteral("Links/One.url"), QStringLiteral("http://one.example/"));
    QToolBar tbLinks;
    LinksToolbar links(&tbLinks);
    links.FillLinksToolbar(true);
    tbLinks.show();
    QPointer<QAction> clickedAction = tbLinks.actions().at(0);
    bool stillThere = false;
    QObject::connect(&links, &LinksToolbar::LinkClicked, &links, [&] {
        link(QStringLiteral("Links/Two.url"), QStringLiteral("http://two.example/"));
        // The positive sign that a refill would have come by now: a second bar on
        // the same folder, whose notice came after this one's, has had its own.
        QToolBar other;
        LinksToolbar follower(&other);
        follower.FillLinksToolbar(true);
        link(QStringLiteral("Links/Three.url"), QStringLiteral("http://three.example/"));
        waitUntil([&] { return captionsOf(other).contains(QStringLiteral("Three")); }, 10000);
        stillThere = captionsOf(other).contains(QStringLiteral("Three")) && !clickedAction.isNull()
                     && tbLinks.actions().size() == 2;
    });
    QTest::mouseClick(tbLinks.widgetForAction(clickedAction), Qt::LeftButton);
    EXPECT_TRUE(stillThere);
    EXPECT_TRUE(waitUntil([&] { return captionsOf(tbLinks).size() == 3; }, 10000));
}
