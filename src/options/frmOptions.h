#pragma once
// The Options dialog of Tools > "&Options...": the home page, the splash and exit
// question, whether the last session's windows open at start, the default state
// of Kill Popups, Suppress Script Errors and Maximize Catcher, and the interface
// language.
//
// The frame sets CurPURL (the active page's address, or the stored home page) and
// shows the dialog modally. "&Save" applies and closes, "&Apply" applies and stays,
// "&Cancel" closes. Applying writes every key, then tells the frame through
// SettingsApplied to bring its Kill Popups item and button and its Maximize Catcher
// item in line, writes "Language" and runs the program's start-up procedure again
// (SetMainProcedure), which re-reads the language and applies it to the frame.
//
// The dialog sits below the frame and never sees it: the frame connects the signal
// and registers its start-up procedure.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmOptions(QWidget* owner = nullptr);

    // The current page's address, handed in by the frame before showing.
    QString CurPURL;

    // The procedure applying runs after it wrote "Language" (the program's Main,
    // which re-reads the language and applies it to the frame). Set once at start-up;
    // without one, applying only stores the language.
    static void SetMainProcedure(std::function<void()> main);

    // Both "&Save" and "&Apply": writes every setting, brings the frame in line,
    // stores the language and re-applies it. Returns false when a setting could
    // not be written (the user has been told).
    bool ApplySettings();

    QGroupBox* FrameHomePage = nullptr;
    QLineEdit* txtHomepageURL = nullptr;
    QPushButton* cmdHomeURL0 = nullptr;
    QPushButton* cmdHomeURL1 = nullptr;
    QPushButton* cmdHomeURL2 = nullptr;
    QGroupBox* FrameOptions1 = nullptr;
    QCheckBox* chkShowSplashScreen = nullptr;
    QCheckBox* chkAskOnExit = nullptr;
    // Opens the windows of the last session at the next start (after a normal end).
    QCheckBox* chkRestoreSession = nullptr;
    QGroupBox* FrameOptions2 = nullptr;
    QCheckBox* chkSuppressScriptErrors = nullptr;
    QCheckBox* chkKillPopups = nullptr;
    QCheckBox* chkMaxCatcher = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblLanguage = nullptr;
    QComboBox* cboLanguage = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

signals:
    // Applying wrote the settings: the frame's Tools > "&Kill Popups" check mark
    // and its "PopupKiller" button follow killPopups, Tools > "&Maximize Catcher"
    // follows maximizeCatcher.
    void SettingsApplied(bool killPopups, bool maximizeCatcher);

private:
    void build();
    // The opening steps; each reports its own failure and the next one still runs.
    void applyLanguage();
    void readSettings();
    void listLanguages();
    void showError(int number, const QString& description);

    void cmdHomeURL_Click(int index);
};
