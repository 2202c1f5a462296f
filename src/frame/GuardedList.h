#pragma once
// The windows of a list, each behind a guard: what a command or a close does to one
// window may close others before the loop over them reaches them.

#include <QList>
#include <QPointer>

template <class W>
QList<QPointer<W>> guarded(const QList<W*>& windows)
{
    QList<QPointer<W>> list;
    list.reserve(windows.size());
    for (W* w : windows)
        list << w;
    return list;
}
