#pragma once
// What the favourites need to know from the window that hosts the browser windows.
// The frame implements it; the favourites code never includes the frame.

#include <QString>

class FavoritesHost
{
public:
    virtual ~FavoritesHost() = default;

    // The active browser window's current address and its caption. False when no
    // browser window is active.
    virtual bool ActivePage(QString* address, QString* caption) = 0;
};
