// The add dialog, opened from the editor's Edit menu and driven with real keys and
// mouse: its checks and messages, the trimmed entry, and the name box's input rules.

#include "EditorFixture.h"

#include "engineeditor/frmAddSearchEngine.h"
#include "support/DialogDriver.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>

using test_support::whenShown;

namespace {

const QString kPlaceholderMessage =
    QStringLiteral("Error: You must type the term \"<SearchString>\" inplace of where the search terms go!");
const QString kInListMessage = QStringLiteral(
    "Error: Search engine name / url already in list!\r\nPlease try a different search engine name / URL.");
const QString kDisabled = QStringLiteral("Error: This function is disabled!");

class AddSearchEngine : public EditorFixture
{
protected:
    // Opens the dialog from Edit > Add Search Engine and runs act on it while it
    // shows; returns when the dialog has closed.
    void withDialog(const std::function<void(frmAddSearchEngine*)>& act)
    {
        bool ran = false;
        auto poller = whenShown<frmAddSearchEngine>([&](frmAddSearchEngine* d) {
            ran = true;
            act(d);
            if (d->isVisible()) // a refused entry leaves it open: the user gives up
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        child<QAction>("mnuEditAddSearchEngine")->trigger();
        test_support::stopWaiting(poller);
        EXPECT_TRUE(ran);
    }
    static QLineEdit* nameBox(frmAddSearchEngine* d) { return d->findChild<QLineEdit*>(QStringLiteral("txtSearchName")); }
    static QLineEdit* urlBox(frmAddSearchEngine* d) { return d->findChild<QLineEdit*>(QStringLiteral("txtSearchURL")); }
    // Replaces a box's text by typing, as a user does.
    static void retype(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static void add(frmAddSearchEngine* d)
    {
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdAddEngine")), Qt::LeftButton);
    }
};

} // namespace

TEST_F(AddSearchEngine, AddsTheTrimmedEntryAtTheEndOfTheList)
{
    open();
    withDialog([&](frmAddSearchEngine* d) {
        EXPECT_EQ(d->windowTitle(), "Add Search Engine");
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->parentWidget(), window.get());
        EXPECT_EQ(nameBox(d)->text(), "");
        EXPECT_EQ(urlBox(d)->text(), "http://");
        retype(nameBox(d), "  my engine 2  ");
        retype(urlBox(d), " https://e/?q=<SearchString> ");
        add(d);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(window->Engines().last(), (SearchEngine{"my engine 2", "https://e/?q=<SearchString>"}));
    EXPECT_EQ(window->Engines().size(), 4);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(AddSearchEngine, RefusesWhatTheFileCouldNotHoldAndStaysOpen)
{
    open();
    struct Case {
        const char* name;
        const char* url;
        QString message;
    } cases[] = {
        {"new", "https://x/<searchstring>", kPlaceholderMessage}, // placeholder spelled otherwise
        {"web", "https://x/<SearchString>", kInListMessage},      // "Web" is in the list
        {"other", "https://n/<SearchString>", kInListMessage},    // news's address
        {"", "https://y/<SearchString>", "Error: You must type a name for the search engine!"},
        {"   ", "https://y/<SearchString>", "Error: You must type a name for the search engine!"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        withDialog([&](frmAddSearchEngine* d) {
            retype(nameBox(d), c.name);
            retype(urlBox(d), c.url);
            add(d);
            EXPECT_TRUE(d->isVisible()) << c.name;
            ASSERT_EQ(boxes.shown().size(), 1) << c.name;
            EXPECT_EQ(boxes.shown().at(0).text, c.message) << c.name;
            EXPECT_EQ(boxes.shown().at(0).icon, MessageBox::Icon::Information);
            EXPECT_EQ(urlBox(d)->text(), c.url);
        });
        EXPECT_EQ(window->Engines().size(), 3) << c.name;
    }

    // An address that differs only in letter case is another address.
    withDialog([&](frmAddSearchEngine* d) {
        retype(nameBox(d), "shout");
        retype(urlBox(d), "https://N/<SearchString>");
        add(d);
    });
    EXPECT_EQ(window->Engines().last(), (SearchEngine{"shout", "https://N/<SearchString>"}));
}

TEST_F(AddSearchEngine, CancelAddsNothing)
{
    open();
    withDialog([&](frmAddSearchEngine* d) {
        retype(nameBox(d), "fine");
        retype(urlBox(d), "https://f/<SearchString>");
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(window->Engines().size(), 3);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(AddSearchEngine, NameBoxTakesOnlyWhatANameMayHold)
{
    open();
    QApplication::clipboard()->setText(QStringLiteral("Pasted=[x]"));
    withDialog([&](frmAddSearchEngine* d) {
        QLineEdit* name = nameBox(d);
        name->setFocus();
        // Capitals, "=", "[", ";" and "!" are refused with a beep each.
        QTest::keyClicks(name, "a B=c[;d-e_f.g 9!");
        EXPECT_EQ(name->text(), "a cd-e_f.g 9");
        EXPECT_EQ(sounds.beeps(), 5);
        QTest::keyClick(name, Qt::Key_Backspace);
        EXPECT_EQ(name->text(), "a cd-e_f.g ");

        // No pasting, neither way.
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(name->text(), "a cd-e_f.g ");
        EXPECT_EQ(sounds.beeps(), 7);

        // The context-menu key and the other mouse buttons bring the message, with
        // both boxes disabled while it shows and enabled again after.
        std::vector<bool> enabledDuringMessage;
        MessageBox::Responder recorder = MessageBox::responder();
        MessageBox::setResponder([&](const MessageBox::Request& r) {
            enabledDuringMessage.push_back(nameBox(d)->isEnabled() || urlBox(d)->isEnabled());
            return recorder(r);
        });
        QTest::keyClick(name, Qt::Key_Menu);
        QTest::mouseClick(name, Qt::RightButton);
        QTest::mouseClick(name, Qt::MiddleButton);
        MessageBox::setResponder(recorder);
        ASSERT_EQ(boxes.shown().size(), 3);
        for (const MessageBox::Request& r : boxes.shown()) {
            EXPECT_EQ(r.text, kDisabled);
            EXPECT_EQ(r.icon, MessageBox::Icon::Information);
        }
        EXPECT_EQ(enabledDuringMessage, (std::vector<bool>{true, false, false}));
        EXPECT_TRUE(name->isEnabled());
        EXPECT_TRUE(urlBox(d)->isEnabled());
        EXPECT_EQ(name->text(), "a cd-e_f.g ");

        // The address box has no such rules.
        retype(urlBox(d), "HTTPS://X/?A=<SearchString>");
        EXPECT_EQ(urlBox(d)->text(), "HTTPS://X/?A=<SearchString>");
    });
}
