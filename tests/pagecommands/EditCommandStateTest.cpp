/*
 * Checks EditCommandState, which follows a page and gives a status number for each of cut, copy
 * and paste. The tests use a local form page with plain text, an editable input, a read-only input
 * and a contenteditable block. Each step changes focus or selection in the page, by script or by a
 * real mouse click, then polls until all three statuses match the expected numbers. The steps run
 * in order and each one starts from the state the previous one left behind.
 */
#include "support/engine/BrowserFixture.h"

#include "pagecommands/EditCommandState.h"
#include "engine/WebBrowser.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include "engine/BrowserProfile.h"

namespace {

class EditCommandStateTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        m_server.serveHtml("/form", "<html><body><p id=text>Plain words to select.</p>"
                                    "<input id=name value='typed text'>"
                                    "<input id=locked readonly value='fixed'>"
                                    "<div id=rich contenteditable>rich</div></body></html>");
        // The state object is built before the first load, so it already follows the page when the
        // form opens.
        m_state = new EditCommandState(m_browser->page());
        ASSERT_TRUE(open("/form"));
        m_browser->setFocus();
    }
    void TearDown() override
    {
        delete m_state;
        BrowserFixture::TearDown();
    }
    // Runs script in the page and waits until the kept state matches.
    bool after(const QString& script, int cut, int copy, int paste)
    {
        js(script);
        // Polls for up to 10000 ms, because the state changes only after the page reports the
        // change.
        return waitUntil([&] {
            return m_state->status(OLECMDID_CUT) == cut && m_state->status(OLECMDID_COPY) == copy
                && m_state->status(OLECMDID_PASTE) == paste;
        }, 10000);
    }
    std::string now() const
    {
        return "cut " + std::to_string(m_state->status(OLECMDID_CUT)) + ", copy "
            + std::to_string(m_state->status(OLECMDID_COPY)) + ", paste "
            + std::to_string(m_state->status(OLECMDID_PASTE));
    }

    EditCommandState* m_state = nullptr;
};

} // namespace

TEST_F(EditCommandStateTest, FollowsFocusAndSelectionOfThePage)
{
    struct Step {
        const char* what;
        QString script;
        int cut, copy, paste;
    };
    const QString selectText = QStringLiteral(
        "document.activeElement.blur();"
        "var r = document.createRange(); r.selectNodeContents(document.getElementById('text'));"
        "getSelection().removeAllRanges(); getSelection().addRange(r);");
    // Later steps rely on the focus and selection that earlier steps left, so the order matters.
    const Step steps[] = {
        {"input focused, caret only", QStringLiteral("var i = document.getElementById('name'); i.focus();"
                                                     "i.setSelectionRange(2, 2);"), 1, 1, 3},
        {"input focused with a selection", QStringLiteral("document.getElementById('name').select();"), 3, 3, 3},
        {"plain text selected", selectText, 1, 3, 1},
        {"nothing focused or selected", QStringLiteral("getSelection().removeAllRanges();"), 1, 1, 1},
        {"read-only input", QStringLiteral("document.getElementById('locked').focus();"
                                           "document.getElementById('locked').select();"), 1, 3, 1},
        {"editable block", QStringLiteral("document.getElementById('rich').focus();"), 1, 1, 3},
        {"page left for another", QStringLiteral("location.href = '/form?next';"), 1, 1, 1},
    };
    for (const Step& s : steps)
        EXPECT_TRUE(after(s.script, s.cut, s.copy, s.paste)) << s.what << ": " << now();
}

TEST_F(EditCommandStateTest, ClickingIntoAnInputIsNoticedEvenWithPageScriptsOff)
{
    for (bool scripts : {true, false}) {
        SCOPED_TRACE(scripts ? "scripts on" : "scripts off");
        // The profile is shared, so scripts are switched back on after the loop.
        BrowserProfile::get()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts);
        // A distinct query per round forces a fresh load under the new setting.
        ASSERT_TRUE(open(scripts ? "/form?on" : "/form?off"));
        m_browser->setFocus();
        // The selection is cleared first, so the click alone must bring paste to 3.
        ASSERT_TRUE(after(QStringLiteral("getSelection().removeAllRanges();"), 1, 1, 1)) << now();
        const QVariantList box = js(QStringLiteral(
            "var b = document.getElementById('name').getBoundingClientRect(); [b.left + 5, b.top + b.height / 2]"))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        // When the view has a focus proxy, clicks go to it so they reach the page.
        QWidget* target = m_browser->focusProxy() ? m_browser->focusProxy() : m_browser;
        // A click that comes while the engine still readies a page just shown is
        // dropped by it: the click is made again, as a user would.
        bool noticed = false;
        // Up to five clicks, each waiting 2000 ms, so a slow page gets about ten seconds in all.
        for (int attempt = 0; attempt < 5 && !noticed; ++attempt) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
            noticed = waitUntil([&] { return m_state->status(OLECMDID_PASTE) == 3; }, 2000);
        }
        EXPECT_TRUE(noticed) << now();
        EXPECT_TRUE(m_state->editableFocused());
    }
    BrowserProfile::get()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
}
