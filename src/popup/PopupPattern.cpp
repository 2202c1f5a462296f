#include "popup/PopupPattern.h"

#include <algorithm>
#include <unordered_map>

PopupPattern::PopupPattern(const QString& pattern)
    : m_pattern(pattern)
{
    compile();
}

void PopupPattern::CharSet::add(char16_t lo, char16_t hi)
{
    // The ASCII part goes into the bitmap so the common case is one bit test.
    for (char16_t c = lo; c <= hi && c < 128; ++c)
        ascii[c >> 6] |= quint64(1) << (c & 63);
    if (hi >= 128)
        ranges.emplace_back(lo < 128 ? char16_t(128) : lo, hi);
}

bool PopupPattern::CharSet::contains(char16_t c) const
{
    bool in = false;
    if (c < 128) {
        in = (ascii[c >> 6] >> (c & 63)) & 1;
    } else {
        for (const auto& r : ranges) {
            if (c >= r.first && c <= r.second) {
                in = true;
                break;
            }
        }
    }
    return in != negate;
}

void PopupPattern::compile()
{
    const qsizetype n = m_pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = m_pattern.at(i).unicode();
        switch (c) {
        case u'*':
            // Runs of asterisks mean the same as one; keeping one keeps matching linear.
            if (m_tokens.empty() || m_tokens.back().kind != Token::Star)
                m_tokens.push_back({Token::Star});
            m_hasStar = true;
            break;
        case u'?':
            m_tokens.push_back({Token::AnyChar});
            break;
        case u'#':
            m_tokens.push_back({Token::Digit});
            break;
        case u'[': {
            // The first closing bracket ends the list: a list cannot hold "]".
            const qsizetype close = m_pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                m_wellFormed = false;
                return;
            }
            QStringView list = QStringView(m_pattern).mid(i + 1, close - i - 1);
            i = close;
            if (list.isEmpty())
                break; // "[]" stands for the empty text and consumes nothing
            CharSet set;
            if (list.front() == u'!') {
                set.negate = true;
                list = list.mid(1);
            }
            const qsizetype len = list.size();
            for (qsizetype k = 0; k < len;) {
                const char16_t lo = list.at(k).unicode();
                if (k + 2 < len && list.at(k + 1) == u'-') {
                    const char16_t hi = list.at(k + 2).unicode();
                    if (hi < lo) {
                        m_wellFormed = false;
                        return;
                    }
                    set.add(lo, hi);
                    k += 3;
                } else {
                    set.add(lo, lo);
                    ++k;
                }
            }
            m_sets.push_back(std::move(set));
            m_tokens.push_back({Token::Set, 0, int(m_sets.size() - 1)});
            break;
        }
        default:
            m_tokens.push_back({Token::Literal, c});
            break;
        }
    }
    for (const Token& t : m_tokens) {
        if (t.kind != Token::Star)
            ++m_fixedLength;
    }

    // The pieces between the first and the last asterisk. Runs of asterisks are one
    // token, so every piece holds at least one token.
    size_t p = 0;
    while (p < m_tokens.size() && m_tokens[p].kind != Token::Star)
        ++p;
    size_t last = m_tokens.size();
    while (last > p && m_tokens[last - 1].kind != Token::Star)
        --last;
    while (p < last) {
        ++p; // the asterisk
        Segment seg;
        seg.first = p;
        while (p < last && m_tokens[p].kind != Token::Star)
            ++p;
        seg.length = p - seg.first;
        if (seg.length > 0) {
            compileSegment(seg);
            m_segments.push_back(std::move(seg));
        }
    }
}

void PopupPattern::compileSegment(Segment& s) const
{
    const Token* tok = m_tokens.data() + s.first;
    const size_t m = s.length;
    s.literal = std::all_of(tok, tok + m, [](const Token& t) { return t.kind == Token::Literal; });
    if (s.literal) {
        s.failure.assign(m, 0);
        for (size_t i = 1, k = 0; i < m; ++i) {
            while (k > 0 && tok[i].ch != tok[k].ch)
                k = size_t(s.failure[k - 1]);
            if (tok[i].ch == tok[k].ch)
                ++k;
            s.failure[i] = int(k);
        }
        return;
    }
    s.words = int((m + 63) / 64);
    s.ascii.assign(size_t(128) * size_t(s.words), 0);
    for (size_t i = 0; i < m; ++i) {
        for (char16_t c = 0; c < 128; ++c) {
            if (accepts(tok[i], c))
                s.ascii[size_t(c) * size_t(s.words) + i / 64] |= quint64(1) << (i % 64);
        }
    }
    // Above 127 only the characters the piece names can tell positions apart: the
    // codes between two neighbouring edges are accepted by the same positions.
    for (size_t i = 0; i < m; ++i) {
        if (tok[i].kind == Token::Literal && tok[i].ch >= 128) {
            s.bounds.push_back(tok[i].ch);
            s.bounds.push_back(char32_t(tok[i].ch) + 1);
        } else if (tok[i].kind == Token::Set) {
            for (const auto& r : m_sets[size_t(tok[i].set)].ranges) {
                s.bounds.push_back(r.first);
                s.bounds.push_back(char32_t(r.second) + 1);
            }
        }
    }
    std::sort(s.bounds.begin(), s.bounds.end());
    s.bounds.erase(std::unique(s.bounds.begin(), s.bounds.end()), s.bounds.end());
}

