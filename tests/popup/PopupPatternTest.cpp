// The popup pattern language, matched against whole addresses.

#include "popup/PopupPattern.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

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

// Reference for the whole language, brackets included: a table over (pattern
// element, address position), slow but plainly right.
struct RefElement {
    enum Kind { Char, Any, Digit, List, Star } kind = Char;
    QChar ch = {};
    bool negate = false;
    std::vector<std::pair<QChar, QChar>> ranges;
    bool accepts(QChar c) const
    {
        switch (kind) {
        case Char: return c == ch;
        case Any: return true;
        case Digit: return c >= u'0' && c <= u'9';
        case List: {
            bool in = false;
            for (const auto& r : ranges)
                in = in || (c >= r.first && c <= r.second);
            return in != negate;
        }
        case Star: break;
        }
        return false;
    }
};

RefElement element(RefElement::Kind kind, QChar ch = {})
{
    RefElement e;
    e.kind = kind;
    e.ch = ch;
    return e;
}

std::vector<RefElement> referenceElements(const QString& p)
{
    std::vector<RefElement> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == u'*') {
            out.push_back(element(RefElement::Star));
        } else if (c == u'?') {
            out.push_back(element(RefElement::Any));
        } else if (c == u'#') {
            out.push_back(element(RefElement::Digit));
        } else if (c == u'[') {
            const qsizetype close = p.indexOf(u']', i + 1);
            QStringView list = QStringView(p).mid(i + 1, close - i - 1);
            i = close;
            RefElement e = element(RefElement::List);
            if (list.startsWith(u'!')) {
                e.negate = true;
                list = list.mid(1);
            }
            for (qsizetype k = 0; k < list.size();) {
                if (k + 2 < list.size() && list.at(k + 1) == u'-') {
                    e.ranges.emplace_back(list.at(k), list.at(k + 2));
                    k += 3;
                } else {
                    e.ranges.emplace_back(list.at(k), list.at(k));
                    ++k;
                }
            }
            out.push_back(e);
        } else {
            out.push_back(element(RefElement::Char, c));
        }
    }
    return out;
}

bool referenceTableMatch(const QString& pattern, const QString& address)
{
    const std::vector<RefElement> el = referenceElements(pattern);
    const size_t n = size_t(address.size());
    // can[j] after element e: the first j address characters match elements [0, e].
    std::vector<char> can(n + 1, 0), next(n + 1, 0);
    can[0] = 1;
    for (const RefElement& e : el) {
        std::fill(next.begin(), next.end(), 0);
        if (e.kind == RefElement::Star) {
            char any = 0;
            for (size_t j = 0; j <= n; ++j) {
                any = any || can[j];
                next[j] = any;
            }
        } else {
            for (size_t j = 0; j < n; ++j)
                next[j + 1] = can[j] && e.accepts(address.at(qsizetype(j)));
        }
        std::swap(can, next);
    }
    return can[n];
}

// Long patterns whose pieces between asterisks run past one and two machine words,
// wildcards, digits and lists within and beyond ASCII, against addresses that are
// often made to fit and then sometimes spoilt.
TEST(PopupPattern, AgreesWithTheReferenceOnLongPatternsWithLists)
{
    QRandomGenerator rng(20261216);
    const QString chars = QString::fromUtf8("ab1\u00e9\u20ac");
    const QStringList lists = {QStringLiteral("[ab]"), QStringLiteral("[!a]"), QStringLiteral("[a-c]"),
                               QString::fromUtf8("[\u20ac]"), QString::fromUtf8("[!\u20ac]"),
                               QString::fromUtf8("[\u00e9-\u20ac]"), QString::fromUtf8("[a\u00e9]")};
    int matches = 0;
    constexpr int kRounds = 1500;
    for (int round = 0; round < kRounds; ++round) {
        QString pattern;
        const int elements = 1 + rng.bounded(rng.bounded(2) ? 12 : 160);
        for (int e = 0; e < elements; ++e) {
            const int pick = rng.bounded(100);
            if (pick < 4)
                pattern += u'*';
            else if (pick < 20)
                pattern += u'?';
            else if (pick < 25)
                pattern += u'#';
            else if (pick < 40)
                pattern += lists.at(rng.bounded(int(lists.size())));
            else
                pattern += chars.at(rng.bounded(int(chars.size())));
        }
        // An address made from the pattern: each element gets a character it
        // accepts, each asterisk some random text.
        QString address;
        for (const RefElement& e : referenceElements(pattern)) {
            if (e.kind == RefElement::Star) {
                const int len = rng.bounded(12);
                for (int k = 0; k < len; ++k)
                    address += chars.at(rng.bounded(int(chars.size())));
                continue;
            }
            QChar c;
            for (int tries = 0; tries < 50; ++tries) {
                c = (QStringLiteral("0123456789") + chars).at(rng.bounded(15));
                if (e.accepts(c))
                    break;
            }
            address += c;
        }
        if (rng.bounded(2) && !address.isEmpty())
            address[rng.bounded(int(address.size()))] = chars.at(rng.bounded(int(chars.size())));
        const bool expected = referenceTableMatch(pattern, address);
        matches += expected;
        ASSERT_EQ(PopupPattern(pattern).match(address), expected ? R::Match : R::NoMatch)
            << pattern.toStdString() << " against " << address.toStdString();
    }
    EXPECT_GT(matches, kRounds / 5);
    EXPECT_LT(matches, kRounds * 4 / 5);
}

// A page can build an address of a megabyte; a long blocked pattern must still be
// settled at once. A matcher whose work grows with address length times pattern
// length takes minutes here, far past the suite's time limit.
TEST(PopupPattern, AMegabyteAddressAgainstATenThousandCharacterPattern)
{
    const QString as = QString(1 << 20, u'a');
    const QString plain = QString(9998, u'a');
    QString wild;
    while (wild.size() < 9998)
        wild += QStringLiteral("?a");
    QString lists;
    while (lists.size() < 9996)
        lists += QStringLiteral("[a-c]");
    struct Case {
        const char* name;
        QString pattern;
        QString address;
        R expected;
    };
    const Case cases[] = {
        {"plain piece, no match", u'*' + plain + QStringLiteral("b*"), as, R::NoMatch},
        {"plain piece, match at the end", u'*' + plain + QStringLiteral("b*"), as + u'b', R::Match},
        {"wildcards, no match", u'*' + wild + QStringLiteral("b*"), as, R::NoMatch},
        {"wildcards, match at the end", u'*' + wild + QStringLiteral("b*"), as + u'b', R::Match},
        {"lists, no match", u'*' + lists + QStringLiteral("d*"), as, R::NoMatch},
        {"many asterisks", QString(QStringLiteral("a*")).repeated(5000), as, R::Match},
        {"many asterisks, no match", QString(QStringLiteral("*a")).repeated(4999) + QStringLiteral("*b*"), as,
         R::NoMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.pattern.size(), 9999);
        EXPECT_EQ(PopupPattern(c.pattern).match(c.address), c.expected);
    }
}

} // namespace
