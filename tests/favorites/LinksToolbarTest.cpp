// The links tool bar filled from the "Links" folder of a real Favorites folder.

#include "FavoritesFixture.h"

#include "favorites/LinksToolbar.h"

#include <QAction>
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
