// The "Source Code Viewer" window: menus and shortcuts, the Open and Save dialogs,
// the pop-up Edit menu, About, and opening and closing viewers as the frame does.

#include "Colours.h"

#include "dialogs/frmAbout.h"
#include "sourceview/HtmlEdit.h"
#include "sourceview/frmSource.h"
#include "sourceview/txtHTML.h"
#include "support/DialogDriver.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/Twips.h"

using namespace test_support;
using sourceview_test::colours;

namespace {

class Viewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewer = frmSource::ShowSource(QStringLiteral("<p>old</p>"));
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.data()));
    }
    void TearDown() override
    {
        frmSource::CloseAll();
        waitUntil([] { return frmSource::Viewers().isEmpty(); });
    }
    HtmlEdit* edit() const { return viewer->txtHTML1->editControl(); }

    TempProgramFolder folder;
    SoundRecorder sounds;
    MessageBoxRecorder boxes;
    QPointer<frmSource> viewer;
};

QStringList describe(const QMenu* menu)
{
    QStringList items;
    for (const QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText));
    return items;
}

} // namespace

TEST_F(Viewer, WindowAndMenusAsDesigned)
{
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Source Code Viewer"));
    EXPECT_EQ(viewer->centralWidget(), viewer->txtHTML1);
    EXPECT_EQ(viewer->txtHTML1->size(), Twips::toPixels(8025, 5520, viewer));
    EXPECT_EQ(edit()->geometry(), viewer->txtHTML1->rect());
    EXPECT_EQ(viewer->parentWidget(), nullptr);
    EXPECT_FALSE(viewer->isModal());

    EXPECT_EQ(viewer->mnuFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(viewer->mnuEdit->title(), QStringLiteral("&Edit"));
    EXPECT_EQ(viewer->mnuHelp->title(), QStringLiteral("&Help"));
    EXPECT_EQ(describe(viewer->mnuFile),
              QStringList({"&Open|Ctrl+O", "&Save|Ctrl+S", "-", "E&xit|Shift+Del"}));
    EXPECT_EQ(describe(viewer->mnuEdit), QStringList({"Undo|Ctrl+Z", "-", "Cu&t|Ctrl+X", "&Copy|Ctrl+C",
                                                      "&Paste|Ctrl+V", "-", "Select &All|Ctrl+A"}));
    EXPECT_EQ(describe(viewer->mnuHelp), QStringList({"&About|"}));

    // The text is coloured and the view starts at the top.
    EXPECT_EQ(colours(*viewer->txtHTML1), "BBBkkkBBBB");
    EXPECT_EQ(viewer->txtHTML1->SelStart(), 0);
}

TEST_F(Viewer, TextsComeFromTheLanguageFile)
{
    folder.write(QStringLiteral("AppData/Languages/English.ini"),
                 "[frmSource]\r\nCaption=Quelltext\r\nmnuFile=&Datei\r\nmnuFileOpen=&\xc3\x96""ffnen\r\n"
                 "OpenTitle=HTML-Datei \xc3\xb6""ffnen\r\nFilter=HTML (*.html)|*.html\r\n");
    QPointer<frmSource> other = frmSource::ShowSource(QString());
    EXPECT_EQ(other->windowTitle(), QStringLiteral("Quelltext"));
    EXPECT_EQ(other->mnuFile->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(other->mnuFileOpen->text(), QStringLiteral("&Öffnen"));
    EXPECT_EQ(other->mnuFileSave->text(), QStringLiteral("&Save"));

    QString title;
    QStringList filters;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        filters = d->nameFilters();
        d->reject();
    });
    other->OpenSource();
    EXPECT_EQ(title, QStringLiteral("HTML-Datei öffnen"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("HTML (*.html)")});
}

