/*
 * Completion works in two steps: findPrefix scans the list from the top for the first prefix
 * match, and complete turns that match into text plus a selection. textChanged wraps complete with
 * the delete and busy flags, so the rewrite made by apply cannot start another completion.
 */
#include "controls/UrlCompleter.h"

namespace {

const QString kHttpPrefix = QStringLiteral("http://");

} // namespace

int UrlCompleter::findPrefix(const QStringList& entries, QStringView prefix)
{
    const qsizetype count = entries.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (entries.at(i).startsWith(prefix, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<UrlEdit> UrlCompleter::complete(const QStringList& entries, const QString& text, int caret)
{
    if (text.isEmpty())
        return std::nullopt;
    // A caret beyond the text, say 9 in "abc", is clamped to 3, so the selection never starts past
    // the typed part.
    int position = qBound(0, caret, static_cast<int>(text.size()));
    int found = findPrefix(entries, text);
    if (found < 0) {
        found = findPrefix(entries, QString(kHttpPrefix + text));
        if (found < 0)
            return std::nullopt;
        position += static_cast<int>(kHttpPrefix.size());
    }
    const QString& entry = entries.at(found);
    // The typed characters stay where they were; everything after the caret is the
    // offered remainder, selected so that typing on replaces it.
    return UrlEdit{entry, position, static_cast<int>(entry.size()) - position};
}

bool UrlCompleter::textChanged(const QStringList& entries, const QString& text, int caret,
                               const std::function<void(const UrlEdit&)>& apply)
{
    if (m_delete || text.isEmpty() || m_busy)
        return false;
    m_busy = true;
    const std::optional<UrlEdit> edit = complete(entries, text, caret);
    if (edit)
        apply(*edit);
    m_busy = false;
    return edit.has_value();
}
