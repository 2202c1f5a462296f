// The Engine List Editor window with real key and mouse events: loading, saving
// (and failing to), removing with ".", the Edit menu's states, adding terms,
// dragging terms into another order, the context menu and closing.

#include "EditorFixture.h"

#include <QContextMenuEvent>

#include "core/modINI.h"
#include "search/SearchEngineFile.h"
#include "support/Wait.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>

namespace {

// The text the editor shows after a save succeeds. The failed-save test checks that no box carries
// it.
const QString kSaved = QStringLiteral(
    "Save complete!\r\n\r\nChanges will take effect the next time Corvane is opened!");

class EngineListEditor : public EditorFixture
{
protected:
    // Opens the Edit menu from the menu bar with the mouse, as a user does, and
    // returns the enabled state of Remove Engine, Add Term and Remove Term.
    std::vector<bool> editMenuStates()
    {
        auto* bar = window->menuBar();
        auto* edit = child<QMenu>("mnuEdit");
        // Clicks the Edit title in the bar and reads the three states only once the popup is
        // exposed, which is when a user sees them.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(edit));
        std::vector<bool> states{child<QAction>("mnuEditRemoveSelectedEngine")->isEnabled(),
                                 child<QAction>("mnuEditAddSearchTerm")->isEnabled(),
                                 child<QAction>("mnuEditRemoveSelectedSearchTerm")->isEnabled()};
        // Escape closes the popup, and the wait keeps the next call from clicking a menu that is
        // still open.
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_TRUE(test_support::waitUntil([edit] { return !edit->isVisible(); }));
        return states;
    }
    // Fills the terms widget directly, bypassing Add Term. For example, count 10 gives t0 to t9,
    // exactly the ten-term limit.
    void fillTerms(int count)
    {
        recent->clear();
        for (int i = 0; i < count; ++i)
            recent->addItem(QStringLiteral("t%1").arg(i));
    }
};

} // namespace

TEST_F(EngineListEditor, LoadsCompleteEnginesAndTermsInKeyOrder)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Engine List Editor");
    EXPECT_EQ(engines->headerItem()->text(0), "Engine Name");
    EXPECT_EQ(engines->headerItem()->text(1), "Search URL");
    // The engine without an address is dropped; the name found its address in any case.
    EXPECT_EQ(window->Engines(), (QList<SearchEngine>{{"Web", "https://w/?q=<SearchString>"},
                                                     {"news", "https://n/<SearchString>"},
                                                     {"maps", "https://m/?where=<SearchString>"}}));
    // Item1 is empty in the file and is left out, so two terms remain.
    EXPECT_EQ(window->RecentSearches(), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(window->EngineFile(), folder.file(QStringLiteral("AppData/SearchEngines.ini")));
    // Nothing is written before Save.
    EXPECT_EQ(fileContent(), standardFile());
}