TEST_F(Viewer, OpenReplacesAndColoursTheText)
{
    folder.write(QStringLiteral("page.htm"), "<b class=\"x\">new</b>");
    QString title, selectedFilter;
    QStringList filters;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        filters = d->nameFilters();
        selectedFilter = d->selectedNameFilter();
        typeAndAccept(d, folder.file(QStringLiteral("page.htm")));
    });
    viewer->mnuFileOpen->trigger();
    EXPECT_EQ(title, QStringLiteral("Open an HTML Source File...."));
    ASSERT_EQ(filters.size(), 3);
    EXPECT_TRUE(filters.at(0).startsWith(QStringLiteral("HTML Files (*.html)")));
    EXPECT_TRUE(filters.at(1).startsWith(QStringLiteral("HTM Files (*.htm)")));
    EXPECT_TRUE(filters.at(2).startsWith(QStringLiteral("All Files")));
    EXPECT_EQ(selectedFilter, filters.at(0));
    EXPECT_EQ(viewer->txtHTML1->Text(), QStringLiteral("<b class=\"x\">new</b>"));
    EXPECT_EQ(colours(*viewer->txtHTML1), "BBNNNNNNNPPPBkkkBBBB");

    cancelFileDialog();
    viewer->mnuFileOpen->trigger();
    EXPECT_EQ(viewer->txtHTML1->Text(), QStringLiteral("<b class=\"x\">new</b>"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(Viewer, SaveWritesPlainText)
{
    viewer->txtHTML1->setText(QStringLiteral("<i>a</i>\r\n<!-- c -->"));
    QString title;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        typeAndAccept(d, folder.file(QStringLiteral("saved.html")));
    });
    QTest::keyClick(edit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("Save HTML Source File...."));
    EXPECT_EQ(folder.read(QStringLiteral("saved.html")), QByteArray("<i>a</i>\r\n<!-- c -->"));

    cancelFileDialog();
    viewer->mnuFileSave->trigger();
    EXPECT_EQ(folder.read(QStringLiteral("saved.html")), QByteArray("<i>a</i>\r\n<!-- c -->"));
}

TEST_F(Viewer, ShortcutsReachTheMenuEvenFromTheEditor)
{
    QClipboard* clipboard = QApplication::clipboard();
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(viewer->txtHTML1->SelLength(), 10);
    QTest::keyClick(edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("<p>old</p>"));

    viewer->txtHTML1->setSelStart(3);
    viewer->txtHTML1->setSelLength(3);
    QTest::keyClick(edit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("old"));
    EXPECT_EQ(viewer->txtHTML1->Text(), QStringLiteral("<p></p>"));
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(viewer->txtHTML1->Text(), QStringLiteral("<p>old</p>"));

    clipboard->setText(QStringLiteral("<hr size=2>"));
    viewer->txtHTML1->setSelStart(0);
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(viewer->txtHTML1->Text(), QStringLiteral("<hr size=2><p>old</p>"));
    EXPECT_EQ(colours(*viewer->txtHTML1), "BBBNNNNNNPBBBBkkkBBBB");
    EXPECT_EQ(viewer->txtHTML1->SelStart(), 1);

    // Shift+Del is Exit here, not the editor's own cut.
    QTest::keyClick(edit(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return viewer.isNull(); }));
}

TEST_F(Viewer, RightClickShowsTheEditMenuAndAboutIsOwnedAndModeless)
{
    QTest::mouseClick(edit()->viewport(), Qt::RightButton, {}, QPoint(30, 30));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == viewer->mnuEdit; }));
    viewer->mnuEdit->close();

    viewer->mnuHelpAbout->trigger();
    frmAbout* about = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        about = viewer->findChild<frmAbout*>();
        return about && about->isVisible();
    }));
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->parentWidget(), viewer.data());
    about->close();
}

TEST_F(Viewer, EachViewerIsIndependentAndCloseAllClosesThem)
{
    QPointer<frmSource> second = frmSource::ShowSource(QStringLiteral("<a>"));
    QPointer<frmSource> third = frmSource::ShowSource(QStringLiteral("<b>"));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(frmSource::Viewers().size(), 3);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->txtHTML1->Text(), QStringLiteral("<a>"));
    EXPECT_EQ(third->txtHTML1->Text(), QStringLiteral("<b>"));
    EXPECT_EQ(viewer->txtHTML1->Text(), QStringLiteral("<p>old</p>"));

    second->mnuFileExit->trigger();
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); }));
    EXPECT_TRUE(third && viewer);

    frmSource::CloseAll();
    EXPECT_TRUE(waitUntil([&] { return third.isNull() && viewer.isNull(); }));
    EXPECT_TRUE(frmSource::Viewers().isEmpty());
}

namespace {

// A timer of the program that notes whether it fired while a viewer's editor did not
// yet hold all of a text: proof that events ran while the viewer was at work.
class TickDuringWork
{
public:
    explicit TickDuringWork(qsizetype textSize)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, textSize] {
            for (frmSource* v : frmSource::Viewers())
                if (v->txtHTML1->editControl()->document()->characterCount() - 1 < textSize)
                    m_fired = true;
        });
        m_timer.start(5);
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

QString repeatedTo(const QString& head, const QString& unit, int size)
{
    QString text = head;
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

} // namespace

