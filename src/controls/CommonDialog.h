#pragma once
// The one way the programs ask the user for a file to open, a file to save or a
// folder. Each form that needs file choices keeps one instance for its life, so
// what one command sets (filter, folder, title, default extension) stays in force
// for the next command that uses the same instance unless that command sets it
// again.
//
// The dialogs are Qt's own file dialogs rather than the desktop's native ones: they
// look the same everywhere and tests can drive them like any other widget.

#include <QString>

class QWidget;

class CommonDialog
{
public:
    CommonDialog();

    // The chosen (or preset) file. Reading it hands the name over and empties it, so a
    // second read gives the empty text and the next dialog starts without a name.
    QString FileName();
    void setFileName(const QString& sFileName);

    // Pairs of a description and a pattern, every element separated by "|", for
    // example "URL Profiles (*.cvp)|*.cvp". Several patterns in one pair are separated
    // by ";". Reads back as set, less any trailing "|".
    QString Filter() const;
    void setFilter(const QString& sFilter);

    QString FileTitle() const;
    void setFileTitle(const QString& sFileTitle);

    // Title of the dialogs; empty gives Qt's own title.
    QString DialogTitle() const;
    void setDialogTitle(const QString& sDialogTitle);

    // Folder the dialogs start in; empty or missing leaves the choice to Qt.
    QString InitDir() const;
    void setInitDir(const QString& sInitDir);

    // Extension given to a typed name that has none, stored without any "." (".html"
    // becomes "html"). "txt" on a new instance; empty adds nothing.
    QString DefaultExt() const;
    void setDefaultExt(const QString& sDefaultExt);

    // Modal open dialog over OwnerForm showing filter pair FilterIndex (1-based)
    // first. The chosen file must exist. Returns 1 when a file was chosen, 0 when
    // the user cancelled; the file is then read through FileName().
    int ShowOpen(QWidget* OwnerForm, int FilterIndex);
    // The same as a save dialog; choosing an existing file asks before replacing it.
    int ShowSave(QWidget* OwnerForm, int FilterIndex);

    // Modal folder chooser with no owner; the chosen folder's path, or the empty text
    // when the user cancelled.
    QString GetFolderName(const QString& DialogTitle);

private:
    int show(QWidget* owner, int filterIndex, bool save);

    QString m_fileName;
    QString m_filter;      // elements separated by NUL, ending in two NULs; empty when none
    QString m_fileTitle;
    QString m_dialogTitle;
    QString m_initDir;     // followed by one NUL once set
    QString m_defaultExt = QStringLiteral("txt");
};
