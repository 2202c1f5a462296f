#pragma once
// The RTF of any range of an editor document, as one complete RTF group: the font
// table and the colour table of the colouring engine (any other colour in the range
// added after its five), then the text with "\cfN" where the colour changes. Only
// ASCII goes into the RTF as it stands; other characters are written as "\uN?" so
// that every RTF reader gets them back.

#include <QString>

class QTextDocument;

namespace RtfWriter {

// from and to are positions of the document; to is clamped to its end.
QString rangeRtf(const QTextDocument& document, int from, int to);

} // namespace RtfWriter