// Pages that once kept the viewer, and with it the whole program, busy for minutes:
// one line of a million "<", and a comment of 5 MB that never closes, on one line.
// The viewer shows them whole and coloured as a short page of the same pattern is,
// and the program's events go on while it works.
TEST(LongPages, ShowWholeAndColouredWhileTheProgramsEventsRun)
{
    struct Case {
        const char* name;
        QString head, unit;
        int size;
    };
    const Case cases[] = {
        {"a million <", QString(), QStringLiteral("<"), 1000000},
        {"unclosed comment", QStringLiteral("<!-- "), QStringLiteral("old <b class=\"x\">kept</b> -- "),
         5 * 1024 * 1024},
    };
    SoundRecorder sounds;
    MessageBoxRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = repeatedTo(c.head, c.unit, c.size);
        // The colours the short way, for the first units of the same pattern.
        const QString shortText = repeatedTo(c.head, c.unit, int(c.head.size() + 4 * c.unit.size()));
        QPointer<frmSource> small = frmSource::ShowSource(shortText);
        const std::string shortColours = colours(*small->txtHTML1).substr(0, c.head.size() + 3 * c.unit.size());
        small->close();

        TickDuringWork ticks(text.size());
        QPointer<frmSource> viewer = frmSource::ShowSource(text);
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(ticks.fired());
        EXPECT_FALSE(viewer->txtHTML1->isBusy());
        EXPECT_TRUE(viewer->txtHTML1->Text() == text);
        EXPECT_EQ(viewer->txtHTML1->SelStart(), 0);
        const std::string longColours = colours(*viewer->txtHTML1);
        EXPECT_EQ(longColours.size(), size_t(text.size()));
        EXPECT_EQ(longColours.substr(0, shortColours.size()), shortColours);
        EXPECT_EQ(longColours.find('?'), std::string::npos);

        frmSource::CloseAll();
        EXPECT_TRUE(waitUntil([] { return frmSource::Viewers().isEmpty(); }));
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(sounds.beeps(), 0);
}

// A long page shows at its top as soon as it is coloured and goes on being laid out
// in the background: the editor takes input meanwhile, and once the layout is done
// the scroll bar reaches the end of the text, as if it had been laid out at once.
TEST(LongPages, ShownAtTheTopThenLaidOutWholeInTheBackground)
{
    SoundRecorder sounds;
    MessageBoxRecorder boxes;
    const QString text = repeatedTo(QStringLiteral("<html>\r\n"),
                                    QStringLiteral("<p class=\"a\">one line of a long page</p>\r\n<!-- x -->\r\n"),
                                    2 * 1024 * 1024);
    // A change while the layout is still short of the end: typed, or through the
    // editor's own members.
    struct Edit {
        const char* name;
        std::function<void(txtHTML*)> change;
        QString result;
    };
    const Edit edits[] = {
        {"typed", [](txtHTML* e) { QTest::keyClicks(e->editControl(), QStringLiteral("Z")); },
         QLatin1Char('Z') + text},
        {"Delete", [](txtHTML* e) { e->setSelLength(1); e->Delete(); }, text.mid(1)},
    };
    for (const auto& [name, change, result] : edits) {
        SCOPED_TRACE(name);
        QPointer<frmSource> viewer = frmSource::ShowSource(text);
        ASSERT_TRUE(viewer);
        txtHTML* editor = viewer->txtHTML1;
        HtmlEdit* edit = editor->editControl();
        EXPECT_FALSE(editor->isBusy());
        EXPECT_EQ(editor->SelStart(), 0);
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
        // 2 MB take far longer to lay out than the one pass of events ShowSource lets run.
        EXPECT_TRUE(editor->isLayingOut());
        change(editor);
        ASSERT_TRUE(waitUntil([&] { return !editor->isLayingOut(); }, 120000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor->Text() == result);
        const QSizeF whole = edit->document()->documentLayout()->documentSize();
        EXPECT_GT(whole.height(), 100 * edit->viewport()->height());
        EXPECT_NEAR(edit->verticalScrollBar()->maximum(), whole.height() - edit->viewport()->height(), 2.0);
        EXPECT_EQ(colours(*editor).substr(1, 4), "BBBB");
        frmSource::CloseAll();
        EXPECT_TRUE(waitUntil([] { return frmSource::Viewers().isEmpty(); }));
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Closing a viewer while it is still at work (its close box, or Close All) ends the
// work and closes it once the work has stopped.
TEST(LongPages, ClosingWhileAtWorkClosesWhenTheWorkStops)
{
    const QString text = repeatedTo(QString(), QStringLiteral("<p class=\"a\">x</p>\r\n"), 4 * 1024 * 1024);
    bool closedWhileBusy = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (frmSource* v : frmSource::Viewers())
            if (v->txtHTML1->isBusy() && !closedWhileBusy) {
                closedWhileBusy = true;
                v->close();
            }
    });
    closer.start(5);
    QPointer<frmSource> viewer = frmSource::ShowSource(text);
    closer.stop();
    EXPECT_TRUE(closedWhileBusy);
    EXPECT_TRUE(waitUntil([&] { return viewer.isNull(); }));
    EXPECT_TRUE(frmSource::Viewers().isEmpty());
}
