#pragma once
// Reads the RTF that the source viewer writes and rebuilds: the colour table,
// "\cfN" and "\plain", "\par" and "\line", "\tab", escaped braces and backslashes,
// "\'hh" (code page 1252) and "\uN" with its "\ucN" fallback count, and groups that
// are whole documents of their own ("{\rtf1 ...}" inside a document), each with its
// own font and colour table. Fonts and sizes are read and not kept: the editor shows
// colour only. Unknown control words are skipped with their delimiter, and "{\*...}"
// destinations and the tables and information groups are skipped whole.

#include "sourceview/StyledText.h"

#include <QString>

namespace RtfReader {

StyledText parse(const QString& rtf);

} // namespace RtfReader
