#pragma once
// The Profile List Editor's one window: the addresses of one URL profile, which the
// user adds, edits, removes and saves as a profile file. The window knows whether
// the list differs from what was loaded or last saved and offers to save before the
// list is replaced or the program ends.

#include <QMainWindow>
#include <QStringList>
#include <memory>

class CommonDialog;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmProfile : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmProfile(QWidget* parent = nullptr);
    ~frmProfile() override;

    // The program's arguments after its own name, joined as one command line. A
    // non-empty command line is loaded, as it stands, as a quiet profile.
    static QString CommandLine(const QStringList& arguments);
    void LoadCommandLine(const QString& commandLine);

    // Loads the profile at path into the list. Returns true when the profile counted
    // any addresses; a profile without any leaves the list as it was. A count that
    // does not convert shows the standard error message.
    bool LoadProfile(const QString& path, bool quiet);

    // File > Save As...: asks for a file and writes the list as a profile. Returns
    // true when it was written.
    bool SaveAs();
    // File > Profiles: offers to save a changed list, empties it and asks for a
    // profile to load.
    void OpenProfiles();

    // True while the list differs from what was loaded or last saved.
    bool IsChanged() const;
    // The displayed addresses, in list order.
    QStringList Addresses() const;

    // The dialog object, created on first use (tests drive its dialogs).
    CommonDialog& Dialog();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class SaveQuestion { Save, DontSave, Cancel };
    SaveQuestion askToSave();
    void setUpProfileDialog();
    void rowClicked(QTreeWidgetItem* item);
    void urlTextChanged();
    void addClicked();
    void editClicked();
    void removeClicked();
    QTreeWidgetItem* selectedRow() const;
    void clearList();

    QTreeWidget* lvURLs;
    QLabel* lblLocationURL;
    QLineEdit* txtURL;
    QPushButton* cmdEdit;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QAction* mnuProfiles;
    QAction* mnuSaveAs;
    QAction* mnuExit;

    bool m_changed = false;
    std::unique_ptr<CommonDialog> m_dialog;
};
