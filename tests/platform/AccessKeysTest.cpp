// Access keys made unique within a menu, and captions read as names.

#include "platform/AccessibleNames.h"

#include <QAction>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(AccessKeys, AnItemWhoseKeyIsTakenMovesToItsFirstFreeLetter)
{
    struct Case {
        QStringList in, out;
    };
    const Case cases[] = {
        // A band's registered caption after the menu's own items.
        {{"Tab &Strip", "Corvane's &Search Bar"}, {"Tab &Strip", "&Corvane's Search Bar"}},
        // A translated window menu.
        {{"M&inimieren", "Schl&ießen"}, {"M&inimieren", "&Schließen"}},
        // Written ampersands are no letters to put the mark on.
        {{"&Save", "&& &Save"}, {"&Save", "&& S&ave"}},
        // No letter left: the item loses its key rather than share one.
        {{"&ab", "&ba", "a&b"}, {"&ab", "&ba", "ab"}},
        // Items without a key, and keys already apart, stay as they are.
        {{"Visible", "A&ddress Bar", "Favorite &Links"}, {"Visible", "A&ddress Bar", "Favorite &Links"}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<QAction>> owned;
        QList<QAction*> items;
        for (const QString& text : c.in) {
            owned.push_back(std::make_unique<QAction>(text));
            items << owned.back().get();
        }
        GiveUniqueAccessKeys(items);
        QStringList out;
        for (QAction* a : items)
            out << a->text();
        EXPECT_EQ(out, c.out) << c.in.join(" | ").toStdString();
    }
}

TEST(AccessKeys, ACaptionReadsAsANameWithoutMarkAndColon)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&Address:", "Address"},
        {"Search Query:", "Search Query"},
        {" &Toolbar", "Toolbar"},
        {"Tom && Jerry", "Tom & Jerry"},
    };
    for (const auto& [caption, name] : cases)
        EXPECT_EQ(NameFromCaption(QString::fromUtf8(caption)), QString::fromUtf8(name)) << caption;
}

} // namespace
