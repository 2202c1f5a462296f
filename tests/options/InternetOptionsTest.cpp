/*
 * Drives the Internet options dialog through its widgets and checks that each choice reaches three
 * places: the settings file, the values InternetSettings::load reads back, and the shared
 * QWebEngineProfile that pages render with. Tests serve pages from the fixture's local server and
 * open them. They click boxes and buttons with QTest, then compare the stored text, the profile
 * attributes or what the page did. Because every test shares one profile, the fixture puts the
 * default settings back on it after each test.
 */
#include "support/engine/BrowserFixture.h"

#include "engine/BrowserProfile.h"
#include "engine/InternetSettings.h"
#include "engine/WebBrowser.h"
#include "options/frmInternetOptions.h"
#include "core/Settings.h"
#include "core/modINI.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// Adds profile reset and settings-file lookup to the browser fixture; every test here depends on
// both.
class InternetOptionsTest : public BrowserFixture
{
protected:
    void TearDown() override
    {
        // The profile is shared by every test of the program: put its defaults back.
        InternetSettings().applyTo(BrowserProfile::get());
        // The defaults are applied before the base teardown runs.
        BrowserFixture::TearDown();
    }
    QString stored(const QString& key) { return ReadINI(QStringLiteral("InternetOptions"), key, QStringLiteral("<none>"), SettingsFile); }
};

