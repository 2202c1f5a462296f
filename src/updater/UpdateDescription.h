#pragma once
// The update server's description of the latest release: plain text holding
// "<Program_Version>" and "<Primary_Download_URL>" elements. Read as the original
// server's clients read it: the first occurrence of each tag, case-sensitive, the
// text between opening and closing tag with blanks around it dropped.

#include <QString>

struct UpdateDescription {
    // Empty when the element is missing, closes before it opens, or holds only blanks.
    QString version;
    // False when the address element is missing or closes before it opens.
    bool hasPackageUrl = false;
    QString packageUrl;
};

UpdateDescription ParseUpdateDescription(const QString& document);
