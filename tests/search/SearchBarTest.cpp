// The search bar with real key and mouse events: what the first show loads, the
// search address and the Search signal, Enter, the three messages, the recent terms
// at program end, "Clear Searches", "X" and the language texts.

#include "search/SearchBar.h"

#include "controls/brwURL.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "search/SearchEngineFile.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using test_support::MessageBoxRecorder;
using test_support::TempProgramFolder;

namespace {

const QByteArray kEngines = "[Engines]\r\nCount=3\r\nURL1=find\r\nURL2=nowhere\r\nURL3=other\r\n"
                            "[Engine URLs]\r\nfind=http://s/find?q=<SearchString>&x=1\r\n"
                            "other=https://o/<searchstring>/<SearchString>\r\n";

const QString kNoCriteria = QStringLiteral("Error: You must enter a search criteria!");
const QString kNoEngine = QStringLiteral("Error: No Search Engine Selected!");
const QString kNoData = QStringLiteral("Error: Engine data not found!");

struct SearchEvent {
    bool newWindow;
    QString url;
    bool operator==(const SearchEvent&) const = default;
};

// A frame stand-in: a window with the bar docked at its left and one more field to
// take the focus; it records what the bar raises.
class SearchBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentLanguage = QStringLiteral("English");
        auto* layout = new QHBoxLayout(&host);
        bar = new SearchBar(&host);
        other = new QLineEdit(&host);
        layout->addWidget(bar);
        layout->addWidget(other);
        bar->hide();
        QObject::connect(bar, &SearchBar::Search,
                         [this](bool newWindow, const QString& url) { searches.push_back({newWindow, url}); });
        box = bar->findChild<QComboBox*>(QStringLiteral("cboSearchEngine"));
        term = bar->findChild<brwURL*>(QStringLiteral("brwSearch"));
        search = bar->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
        ASSERT_TRUE(box && term && search);
    }

    void show(const QByteArray& file)
    {
        folder.write(QStringLiteral("AppData/SearchEngines.ini"), file);
        showBar();
    }
    void showBar()
    {
        bar->show();
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Types into the term box with real keys, replacing what it shows.
    void type(const QString& text)
    {
        bar->SetFocus();
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        for (QChar c : text) {
            // Characters no key of the test keyboard has arrive as the text of a key.
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    QString file() const { return folder.file(QStringLiteral("AppData/SearchEngines.ini")); }
    QStringList terms() const
    {
        QStringList list;
        for (int i = 0; i < term->ListCount(); ++i)
            list << term->List(i);
        return list;
    }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    QWidget host;
    SearchBar* bar = nullptr;
    QLineEdit* other = nullptr;
    QComboBox* box = nullptr;
    brwURL* term = nullptr;
    QPushButton* search = nullptr;
    std::vector<SearchEvent> searches;
};

} // namespace

TEST_F(SearchBarTest, FirstShowLoadsEnginesSelectionAndTermsOnce)
{
    folder.write(QStringLiteral("AppData/SearchEngines.ini"),
                 kEngines + "[Data]\r\nSearchSelection=2\r\n[RecentSearches]\r\nItem0=a\r\nItem1=b\r\nItem2=c\r\n");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_FALSE(bar->Loaded());
    EXPECT_EQ(box->count(), 0);
    EXPECT_TRUE(bar->EngineFile().isEmpty());

    showBar();
    EXPECT_TRUE(bar->Loaded());
    EXPECT_EQ(bar->EngineFile(), file());
    // The engine without an address is listed all the same.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(1), "nowhere");
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(terms(), (QStringList{"c", "b", "a"}));
    EXPECT_TRUE(term->Text().isEmpty());

    // Hiding and showing again reads nothing anew.
    folder.write(QStringLiteral("AppData/SearchEngines.ini"), "[Engines]\r\nCount=1\r\nURL1=new\r\n");
    bar->hide();
    bar->show();
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(terms(), (QStringList{"c", "b", "a"}));
}

TEST_F(SearchBarTest, SearchSelectionPicksTheStartingEngineOnlyWhenInRange)
{
    struct Case {
        const char* data;
        int index;
    } cases[] = {
        {"", 0},                          // missing: the first engine
        {"[Data]\r\nSearchSelection=1\r\n", 1},
        {"[Data]\r\nSearchSelection=3\r\n", -1}, // not smaller than the number listed
        {"[Data]\r\nSearchSelection=-1\r\n", -1},
        {"[Data]\r\nSearchSelection=-5\r\n", -1},
        {"[Data]\r\nSearchSelection=two\r\n", -1},
    };
    for (const Case& c : cases) {
        TempProgramFolder own;
        own.write(QStringLiteral("AppData/SearchEngines.ini"), kEngines + c.data);
        QWidget frame;
        auto* fresh = new SearchBar(&frame);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        auto* list = fresh->findChild<QComboBox*>(QStringLiteral("cboSearchEngine"));
        EXPECT_EQ(list->count(), 3) << c.data;
        EXPECT_EQ(list->currentIndex(), c.index) << c.data;
    }
}

TEST_F(SearchBarTest, SearchRaisesTheAddressOfTheTypedTerm)
{
    show(kEngines);
    struct Case {
        QString typed;
        QString url;
    } cases[] = {
        {"a&b=c", "http://s/find?q=a%26b%3Dc&x=1"},
        {"c++", "http://s/find?q=c%2B%2B&x=1"},
        {"C#", "http://s/find?q=C%23&x=1"},
        {QString::fromUtf8("schön 東京"), "http://s/find?q=sch%C3%B6n%20%E6%9D%B1%E4%BA%AC&x=1"},
        {"  ", "http://s/find?q=%20%20&x=1"}, // spaces are a term
    };
    for (const Case& c : cases) {
        searches.clear();
        // The box completes from earlier terms ("c" would become "c++"): each term
        // starts from an empty list.
        term->ClearList();
        type(c.typed);
        click(search);
        EXPECT_EQ(searches, (std::vector<SearchEvent>{{false, c.url}})) << c.typed.toStdString();
        EXPECT_EQ(term->List(0), c.typed);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(ReadINI("Data", "DefaultSelection", "", file()), "0");

    // The other engine writes its placeholder twice, once in lower case; with
    // "Open In New Window" checked the frame is asked for a new window.
    box->setCurrentIndex(2);
    click(bar->findChild<QCheckBox*>(QStringLiteral("chkNewWindow")));
    searches.clear();
    type("x");
    click(search);
    EXPECT_EQ(searches, (std::vector<SearchEvent>{{true, "https://o/x/x"}}));
    EXPECT_EQ(ReadINI("Data", "DefaultSelection", "", file()), "2");
}

TEST_F(SearchBarTest, EnterSearchesOnceAndNeverReachesTheBox)
{
    show(kEngines + "[RecentSearches]\r\nItem0=corvane browser\r\n");
    QSignalSpy returns(term->comboBox()->lineEdit(), &QLineEdit::returnPressed);
    type("word");
    enter();
    EXPECT_EQ(searches, (std::vector<SearchEvent>{{false, "http://s/find?q=word&x=1"}}));
    EXPECT_EQ(returns.count(), 0);
    EXPECT_EQ(term->Text(), "word");

    // A completion in the box: the whole text is the term, the selected part too.
    searches.clear();
    type("corv");
    ASSERT_EQ(term->Text(), "corvane browser");
    ASSERT_GT(term->SelLength(), 0);
    enter();
    EXPECT_EQ(searches, (std::vector<SearchEvent>{{false, "http://s/find?q=corvane%20browser&x=1"}}));
    EXPECT_EQ(returns.count(), 0);
}

TEST_F(SearchBarTest, FailedSearchesShowTheirMessageAndRaiseNothing)
{
    show(kEngines + "[Data]\r\nSearchSelection=-1\r\n");

    // No term: nothing is added either.
    click(search);
    // No engine chosen: the term is remembered all the same.
    type("first");
    click(search);
    // An engine whose address is missing.
    box->setCurrentIndex(1);
    type("second");
    enter();

    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown().at(0).text, kNoCriteria);
    EXPECT_EQ(boxes.shown().at(1).text, kNoEngine);
    EXPECT_EQ(boxes.shown().at(2).text, kNoData);
    for (const MessageBox::Request& r : boxes.shown()) {
        EXPECT_EQ(r.icon, MessageBox::Icon::Information);
        EXPECT_EQ(r.buttons, MessageBox::Buttons::OK);
        EXPECT_EQ(r.title, QApplication::applicationName());
    }
    EXPECT_TRUE(searches.empty());
    EXPECT_EQ(terms(), (QStringList{"second", "first"}));
    EXPECT_EQ(QApplication::focusWidget(), term->comboBox());
    EXPECT_EQ(ReadINI("Data", "DefaultSelection", "none", file()), "none");
}

TEST_F(SearchBarTest, MissingFileMeansNoEngine)
{
    showBar();
    EXPECT_EQ(box->count(), 0);
    type("q");
    click(search);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, kNoEngine);
}

