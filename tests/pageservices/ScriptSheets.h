#pragma once
// Finds the page script boxes that are showing: sheets inside a page's area.

#include "dialogs/ScriptDialog.h"

#include <QApplication>

// The showing sheet inside window (any window when null), or null.
inline ScriptDialogSheet* openScriptSheet(QWidget* window = nullptr)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* sheet = qobject_cast<ScriptDialogSheet*>(w); sheet && sheet->isVisible())
            if (!window || sheet->window() == window)
                return sheet;
    return nullptr;
}
