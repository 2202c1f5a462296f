/*
 * A two-tab dialog that edits the browser's settings. The General tab holds the home page address
 * and deletes cached files, cookies and visited links on demand. The Advanced tab holds switches
 * for page behaviour and two sizes. The constructor builds both tabs, then fills them from the
 * stored settings and home page. settings() and setSettings() move values between the Advanced
 * controls and an InternetSettings. accept applies the settings to the profile, saves them and the
 * home page, and reports a failed write before closing. Deleting data acts at once, so Cancel does
 * not undo it.
 */
#include "browser/frmInternetOptions.h"

#include "browser/BrowserProfile.h"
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
    setWindowTitle(tr("Internet Options"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabPages"));
    m_tabs->addTab(makeGeneralPage(), tr("General"));
    m_tabs->addTab(makeAdvancedPage(), tr("Advanced"));
    // The page value doubles as the tab index, so General and Advanced must match the order the
    // tabs are added above; any value other than Advanced opens on General.
    m_tabs->setCurrentIndex(page == Advanced ? Advanced : General);
    layout->addWidget(m_tabs);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmInternetOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmInternetOptions::reject);
    layout->addWidget(buttons);

    // The controls exist only once the make...Page calls above have run, so the stored values must
    // be filled in after the tabs are added.
    m_homePage->setText(InternetSettings::homePage());
    setSettings(InternetSettings::load());
}

