/*
 * Drives the find bar over a served page where apple appears four times ignoring case (Apple,
 * apple, apple, APPLES) and twice in lower case, and checks the count text the bar shows. SetUp
 * loads the page, puts a FindBar into the window's layout, attaches it to the browser's page and
 * looks up its line edit by object name. Each test then opens the bar, types or presses keys, and
 * polls the count text with shows(), since the counts arrive after the key events have been
 * handled.
 */
#include "support/engine/BrowserFixture.h"

#include "pagecommands/FindBar.h"
#include "engine/WebBrowser.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class FindBarTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        m_server.serveHtml("/words", "<html><body><p>Apple pie, apple tart.</p><p>An apple a day; APPLES.</p>"
                                     "<p>Pears only here.</p></body></html>");
        ASSERT_TRUE(open("/words"));
        // The bar is parented to the fixture's window and added to its layout, so the window owns
        // it and it can be shown and take focus.
        m_bar = new FindBar(m_window.get());
        m_window->layout()->addWidget(m_bar);
        m_bar->attach(m_browser->page());
        // The lookup goes by object name, so renaming the edit in FindBar breaks every test here;
        // the assert stops SetUp before a null pointer is used.
        m_text = m_bar->findChild<QLineEdit*>(QStringLiteral("txtFind"));
        ASSERT_NE(m_text, nullptr);
    }
    // Waits until the bar shows this count.
    bool shows(const QString& count) { return waitUntil([&] { return m_bar->matchText() == count; }, 10000); }

    FindBar* m_bar = nullptr;
    QLineEdit* m_text = nullptr;
};

} // namespace

TEST_F(FindBarTest, CountsMatchesAndStepsThroughThem)
{
    QSignalSpy shown(m_bar, &FindBar::shown);
    m_bar->open();
    EXPECT_TRUE(m_bar->isVisible());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(m_text->hasFocus());

    QTest::keyClicks(m_text, QStringLiteral("apple"));
    // Matching ignores case by default, giving four, and typing alone already selects the first.
    ASSERT_TRUE(shows(QStringLiteral("1 of 4"))) << m_bar->matchText().toStdString();
    // Return and the next button each step forward, and Shift+Return steps back: 1 to 2 to 3, then
    // back to 2.
    QTest::keyClick(m_text, Qt::Key_Return);
    EXPECT_TRUE(shows(QStringLiteral("2 of 4"))) << m_bar->matchText().toStdString();
    QTest::mouseClick(m_bar->findChild<QToolButton*>(QStringLiteral("cmdFindNext")), Qt::LeftButton);
    EXPECT_TRUE(shows(QStringLiteral("3 of 4"))) << m_bar->matchText().toStdString();
    QTest::keyClick(m_text, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(shows(QStringLiteral("2 of 4"))) << m_bar->matchText().toStdString();

    // Match case narrows the search to the exact letters (the engine goes on from
    // where the last match was, so only the count is certain).
    auto* matchCase = m_bar->findChild<QCheckBox*>(QStringLiteral("chkMatchCase"));
    // The click lands 6 pixels from the left at mid-height, where the check box draws its box.
    QTest::mouseClick(matchCase, Qt::LeftButton, {}, QPoint(6, matchCase->height() / 2));
    ASSERT_TRUE(matchCase->isChecked());
    // Only the apple in "apple tart" and the one in "An apple a day" are lower case, hence " of
    // 2".
    EXPECT_TRUE(waitUntil([&] { return m_bar->matchText().endsWith(QStringLiteral(" of 2")); }, 10000))
        << m_bar->matchText().toStdString();

    // Selecting everything first makes plum replace apple rather than be appended to it; plum is
    // not on the page.
    m_text->selectAll();
    QTest::keyClicks(m_text, QStringLiteral("plum"));
    EXPECT_TRUE(shows(QStringLiteral("No matches"))) << m_bar->matchText().toStdString();
}

TEST_F(FindBarTest, EscapeClosesTheBarAndClearsTheCount)
{
    QSignalSpy hidden(m_bar, &FindBar::hidden);
    m_bar->open();
    QTest::keyClicks(m_text, QStringLiteral("pears"));
    ASSERT_TRUE(shows(QStringLiteral("1 of 1")));
    // Escape must hide the bar, emit hidden once, reset matches() to 0 and empty the count text.
    QTest::keyClick(m_text, Qt::Key_Escape);
    EXPECT_FALSE(m_bar->isVisible());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(m_bar->matches(), 0);
    EXPECT_TRUE(m_bar->matchText().isEmpty());
    // The keys go back to the page.
    EXPECT_TRUE(m_browser->hasFocus() || m_browser->isAncestorOf(QApplication::focusWidget()));

    // Opening again searches for the text still in the box.
    m_bar->open();
    EXPECT_TRUE(shows(QStringLiteral("1 of 1")));
}
