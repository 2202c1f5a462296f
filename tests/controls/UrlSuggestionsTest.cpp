// The address box with a list of suggestions under it, and what Enter and Escape
// leave in it. Real key events go to the box as a keyboard sends them.

#include "controls/UrlListSuggestions.h"
#include "controls/UrlSuggestionPopup.h"
#include "controls/brwURL.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Answers from a fixed table by the shared ranking, and records what it was asked.
class TableSource : public UrlSuggestionSource
{
public:
    QList<UrlSuggestion> table;
    QStringList asked;

    QList<UrlSuggestion> suggestions(const QString& typed, int limit) override
    {
        asked << typed;
        QList<UrlSuggestion> out;
        for (const UrlSuggestion& s : table)
            if (matchRank(typed, s) >= 0 && out.size() < limit)
                out << s;
        return out;
    }
};

class UrlSuggestionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(400, 80);
        auto* layout = new QVBoxLayout(&host);
        bar = new brwURL(&host);
        other = new QLineEdit(&host);
        layout->addWidget(bar);
        layout->addWidget(other);
        QObject::connect(bar, &brwURL::Click, [this] { clicks << bar->Text(); });
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        bar->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), bar->comboBox());
    }

    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    QStringList shownAddresses() const
    {
        QStringList out;
        UrlSuggestionPopup* list = bar->suggestionList();
        for (int i = 0; list && i < list->count(); ++i)
            out << list->addressAt(i);
        return out;
    }

    QWidget host;
    brwURL* bar = nullptr;
    QLineEdit* other = nullptr;
    QStringList clicks;
    TableSource source;
};

