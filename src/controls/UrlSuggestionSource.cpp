#include "controls/UrlSuggestionSource.h"

namespace {

// The address without the scheme and its slashes, which few people type.
QStringView withoutScheme(QStringView address)
{
    const qsizetype colon = address.indexOf(QLatin1String("://"));
    return colon > 0 ? address.mid(colon + 3) : address;
}

// And without a "www." in front as well, which fewer still type.
QStringView withoutWww(QStringView address)
{
    return address.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? address.mid(4) : address;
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
    const QStringView host = withoutScheme(address);
    if (address.startsWith(needle, Qt::CaseInsensitive) || host.startsWith(needle, Qt::CaseInsensitive)
        || withoutWww(host).startsWith(needle, Qt::CaseInsensitive))
        return 0;
    if (startsAWord(address, needle) || startsAWord(suggestion.title, needle))
        return 1;
    if (address.contains(needle, Qt::CaseInsensitive) || QStringView(suggestion.title).contains(needle, Qt::CaseInsensitive))
        return 2;
    return -1;
}
