#include "controls/brwURL.h"

#include "core/Settings.h"
#include "core/modINI.h"
#include "support/DirectHandlers.h"
#include "support/TempProgramFolder.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A host window with the address bar and a second field to move the focus to;
// records every event the bar raises and lets a test answer them.
class AddressBarTest : public ::testing::Test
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
        QObject::connect(bar, &brwURL::KeyDown, [this](brwURL::KeyDownEvent& key) {
            keyDowns.push_back({key.KeyCode, key.Shift});
            if (onKeyDown)
                onKeyDown(key.KeyCode, key.Shift);
        });
        QObject::connect(bar, &brwURL::KeyPress, [this](brwURL::KeyPressEvent& key) {
            keyPresses.push_back(key.KeyAscii);
            if (onKeyPress)
                onKeyPress(key.KeyAscii);
        });
        QObject::connect(bar, &brwURL::Click, [this] { clicks.push_back(bar->Text()); });
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        bar->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), box());
    }

    QComboBox* box() const { return bar->findChild<QComboBox*>(QStringLiteral("cboAddress")); }

    // Real key events to whatever holds the focus, as a keyboard sends them.
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QWidget host;
    brwURL* bar = nullptr;
    QLineEdit* other = nullptr;
    std::vector<std::pair<int, int>> keyDowns;
    std::vector<int> keyPresses;
    QStringList clicks;
    std::function<void(int&, int)> onKeyDown;
    std::function<void(int&)> onKeyPress;
};

