#pragma once
// One pattern of the blocked popup list, compiled once and matched against whole
// addresses.
//
// The pattern language:
//   ?        any one character
//   *        any run of characters, also none
//   #        any one digit 0 to 9
//   [list]   any one character in the list; "a-z" is a range, ascending by code
//   [!list]  any one character not in the rest of the list
//   other    the character itself
// Inside brackets ?, *, # and [ stand for themselves; a hyphen at the start or the
// end of a list is itself; "[]" matches no character at all (it stands for the empty
// text). Matching covers the whole address and compares character codes, so upper
// and lower case differ.
//
// A pattern whose bracket is never closed, or that holds a descending range such as
// "[z-a]", is not well formed. Callers treat such a pattern as a match, so a broken
// entry errs on the side of blocking rather than silently letting everything through.
//
// Matching takes time linear in the address length for a given pattern, whatever
// the address: a page can build addresses of megabytes, and the test runs on the
// interface thread. The pattern is cut at its asterisks into pieces of fixed
// length, and each piece is placed at its leftmost place after the one before
// (which is always right for such pieces); a piece of plain characters is found
// with a Knuth-Morris-Pratt search, one with wildcards or lists by a bit-parallel
// search that keeps all partial matches of the piece as bits of a few machine words.

#include <QString>

#include <vector>

class PopupPattern
{
public:
    enum class Result { NoMatch, Match, Malformed };

    PopupPattern() = default;
    explicit PopupPattern(const QString& pattern);

    const QString& pattern() const { return m_pattern; }
    bool isEmpty() const { return m_pattern.isEmpty(); }
    bool isWellFormed() const { return m_wellFormed; }

    // Malformed whenever the pattern is not well formed, whatever the address.
    Result match(const QString& address) const;
    // True when the address matches or the pattern is not well formed.
    bool matchesOrMalformed(const QString& address) const { return match(address) != Result::NoMatch; }

    // Compiles and matches in one go, for one-off tests.
    static Result match(const QString& address, const QString& pattern);

private:
    struct CharSet {
        bool negate = false;
        quint64 ascii[2] = {0, 0};                          // codes 0 to 127, one bit each
        std::vector<std::pair<char16_t, char16_t>> ranges;  // codes above 127
        void add(char16_t lo, char16_t hi);
        bool contains(char16_t c) const;
    };
    struct Token {
        enum Kind : quint8 { Literal, AnyChar, Digit, Set, Star };
        Kind kind;
        char16_t ch = 0;  // Literal
        int set = -1;     // Set: index into m_sets
    };

    // The tokens between two asterisks, found in an address as one block.
    struct Segment {
        size_t first = 0;             // index of its first token
        size_t length = 0;            // tokens, each taking one character
        bool literal = true;          // only plain characters: searched by KMP
        std::vector<int> failure;     // KMP: longest proper border of each prefix
        int words = 0;                // bit-parallel: 64-bit words per state
        std::vector<quint64> ascii;   // bit-parallel: positions accepting each code below 128
        std::vector<char32_t> bounds; // bit-parallel: edges of the codes above 127 that differ
    };

    void compile();
    void compileSegment(Segment& s) const;
    bool accepts(const Token& t, char16_t c) const;
    bool matchTokens(const QString& address) const;
    qsizetype find(const Segment& s, const char16_t* a, qsizetype from, qsizetype end) const;
    qsizetype findLiteral(const Segment& s, const char16_t* a, qsizetype from, qsizetype end) const;
    qsizetype findBitParallel(const Segment& s, const char16_t* a, qsizetype from, qsizetype end) const;

    QString m_pattern;
    bool m_wellFormed = true;
    bool m_hasStar = false;
    int m_fixedLength = 0;  // characters every match needs (all tokens but stars)
    std::vector<Token> m_tokens;
    std::vector<CharSet> m_sets;
    std::vector<Segment> m_segments; // between the first and the last asterisk, in order
};