TEST_F(SearchBarTest, RecentTermsAreSavedAtProgramEndOnlyWhenTheBarWasShown)
{
    const QByteArray stored = kEngines + "[RecentSearches]\r\nItem0=a\r\nItem1=b\r\nItem2=c\r\n";
    folder.write(QStringLiteral("AppData/SearchEngines.ini"), stored);
    bar->SaveRecentSearches();
    EXPECT_EQ(folder.read(QStringLiteral("AppData/SearchEngines.ini")), stored);

    // One load and save turns the stored order over.
    showBar();
    bar->SaveRecentSearches();
    EXPECT_EQ(SearchEngineFile::recentSearches(file()), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(ReadINI("RecentSearches", "Item3", "missing", file()), "");
}

TEST_F(SearchBarTest, ClearSearchesEmptiesTheTermsAndTheStoredOnesAtProgramEnd)
{
    show(kEngines + "[RecentSearches]\r\nItem0=a\r\nItem1=b\r\n");
    type("typed");
    auto* clear = bar->findChild<QLabel*>(QStringLiteral("lblClearSearches"));
    EXPECT_EQ(clear->cursor().shape(), Qt::CrossCursor);
    click(clear);
    EXPECT_EQ(term->ListCount(), 0);
    EXPECT_TRUE(term->Text().isEmpty());
    bar->SaveRecentSearches();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ReadINI("RecentSearches", QStringLiteral("Item%1").arg(i), "missing", file()), "") << i;
}

