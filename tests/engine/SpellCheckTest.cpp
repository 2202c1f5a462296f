#include "support/engine/BrowserFixture.h"

#include "engine/BrowserProfile.h"
#include "engine/InternetSettings.h"
#include "engine/SpellChecking.h"
#include "engine/WebBrowser.h"
#include "core/modSpecialFunctions.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

#include <cstdio>
#include <iterator>

namespace {

class SpellCheck : public BrowserFixture
{
protected:
    void TearDown() override
    {
        // The profile is shared by every test of the program: put its defaults back.
        CurrentLanguage = QStringLiteral("English");
        InternetSettings().applyTo(BrowserProfile::get());
        BrowserFixture::TearDown();
    }

    // A page whose text area holds word in a large font at the top left, so that a
    // right click at a known point lands on it; the caret goes into the field, as
    // for a user about to type there.
    void openField(const QByteArray& path, const QString& word)
    {
        m_server.serveHtml(path, "<title>Field</title><style>body{margin:0}"
                                 "textarea{font:40px monospace;margin:0;padding:0;border:0;width:700px;height:200px}"
                                 "</style><textarea id=t spellcheck=true>" + word.toUtf8() + " </textarea>");
        ASSERT_TRUE(open(path));
        m_browser->setFocus();
        js("var t = document.getElementById('t'); t.focus(); t.setSelectionRange(t.value.length, t.value.length); true");
    }

    // Right-clicks the word and waits for the page's context menu, which stays open.
    // A click that comes while the engine still readies a page just shown is dropped
    // by it: the click is made again, as a user would, until the menu shows.
    QMenu* rightClickWord()
    {
        QPointer<QMenu> menu;
        QWidget* target = m_browser->focusProxy() ? m_browser->focusProxy() : m_browser;
        for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
            QTest::mouseClick(target, Qt::RightButton, {}, QPoint(30, 25));
            waitUntil([&] {
                menu = m_browser->findChild<QMenu*>();
                return menu && menu->isVisible();
            }, 2000);
        }
        return menu;
    }

    static void dismiss(QMenu* menu)
    {
        QPointer<QMenu> gone(menu);
        menu->close();
        menu->deleteLater();
        waitUntil([&] { return gone.isNull(); });
    }

    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

TEST_F(SpellCheck, MisspeltWordsGetTheInterfaceLanguagesCorrectionsWhileSwitchedOn)
{
    struct Case {
        const char* language;
        bool spellCheck;
        const char* word;
        const char* correction; // empty: the menu must offer none
    };
    const Case cases[] = {
        {"Deutsch", true, "Fahrad", "Fahrrad"},
        {"English", true, "speling", "spelling"},
        // With the dictionary loaded: what the cases below are measured against.
        {"English", true, "misteaks", "mistakes"},
        {"English", false, "speling", ""},
        // A language we have no dictionary for checks nothing at all.
        {"Nederlands", true, "speling", ""},
    };
    const int measured = 2;
    // The engine marks a word a while after the caret came into its field (longer
    // while it still loads the dictionary); until then its menu has nothing to
    // offer. The cases that are switched on right-click until the correction shows;
    // the ones that are off come after them and get as many right-clicks, each
    // answered by a menu, as the measured case may take with its dictionary loaded.
    constexpr int kTries = 8;
    QDeadlineTimer deadline;
    int page = 0;
    for (int n = 0; n < int(std::size(cases)); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(std::string(c.language) + (c.spellCheck ? " on " : " off ") + c.word);
        CurrentLanguage = QString::fromLatin1(c.language);
        InternetSettings settings;
        settings.spellCheck = c.spellCheck;
        settings.applyTo(BrowserProfile::get());
        const QString word = QString::fromUtf8(c.word);
        const QString correction = QString::fromUtf8(c.correction);
        openField("/field" + QByteArray::number(++page), word);

        QStringList offered;
        bool chosen = false;
        deadline.setRemainingTime(30000);
        int tries = 0;
        for (; !chosen && (correction.isEmpty() ? tries < kTries : !deadline.hasExpired()); ++tries) {
            QMenu* menu = rightClickWord();
            ASSERT_NE(menu, nullptr);
            const QWebEngineContextMenuRequest* request = m_browser->lastContextMenuRequest();
            ASSERT_NE(request, nullptr);
            offered = request->spellCheckerSuggestions();
            if (correction.isEmpty()) {
                EXPECT_TRUE(request->misspelledWord().isEmpty()) << request->misspelledWord().toStdString();
                EXPECT_TRUE(offered.isEmpty()) << offered.join(',').toStdString();
            } else if (QAction* fix = item(menu, correction)) {
                EXPECT_EQ(request->misspelledWord(), word);
                fix->trigger();
                chosen = true;
            }
            dismiss(menu);
        }
        if (correction.isEmpty())
            continue;
        ASSERT_TRUE(chosen) << "offered: " << offered.join(',').toStdString();
        std::printf("%s %s: the correction showed at right-click %d\n", c.language, c.word, tries);
        if (n == measured)
            EXPECT_LE(tries, kTries);
        // Choosing the correction replaced the word in the field.
        EXPECT_TRUE(waitUntil([&] { return js("document.getElementById('t').value").toString() == correction + " "; }))
            << js("document.getElementById('t').value").toString().toStdString();
    }
}

TEST_F(SpellCheck, TheUsersChoiceOutlastsALanguageWithoutADictionary)
{
    QWebEngineProfile* profile = BrowserProfile::get();
    SpellChecking::ApplyTo(profile, true, QStringLiteral("Nederlands"));
    EXPECT_FALSE(profile->isSpellCheckEnabled());
    SpellChecking::FollowLanguage(profile, QStringLiteral("Deutsch"));
    EXPECT_TRUE(profile->isSpellCheckEnabled());
    EXPECT_EQ(profile->spellCheckLanguages(), QStringList{QStringLiteral("de-DE")});

    SpellChecking::ApplyTo(profile, false, QStringLiteral("Deutsch"));
    SpellChecking::FollowLanguage(profile, QStringLiteral("English"));
    EXPECT_FALSE(profile->isSpellCheckEnabled());
    EXPECT_EQ(profile->spellCheckLanguages(), QStringList{QStringLiteral("en-US")});
}

} // namespace
