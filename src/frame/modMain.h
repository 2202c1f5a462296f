#pragma once
// The main program's start: settings file, interface language, the frame.

#include <QString>

// Sets SettingsFile and CurrentLanguage, loads the frame (its load sequence opens
// the first window for commandLine) and applies the interface language. Called
// again after the options changed the language: the frame then stays as it is and
// only the language is applied again.
void Main(const QString& commandLine = QString());

// True once the program is ending: a system close (a termination signal, the
// session's end) came, or the frame is gone or closing. main asks this before it
// enters the event loop, which a close during start-up could never end.
bool ProgramClosing();

// The program's last step after the event loop (or instead of it): closes the frame
// without a question if it is still open, then deletes it (its windows first), so
// that every page is gone before the engine shuts down. The program's frame is
// deleted here and nowhere else.
void EndProgram();
