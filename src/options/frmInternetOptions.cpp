/*
 * Builds a two-tab dialog: the General tab edits the home page and clears the cache, cookies or
 * visited links of a web engine profile on demand, and the Advanced tab shows an InternetSettings
 * value in check boxes and spin boxes. The constructor builds both tabs before filling them,
 * because it writes into widgets the builders create. settings() and setSettings() convert between
 * the controls and InternetSettings. accept() applies the result to the chosen profile, saves it
 * along with a changed home page, and closes even when saving fails.
 */
#include "options/frmInternetOptions.h"
#include "core/modSpecialFunctions.h"

#include "engine/BrowserProfile.h"
#include "core/ErrorText.h"
#include "core/Settings.h"
#include "dialogs/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

frmInternetOptions::frmInternetOptions(QWidget* parent, int page)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInternetOptions"));
    setWindowTitle(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("InternetOptions"), QStringLiteral("Internet Options")));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabPages"));
    m_tabs->addTab(makeGeneralPage(), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("General"), QStringLiteral("General")));
    m_tabs->addTab(makeAdvancedPage(), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Advanced"), QStringLiteral("Advanced")));
    // Only 1 selects the Advanced tab; 0, negative or larger numbers all fall back to General.
    m_tabs->setCurrentIndex(page == Advanced ? Advanced : General);
    layout->addWidget(m_tabs);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmInternetOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmInternetOptions::reject);
    layout->addWidget(buttons);

    // Must run after both builders: m_homePage and the settings controls are created inside
    // makeGeneralPage and makeAdvancedPage and stay null until then.
    m_homePage->setText(InternetSettings::homePage());
    setSettings(InternetSettings::load());
}

QWidget* frmInternetOptions::makeGeneralPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* home = new QGroupBox(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("HomePage"), QStringLiteral("Home page")), page);
    auto* homeLayout = new QVBoxLayout(home);
    homeLayout->addWidget(new QLabel(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Address"), QStringLiteral("Address:")), home));
    m_homePage = new QLineEdit(home);
    m_homePage->setObjectName(QStringLiteral("txtHomePage"));
    homeLayout->addWidget(m_homePage);
    auto* homeButtons = new QHBoxLayout;
    auto* useCurrent = m_useCurrent = new QPushButton(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("UseCurrent"), QStringLiteral("Use &Current")), home);
    useCurrent->setObjectName(QStringLiteral("cmdUseCurrent"));
    // Stays disabled until setCurrentURL receives a non-empty address, so the button cannot copy
    // an empty m_currentURL into the box.
    useCurrent->setEnabled(false);
    auto* useDefault = m_useDefault = new QPushButton(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("UseDefault"), QStringLiteral("Use &Default")), home);
    useDefault->setObjectName(QStringLiteral("cmdUseDefault"));
    auto* useBlank = new QPushButton(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("UseBlank"), QStringLiteral("Use &Blank")), home);
    useBlank->setObjectName(QStringLiteral("cmdUseBlank"));
    homeButtons->addWidget(useCurrent);
    homeButtons->addWidget(useDefault);
    homeButtons->addWidget(useBlank);
    homeLayout->addLayout(homeButtons);
    // The lambdas read m_currentURL and StartPageURL() when clicked, not when connected, so a
    // later setCurrentURL call is picked up.
    connect(useCurrent, &QPushButton::clicked, this, [this] { m_homePage->setText(m_currentURL); });
    connect(useDefault, &QPushButton::clicked, this, [this] { m_homePage->setText(StartPageURL()); });
    connect(useBlank, &QPushButton::clicked, this, [this] { m_homePage->setText(QStringLiteral("about:blank")); });
    layout->addWidget(home);

    auto* data = new QGroupBox(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("BrowsingData"), QStringLiteral("Browsing data")), page);
    auto* dataLayout = new QVBoxLayout(data);
    m_clearCache = new QCheckBox(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("TemporaryInternetFilesCache"), QStringLiteral("Temporary Internet files (cache)")), data);
    m_clearCache->setObjectName(QStringLiteral("chkClearCache"));
    m_clearCookies = new QCheckBox(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Cookies"), QStringLiteral("Cookies")), data);
    m_clearCookies->setObjectName(QStringLiteral("chkClearCookies"));
    m_clearHistory = new QCheckBox(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("HistoryOfVisitedPages"), QStringLiteral("History of visited pages")), data);
    m_clearHistory->setObjectName(QStringLiteral("chkClearHistory"));
    // This is checked before the toggled connections below exist, so anyChecked does not run here.
    // The Delete button starts enabled, which matches one box being on.
    m_clearCache->setChecked(true);
    dataLayout->addWidget(m_clearCache);
    dataLayout->addWidget(m_clearCookies);
    dataLayout->addWidget(m_clearHistory);
    auto* deleteRow = new QHBoxLayout;
    auto* deleteButton = new QPushButton(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Delete"), QStringLiteral("&Delete")), data);
    deleteButton->setObjectName(QStringLiteral("cmdDelete"));
    m_deleted = new QLabel(data);
    m_deleted->setObjectName(QStringLiteral("lblDeleted"));
    deleteRow->addWidget(deleteButton);
    deleteRow->addWidget(m_deleted, 1);
    dataLayout->addLayout(deleteRow);
    connect(deleteButton, &QPushButton::clicked, this, &frmInternetOptions::deleteBrowsingData);
    // Keeps Delete disabled while no box is checked. It also clears any earlier "Deleted:" report
    // on every toggle, so the label never describes a selection the user has since changed.
    const auto anyChecked = [this, deleteButton] {
        deleteButton->setEnabled(m_clearCache->isChecked() || m_clearCookies->isChecked()
                                 || m_clearHistory->isChecked());
        m_deleted->clear();
    };
    for (QCheckBox* box : {m_clearCache, m_clearCookies, m_clearHistory})
        connect(box, &QCheckBox::toggled, this, anyChecked);
    layout->addWidget(data);
    layout->addStretch(1);
    return page;
}

