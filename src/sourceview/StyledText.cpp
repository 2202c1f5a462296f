#include "sourceview/StyledText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

StyledText::StyledText()
{
    // Reserves index 0 for "no colour", so a zero index never needs a palette lookup.
    m_palette.append(QColor());
}

quint16 StyledText::paletteIndex(const QColor& color)
{
    if (!color.isValid())
        return 0;
    // A linear search, so a colour seen before reuses its index and the palette never holds
    // duplicates.
    const qsizetype at = m_palette.indexOf(color);
    if (at >= 0)
        return quint16(at);
    m_palette.append(color);
    return quint16(m_palette.size() - 1);
}

void StyledText::reserve(int size)
{
    m_text.reserve(size);
    m_colors.reserve(size);
}

void StyledText::append(QStringView s, quint16 colorIndex)
{
    if (s.isEmpty())
        return;
    m_text.append(s);
    // One index per inserted character keeps m_colors exactly as long as m_text.
    m_colors.insert(m_colors.size(), s.size(), colorIndex);
}

void StyledText::setColor(int from, int length, const QColor& color)
{
    const quint16 index = paletteIndex(color);
    // The span is clipped to the text: from -2 with length 5 colours positions 0 to 2; a length of
    // 0 or less changes nothing. The colour is still added to the palette.
    const int end = std::min(from + length, size());
    for (int i = std::max(from, 0); i < end; ++i)
        m_colors[i] = index;
}

void StyledText::chop(int count)
{
    // Asking for more than the text drops everything rather than going negative.
    count = std::min(count, size());
    m_text.chop(count);
    m_colors.resize(m_colors.size() - count);
}

StyledText StyledText::fromDocument(const QTextDocument& document, int from, int to)
{
    StyledText out;
    out.reserve(std::max(0, to - from));
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments straddling a range end are cut to it.
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Only an explicit foreground counts; anything else stays at index 0.
            const quint16 color = format.hasProperty(QTextFormat::ForegroundBrush)
                ? out.paletteIndex(format.foreground().color())
                : 0;
            out.append(fragment.text().mid(start - fragment.position(), end - start), color);
        }
        // The block's separator, when it lies inside the range and is not the
        // document's own last one.
        const int separator = block.position() + block.length() - 1;
        // In "ab\ncd", block 0 starts at 0 with length 3, so its separator is at 2.
        if (separator >= from && separator < to && block.next().isValid())
            out.append(QLatin1Char('\n'), 0);
    }
    return out;
}

void StyledText::toDocument(QTextDocument& document) const
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    insertRuns(cursor, 0, size());
    cursor.endEditBlock();
}

int StyledText::insertRuns(QTextCursor& cursor, int from, int limit) const
{
    const int n = size();
    // A limit of 0 or less still inserts at least one run, so repeated calls always advance.
    const int stopAfter = from + std::max(limit, 1);
    int runStart = std::max(from, 0);
    // One format per colour, made once: a format made for every run costs more than
    // inserting the run.
    QList<QTextCharFormat> formats(m_palette.size());
    for (qsizetype c = 0; c < m_palette.size(); ++c)
        if (m_palette.at(c).isValid())
            formats[c].setForeground(m_palette.at(c));
    // Going up to n flushes the final run when i reaches the end.
    for (int i = runStart + 1; i <= n; ++i) {
        if (i < n && m_colors[i] == m_colors[runStart])
            continue;
        // The document copies what it is given: the run need not be copied first.
        cursor.insertText(QString::fromRawData(m_text.constData() + runStart, i - runStart),
                          formats.at(m_colors[runStart]));
        runStart = i;
        if (i >= stopAfter)
            break;
    }
    return std::min(runStart, n);
}
