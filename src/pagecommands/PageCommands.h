#pragma once
// The page commands that come with their own dialogs: Save As, Print, Print
// Preview, Page Setup and Properties, run on the page a WebBrowser shows.
//
// Every dialog goes through runDialog, so that tests (and nobody else) can answer
// it through a hook instead of a person. Print, preview and page setup share one
// printer, kept for the program's life, so the choices of Page Setup carry over.
//
// Printing to a PDF file takes the engine's own PDF (text stays text, a few
// kilobytes a page); a printer and the preview get the page drawn as pictures,
// the only way the engine prints on a QPrinter. Every wait for the engine runs the
// events, shows its progress with Cancel and has a time limit, so a page that
// never answers (a script in an endless loop) cannot hold the program.

#include "dialogs/ScriptedAnswer.h"
#include "engine/EngineCommands.h"

#include <QString>
#include <functional>

class QDialog;
class QPrinter;
class QWebEnginePage;
class QWidget;
class WebBrowser;
struct PageProperties;

class PageCommands
{
public:
    // Runs OLECMDID_SAVEAS, _PRINT, _PRINTPREVIEW, _PAGESETUP or _PROPERTIES on the
    // browser's page. certificateVerified: the page came over https and its
    // certificate was accepted without error (shown by Properties). Returns true
    // when the command ran to the end; false for other commands, a cancelled
    // dialog, or a failure (which has been reported to the user).
    static bool Exec(WebBrowser* browser, OLECMDID cmd, bool certificateVerified = false);

    static bool SaveAs(WebBrowser* browser);
    static bool Print(WebBrowser* browser);
    static bool PrintPreview(WebBrowser* browser);
    static bool PageSetup(QWidget* parent);
    static bool Properties(WebBrowser* browser, bool certificateVerified);

    // The folder the next Save As starts in: the one the last page was saved in,
    // empty before the first save (the download folder is offered then).
    static QString saveFolder();
    static void setSaveFolder(const QString& folder);

    // The file types offered by Save As.
    static QString completeFilter();
    static QString htmlOnlyFilter();

    // True for the path of a page that Save As is writing: it goes to a private
    // folder first and is moved under its chosen name once complete, so a list of
    // downloads should not show the passing path.
    static bool isStagedSave(const QString& path);

    // The printer of print, preview and page setup.
    static QPrinter* printer();

    // Prints the browser's page on printer and waits until the engine is done.
    // False when it failed, was cancelled, ran out of time or the browser went away
    // meanwhile. printer must stay until the engine is done with it, which can be
    // after this returns (see printer()); the commands print on printers of their own.
    static bool printPage(WebBrowser* browser, QPrinter* printer);

    // How long a wait for the page or the engine lasts without an answer before it
    // gives up (milliseconds): each step of a print, a Save As without progress,
    // the page's part of Properties. The engine serves the page on the page's own
    // thread, which a script in an endless loop never lets go; tests shorten it.
    static int answerTimeLimit();
    static void setAnswerTimeLimit(int ms);
    // Collects what the Properties window shows; waits for the page's answer, up to
    // answerTimeLimit. answered (when given) tells whether the page's part (type,
    // character set, size, date) came; without it those stay empty.
    static PageProperties collectProperties(WebBrowser* browser, bool certificateVerified, bool* answered = nullptr);

    // While a hook is set, every dialog of these commands is handed to it instead
    // of being shown; it returns what exec() would have (QDialog::Accepted or
    // Rejected), after filling in the dialog as a user would.
    using DialogAnswers = ScriptedAnswer<PageCommands, int(QDialog*)>;
    using DialogHook = DialogAnswers::Responder;
    static void setDialogHook(DialogHook hook) { DialogAnswers::set(std::move(hook)); }
    static int runDialog(QDialog* dialog);
};