TEST_F(UrlSuggestionsTest, ListShowsTitlesAndTheKeyboardMovesInItWhileTheBoxKeepsTheFocus)
{
    source.table = {{"http://harbour.example/", "Harbour Master"},
                    {"http://tides.example/harbour", "Tide Tables"},
                    {"http://ferry.example/", "Ferries"}};
    bar->setSuggestionSource(&source);

    type("harb");
    UrlSuggestionPopup* list = bar->suggestionList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(bar->SuggestionsShown());
    // What the user typed is asked for, not the completed text.
    EXPECT_EQ(source.asked.last(), "harb");
    EXPECT_EQ(shownAddresses(), (QStringList{"http://harbour.example/", "http://tides.example/harbour"}));
    EXPECT_EQ(list->item(0)->text(), "Harbour Master");
    EXPECT_EQ(list->item(1)->text(), "Tide Tables");
    // Under the box, as wide as it, and the box still has the keyboard.
    EXPECT_EQ(list->geometry().topLeft(), bar->mapToGlobal(QPoint(0, bar->height())));
    EXPECT_EQ(list->width(), bar->width());
    EXPECT_EQ(QApplication::focusWidget(), bar->comboBox());
    EXPECT_EQ(list->currentRow(), -1);

    // Down and Up choose rows and show their address; past the end the typed
    // text comes back. The box's own list is not stepped (that would open it).
    press(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(bar->Text(), "http://harbour.example/");
    press(Qt::Key_Down);
    EXPECT_EQ(bar->Text(), "http://tides.example/harbour");
    press(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(bar->Text(), "harb");
    press(Qt::Key_Up);
    EXPECT_EQ(bar->Text(), "http://tides.example/harbour");
    EXPECT_TRUE(clicks.isEmpty());

    // Enter closes the list and leaves the chosen address for the host to open.
    press(Qt::Key_Return);
    EXPECT_FALSE(bar->SuggestionsShown());
    EXPECT_EQ(bar->EnteredAddress(), "http://tides.example/harbour");

    // Typing on lists again; Escape closes the list; an emptied box has none.
    bar->SetText(QString());
    type("fer");
    EXPECT_EQ(shownAddresses(), QStringList{"http://ferry.example/"});
    press(Qt::Key_Escape);
    EXPECT_FALSE(bar->SuggestionsShown());
    type("r");
    EXPECT_TRUE(bar->SuggestionsShown());
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Backspace);
    EXPECT_EQ(bar->Text(), "");
    EXPECT_FALSE(bar->SuggestionsShown());
    type("nothing fits");
    EXPECT_FALSE(bar->SuggestionsShown());

    // Leaving the box closes the list.
    bar->SetText(QString());
    type("tid");
    ASSERT_TRUE(bar->SuggestionsShown());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(bar->SuggestionsShown());
}

TEST_F(UrlSuggestionsTest, ClickingARowChoosesItsAddress)
{
    source.table = {{"http://a.example/", "A"}, {"http://ab.example/", "AB"}};
    bar->setSuggestionSource(&source);
    type("a");
    UrlSuggestionPopup* list = bar->suggestionList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(clicks, QStringList{"http://ab.example/"});
    EXPECT_FALSE(bar->SuggestionsShown());
    EXPECT_EQ(QApplication::focusWidget(), bar->comboBox());
}

TEST_F(UrlSuggestionsTest, HostSettingTheTextOrNoSourceShowsNoList)
{
    source.table = {{"http://a.example/", "A"}};
    bar->SetText("a"); // no source yet
    type("a");
    EXPECT_EQ(bar->suggestionList(), nullptr);
    bar->setSuggestionSource(&source);
    bar->SetText("http://a"); // a page's address shown by the host
    EXPECT_FALSE(bar->SuggestionsShown());
    EXPECT_TRUE(source.asked.isEmpty());
}

// Enter after typing an address of the list in full opens that address, not the
// longer one the completion appended; anything short of a list address keeps
// the completion as before.
TEST_F(UrlSuggestionsTest, EnterOpensATypedKnownAddressAsTyped)
{
    const struct {
        const char* typed;
        const char* opened;
    } cases[] = {
        {"http://site/article.html", "http://site/article.html"},
        {"site/article.html", "http://site/article.html"}, // found through its "http://" form
        {"http://site/art", "http://site/article.html#s12"},
        {"http://site/article.html#", "http://site/article.html#s12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bar->ClearList();
        bar->AddItem("http://site/article.html", false);
        bar->AddItem("http://site/article.html#s12", false); // visited later: on top
        type(QString::fromUtf8(c.typed));
        ASSERT_EQ(bar->Text(), "http://site/article.html#s12"); // the completion as it stays
        EXPECT_EQ(bar->EnteredAddress(), c.opened);
        EXPECT_EQ(bar->Text(), c.opened);
        // The appended part leaves the box with its selection.
        if (bar->Text() != "http://site/article.html#s12")
            EXPECT_EQ(bar->SelLength(), 0);
    }
    // Accepting the completion (End) opens the completed address.
    bar->ClearList();
    bar->AddItem("http://site/article.html", false);
    bar->AddItem("http://site/article.html#s12", false);
    type("http://site/article.html");
    press(Qt::Key_End);
    EXPECT_EQ(bar->EnteredAddress(), "http://site/article.html#s12");
}

TEST_F(UrlSuggestionsTest, RestoreTextShowsTheAddressWithoutCompletingOrSelecting)
{
    source.table = {{"http://a/long", "Long"}};
    bar->setSuggestionSource(&source);
    bar->AddItem("http://a/", false);
    bar->AddItem("http://a/long", false);
    type("http://a");
    ASSERT_TRUE(bar->SuggestionsShown());
    ASSERT_GT(bar->SelLength(), 0);
    bar->RestoreText("http://a/");
    EXPECT_EQ(bar->Text(), "http://a/"); // SetText would have completed to the longer one
    EXPECT_EQ(bar->SelLength(), 0);
    EXPECT_EQ(bar->SelStart(), 9);
    EXPECT_FALSE(bar->SuggestionsShown());
    // Enter right after opens what stands there.
    EXPECT_EQ(bar->EnteredAddress(), "http://a/");
}

TEST_F(UrlSuggestionsTest, TheBarsOwnListSuggestsItsAddressesBestFitFirst)
{
    for (const char* a : {"http://tides.example/harbour", "http://ferry.example/", "http://harbour.example/x"})
        bar->AddItem(QString::fromUtf8(a), false);
    UrlListSuggestions own(bar);
    const QList<UrlSuggestion> found = own.suggestions("harbour", 8);
    // The address that begins with it first, then the one with it as a word.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].address, "http://harbour.example/x");
    EXPECT_EQ(found[1].address, "http://tides.example/harbour");
    EXPECT_EQ(own.suggestions("example", 1).size(), 1);
    EXPECT_TRUE(own.suggestions("", 8).isEmpty());
}

} // namespace