QWidget* frmInternetOptions::makeGeneralPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* home = new QGroupBox(tr("Home page"), page);
    auto* homeLayout = new QVBoxLayout(home);
    homeLayout->addWidget(new QLabel(tr("Address:"), home));
    m_homePage = new QLineEdit(home);
    m_homePage->setObjectName(QStringLiteral("txtHomePage"));
    homeLayout->addWidget(m_homePage);
    auto* homeButtons = new QHBoxLayout;
    auto* useCurrent = new QPushButton(tr("Use &Current"), home);
    useCurrent->setObjectName(QStringLiteral("cmdUseCurrent"));
    // Use Current stays disabled until setCurrentURL hands it a non-empty address.
    useCurrent->setEnabled(false);
    auto* useDefault = new QPushButton(tr("Use &Default"), home);
    useDefault->setObjectName(QStringLiteral("cmdUseDefault"));
    auto* useBlank = new QPushButton(tr("Use &Blank"), home);
    useBlank->setObjectName(QStringLiteral("cmdUseBlank"));
    homeButtons->addWidget(useCurrent);
    homeButtons->addWidget(useDefault);
    homeButtons->addWidget(useBlank);
    homeLayout->addLayout(homeButtons);
    // The three buttons only change the text box; nothing is stored until accept.
    connect(useCurrent, &QPushButton::clicked, this, [this] { m_homePage->setText(m_currentURL); });
    connect(useDefault, &QPushButton::clicked, this, [this] { m_homePage->setText(DefaultHomeURL); });
    connect(useBlank, &QPushButton::clicked, this, [this] { m_homePage->setText(QStringLiteral("about:blank")); });
    layout->addWidget(home);

    auto* data = new QGroupBox(tr("Browsing data"), page);
    auto* dataLayout = new QVBoxLayout(data);
    m_clearCache = new QCheckBox(tr("Temporary Internet files (cache)"), data);
    m_clearCache->setObjectName(QStringLiteral("chkClearCache"));
    m_clearCookies = new QCheckBox(tr("Cookies"), data);
    m_clearCookies->setObjectName(QStringLiteral("chkClearCookies"));
    m_clearHistory = new QCheckBox(tr("History of visited pages"), data);
    m_clearHistory->setObjectName(QStringLiteral("chkClearHistory"));
    // Delete starts enabled and anyChecked runs only on a toggle, so checking one box here keeps
    // the button and the boxes in step from the start.
    m_clearCache->setChecked(true);
    dataLayout->addWidget(m_clearCache);
    dataLayout->addWidget(m_clearCookies);
    dataLayout->addWidget(m_clearHistory);
    auto* deleteRow = new QHBoxLayout;
    auto* deleteButton = new QPushButton(tr("&Delete"), data);
    deleteButton->setObjectName(QStringLiteral("cmdDelete"));
    m_deleted = new QLabel(data);
    m_deleted->setObjectName(QStringLiteral("lblDeleted"));
    deleteRow->addWidget(deleteButton);
    deleteRow->addWidget(m_deleted, 1);
    dataLayout->addLayout(deleteRow);
    connect(deleteButton, &QPushButton::clicked, this, &frmInternetOptions::deleteBrowsingData);
    // Delete is enabled while at least one box is checked. The last "Deleted:" notice is cleared
    // on every toggle because it no longer matches the boxes.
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
    // Each box is appended to the page's layout in call order, so the order of the calls below is
    // the order on screen.
    const auto box = [page, layout](const QString& name, const QString& text) {
        auto* b = new QCheckBox(text, page);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    m_javaScript = box(QStringLiteral("chkJavaScript"), tr("Run &JavaScript"));
    m_loadImages = box(QStringLiteral("chkLoadImages"), tr("Show &pictures"));
    m_plugins = box(QStringLiteral("chkPlugins"), tr("Enable plu&g-ins"));
    m_localStorage = box(QStringLiteral("chkLocalStorage"), tr("Let pages store data on this computer (&local storage)"));
    m_scriptsOpenWindows = box(QStringLiteral("chkScriptsOpenWindows"), tr("Let pages open &windows by themselves"));

    auto* form = new QFormLayout;
    m_fontSize = new QSpinBox(page);
    m_fontSize->setObjectName(QStringLiteral("spnFontSize"));
    m_fontSize->setRange(InternetSettings::kMinFontSize, InternetSettings::kMaxFontSize);
    m_fontSize->setSuffix(tr(" px"));
    form->addRow(tr("Default &text size:"), m_fontSize);
    m_cacheSize = new QSpinBox(page);
    m_cacheSize->setObjectName(QStringLiteral("spnCacheSize"));
    m_cacheSize->setRange(0, InternetSettings::kMaxCacheSizeMB);
    m_cacheSize->setSuffix(tr(" MB"));
    // A value of 0 shows as "Automatic" instead of "0 MB"; settings() still reads it as 0.
    m_cacheSize->setSpecialValueText(tr("Automatic"));
    form->addRow(tr("Disk &cache size:"), m_cacheSize);
    layout->addLayout(form);

    auto* restore = new QPushButton(tr("&Restore Defaults"), page);
    restore->setObjectName(QStringLiteral("cmdRestoreDefaults"));
    // Only the Advanced controls return to a default-constructed InternetSettings. The home page
    // and the data boxes are untouched, and nothing is saved until OK.
    connect(restore, &QPushButton::clicked, this, [this] { setSettings(InternetSettings()); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(restore);
    layout->addStretch(1);
    layout->addLayout(row);
    return page;
}

// No member holds the Use Current button, so it is found by its object name. An empty address
// disables it again.
void frmInternetOptions::setCurrentURL(const QString& url)
{
    m_currentURL = url;
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdUseCurrent")))
        b->setEnabled(!url.isEmpty());
}

// With no profile of its own set, the dialog reads and clears the shared BrowserProfile::get()
// profile.
QWebEngineProfile* frmInternetOptions::profile() const
{
    return m_profile ? m_profile : BrowserProfile::get();
}

// Reads only the Advanced controls; the home page is kept apart and stored by accept.
InternetSettings frmInternetOptions::settings() const
{
    InternetSettings s;
    s.javaScript = m_javaScript->isChecked();
    s.loadImages = m_loadImages->isChecked();
    s.plugins = m_plugins->isChecked();
    s.localStorage = m_localStorage->isChecked();
    s.scriptsOpenWindows = m_scriptsOpenWindows->isChecked();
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
    // QSpinBox clamps to the ranges set in makeAdvancedPage, so an out-of-range stored size shows
    // as the nearest limit.
    m_fontSize->setValue(s.defaultFontSize);
    m_cacheSize->setValue(s.cacheSizeMB);
}

// Each checked kind is cleared on the profile at once and named in the notice. For example, cache
// and history checked gives "Deleted: cache, history."; with nothing checked, the notice is
// emptied.
void frmInternetOptions::deleteBrowsingData()
{
    QWebEngineProfile* p = profile();
    QStringList done;
    if (m_clearCache->isChecked()) {
        p->clearHttpCache();
        done << tr("cache");
    }
    if (m_clearCookies->isChecked()) {
        p->cookieStore()->deleteAllCookies();
        done << tr("cookies");
    }
    if (m_clearHistory->isChecked()) {
        p->clearAllVisitedLinks();
        done << tr("history");
    }
    m_deleted->setText(done.isEmpty() ? QString() : tr("Deleted: %1.").arg(done.join(QStringLiteral(", "))));
}

void frmInternetOptions::accept()
{
    const InternetSettings s = settings();
    // The settings take effect even when the file cannot be written: the user
    // asked for them in this session.
    s.applyTo(profile());
    // The trimmed address is written only when it differs from the stored one. A blank entry, such
    // as only spaces, is stored as DefaultHomeURL.
    const QString home = m_homePage->text().trimmed();
    // The &= makes a failure of either write show one error. The dialog still closes, and the
    // applied settings stay in effect for the session.
    bool stored = s.save();
    if (home != InternetSettings::homePage())
        stored &= InternetSettings::setHomePage(home.isEmpty() ? DefaultHomeURL : home);
    if (!stored)
        MessageBox::showError(this, ErrorNumbers::PathFileAccess, tr("Path/File access error"));
    QDialog::accept();
}
