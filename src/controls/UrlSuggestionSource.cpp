#include "controls/UrlSuggestionSource.h"

namespace {

// The address without what nobody types: the scheme with its slashes, then "www.".
QStringView withoutScheme(QStringView address)
{
    const qsizetype colon = address.indexOf(QLatin1String("://"));
    if (colon > 0)
        address = address.mid(colon + 3);
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        address = address.mid(4);
    return address;
}

// True when needle stands in hay at the start of a word: at its beginning or
// after a character that is neither a letter nor a digit.
bool startsAWord(QStringView hay, QStringView needle)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = hay.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        if (at == 0 || !hay.at(at - 1).isLetterOrNumber())
            return true;
        from = at + 1;
    }
}

} // namespace

int UrlSuggestionSource::matchRank(const QString& typed, const UrlSuggestion& suggestion)
{
    const QStringView needle = QStringView(typed).trimmed();
    if (needle.isEmpty())
        return -1;
    const QStringView address(suggestion.address);
    if (address.startsWith(needle, Qt::CaseInsensitive) || withoutScheme(address).startsWith(needle, Qt::CaseInsensitive))
        return 0;
    if (startsAWord(address, needle) || startsAWord(suggestion.title, needle))
        return 1;
    if (address.contains(needle, Qt::CaseInsensitive) || QStringView(suggestion.title).contains(needle, Qt::CaseInsensitive))
        return 2;
    return -1;
}
