#include "controls/UrlInput.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// A scheme in front ("http://", "file:", "about:", "view-source:", ...): the text
// is an address whatever follows, spaces in a file name included. A one-word
// "name:port" is left to the dot, colon and slash rule below.
bool hasScheme(const QString& text)
{
    static const QRegularExpression slashes(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression known(
        QStringLiteral("^(about|data|file|javascript|mailto|view-source|blob|chrome|qrc):"), QRegularExpression::CaseInsensitiveOption);
    return slashes.match(text).hasMatch() || known.match(text).hasMatch();
}

} // namespace

QString UrlInput::hostOf(const QString& address)
{
    return QUrl(address).host().toLower();
}

bool UrlInput::isSearchText(const QString& text, const QStringList& knownAddresses)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || hasScheme(trimmed))
        return false;
    // A path of this machine.
    if (trimmed.startsWith(QLatin1Char('/')) || trimmed.startsWith(QLatin1Char('~')))
        return false;
    for (QChar c : trimmed)
        if (c.isSpace())
            return true;
    for (QChar c : trimmed)
        if (c == u'.' || c == u':' || c == u'/')
            return false;
    const QString word = trimmed.toLower();
    if (word == QLatin1String("localhost"))
        return false;
    for (const QString& known : knownAddresses)
        if (hostOf(known) == word)
            return false;
    return true;
}