template <typename T>
T* child(QWidget* parent, const char* name)
{
    // Widgets are found by object name, so renaming one in the dialog's form breaks these lookups.
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    // A missing widget is a non-fatal failure that carries its name, and nullptr is handed back to
    // the caller.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A click on the box itself: a check box spans the whole row, but only its box and
// label take clicks.
void clickBox(QCheckBox* box)
{
    // For a box 20 pixels high the click lands at (6, 10), inside the box near its left edge.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

TEST_F(InternetOptionsTest, OpensOnTheAskedPage)
{
    // A fresh dialog is built for each index, and the index passed in must be the tab that is
    // shown.
    for (int page : {0, 1}) {
        frmInternetOptions dialog(m_window.get(), page);
        EXPECT_EQ(child<QTabWidget>(&dialog, "tabPages")->currentIndex(), page);
    }
}

TEST_F(InternetOptionsTest, TurningJavaScriptOffIsStoredAndStopsPageScripts)
{
    // The inline script rewrites the title, so the final title tells whether page scripts ran.
    m_server.serveHtml("/script", "<html><head><title>static</title>"
                                  "<script>document.title = 'script ran';</script></head><body></body></html>");
    ASSERT_TRUE(open("/script"));
    // The title changes after the load finishes, so the test polls instead of reading it once.
    ASSERT_TRUE(waitUntil([&] { return m_browser->title() == QStringLiteral("script ran"); }));

    {
        // The dialog lives only in this block; it is gone before the file and the profile are
        // checked.
        frmInternetOptions dialog(m_window.get(), frmInternetOptions::Advanced);
        dialog.show();
        auto* js = child<QCheckBox>(&dialog, "chkJavaScript");
        ASSERT_TRUE(js->isChecked());
        clickBox(js);
        // A second setting changes in the same OK, so one accept must apply several values.
        child<QSpinBox>(&dialog, "spnFontSize")->setValue(20);
        QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored(QStringLiteral("JavaScript")), QStringLiteral("0"));
    // LoadImages was never touched yet reads "1", so OK writes every key, not only the changed
    // ones.
    EXPECT_EQ(stored(QStringLiteral("LoadImages")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("DefaultFontSize")), QStringLiteral("20"));
    EXPECT_EQ(InternetSettings::load().javaScript, false);
    // The profile picks up the new font size at once, without a restart.
    EXPECT_EQ(BrowserProfile::get()->settings()->fontSize(QWebEngineSettings::DefaultFontSize), 20);

    // The query string makes a new URL, so the page really loads again under the new setting.
    ASSERT_TRUE(open("/script?again"));
    // The title stays as the markup has it, because the script no longer runs.
    EXPECT_EQ(m_browser->title(), QStringLiteral("static"));

    // Cancel leaves both the file and the engine alone.
    {
        frmInternetOptions dialog(m_window.get(), frmInternetOptions::Advanced);
        dialog.show();
        auto* js = child<QCheckBox>(&dialog, "chkJavaScript");
        // The box opens unchecked, so the dialog reads the stored value back.
        EXPECT_FALSE(js->isChecked());
        clickBox(js);
        QTest::mouseClick(child<QPushButton>(&dialog, "cmdCancel"), Qt::LeftButton);
    }
    EXPECT_EQ(stored(QStringLiteral("JavaScript")), QStringLiteral("0"));
    // The unchecked box never reached the profile, so scripts stay off.
    EXPECT_FALSE(BrowserProfile::get()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
}

TEST_F(InternetOptionsTest, SpellCheckingIsOnUntilSwitchedOffAndTheSwitchIsStoredAndAppliedAtOnce)
{
    // With nothing stored yet, apply gives spell checking on with a single en-US language.
    InternetSettings::apply();
    EXPECT_TRUE(BrowserProfile::get()->isSpellCheckEnabled());
    EXPECT_EQ(BrowserProfile::get()->spellCheckLanguages(), QStringList{QStringLiteral("en-US")});
    {
        frmInternetOptions dialog(m_window.get(), frmInternetOptions::Advanced);
        dialog.show();
        auto* box = child<QCheckBox>(&dialog, "chkSpellCheck");
        ASSERT_TRUE(box->isChecked());
        clickBox(box);
        QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
    }
    // The key is written as "0" in the same spelling used for the other switches.
    EXPECT_EQ(stored(QStringLiteral("SpellCheck")), QStringLiteral("0"));
    EXPECT_FALSE(BrowserProfile::get()->isSpellCheckEnabled());
    // The next start reads it back.
    EXPECT_FALSE(InternetSettings::load().spellCheck);
    // A new dialog reads the stored state, not what the last one showed.
    frmInternetOptions again(m_window.get(), frmInternetOptions::Advanced);
    EXPECT_FALSE(child<QCheckBox>(&again, "chkSpellCheck")->isChecked());
}

TEST_F(InternetOptionsTest, DeletingCookiesRemovesThoseAPageSet)
{
    // The response sets a cookie for the whole site that lasts an hour, so only deletion can
    // remove it during the test.
    test_support::HttpResponse setter;
    setter.body = "<html><body>set</body></html>";
    setter.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("crumb=oat; Path=/; Max-Age=3600"));
    m_server.serve("/set", setter);
    m_server.serveHtml("/check", "<html><body>check</body></html>");
    // The cookie header of the latest request for /check.
    const auto cookieSent = [&] {
        QByteArray cookie;
        for (const auto& r : m_server.requests())
            if (r.path == "/check")
                cookie = r.headers.value("cookie");
        return cookie;
    };
    ASSERT_TRUE(open("/set"));
    ASSERT_TRUE(open("/check"));
    // The cookie must be present before deletion, or the later empty check would prove nothing.
    ASSERT_EQ(cookieSent(), QByteArray("crumb=oat"));

    frmInternetOptions dialog(m_window.get(), frmInternetOptions::General);
    dialog.show();
    // The cache box is cleared so that Delete removes only cookies.
    child<QCheckBox>(&dialog, "chkClearCache")->setChecked(false);
    child<QCheckBox>(&dialog, "chkClearCookies")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(&dialog, "cmdDelete"), Qt::LeftButton);

    // The engine deletes in the background; the next request carries no cookie.
    EXPECT_TRUE(waitUntil([&] { return open("/check") && cookieSent().isEmpty(); }));
    // The page itself also sees no cookie after the reload.
    EXPECT_TRUE(js(QStringLiteral("document.cookie")).toString().isEmpty());
}

TEST_F(InternetOptionsTest, HomePageIsReadAndWrittenInSettings)
{
    // The home page is kept in the Settings section, not in InternetOptions with the engine
    // options.
    WriteINI(QStringLiteral("Settings"), QStringLiteral("Home-URL"), QStringLiteral("http://start.example/"), SettingsFile);
    frmInternetOptions dialog(m_window.get(), frmInternetOptions::General);
    // This URL is what Use Current copies into the home page box.
    dialog.setCurrentURL(QStringLiteral("http://current.example/page"));
    dialog.show();
    auto* home = child<QLineEdit>(&dialog, "txtHomePage");
    EXPECT_EQ(home->text(), QStringLiteral("http://start.example/"));
    QTest::mouseClick(child<QPushButton>(&dialog, "cmdUseCurrent"), Qt::LeftButton);
    EXPECT_EQ(home->text(), QStringLiteral("http://current.example/page"));
    QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
    // OK writes the home page back to the same Settings key it was read from.
    EXPECT_EQ(ReadINI(QStringLiteral("Settings"), QStringLiteral("Home-URL"), QString(), SettingsFile),
              QStringLiteral("http://current.example/page"));
}

TEST_F(InternetOptionsTest, StoredValuesThatDoNotReadFallBackToDefaults)
{
    struct Case {
        const char* key;
        const char* text;
    };
    // One unreadable text per key, covering every stored option that load parses.
    const Case bad[] = {{"JavaScript", "sometimes"}, {"LoadImages", ""},        {"Plugins", "yes please"},
                        {"LocalStorage", "1e"},      {"ScriptsOpenWindows", "-"}, {"DefaultFontSize", "big"},
                        {"CacheSizeMB", "-5"},       {"SpellCheck", "maybe"}};
    for (const Case& c : bad)
        WriteINI(QStringLiteral("InternetOptions"), QString::fromLatin1(c.key), QString::fromLatin1(c.text), SettingsFile);
    // Every bad value falls back, so the whole result equals a default-constructed one.
    EXPECT_TRUE(InternetSettings::load() == InternetSettings());

    // Out of range numbers too; the readable ones count, in either spelling.
    WriteINI(QStringLiteral("InternetOptions"), QStringLiteral("DefaultFontSize"), QStringLiteral("4000"), SettingsFile);
    WriteINI(QStringLiteral("InternetOptions"), QStringLiteral("CacheSizeMB"), QStringLiteral("250"), SettingsFile);
    // "False" as a word and "1" as a digit both read, as the expected values below show.
    WriteINI(QStringLiteral("InternetOptions"), QStringLiteral("JavaScript"), QStringLiteral("False"), SettingsFile);
    WriteINI(QStringLiteral("InternetOptions"), QStringLiteral("Plugins"), QStringLiteral("1"), SettingsFile);
    InternetSettings expected;
    expected.javaScript = false;
    expected.plugins = true;
    expected.cacheSizeMB = 250;
    EXPECT_TRUE(InternetSettings::load() == expected);

    InternetSettings::apply();
    QWebEngineProfile* profile = BrowserProfile::get();
    EXPECT_FALSE(profile->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    EXPECT_TRUE(profile->settings()->testAttribute(QWebEngineSettings::PluginsEnabled));
    // 250 MB becomes 250 × 1024 × 1024 = 262144000 bytes in the profile.
    EXPECT_EQ(profile->httpCacheMaximumSize(), 250 * 1024 * 1024);

    // The dialog shows what is in effect.
    frmInternetOptions dialog(m_window.get(), frmInternetOptions::Advanced);
    // A new dialog shows the loaded values, including the fallbacks.
    EXPECT_TRUE(dialog.settings() == expected);
}
