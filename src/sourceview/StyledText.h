#pragma once
// Text with a colour per character: what the RTF reader builds and what the editor
// document is made from. Line breaks are "\n" (one character per break, as in the
// document); colour 0 is "no colour of its own" (the editor's default).

#include <QColor>
#include <QList>
#include <QString>

class QTextCursor;
class QTextDocument;

class StyledText
{
public:
    StyledText();

    const QString& text() const { return m_text; }
    QColor colorAt(int pos) const { return m_palette.at(m_colors.at(pos)); }
    int size() const { return int(m_text.size()); }

    // Index of a colour in the palette, added when new; an invalid colour gives 0.
    quint16 paletteIndex(const QColor& color);
    void reserve(int size);
    void append(QChar c, quint16 colorIndex)
    {
        m_text.append(c);
        m_colors.append(colorIndex);
    }
    void append(QStringView s, quint16 colorIndex);
    void setColor(int from, int length, const QColor& color);
    // Drops the last count characters.
    void chop(int count);

    // The range [from, to) of a document (positions of the document).
    static StyledText fromDocument(const QTextDocument& document, int from, int to);
    // Replaces the document's whole content; each run of one colour is one fragment.
    void toDocument(QTextDocument& document) const;
    // Inserts the runs that start at or after from, at the cursor, and stops at the
    // first run boundary at least limit characters further on; returns where it
    // stopped (size() when done). Long texts go into a document piece by piece this way.
    int insertRuns(QTextCursor& cursor, int from, int limit) const;

private:
    QString m_text;
    QList<quint16> m_colors;
    QList<QColor> m_palette;
};
