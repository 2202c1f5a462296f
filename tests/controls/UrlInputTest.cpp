// What Enter in the address box means: words are searched, addresses opened; and
// how a suggestion fits the typed text.

#include "controls/UrlInput.h"
#include "controls/UrlSuggestionSource.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlInput, WordsAreSearchedAddressesAndKnownHostsOpened)
{
    const QStringList known{"http://intranet/start", "https://Wiki.Example.org/x", "about:blank"};
    const struct {
        const char* text;
        bool search;
    } cases[] = {
        // Plain words, and anything with a space.
        {"harbour", true},
        {"  harbour  ", true},
        {"two words", true},
        {"what is c++", true},
        {"c#", true},
        {"a b.org", true},
        // A dot, a colon or a slash makes an address.
        {"example.org", false},
        {"example.org/a b", true}, // a space still makes words
        {"127.0.0.1:8080", false},
        {"intranet:8080", false},
        {"foo/bar", false},
        // A scheme in front makes an address whatever follows.
        {"http://x/a b", false},
        {"file:///home/me/My Documents/a.html", false},
        {"about:blank", false},
        {"view-source:http://a/", false},
        {"/home/me/a page.html", false},
        // Known hosts: localhost and the hosts of the list, in any letter case.
        {"localhost", false},
        {"LocalHost", false},
        {"intranet", false},
        {"INTRANET", false},
        {"wiki", true}, // only whole hosts count
        // Nothing to search for.
        {"", false},
        {"   ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlInput::isSearchText(QString::fromUtf8(c.text), known), c.search) << c.text;
}

TEST(UrlSuggestionSource, RanksAddressStartsThenWordsThenAnywhere)
{
    const UrlSuggestion harbour{"https://www.harbour.example/tides", "Tides Of The Sound"};
    const struct {
        const char* typed;
        int rank;
    } cases[] = {
        {"https://www.harb", 0}, {"www.harbour", 0}, {"HARBOUR.ex", 0}, // the address, with or without its front
        {"tides", 1},            {"sound", 1},       {"example", 1},    // a word of the address or the title
        {"arbour", 2},           {"ound", 2},                           // anywhere
        {"ferry", -1},           {"", -1},           {"  ", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlSuggestionSource::matchRank(QString::fromUtf8(c.typed), harbour), c.rank) << c.typed;
}

} // namespace