TEST_F(EngineListEditor, SaveWithoutChangesKeepsBothOrdersAndDropsData)
{
    open();
    click(child<QPushButton>("cmdSaveChanges"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, kSaved);
    EXPECT_EQ(boxes.shown().at(0).icon, MessageBox::Icon::Information);

    const QString file = window->EngineFile();
    EXPECT_EQ(SearchEngineFile::completeEngines(file), window->Engines());
    EXPECT_EQ(SearchEngineFile::recentSearches(file), (QStringList{"alpha", "beta"}));
    // After broken is dropped, Count is rewritten as 3. Item9 reads as empty rather than
    // "missing", so the key is written even though it holds no term.
    EXPECT_EQ(ReadINI("Engines", "Count", "", file), "3");
    EXPECT_EQ(ReadINI("RecentSearches", "Item9", "missing", file), "");
    EXPECT_FALSE(fileContent().contains("[Data]"));
    EXPECT_FALSE(fileContent().contains("broken"));

    // A second editor session sees the same lists, and File > Save Changes saves
    // the same file again.
    open(fileContent());
    const QByteArray before = fileContent();
    child<QAction>("mnuFileSaveChanges")->trigger();
    EXPECT_EQ(fileContent(), before);
    // The recorder is not reset by open, so the first session's box is still counted.
    EXPECT_EQ(boxes.shown().size(), 2);
}

TEST_F(EngineListEditor, FailedSaveKeepsTheFileAndSaysSo)
{
    open();
    clickRow(0);
    // Removes Web first, so there is an unsaved change that must outlive the failed writes.
    QTest::keyClick(engines, Qt::Key_Period);
    ASSERT_EQ(names(), (QStringList{"news", "maps"}));

    const QString file = window->EngineFile();
    // A read-only file makes both the direct SaveChanges call and the button fail. Write
    // permission for the owner is restored before the checks, so the retry below can write.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(window->SaveChanges());
    click(child<QPushButton>("cmdSaveChanges"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    EXPECT_EQ(fileContent(), standardFile());
    // One Critical box for each failed attempt, each giving error 75 and the file path.
    ASSERT_EQ(boxes.shown().size(), 2);
    for (const MessageBox::Request& r : boxes.shown()) {
        EXPECT_TRUE(r.text.startsWith("Error 75: ")) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(file));
        EXPECT_NE(r.text, kSaved);
        EXPECT_EQ(r.icon, MessageBox::Icon::Critical);
    }
    // The list keeps the user's changes for another try.
    EXPECT_EQ(names(), (QStringList{"news", "maps"}));
    EXPECT_TRUE(window->SaveChanges());
    EXPECT_EQ(SearchEngineFile::names(file), (QStringList{"news", "maps"}));
}

TEST_F(EngineListEditor, FullStopRemovesTheSelectedEntryOfTheFocusedList)
{
    open();
    clickRow(1);
    // clickRow(1) selected news, and the full stop sent to the focused list removes it.
    QTest::keyClick(engines, '.');
    EXPECT_EQ(names(), (QStringList{"Web", "maps"}));
    // Nothing is selected afterwards: a second full stop removes nothing.
    QTest::keyClick(engines, '.');
    EXPECT_EQ(names(), (QStringList{"Web", "maps"}));

    clickTerm(0);
    // The first term, alpha, is selected and removed the same way.
    QTest::keyClick(recent, '.');
    EXPECT_EQ(window->RecentSearches(), QStringList{"beta"});
    // Other keys keep their usual meaning; Delete is not the full stop.
    clickTerm(0);
    QTest::keyClick(recent, Qt::Key_Delete);
    EXPECT_EQ(window->RecentSearches(), QStringList{"beta"});
}

TEST_F(EngineListEditor, EditMenuFollowsTheFocusedList)
{
    open();
    // Web is selected and the terms are under ten, but no term is selected.
    clickRow(0);
    // Remove Engine, Add Term, Remove Term.
    EXPECT_EQ(editMenuStates(), (std::vector<bool>{true, true, false}));
    // The menu took nothing from the list: Remove Selected Engine still has its row.
    child<QAction>("mnuEditRemoveSelectedEngine")->trigger();
    EXPECT_EQ(names(), (QStringList{"news", "maps"}));

    // Focus on the terms list with no term selected turns Remove Engine off.
    recent->setFocus();
    EXPECT_EQ(editMenuStates(), (std::vector<bool>{false, true, false}));
    clickTerm(1);
    EXPECT_EQ(editMenuStates(), (std::vector<bool>{false, true, true}));

    // Another control: only Add Term follows, here to the full list.
    fillTerms(10);
    child<QPushButton>("cmdCancel")->setFocus();
    EXPECT_EQ(editMenuStates(), (std::vector<bool>{false, false, true}));
}

TEST_F(EngineListEditor, AddSearchTermAsksAndAppendsNewTermsOnly)
{
    open();
    QAction* add = child<QAction>("mnuEditAddSearchTerm");
    // Four triggers ask four times. The first gamma is added, the repeat adds nothing, Gamma is
    // added because the comparison is case sensitive, and the empty answer adds nothing.
    answers = {"gamma", "gamma", "Gamma", ""};
    for (int i = 0; i < 4; ++i)
        add->trigger();
    EXPECT_EQ(window->RecentSearches(), (QStringList{"alpha", "beta", "gamma", "Gamma"}));
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked.at(0).prompt, "Type your search term below:");
    EXPECT_EQ(asked.at(0).title, "Add New Search Term");
    EXPECT_EQ(asked.at(0).defaultText, "");
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Ten terms: the limit message, and no question.
    fillTerms(10);
    answers = {"more"};
    // At ten terms the limit box shows instead of the input box, so asked stays at four and "more"
    // is never used.
    add->trigger();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, "Error: Only the last ten (10) Search terms are used!");
    EXPECT_EQ(boxes.shown().at(0).icon, MessageBox::Icon::Information);
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(recent->count(), 10);
}

