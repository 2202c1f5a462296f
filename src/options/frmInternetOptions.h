#pragma once
// Internet Options: the home page and clearing of browsing data ("General"), and
// the engine settings of every browser window ("Advanced"). Accepting the dialog
// stores everything in Settings.ini and applies it to the shared profile at once.

#include "engine/InternetSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWebEngineProfile;

class frmInternetOptions : public QDialog
{
    Q_OBJECT
public:
    enum Page { General = 0, Advanced = 1 };
    // Opens on page 0 (general) or 1 (advanced); other numbers open the first page.
    frmInternetOptions(QWidget* parent, int page);

    // The address "Use Current" puts in the home page box (the active page's).
    void setCurrentURL(const QString& url);
    // The profile whose data "Delete" clears and whose settings are applied
    // (the shared browser profile unless a test chooses another).
    void setProfile(QWebEngineProfile* profile) { m_profile = profile; }

    // What the controls show now.
    InternetSettings settings() const;
    void setSettings(const InternetSettings& s);

    // Clears the browsing data whose boxes are checked.
    void deleteBrowsingData();

    void accept() override;

    QLineEdit* txtHomePage() const { return m_homePage; }
    // "Use Default": the built-in home page (the start page in the data folder).
    QPushButton* cmdUseDefault() const { return m_useDefault; }

signals:
    // "Delete" cleared the history of visited pages: the program's own history
    // goes with the engine's visited links.
    void HistoryDeleted();

private:
    QWebEngineProfile* profile() const;
    QWidget* makeGeneralPage();
    QWidget* makeAdvancedPage();

    QWebEngineProfile* m_profile = nullptr;
    QString m_currentURL;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_homePage = nullptr;
    QPushButton* m_useCurrent = nullptr;
    QPushButton* m_useDefault = nullptr;
    QCheckBox* m_clearCache = nullptr;
    QCheckBox* m_clearCookies = nullptr;
    QCheckBox* m_clearHistory = nullptr;
    QLabel* m_deleted = nullptr;
    QCheckBox* m_javaScript = nullptr;
    QCheckBox* m_loadImages = nullptr;
    QCheckBox* m_plugins = nullptr;
    QCheckBox* m_localStorage = nullptr;
    QCheckBox* m_scriptsOpenWindows = nullptr;
    QCheckBox* m_spellCheck = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QSpinBox* m_cacheSize = nullptr;
};
