#pragma once
// The browser windows the user closed lately, to open again: each with its address,
// its title and its back and forward list (the engine's own stream), newest first.
// They are kept for the run of the program only; the windows a closing program
// takes with it are not among them.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct ClosedWindow {
    QString address;
    QString title;
    QByteArray history;
    // Fixed for the entry's life: a menu item keeps naming its window while other
    // windows close and move the list on.
    quint64 id = 0;
};

class ClosedWindows
{
public:
    // More would make a long menu of pages the user has long forgotten.
    static constexpr int kMaxWindows = 10;
    // Longer titles are cut here in the menu.
    static constexpr int kMenuTitleLength = 60;

    // Puts window first; the oldest beyond kMaxWindows drops out.
    void add(ClosedWindow window);
    // Takes the entry out of the list; nothing when it is gone.
    std::optional<ClosedWindow> take(quint64 id);
    const QList<ClosedWindow>& windows() const { return m_windows; }
    bool isEmpty() const { return m_windows.isEmpty(); }

    // The menu text of the entry at index: its number as the access key (1 to 9,
    // then 0), the title cut to kMenuTitleLength (the address when the page had
    // none), its ampersands shown as they stand.
    static QString MenuText(int index, const ClosedWindow& window);

private:
    QList<ClosedWindow> m_windows;
    quint64 m_lastId = 0;
};