TEST_F(EngineListEditor, DraggingATermMovesItWhereItIsDropped)
{
    // A file with terms only, so the engines list is empty.
    open("[RecentSearches]\r\nItem0=a\r\nItem1=b\r\nItem2=c\r\n");
    // Press on one term, move to another, and release there. For example, drag(0, 2) on a, b, c
    // drops a at c's place and gives b, c, a. drag(2, 0) brings a back to the front, and drag(1,
    // 2) sends b to the end: a, c, b.
    auto drag = [this](int from, int to) {
        QTest::mousePress(recent->viewport(), Qt::LeftButton, {}, termCenter(from));
        QTest::mouseMove(recent->viewport(), termCenter(to));
        QTest::mouseRelease(recent->viewport(), Qt::LeftButton, {}, termCenter(to));
    };
    drag(0, 2);
    EXPECT_EQ(window->RecentSearches(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(recent->currentItem()->text(), "a");
    EXPECT_TRUE(recent->currentItem()->isSelected());
    drag(2, 0);
    EXPECT_EQ(window->RecentSearches(), (QStringList{"a", "b", "c"}));
    drag(1, 2);
    EXPECT_EQ(window->RecentSearches(), (QStringList{"a", "c", "b"}));
    // A plain click on another term selects it and moves nothing.
    clickTerm(0);
    clickTerm(2);
    EXPECT_EQ(window->RecentSearches(), (QStringList{"a", "c", "b"}));
}

TEST_F(EngineListEditor, ContextMenuCopiesTheNameOrTheAddressOfTheRowUnderTheMouse)
{
    open();
    auto* menu = child<QMenu>("mnuContext");
    // A right press and release over a row opens mnuContext for that row. The action is then
    // clicked at its geometry, and the wait confirms the popup has closed.
    auto copy = [&](int row, const char* action) {
        QTest::mousePress(engines->viewport(), Qt::RightButton, {}, rowCenter(row));
        QTest::mouseRelease(engines->viewport(), Qt::RightButton, {}, rowCenter(row));
        EXPECT_TRUE(test_support::waitUntil([menu] { return menu->isVisible(); }));
        QAction* a = child<QAction>(action);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        EXPECT_TRUE(test_support::waitUntil([menu] { return !menu->isVisible(); }));
    };
    // Row 2 is maps, since broken was dropped on load.
    copy(2, "mnuContextCopyURL");
    EXPECT_EQ(QApplication::clipboard()->text(), "https://m/?where=<SearchString>");
    copy(0, "mnuContextCopyName");
    EXPECT_EQ(QApplication::clipboard()->text(), "Web");
    EXPECT_FALSE(window->menuBar()->actions().contains(menu->menuAction()));
}

TEST_F(EngineListEditor, KeysMoveTermsAndOpenTheCopyMenu)
{
    // Two engines, Web and maps, with three terms a, b, c.
    open("[Engines]\r\nCount=2\r\nURL1=Web\r\nURL2=maps\r\n[Engine URLs]\r\nweb=https://w/?q=<SearchString>\r\n"
         "maps=https://m/?where=<SearchString>\r\n[RecentSearches]\r\nItem0=a\r\nItem1=b\r\nItem2=c\r\n");
    recent->setFocus(Qt::TabFocusReason);
    // End then Home leaves exactly one term, a, current and selected.
    QTest::keyClick(recent, Qt::Key_End);
    QTest::keyClick(recent, Qt::Key_Home);
    ASSERT_EQ(recent->selectedItems().size(), 1);
    // Each Ctrl+Down moves the current term one place down: a, b, c becomes b, a, c, then b, c, a.
    // At the end it stays put, and Ctrl+Up then gives b, a, c with a still current.
    QTest::keyClick(recent, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(recent, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(window->RecentSearches(), (QStringList{"b", "c", "a"}));
    QTest::keyClick(recent, Qt::Key_Down, Qt::ControlModifier); // already last
    QTest::keyClick(recent, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window->RecentSearches(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(recent->currentItem()->text(), "a");
    EXPECT_TRUE(recent->currentItem()->isSelected());

    // The context-menu key, as the platform delivers it to the focused list.
    engines->setFocus(Qt::TabFocusReason);
    QTest::keyClick(engines, Qt::Key_Home);
    // Home then Down makes maps the current row.
    QTest::keyClick(engines, Qt::Key_Down);
    auto* menu = child<QMenu>("mnuContext");
    // A keyboard-reason event at the list's origin, so the menu works on the current row rather
    // than the row under a mouse position.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), engines->mapToGlobal(QPoint()));
    QApplication::sendEvent(engines, &key);
    ASSERT_TRUE(test_support::waitUntil([menu] { return menu->isVisible(); }));
    // After U, the clipboard holds maps's address, so U chose the copy-address entry.
    QTest::keyClick(menu, Qt::Key_U);
    EXPECT_TRUE(test_support::waitUntil([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(QApplication::clipboard()->text(), "https://m/?where=<SearchString>");
}

TEST_F(EngineListEditor, LeavingAListDropsItsSelection)
{
    open();
    clickRow(0);
    // Clicking into the terms list clears the engine selection.
    clickTerm(0);
    EXPECT_TRUE(engines->selectedItems().isEmpty());
    EXPECT_EQ(recent->selectedItems().size(), 1);
    // Tab moves focus away from the terms list, and that clears its selection as well.
    QTest::keyClick(recent, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), recent);
    EXPECT_TRUE(recent->selectedItems().isEmpty());
}

TEST_F(EngineListEditor, CancelAndExitCloseWithoutWriting)
{
    for (const char* how : {"cmdCancel", "mnuFileExit", "Esc"}) {
        // Each way gets a fresh window, since open replaces the previous one.
        open();
        clickRow(0);
        // Removes a row first, so any write would change the file.
        QTest::keyClick(engines, '.');
        if (QString::fromLatin1(how).startsWith("cmd"))
            click(child<QPushButton>(how));
        else if (QString::fromLatin1(how) == QLatin1String("Esc"))
            QTest::keyClick(engines, Qt::Key_Escape);
        else
            child<QAction>(how)->trigger();
        EXPECT_FALSE(window->isVisible()) << how;
        // The file still holds its original bytes, and no message box was shown.
        EXPECT_EQ(fileContent(), standardFile()) << how;
        EXPECT_TRUE(boxes.shown().isEmpty()) << how;
    }
}