// The box reads a key back once the handlers have run (0 swallows it), and the key
// is gone once the emit returns: a queued handler must never get one.
TEST_F(AddressBarTest, KeysReachDirectHandlersOnlyNeverQueuedOnes)
{
    using test_support::emitWithQueuedHandler;
    const test_support::QueuedOutcome outcomes[] = {
        emitWithQueuedHandler(bar, &brwURL::KeyDown, [this] {
            brwURL::KeyDownEvent key(65, 0);
            emit bar->KeyDown(key);
        }),
        emitWithQueuedHandler(bar, &brwURL::KeyPress, [this] {
            brwURL::KeyPressEvent key(65);
            emit bar->KeyPress(key);
        }),
    };
    for (const test_support::QueuedOutcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.directRan);
        EXPECT_EQ(outcome.queuedCalls, 0);
        EXPECT_EQ(outcome.messages.filter(QStringLiteral("Cannot queue arguments")).size(), 1)
            << outcome.messages.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(AddressBarTest, TypingCompletesThroughTheHttpForm)
{
    bar->AddItem("http://site/a", false);
    type("s");
    EXPECT_EQ(bar->Text(), "http://site/a");
    EXPECT_EQ(bar->SelStart(), 8);
    EXPECT_EQ(bar->SelLength(), 5);
    EXPECT_EQ(bar->SelText(), "ite/a");
    type("i"); // replaces the selection; the direct search matches now
    EXPECT_EQ(bar->Text(), "http://site/a");
    EXPECT_EQ(bar->SelStart(), 9);
    EXPECT_EQ(bar->SelText(), "te/a");
    EXPECT_FALSE(bar->Busy());
}

TEST_F(AddressBarTest, TypedPartTakesTheEntrysLetterCase)
{
    bar->AddItem("Http://Site/", false);
    type("http://si");
    EXPECT_EQ(bar->Text(), "Http://Site/");
    EXPECT_EQ(bar->SelStart(), 9);
    EXPECT_EQ(bar->SelText(), "te/");
}

TEST_F(AddressBarTest, ErasingKeysDoNotCompleteAgain)
{
    bar->AddItem("http://site/a", false);
    for (Qt::Key eraser : {Qt::Key_Backspace, Qt::Key_Delete}) {
        bar->SetText(QString());
        type("s");
        ASSERT_EQ(bar->SelText(), "ite/a");
        press(eraser);
        EXPECT_EQ(bar->Text(), "http://s") << eraser;
        EXPECT_EQ(bar->SelLength(), 0);
        EXPECT_TRUE(bar->blnDelete());
        type("i"); // the next letter completes again
        EXPECT_FALSE(bar->blnDelete());
        EXPECT_EQ(bar->Text(), "http://site/a");
        EXPECT_EQ(bar->SelText(), "te/a");
    }
}

TEST_F(AddressBarTest, HostFlagStopsCompletion)
{
    bar->AddItem("http://site/a", false);
    bar->setBlnDelete(true);
    bar->SetText("http://s");
    EXPECT_EQ(bar->Text(), "http://s");
    bar->setBlnDelete(false);
    bar->SetText("http://s");
    EXPECT_EQ(bar->Text(), "http://site/a");
}

TEST_F(AddressBarTest, SettingTextCompletesFromTheTopEntry)
{
    bar->AddItem("http://a/", false);
    bar->AddItem("http://a/long", false);
    bar->SetText("http://a/");
    EXPECT_EQ(bar->Text(), "http://a/long");
    EXPECT_EQ(bar->SelText(), "long");
    bar->SetText("nothing/like/it");
    EXPECT_EQ(bar->Text(), "nothing/like/it");
    EXPECT_EQ(bar->SelLength(), 0);
}

TEST_F(AddressBarTest, SelectionProperties)
{
    bar->SetText("http://example/");
    bar->SetSelStart(7);
    EXPECT_EQ(bar->SelStart(), 7);
    EXPECT_EQ(bar->SelLength(), 0);
    bar->SetSelLength(7);
    EXPECT_EQ(bar->SelText(), "example");
    EXPECT_EQ(bar->SelStart(), 7);
    bar->SetSelLength(1000); // cut at the end of the text
    EXPECT_EQ(bar->SelText(), "example/");
    bar->SetSelStart(-3);
    EXPECT_EQ(bar->SelStart(), 0);
    bar->SetSelStart(1000);
    EXPECT_EQ(bar->SelStart(), 15);

    // Replacing the selection is a change of the text part: it completes.
    bar->AddItem("http://other.org/path", false);
    bar->SetText("http://example/");
    bar->SetSelStart(7);
    bar->SetSelLength(8);
    bar->SetSelText("oth");
    EXPECT_EQ(bar->Text(), "http://other.org/path");
    EXPECT_EQ(bar->SelStart(), 10);
    EXPECT_EQ(bar->SelText(), "er.org/path");
}

TEST_F(AddressBarTest, LongAddressesAreKeptWhole)
{
    const QString address = "data:text/plain," + QString(40000, QLatin1Char('x'));
    bar->AddItem(address, true);
    EXPECT_EQ(bar->Text(), address);
    EXPECT_EQ(bar->List(0), address);
}

TEST_F(AddressBarTest, OneKeystrokeRaisesKeyDownTwiceAndKeyPressOnce)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
        int shift;
        int ascii; // 0: no character
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65, 0, 'a'},
        {Qt::Key_Backspace, Qt::NoModifier, 8, 0, 8},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0, 0},
        {Qt::Key_Return, Qt::NoModifier, 13, 0, 13},
        {Qt::Key_A, Qt::ShiftModifier, 65, 1, -1}, // -1: one character, whichever
        {Qt::Key_Left, Qt::ControlModifier, 37, 2, 0},
        {Qt::Key_F5, Qt::AltModifier, 116, 4, 0},
    };
    for (const auto& c : cases) {
        keyDowns.clear();
        keyPresses.clear();
        press(c.key, c.modifiers);
        // A held modifier is a keystroke of its own, before and after the key.
        std::vector<std::pair<int, int>> expected{{c.code, c.shift}, {c.code, c.shift}};
        if (c.shift) {
            const int modifierCode = c.shift == 1 ? 16 : c.shift == 2 ? 17 : 18;
            expected.insert(expected.begin(), {modifierCode, c.shift});
            expected.push_back({modifierCode, 0});
        }
        EXPECT_EQ(keyDowns, expected) << c.code;
        if (c.ascii > 0)
            EXPECT_EQ(keyPresses, std::vector<int>{c.ascii}) << c.code;
        else
            EXPECT_EQ(keyPresses.size(), c.ascii ? 1u : 0u) << c.code;
    }
}

