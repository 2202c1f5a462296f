/*
 * Cleans page-supplied text in one pass: bidi controls are dropped, control characters become
 * spaces, and output stops with "..." once max characters are kept.
 */
#include "dialogs/PageText.h"

namespace PageText {

QString forPrompt(const QString& text, int max)
{
    // A run this long without a blank gets a zero-width break opportunity.
    constexpr int kRun = 30;
    QString out;
    out.reserve(qMin<qsizetype>(text.size(), max) + max / kRun + 3);
    int kept = 0;
    int run = 0;
    for (const QChar c : text) {
        if (kept >= max) {
            out += QStringLiteral("...");
            break;
        }
        const char16_t u = c.unicode();
        const bool bidi = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E
                          || u == 0x200F || u == 0x061C;
        if (bidi)
            continue;
        const QChar shown = (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) ? QChar(QLatin1Char(' ')) : c;
        if (shown.isSpace()) {
            run = 0;
        } else if (++run > kRun) {
            out += QChar(0x200B);
            run = 1;
        }
        out += shown;
        ++kept;
    }
    return out;
}

} // namespace PageText
