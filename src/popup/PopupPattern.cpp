#include "popup/PopupPattern.h"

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

    // Between them the tokens start and end with an asterisk. On a mismatch it is
    // enough to let the last asterisk seen take one character more and retry from
    // there: an earlier asterisk could not place the rest anywhere the last one
    // cannot. So the cost stays below (address length) x (pattern length).
    qsizetype i = qsizetype(head);
    size_t p = head;
    size_t starP = head;
    qsizetype starI = i;
    while (i < end) {
        if (p < tail && tok[p].kind == Token::Star) {
            starP = p++;
            starI = i;
        } else if (p < tail && accepts(tok[p], a[i])) {
            ++i;
            ++p;
        } else {
            p = starP + 1;
            i = ++starI;
        }
    }
    while (p < tail && tok[p].kind == Token::Star)
        ++p;
    return p == tail;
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
