#pragma once
// Reads the editor's colours back per character as one letter each: k text (black),
// B tag, N attribute name, P attribute value, M comment, "." no colour of its own,
// "?" anything else; a line break shows as "/".

#include "sourceview/HtmlEdit.h"
#include "sourceview/txtHTML.h"

#include <QTextBlock>
#include <QTextDocument>

#include <string>

namespace sourceview_test {

inline QChar colourCode(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return QLatin1Char('.');
    const QColor c = format.foreground().color();
    if (c == QColor(0, 0, 0))
        return QLatin1Char('k');
    if (c == QColor(0, 0, 255))
        return QLatin1Char('B');
    if (c == QColor(0, 0, 128))
        return QLatin1Char('N');
    if (c == QColor(128, 0, 128))
        return QLatin1Char('P');
    if (c == QColor(255, 0, 255))
        return QLatin1Char('M');
    return QLatin1Char('?');
}

inline std::string colours(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out += QString(it.fragment().length(), colourCode(it.fragment().charFormat()));
        if (block.next().isValid())
            out += QLatin1Char('/');
    }
    return out.toStdString();
}

inline std::string colours(const txtHTML& editor)
{
    return colours(*editor.editControl()->document());
}

} // namespace sourceview_test