QWidget* frmInternetOptions::makeAdvancedPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Each check box is parented to the page and appended to the vertical layout, so the order of
    // the calls below is the order on screen.
    const auto box = [page, layout](const QString& name, const QString& text) {
        auto* b = new QCheckBox(text, page);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    m_javaScript = box(QStringLiteral("chkJavaScript"), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("RunJavaScript"), QStringLiteral("Run &JavaScript")));
    m_loadImages = box(QStringLiteral("chkLoadImages"), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("ShowPictures"), QStringLiteral("Show &pictures")));
    m_plugins = box(QStringLiteral("chkPlugins"), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("EnablePluGIns"), QStringLiteral("Enable plu&g-ins")));
    m_localStorage = box(QStringLiteral("chkLocalStorage"), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("LetPagesStoreDataOnThis"), QStringLiteral("Let pages store data on this computer (&local storage)")));
    m_scriptsOpenWindows = box(QStringLiteral("chkScriptsOpenWindows"), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("LetPagesOpenWindowsByThemselves"), QStringLiteral("Let pages open &windows by themselves")));
    m_spellCheck = box(QStringLiteral("chkSpellCheck"), GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("CheckSpellingInTextFields"), QStringLiteral("Check &spelling in text fields")));

    auto* form = new QFormLayout;
    m_fontSize = new QSpinBox(page);
    m_fontSize->setObjectName(QStringLiteral("spnFontSize"));
    m_fontSize->setRange(InternetSettings::kMinFontSize, InternetSettings::kMaxFontSize);
    m_fontSize->setSuffix(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Px"), QStringLiteral(" px")));
    form->addRow(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("DefaultTextSize"), QStringLiteral("Default &text size:")), m_fontSize);
    m_cacheSize = new QSpinBox(page);
    m_cacheSize->setObjectName(QStringLiteral("spnCacheSize"));
    m_cacheSize->setRange(0, InternetSettings::kMaxCacheSizeMB);
    m_cacheSize->setSuffix(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("MB"), QStringLiteral(" MB")));
    // The special value text replaces the number only at the range minimum, so 0 appears as
    // "Automatic" rather than "0 MB".
    m_cacheSize->setSpecialValueText(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Automatic"), QStringLiteral("Automatic")));
    form->addRow(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("DiskCacheSize"), QStringLiteral("Disk &cache size:")), m_cacheSize);
    layout->addLayout(form);

    auto* restore = new QPushButton(GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("RestoreDefaults"), QStringLiteral("&Restore Defaults")), page);
    restore->setObjectName(QStringLiteral("cmdRestoreDefaults"));
    // Resets only the Advanced controls, to a default-constructed InternetSettings. The home page
    // box and the stored file stay as they are until the dialog is accepted.
    connect(restore, &QPushButton::clicked, this, [this] { setSettings(InternetSettings()); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(restore);
    layout->addStretch(1);
    layout->addLayout(row);
    return page;
}

void frmInternetOptions::setCurrentURL(const QString& url)
{
    m_currentURL = url;
    // An empty address disables Use Current again, even if an earlier call had enabled it.
    m_useCurrent->setEnabled(!url.isEmpty());
}

QWebEngineProfile* frmInternetOptions::profile() const
{
    // Falls back to BrowserProfile::get() while no profile was set through setProfile; the choice
    // is made anew at each call.
    return m_profile ? m_profile : BrowserProfile::get();
}

InternetSettings frmInternetOptions::settings() const
{
    InternetSettings s;
    s.javaScript = m_javaScript->isChecked();
    s.loadImages = m_loadImages->isChecked();
    s.plugins = m_plugins->isChecked();
    s.localStorage = m_localStorage->isChecked();
    s.scriptsOpenWindows = m_scriptsOpenWindows->isChecked();
    s.spellCheck = m_spellCheck->isChecked();
    s.defaultFontSize = m_fontSize->value();
    s.cacheSizeMB = m_cacheSize->value();
    return s;
}

void frmInternetOptions::setSettings(const InternetSettings& s)
{
    m_javaScript->setChecked(s.javaScript);
    m_loadImages->setChecked(s.loadImages);
    m_plugins->setChecked(s.plugins);
    m_localStorage->setChecked(s.localStorage);
    m_scriptsOpenWindows->setChecked(s.scriptsOpenWindows);
    m_spellCheck->setChecked(s.spellCheck);
    // QSpinBox::setValue clamps to the ranges set in makeAdvancedPage. A stored font size outside
    // kMinFontSize..kMaxFontSize, or a cache size above kMaxCacheSizeMB, shows as the nearest
    // limit, and settings() then returns that clamped value.
    m_fontSize->setValue(s.defaultFontSize);
    m_cacheSize->setValue(s.cacheSizeMB);
}

void frmInternetOptions::deleteBrowsingData()
{
    QWebEngineProfile* p = profile();
    QStringList done;
    // Each checked box clears its own kind of data independently and adds its word to done. With
    // cache and history checked, the label reads "Deleted: cache, history." in the built-in texts.
    if (m_clearCache->isChecked()) {
        p->clearHttpCache();
        done << GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Cache"), QStringLiteral("cache"));
    }
    if (m_clearCookies->isChecked()) {
        p->cookieStore()->deleteAllCookies();
        done << GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Cookies2"), QStringLiteral("cookies"));
    }
    if (m_clearHistory->isChecked()) {
        p->clearAllVisitedLinks();
        // Only the history branch emits HistoryDeleted, after the engine's visited links are
        // cleared.
        emit HistoryDeleted();
        done << GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("History"), QStringLiteral("history"));
    }
    // An empty list clears the label instead of showing "Deleted: ." with nothing named.
    m_deleted->setText(done.isEmpty() ? QString() : GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("Deleted"), QStringLiteral("Deleted: %1.")).arg(done.join(QStringLiteral(", "))));
}

