#pragma once
// How the program writes a number of bytes for people: "512 bytes", "1.5 KB",
// "23 MB" (binary units, one decimal below 10). The downloads list and the
// Properties window both show sizes; they show them alike.

#include <QString>
#include <QtGlobal>

// The short form; the word "bytes" comes from the language file (section
// "Common", key "Bytes").
QString SizeText(qint64 bytes);
// The short form followed by the exact count, "1.5 KB (1,536 bytes)"; just the
// count below one kilobyte.
QString SizeTextExact(qint64 bytes);
