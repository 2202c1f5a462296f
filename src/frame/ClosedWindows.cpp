#include "frame/ClosedWindows.h"

void ClosedWindows::add(ClosedWindow window)
{
    window.id = ++m_lastId;
    m_windows.prepend(std::move(window));
    while (m_windows.size() > kMaxWindows)
        m_windows.removeLast();
}

std::optional<ClosedWindow> ClosedWindows::take(quint64 id)
{
    for (qsizetype i = 0; i < m_windows.size(); ++i)
        if (m_windows[i].id == id)
            return m_windows.takeAt(i);
    return std::nullopt;
}

QString ClosedWindows::MenuText(int index, const ClosedWindow& window)
{
    QString title = window.title.trimmed().isEmpty() ? window.address : window.title.trimmed();
    if (title.size() > kMenuTitleLength) {
        // Never half a character: a cut surrogate pair would show as a box.
        const int cut = title.at(kMenuTitleLength - 1).isHighSurrogate() ? kMenuTitleLength - 1 : kMenuTitleLength;
        title = title.left(cut) + QStringLiteral("...");
    }
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // "&1" to "&9", then "1&0": each entry comes by a key of its own.
    const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    return number + QLatin1Char(' ') + title;
}