void frmInternetOptions::accept()
{
    // The controls are read once, so the applied, private-profile and saved values are all the
    // same snapshot.
    const InternetSettings s = settings();
    // The settings take effect even when the file cannot be written: the user
    // asked for them in this session.
    s.applyTo(profile());
    // The private windows open now follow as well (a new one copies the shared
    // profile's settings).
    if (!m_profile)
        if (const std::shared_ptr<QWebEngineProfile> open = BrowserProfile::openPrivateProfile())
            s.applyTo(open.get());
    // Trimmed so a box holding only spaces counts as empty and stores StartPageURL() below.
    const QString home = m_homePage->text().trimmed();
    // save() always runs, and &= still evaluates setHomePage after save() failed, so one failed
    // write does not skip the other. stored ends true only when every attempted write succeeded.
    bool stored = s.save();
    // The home page is written only when it differs from the stored one, so accepting it unchanged
    // never rewrites it.
    if (home != InternetSettings::homePage())
        stored &= InternetSettings::setHomePage(home.isEmpty() ? StartPageURL() : home);
    // The error is shown, but QDialog::accept still runs below. The dialog then closes with the
    // settings applied to the profile yet not stored.
    if (!stored)
        MessageBox::showError(this, ErrorNumbers::PathFileAccess, GetLangText(QStringLiteral("frmInternetOptions"), QStringLiteral("PathFileAccessError"), QStringLiteral("Path/File access error")));
    QDialog::accept();
}