bool PopupPattern::accepts(const Token& t, char16_t c) const
{
    switch (t.kind) {
    case Token::Literal: return c == t.ch;
    case Token::AnyChar: return true;
    case Token::Digit: return c >= u'0' && c <= u'9';
    case Token::Set: return m_sets[size_t(t.set)].contains(c);
    case Token::Star: break;
    }
    return false;
}

bool PopupPattern::matchTokens(const QString& address) const
{
    const qsizetype n = address.size();
    if (m_hasStar ? n < m_fixedLength : n != m_fixedLength)
        return false;

    const char16_t* a = reinterpret_cast<const char16_t*>(address.constData());
    const Token* tok = m_tokens.data();
    const size_t m = m_tokens.size();

    // Every token but the asterisk takes exactly one character, so what comes before
    // the first asterisk must sit at the start of the address and what comes after
    // the last one at its end. Checking those first settles most addresses at once.
    size_t head = 0;
    while (head < m && tok[head].kind != Token::Star) {
        if (!accepts(tok[head], a[head]))
            return false;
        ++head;
    }
    if (head == m)
        return true; // no asterisk: the length check made the rest sure
    size_t tail = m;
    qsizetype end = n;
    while (tok[tail - 1].kind != Token::Star) {
        --tail;
        --end;
        if (!accepts(tok[tail], a[end]))
            return false;
    }

    // Between them the tokens start and end with an asterisk. Placing each piece at
    // its leftmost place after the one before leaves the most room for the rest, so
    // one pass along the address settles the match.
    qsizetype i = qsizetype(head);
    for (const Segment& s : m_segments) {
        i = find(s, a, i, end);
        if (i < 0)
            return false;
    }
    return true;
}

// The end of the leftmost place of the piece in a[from, end), or -1.
qsizetype PopupPattern::find(const Segment& s, const char16_t* a, qsizetype from, qsizetype end) const
{
    if (end - from < qsizetype(s.length))
        return -1;
    return s.literal ? findLiteral(s, a, from, end) : findBitParallel(s, a, from, end);
}

qsizetype PopupPattern::findLiteral(const Segment& s, const char16_t* a, qsizetype from, qsizetype end) const
{
    const Token* tok = m_tokens.data() + s.first;
    const size_t m = s.length;
    size_t k = 0;
    for (qsizetype i = from; i < end; ++i) {
        while (k > 0 && a[i] != tok[k].ch)
            k = size_t(s.failure[k - 1]);
        if (a[i] == tok[k].ch && ++k == m)
            return i + 1;
    }
    return -1;
}

qsizetype PopupPattern::findBitParallel(const Segment& s, const char16_t* a, qsizetype from, qsizetype end) const
{
    const Token* tok = m_tokens.data() + s.first;
    const int words = s.words;
    const int lastWord = words - 1;
    const quint64 lastBit = quint64(1) << ((s.length - 1) % 64);

    // Bit i of the state is set when the i + 1 characters before the current one
    // match the piece's first i + 1 tokens. Only the words up to the highest set
    // bit need work, which keeps ordinary addresses at a word or two per character.
    std::vector<quint64> state(size_t(words), 0);
    int active = 0;

    // Masks of characters above 127, by the span between edges they fall in, made
    // when an address first holds such a character.
    std::unordered_map<size_t, std::vector<quint64>> high;
    auto highMask = [&](char16_t c) -> const quint64* {
        const size_t span = size_t(std::upper_bound(s.bounds.begin(), s.bounds.end(), char32_t(c)) - s.bounds.begin());
        auto it = high.find(span);
        if (it == high.end()) {
            std::vector<quint64> mask(size_t(words), 0);
            for (size_t i = 0; i < s.length; ++i) {
                if (accepts(tok[i], c))
                    mask[i / 64] |= quint64(1) << (i % 64);
            }
            it = high.emplace(span, std::move(mask)).first;
        }
        return it->second.data();
    };

    for (qsizetype i = from; i < end; ++i) {
        const char16_t c = a[i];
        const quint64* mask = c < 128 ? s.ascii.data() + size_t(c) * size_t(words) : highMask(c);
        const int limit = std::min(active + 1, words);
        quint64 carry = 1; // a match may start at every character
        for (int w = 0; w < limit; ++w) {
            const quint64 d = state[size_t(w)];
            state[size_t(w)] = ((d << 1) | carry) & mask[w];
            carry = d >> 63;
        }
        active = limit;
        while (active > 0 && state[size_t(active - 1)] == 0)
            --active;
        if (active == words && (state[size_t(lastWord)] & lastBit))
            return i + 1;
    }
    return -1;
}

PopupPattern::Result PopupPattern::match(const QString& address) const
{
    if (!m_wellFormed)
        return Result::Malformed;
    return matchTokens(address) ? Result::Match : Result::NoMatch;
}

PopupPattern::Result PopupPattern::match(const QString& address, const QString& pattern)
{
    return PopupPattern(pattern).match(address);
}