TEST_F(SearchBarTest, ExitButtonAndFocus)
{
    show(kEngines);
    QSignalSpy exits(bar, &SearchBar::ExitSearch);
    auto* exit = bar->findChild<QPushButton*>(QStringLiteral("cmdExit"));
    EXPECT_EQ(exit->text(), "X");
    click(exit);
    EXPECT_EQ(exits.count(), 1);

    other->setFocus();
    bar->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), term->comboBox());
    other->setFocus();
    bar->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), term->comboBox());
}

TEST_F(SearchBarTest, LoadLangTakesCaptionsAndMessagesFromTheLanguageFile)
{
    folder.write(QStringLiteral("AppData/Languages/Deutsch.ini"),
                 "[SearchBox]\r\ncmdSearch=&Suchen\r\nlblClearSearches=Suchen leeren\r\n"
                 "strYouMustEnterSearchCriteria=Bitte einen Suchbegriff eingeben!\r\n"
                 "[SearchBar]\r\nlblClearSearches=Verlauf leeren\r\nchkNewWindow=\r\n");
    CurrentLanguage = QStringLiteral("Deutsch");
    bar->LoadLang();
    CurrentLanguage = QStringLiteral("English");
    show(kEngines);

    EXPECT_EQ(search->text(), "&Suchen");
    auto* clear = bar->findChild<QLabel*>(QStringLiteral("lblClearSearches"));
    EXPECT_EQ(clear->text(), "Verlauf leeren");
    EXPECT_EQ(clear->size(), clear->sizeHint()); // sized to its new text
    EXPECT_EQ(bar->findChild<QCheckBox*>(QStringLiteral("chkNewWindow"))->text(), "");
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("lblSearchQuery"))->text(), "Search Query:");

    click(search);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, "Bitte einen Suchbegriff eingeben!");

    // A language without the keys keeps what the previous one gave.
    bar->LoadLang();
    EXPECT_EQ(search->text(), "&Suchen");
}
