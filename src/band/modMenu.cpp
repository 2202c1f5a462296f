#include "band/modMenu.h"

#include <QMenu>
#include <QMenuBar>

using namespace win;

QMenu* FindSubMenu(HWND hwnd, const QString& caption)
{
    QMenuBar* bar = GetMenu(hwnd);
    if (!bar)
        return nullptr;
    for (QAction* item : bar->actions()) {
        // Item texts are read into a buffer of 255 characters.
        if (item->text().left(255) == caption)
            return item->menu();
    }
    return nullptr;
}
