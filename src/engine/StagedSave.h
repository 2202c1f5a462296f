#pragma once
// Save As writes a page into a private folder first and moves it under its chosen
// name once complete, so that a failed save never leaves half a file there. The
// engine reports that passing write like any download; the downloads list leaves
// it out by this check. A leaf header: both sides need it, neither needs the other.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace StagedSave {

// The name every staging folder starts with.
inline QString folderPrefix()
{
    return QStringLiteral(".corvane-save-");
}

// True for the path of a page that Save As is writing.
inline bool isStaged(const QString& path)
{
    return QFileInfo(path).absoluteDir().dirName().startsWith(folderPrefix());
}

} // namespace StagedSave
