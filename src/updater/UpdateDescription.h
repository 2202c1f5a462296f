#pragma once
// The update server's description of the latest release: plain text holding
// "<Program_Version>" and "<Primary_Download_URL>" elements. Read as the original
// server's clients read it: the first occurrence of each tag, case-sensitive, the
// text between opening and closing tag with blanks around it dropped.

#include <QString>

// No real version comes near this; a longer one is the server's mistake or an
// attack on whatever lays the text out, and counts as no version at all.
constexpr qsizetype MaxVersionLength = 64;

struct UpdateDescription {
    // Empty when the element is missing, closes before it opens, holds only blanks or
    // more than MaxVersionLength characters besides the blanks around them.
    QString version;
    // False when the address element is missing or closes before it opens.
    bool hasPackageUrl = false;
    QString packageUrl;
};

UpdateDescription ParseUpdateDescription(const QString& document);