TEST_F(AddressBarTest, HostChangesTypedCharacters)
{
    onKeyPress = [](int& ascii) {
        if (ascii == 'x')
            ascii = 0; // swallowed
        else if (ascii == 'q')
            ascii = 'Q'; // replaced
    };
    type("axqb");
    EXPECT_EQ(bar->Text(), "aQb");
    EXPECT_EQ(keyPresses, (std::vector<int>{'a', 'x', 'q', 'b'}));
}

TEST_F(AddressBarTest, EnterRaisesKeyPressAndAHostMayKeepItFromTheBox)
{
    bar->AddItem("http://a/", false);
    bar->SetText("http://a/");
    QSignalSpy returns(bar->comboBox()->lineEdit(), &QLineEdit::returnPressed);

    press(Qt::Key_Return);
    EXPECT_EQ(keyPresses, std::vector<int>{13});
    EXPECT_EQ(returns.count(), 1);
    // The box picking the equal entry on Enter is not the user choosing one: the
    // frame navigates on KeyPress already and must not navigate twice.
    EXPECT_TRUE(clicks.isEmpty());

    onKeyPress = [](int& ascii) {
        if (ascii == 13)
            ascii = 0;
    };
    press(Qt::Key_Return);
    EXPECT_EQ(keyPresses, (std::vector<int>{13, 13}));
    EXPECT_EQ(returns.count(), 1);
    EXPECT_EQ(bar->Text(), "http://a/");
}

