// The popup pattern language, matched against whole addresses.

#include "popup/PopupPattern.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

using R = PopupPattern::Result;

struct Case {
    const char* pattern;
    const char* address;
    R expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << "pattern \"" << c.pattern << "\" address \"" << c.address << "\"";
}

class PatternTable : public ::testing::TestWithParam<Case> {};

TEST_P(PatternTable, MatchesWholeAddress)
{
    const Case& c = GetParam();
    EXPECT_EQ(PopupPattern::match(QString::fromUtf8(c.address), QString::fromUtf8(c.pattern)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Literals, PatternTable, ::testing::Values(
    Case{"http://a.com/", "http://a.com/", R::Match},
    Case{"http://a.com/", "http://a.com", R::NoMatch},        // whole address, not a prefix
    Case{"http://a.com", "http://a.com/", R::NoMatch},
    Case{"a.com", "http://a.com", R::NoMatch},                // nor a suffix
    Case{"http://ads.example.com/*", "http://ads.example.com/pop?id=1", R::Match},
    Case{"http://ads.example.com/*", "HTTP://ADS.EXAMPLE.COM/POP", R::NoMatch},  // case counts
    Case{"x!y]z", "x!y]z", R::Match},                         // "!" and "]" outside brackets are themselves
    Case{"caf\xc3\xa9", "caf\xc3\xa9", R::Match},
    Case{"", "", R::Match}));

INSTANTIATE_TEST_SUITE_P(Wildcards, PatternTable, ::testing::Values(
    Case{"a?c", "abc", R::Match},
    Case{"a?c", "ac", R::NoMatch},
    Case{"a?c", "abbc", R::NoMatch},
    Case{"*", "", R::Match},
    Case{"*", "http://anything/at/all", R::Match},
    Case{"a*c", "ac", R::Match},
    Case{"a*c", "abcbc", R::Match},
    Case{"a*c", "abcb", R::NoMatch},
    Case{"*ab", "aab", R::Match},
    Case{"a*b*c", "axbybzc", R::Match},
    Case{"a*b*c", "axbybz", R::NoMatch},
    Case{"**a***", "xay", R::Match},
    Case{"*a?", "bab", R::Match},
    Case{"*a?", "ba", R::NoMatch},
    Case{"id=#", "id=7", R::Match},
    Case{"id=#", "id=x", R::NoMatch},
    Case{"id=##", "id=7", R::NoMatch},
    Case{"*#*", "abc1def", R::Match},
    Case{"*#*", "abcdef", R::NoMatch}));

INSTANTIATE_TEST_SUITE_P(Brackets, PatternTable, ::testing::Values(
    Case{"[abc]", "b", R::Match},
    Case{"[abc]", "d", R::NoMatch},
    Case{"[abc]", "ab", R::NoMatch},                          // a list takes one character
    Case{"[a-c]x", "bx", R::Match},
    Case{"[a-c]x", "dx", R::NoMatch},
    Case{"[a-a]", "a", R::Match},
    Case{"[A-Za-z0-9]", "Q", R::Match},
    Case{"[A-Za-z0-9]", "_", R::NoMatch},
    Case{"[!a-c]", "d", R::Match},
    Case{"[!a-c]", "b", R::NoMatch},
    Case{"[!a-c]", "", R::NoMatch},
    Case{"[a!]", "!", R::Match},                              // "!" later in a list is itself
    Case{"[*?#]", "*", R::Match},                             // wildcards are themselves inside a list
    Case{"[*?#]", "x", R::NoMatch},
    Case{"[[]", "[", R::Match},
    Case{"[-a]", "-", R::Match},                              // hyphen at either end is itself
    Case{"[a-]", "-", R::Match},
    Case{"[a-]", "b", R::NoMatch},
    Case{"[!-]", "-", R::NoMatch},
    Case{"a[]b", "ab", R::Match},                             // empty list stands for the empty text
    Case{"[\xc3\xa0-\xc3\xbf]", "\xc3\xa9", R::Match},        // ranges beyond ASCII by code
    Case{"[!\xc3\xa0-\xc3\xbf]", "\xc3\xa9", R::NoMatch},
    Case{"[a-\xc3\xbf]", "\xc3\xa9", R::Match}));             // a range crossing from ASCII upwards

INSTANTIATE_TEST_SUITE_P(Malformed, PatternTable, ::testing::Values(
    Case{"[abc", "a", R::Malformed},
    Case{"http://x.com/[", "http://y.com/", R::Malformed},    // malformed whatever the address
    Case{"*[", "", R::Malformed},
    Case{"[z-a]", "b", R::Malformed},                         // descending range
    Case{"abc]", "abc]", R::Match}));                         // a lone closing bracket is fine

TEST(PopupPattern, ManyAsterisksOnLongAddressesStayCorrect)
{
    // A backtracking matcher would try every split of the address between the
    // asterisks here and never finish.
    const QString address = QString(20000, QLatin1Char('a'));
    EXPECT_EQ(PopupPattern::match(address, QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b")), R::NoMatch);
    EXPECT_EQ(PopupPattern::match(address + QLatin1Char('b'), QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b")),
              R::Match);
    EXPECT_EQ(PopupPattern::match(address, QStringLiteral("a*?*?*?*?*?*?*?*a")), R::Match);
}

// Reference for the bracket-free language: plain recursion over pattern and address.
bool referenceMatch(QStringView p, QStringView a)
{
    if (p.isEmpty())
        return a.isEmpty();
    const QChar c = p.front();
    if (c == u'*')
        return referenceMatch(p.mid(1), a) || (!a.isEmpty() && referenceMatch(p, a.mid(1)));
    if (a.isEmpty())
        return false;
    const bool one = c == u'?' || (c == u'#' ? a.front().isDigit() : a.front() == c);
    return one && referenceMatch(p.mid(1), a.mid(1));
}

TEST(PopupPattern, AgreesWithPlainRecursionOnRandomPatterns)
{
    QRandomGenerator rng(20240607);
    const QString patternChars = QStringLiteral("ab1*?#");
    const QString addressChars = QStringLiteral("ab12");
    auto randomText = [&](const QString& chars, int maxLen) {
        QString s;
        const int len = rng.bounded(maxLen + 1);
        for (int i = 0; i < len; ++i)
            s += chars.at(rng.bounded(int(chars.size())));
        return s;
    };
    int matches = 0;
    for (int round = 0; round < 4000; ++round) {
        const QString pattern = randomText(patternChars, 7);
        const QString address = randomText(addressChars, 9);
        const bool expected = referenceMatch(pattern, address);
        matches += expected;
        ASSERT_EQ(PopupPattern(pattern).match(address), expected ? R::Match : R::NoMatch)
            << pattern.toStdString() << " against " << address.toStdString();
    }
    // The draw must exercise both outcomes to mean anything.
    EXPECT_GT(matches, 100);
    EXPECT_LT(matches, 3900);
}

} // namespace
