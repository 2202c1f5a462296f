/*
 * Builds the RTF for a span of an editor document, the form the RTF reader parses back.
 * StyledText::fromDocument copies the span with its colours. The colour table is built from the
 * colouring engine's palette plus any other colour found in the span. The header and font table
 * come next, then each character written in turn, with a colour switch wherever the colour
 * changes.
 */
#include "sourceview/RtfWriter.h"

#include "sourceview/HtmlColorizer.h"
#include "sourceview/StyledText.h"

#include <QTextDocument>

namespace RtfWriter {

QString rangeRtf(const QTextDocument& document, int from, int to)
{
    // The document's last position is its final paragraph mark, which is never copied: for "ab",
    // characterCount() is 3, so a to of 10 becomes 2.
    to = std::min(to, document.characterCount() - 1);
    from = std::clamp(from, 0, std::max(to, 0));
    const StyledText range = StyledText::fromDocument(document, from, std::max(from, to));

    QList<QColor> table;
    // Each kColors value keeps red in its low byte: 0x0000FF gives red 255, green 0, blue 0.
    for (quint32 value : HtmlColorizer::kColors)
        table.append(QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    const int n = range.size();
    for (int i = 0; i < n; ++i) {
        const QColor c = range.colorAt(i);
        // An invalid colour means the editor's default; it gets no table entry and is written with
        // no "\cfN".
        if (c.isValid() && !table.contains(c))
            table.append(c);
    }

    QString out;
    out.reserve(n + n / 4 + 512);
    out += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
                          "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fswiss MS Sans Serif;}}\r\n{\\colortbl");
    for (const QColor& c : table)
        out += HtmlColorizer::fcnGetRTFColor(QVariant::fromValue<qint64>(c.red() + 256 * c.green() + 65536 * c.blue()));
    out += QStringLiteral("}\r\n\\deflang1033\\uc1\\pard\\plain\\f2\\fs17 ");

    // Starts invalid, so a leading default-coloured run needs no switch: the header already ends
    // in "\plain\f2\fs17".
    QColor current;
    for (int i = 0; i < n; ++i) {
        const QColor c = range.colorAt(i);
        if (c != current) {
            out += QStringLiteral("\\plain\\f2\\fs17");
            if (c.isValid())
                out += QStringLiteral("\\cf%1").arg(table.indexOf(c));
            out += QLatin1Char(' ');
            current = c;
        }
        const QChar ch = range.text().at(i);
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (u == '\n') {
            out += QStringLiteral("\\par\r\n");
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u < 0x20) {
            // Other control characters go out as two hex digits: 0x01 becomes "\'01".
            out += QStringLiteral("\\'%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else if (u < 0x80) {
            out += ch;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    out += QLatin1Char('}');
    return out;
}

} // namespace RtfWriter