TEST_F(AddressBarTest, HostZeroingKeyCodeKeepsTheKeyFromTheBox)
{
    bar->SetText("abc");
    onKeyDown = [](int& code, int) {
        if (code == 8)
            code = 0;
    };
    press(Qt::Key_Backspace);
    EXPECT_EQ(bar->Text(), "abc");
    EXPECT_TRUE(keyPresses.empty());
    press(Qt::Key_Delete); // others still reach it
    bar->SetSelStart(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(bar->Text(), "bc");
}

TEST_F(AddressBarTest, ChoosingAnEntryClicksWithoutCompleting)
{
    bar->AddItem("http://a/", false);
    bar->AddItem("http://a/long", false); // above it
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // The chosen entry stands as it is; completion would turn it into the longer one.
    EXPECT_EQ(clicks, (QStringList{"http://a/long", "http://a/"}));
    EXPECT_EQ(bar->Text(), "http://a/");

    // Choosing with the mouse from the dropped-down list.
    QComboBox* combo = box();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QPoint first = view->visualRect(view->model()->index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(clicks.size(), 3);
    EXPECT_EQ(clicks.value(2), "http://a/long");
    EXPECT_EQ(bar->Text(), "http://a/long");
    EXPECT_FALSE(view->isVisible());
    clicks.removeLast();

    // Leaving the box with a text equal to an entry chooses nothing.
    bar->SetText("http://a/long");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(AddressBarTest, LeavingTheBoxPutsTheCaretAtTheEnd)
{
    QSignalSpy lost(bar, &brwURL::LostFocus);
    bar->SetText("http://example.org/");
    bar->SetSelStart(3);
    bar->SetSelLength(5);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(bar->SelStart(), 19);
    EXPECT_EQ(bar->SelLength(), 0);

    // A menu taking the focus for a moment leaves the selection for Edit > Copy.
    bar->setFocus(Qt::TabFocusReason);
    bar->SetSelStart(3);
    bar->SetSelLength(5);
    QFocusEvent menuOpened(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(box(), &menuOpened);
    EXPECT_EQ(bar->SelText(), "p://e");
}

TEST_F(AddressBarTest, HeightIsFixedAndTheBoxFillsTheWidth)
{
    EXPECT_EQ(bar->logicalDpiY(), 96); // the offscreen screen; the figures below assume it
    host.resize(520, 200);
    QApplication::processEvents();
    EXPECT_EQ(bar->height(), 21);
    EXPECT_EQ(box()->geometry(), QRect(0, 0, bar->width(), 21));
    bar->resize(300, 60);
    EXPECT_EQ(bar->height(), 21);
    EXPECT_EQ(box()->geometry(), QRect(0, 0, 300, 21));
}

// ---- list -----------------------------------------------------------------

QStringList listOf(const brwURL& bar)
{
    QStringList out;
    for (int i = 0; i < bar.ListCount(); ++i)
        out << bar.List(i);
    return out;
}

TEST_F(AddressBarTest, AddItemMovesToTopWithoutDuplicates)
{
    for (const char* item : {"http://a/", "http://b/", "http://c/"})
        bar->AddItem(item, false);
    EXPECT_EQ(listOf(*bar), (QStringList{"http://c/", "http://b/", "http://a/"}));
    bar->AddItem("http://a/", false);
    EXPECT_EQ(listOf(*bar), (QStringList{"http://a/", "http://c/", "http://b/"}));
    bar->AddItem("http://b/", false);
    EXPECT_EQ(listOf(*bar), (QStringList{"http://b/", "http://a/", "http://c/"}));
    bar->AddItem("http://A/", false); // letter case makes another entry
    EXPECT_EQ(listOf(*bar), (QStringList{"http://A/", "http://b/", "http://a/", "http://c/"}));
    EXPECT_EQ(bar->List(4), QString());
    EXPECT_EQ(bar->List(-1), QString());
}

TEST_F(AddressBarTest, AddItemShowsTextOnlyWhenAsked)
{
    // The very first entry of an empty list must not slip into the text part.
    type("typed");
    bar->SetSelStart(1);
    bar->SetSelLength(2);
    bar->AddItem("http://a/", false);
    bar->AddItem("http://b/", false);
    bar->AddItem("http://a/", false);
    EXPECT_EQ(bar->Text(), "typed");
    EXPECT_EQ(bar->SelText(), "yp");

    bar->AddItem("http://a/long", false);
    bar->AddItem("http://a/", true); // shown whole, not completed to the longer one
    EXPECT_EQ(bar->Text(), "http://a/");
    EXPECT_EQ(bar->SelStart(), 9);
    EXPECT_EQ(bar->SelLength(), 0);
    EXPECT_EQ(bar->List(0), "http://a/");
}

TEST_F(AddressBarTest, ClearListEmptiesListAndText)
{
    bar->AddItem("http://a/", true);
    bar->AddItem("http://b/", false);
    bar->ClearList();
    EXPECT_EQ(bar->ListCount(), 0);
    EXPECT_EQ(bar->Text(), QString());
    type("h"); // nothing left to complete from
    EXPECT_EQ(bar->Text(), "h");
}

TEST_F(AddressBarTest, EntriesAddedToTheInnerBoxDirectlyComplete)
{
    bar->AddItem("http://a/", false);
    bar->comboBox()->insertItem(0, "http://zeta/");
    EXPECT_EQ(bar->ListCount(), 2);
    type("z");
    EXPECT_EQ(bar->Text(), "http://zeta/");
}

TEST_F(AddressBarTest, AddItemLetsEventsRunDuringTheScan)
{
    // Filled straight into the inner box: ten thousand AddItem calls would scan
    // fifty million entries.
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("http://host%1.example/").arg(i);
    bar->comboBox()->addItems(many);
    ASSERT_EQ(bar->ListCount(), 10000);

    // A key typed while the scan runs reaches the host in the middle of it.
    int countSeenByKey = -1;
    onKeyPress = [&](int&) { countSeenByKey = bar->ListCount(); };
    QCoreApplication::postEvent(box(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q"));
    // A handler that adds the same address meanwhile (another window finishing a
    // navigation) must not leave it in the list twice.
    QTimer::singleShot(0, bar, [&] { bar->AddItem("http://new.example/", false); });

    // ... but the scan lets them run now and then, not between every two entries:
    // each turn of the event loop costs, and a window's every visit scans the list.
    int turns = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, bar,
                     [&] { ++turns; });

    bar->AddItem("http://new.example/", false);
    EXPECT_GE(turns, 1);
    EXPECT_LT(turns, 200);
    EXPECT_EQ(countSeenByKey, 10000);
    EXPECT_EQ(bar->ListCount(), 10001);
    EXPECT_EQ(bar->List(0), "http://new.example/");
    EXPECT_EQ(listOf(*bar).count("http://new.example/"), 1);
}

TEST_F(AddressBarTest, AddItemSurvivesTheBarClosingMeanwhile)
{
    for (int i = 0; i < 100; ++i)
        bar->AddItem(QStringLiteral("http://host%1/").arg(i), false);
    QTimer::singleShot(0, bar, [&] { delete bar; bar = nullptr; });
    brwURL* doomed = bar;
    doomed->AddItem("http://late/", true);
    EXPECT_EQ(bar, nullptr);
}

class AddressListFileTest : public AddressBarTest
{
protected:
    test_support::TempProgramFolder folder;
    QString file() const { return folder.file("AppData/Lists.ini"); }
};

TEST_F(AddressListFileTest, LoadThenSaveReversesTheStoredOrder)
{
    WriteINI("Recent", "Item0", "a", file());
    WriteINI("Recent", "Item1", "b", file());
    WriteINI("Recent", "Item2", "c", file());

    bar->LoadList("Recent", file()); // no count: nothing
    EXPECT_EQ(bar->ListCount(), 0);

    bar->LoadList("Recent", file(), 10);
    EXPECT_EQ(listOf(*bar), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(bar->Text(), QString());

    bar->SaveList("Recent", file(), 3);
    EXPECT_EQ(ReadINI("Recent", "Item0", "?", file()), "c");
    EXPECT_EQ(ReadINI("Recent", "Item1", "?", file()), "b");
    EXPECT_EQ(ReadINI("Recent", "Item2", "?", file()), "a");
}

TEST_F(AddressListFileTest, SaveWritesEveryPositionAndLoadSkipsEmpties)
{
    for (const char* item : {"one", "two", "three"})
        bar->AddItem(item, false);
    bar->SaveList("Recent", file(), 10);
    const QString text = QString::fromUtf8(folder.read("AppData/Lists.ini"));
    for (int n = 0; n < 10; ++n)
        EXPECT_TRUE(text.contains(QStringLiteral("Item%1=").arg(n))) << n;
    EXPECT_EQ(ReadINI("Recent", "Item0", "?", file()), "three");
    EXPECT_EQ(ReadINI("Recent", "Item2", "?", file()), "one");
    for (int n = 3; n < 10; ++n)
        EXPECT_EQ(ReadINI("Recent", QStringLiteral("Item%1").arg(n), "?", file()), QString()) << n;

    // The empty positions load as nothing; SelectNew shows each loaded entry.
    brwURL fresh;
    fresh.LoadList("Recent", file(), 10, true);
    EXPECT_EQ(listOf(fresh), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(fresh.Text(), "one");
}

TEST_F(AddressListFileTest, NoFileNameMeansTheSettingsFile)
{
    ASSERT_EQ(SettingsFile, folder.settings());
    bar->AddItem("http://kept/", false);
    bar->SaveList("Addresses", QString(), 1);
    EXPECT_EQ(ReadINI("Addresses", "Item0", "", folder.settings()), "http://kept/");
    brwURL fresh;
    fresh.LoadList("Addresses", QString(), 1);
    EXPECT_EQ(fresh.List(0), "http://kept/");

    // A missing file reads as empty.
    fresh.LoadList("Addresses", folder.file("AppData/none.ini"), 5);
    EXPECT_EQ(fresh.ListCount(), 1);
}

} // namespace
