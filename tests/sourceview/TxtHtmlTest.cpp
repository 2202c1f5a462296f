// txtHTML on the real edit control: batch colouring read back per character, the
// members around it, live colouring driven by real key events, and its events.

#include "Colours.h"

#include "sourceview/HtmlEdit.h"
#include "sourceview/txtHTML.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using sourceview_test::colours;

namespace {

class Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.resize(500, 300);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setFocus();
    }
    HtmlEdit* edit() const { return editor.editControl(); }
    void type(const QString& keys) { QTest::keyClicks(edit(), keys); }

    txtHTML editor;
};

} // namespace

TEST_F(Editor, BatchColouringReadBackPerCharacter)
{
    const struct {
        const char* text;
        const char* colours;
    } cases[] = {
        // Tags in the tag colour, text between them in the text colour.
        {"<p>hi</p>", "BBBkkBBBB"},
        // A name with its leading space and the "=" in navy, the quoted value in purple.
        {"<a href=\"x y\">t</a>", "BBNNNNNNPPPPPBkBBBB"},
        {"<td n = 12 v='w'>", "BBBNNNNNPPNNNPPPB"},
        // "=" with a number as text between tags ends in the text colour.
        {"<b>x=1</b>", "BBBkkkBBBB"},
        {"<b>a b=1 c</b>", "BBBkkkkkkkBBBB"},
        // A comment over several lines, tags inside included.
        {"<!-- a\r\n<b>\r\n-->x", "MMMMMM/MMM/MMMk"},
        // Braces and backslashes are text like any other; text before the first tag
        // keeps the default colour.
        {"{a}\\b\\par <i>", "..........BBB"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        editor.setText(text);
        EXPECT_EQ(editor.Text(), text) << c.text;
        EXPECT_EQ(colours(editor), std::string(c.colours)) << c.text;
        EXPECT_EQ(editor.SelStart(), text.size()) << c.text;
        EXPECT_EQ(editor.SelLength(), 0) << c.text;
    }
}

TEST_F(Editor, ColouringKeepsTheTextExactlyThroughRepeatedRuns)
{
    const QString text = QStringLiteral("<script>var x=1; if (a) { b = \"\\\\\"; }</script>\r\n"
                                        "<p class=\"c\">Grüße — 日本</p>\r\n<td>width=100</td>\r\n\r\n");
    editor.setText(text);
    for (int run = 0; run < 3; ++run) {
        editor.HighlightAll();
        ASSERT_EQ(editor.Text(), text) << run;
    }
    EXPECT_EQ(editor.SelStart(), text.size());
    editor.Un_Highlight();
    EXPECT_EQ(editor.Text(), text);
    EXPECT_EQ(colours(editor).find_first_of("kBNPM?"), std::string::npos);
}

// A long new text is coloured straight from the text, on a worker, without first
// being put into a document of its own as plain text. It must come out as colouring
// that plain document would: the same text, the same colours, the caret at the end;
// and at the top for setTextAtTop. The text carries what a document treats specially
// (every kind of line break, frame marks, braces and backslashes, characters beyond
// Latin-1, comments and values across lines).
TEST_F(Editor, LongNewTextColouredAsTheSameTextInTheDocument)
{
    const QString unit = QStringLiteral(
        "<p class=\"a\" data-x='1'>Grüße \\par {x} 日本</p>\r\n<!-- a\rcomment\u2028across\nlines -->"
        "<td width=100 a=\"q\u2029r\">x=1 \ufdd0y\ufdd1</td>\r\r\n<b\r\nc=\"d\">\t</b>\n");
    QString text;
    while (text.size() < 300 * 1024)
        text += unit;

    // The same text put into the control's document as plain text and coloured whole.
    txtHTML reference;
    reference.resize(500, 300);
    reference.show();
    reference.setText(QStringLiteral("x"));
    QString lines = text;
    lines.replace(QChar::LineSeparator, QLatin1Char('\n'));
    reference.editControl()->document()->setPlainText(lines);
    reference.HighlightAll();
    ASSERT_FALSE(reference.isBusy());
    const QString expectedText = reference.Text();
    const std::string expectedColours = colours(reference);
    for (char role : {'k', 'B', 'N', 'P', 'M'})
        ASSERT_NE(expectedColours.find(role), std::string::npos) << role;

    editor.setText(text);
    EXPECT_TRUE(editor.Text() == expectedText);
    EXPECT_TRUE(colours(editor) == expectedColours);
    EXPECT_EQ(editor.SelStart(), expectedText.size());

    editor.setTextAtTop(text);
    EXPECT_TRUE(editor.Text() == expectedText);
    EXPECT_TRUE(colours(editor) == expectedColours);
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelLength(), 0);
}

TEST_F(Editor, ColorHTMLWorksOnTheSelectionOnlyAndLeavesTheLastRangeSelected)
{
    editor.setText(QStringLiteral("<b>x</b>"));
    editor.Un_Highlight();
    editor.setSelStart(3);
    editor.setSelLength(0);
    editor.ColorHTML();
    EXPECT_EQ(colours(editor), "........");

    editor.Un_Highlight();
    editor.setText(QString());
    editor.Un_Highlight();
    editor.editControl()->setPlainText(QStringLiteral("ab\r\n<i>c<!--d-->e"));
    editor.setSelStart(4); // the line break counts two characters
    editor.setSelLength(12);
    editor.ColorHTML();
    EXPECT_EQ(colours(editor), "../BBBkMMMMMMMM.");
    // The last range coloured is the comment.
    EXPECT_EQ(editor.SelStart(), 8);
    EXPECT_EQ(editor.SelLength(), 8);
}

TEST_F(Editor, SelTextColoursTheInsertedTextAndHidesTheControlMeanwhile)
{
    editor.setText(QStringLiteral("<p></p>"));
    QList<bool> visibleOnChange;
    QObject::connect(&editor, &txtHTML::Change, [&] { visibleOnChange.append(edit()->isVisible()); });
    editor.setSelStart(3);
    editor.setSelText(QStringLiteral("<b x=1>"));
    EXPECT_EQ(editor.Text(), QStringLiteral("<p><b x=1></p>"));
    EXPECT_EQ(colours(editor), "BBBBBNNNPBBBBB");
    EXPECT_EQ(editor.SelStart(), 10);
    EXPECT_EQ(editor.SelLength(), 0);
    ASSERT_FALSE(visibleOnChange.isEmpty());
    EXPECT_FALSE(visibleOnChange.last()); // the rebuild happened while hidden
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_TRUE(edit()->hasFocus());

    visibleOnChange.clear();
    editor.HighlightAll();
    EXPECT_TRUE(visibleOnChange.contains(true));
    EXPECT_FALSE(visibleOnChange.contains(false));
}

TEST_F(Editor, ClipboardMembers)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("untouched"));
    editor.setText(QStringLiteral("<i>a\r\nb</i>"));
    editor.setSelStart(2);
    EXPECT_EQ(editor.SelText(), QString());
    editor.Copy();
    editor.Cut();
    EXPECT_EQ(clipboard->text(), QStringLiteral("untouched"));
    EXPECT_EQ(editor.Text(), QStringLiteral("<i>a\r\nb</i>"));

    editor.setSelStart(3);
    editor.setSelLength(4);
    EXPECT_EQ(editor.SelText(), QStringLiteral("a\r\nb"));
    editor.Copy();
    EXPECT_EQ(clipboard->text(), QStringLiteral("a\nb"));
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());
    editor.Cut();
    EXPECT_EQ(editor.Text(), QStringLiteral("<i></i>"));

    // Paste puts the text in, recolours everything and leaves the caret after the
    // first character.
    clipboard->setText(QStringLiteral("x<u a='1'>"));
    editor.setSelStart(3);
    editor.Paste();
    EXPECT_EQ(editor.Text(), QStringLiteral("<i>x<u a='1'></i>"));
    EXPECT_EQ(colours(editor), "BBBkBBNNNPPPBBBBB");
    EXPECT_EQ(editor.SelStart(), 1);
    EXPECT_EQ(editor.SelLength(), 0);

    editor.setSelStart(0);
    editor.setSelLength(3);
    editor.Delete();
    EXPECT_EQ(editor.Text(), QStringLiteral("x<u a='1'></i>"));
    editor.SelectAll();
    EXPECT_EQ(editor.SelLength(), editor.Text().size());
    EXPECT_TRUE(edit()->hasFocus());
}

TEST_F(Editor, UndoAndIdentity)
{
    const quintptr handle = editor.hWnd();
    editor.setText(QStringLiteral("<p>"));
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.Undo());
    type(QStringLiteral("ab"));
    EXPECT_TRUE(editor.CanUndo());
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Text(), QStringLiteral("<p>"));
    EXPECT_EQ(editor.hWnd(), handle);
    EXPECT_NE(handle, quintptr(0));
}

TEST_F(Editor, FilesInAndOut)
{
    test_support::TempProgramFolder folder;
    test_support::MessageBoxRecorder boxes;
    folder.write(QStringLiteral("a.html"), "<p class=\"q\">\r\nGr\xc3\xbc\xc3\x9f""e</p>\n");
    folder.write(QStringLiteral("latin.html"), "<p>caf\xe9</p>");
    editor.setText(QStringLiteral("old text that goes"));
    ASSERT_TRUE(editor.OpenFile(folder.file(QStringLiteral("a.html"))));
    EXPECT_EQ(editor.Text(), QStringLiteral("<p class=\"q\">\r\nGrüße</p>\r\n"));
    EXPECT_EQ(colours(editor), "BBNNNNNNNPPPB/kkkkkBBBB/");
    ASSERT_TRUE(editor.OpenFile(folder.file(QStringLiteral("latin.html"))));
    EXPECT_EQ(editor.Text(), QStringLiteral("<p>café</p>"));

    ASSERT_TRUE(editor.SaveFile(folder.file(QStringLiteral("out.html"))));
    EXPECT_EQ(folder.read(QStringLiteral("out.html")), QByteArray("<p>caf\xc3\xa9</p>"));
    editor.setText(QStringLiteral("<b>\r\nx</b>"));
    ASSERT_TRUE(editor.SaveFile(folder.file(QStringLiteral("out.html"))));
    EXPECT_EQ(folder.read(QStringLiteral("out.html")), QByteArray("<b>\r\nx</b>"));
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_FALSE(editor.OpenFile(folder.file(QStringLiteral("missing.html"))));
    EXPECT_FALSE(editor.SaveFile(folder.file(QStringLiteral("no/such/folder/x.html"))));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Error 53: File not found"));
    EXPECT_TRUE(boxes.shown().at(1).text.startsWith(QStringLiteral("Error 75: ")));
    EXPECT_EQ(editor.Text(), QStringLiteral("<b>\r\nx</b>"));
}

TEST_F(Editor, MouseAndDropEvents)
{
    int right = 0, left = 0;
    QStringList dropped;
    QObject::connect(&editor, &txtHTML::RightClick, [&] { ++right; });
    QObject::connect(&editor, &txtHTML::LeftClick, [&] { ++left; });
    QObject::connect(&editor, &txtHTML::DropFile, [&](const QString& f) { dropped << f; });
    QTest::mouseClick(edit()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseClick(edit()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(edit()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 2);

    editor.setText(QStringLiteral("<p>"));
    auto drop = [&](QMimeData* data) {
        const QPoint at(20, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(edit()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(edit()->viewport(), &move);
        QDropEvent dropEvent(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(edit()->viewport(), &dropEvent);
        delete data;
    };
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/first.html")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.htm"))});
    drop(files);
    EXPECT_EQ(dropped, QStringList{QStringLiteral("/tmp/first.html")});
    EXPECT_EQ(editor.Text(), QStringLiteral("<p>")); // a dropped file is not inserted

    auto* web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("http://example.invalid/"))});
    drop(web);
    EXPECT_EQ(dropped.size(), 1);
}

namespace {
struct Typing {
    const char* name;
    const char* start;   // the text before typing; the caret at its end
    const char* keys;
    const char* colours; // of the whole document afterwards
};
} // namespace

TEST_F(Editor, LiveColouringWhileTyping)
{
    const Typing cases[] = {
        // "<!-" turns magenta on the second "-", and everything typed after stays so.
        {"comment", "<p>x</p>", "<!-- hi <b> =", "BBBkBBBBMMMMMMMMMMMMM"},
        // "=" goes in the name colour and switches to the value colour; a space after
        // a closed quoted value goes back to the name colour; ">" ends the tag.
        {"attributes", "", "<a href=\"x\" b>t", "BBNNNNNNPPPNNBk"},
        // A space right after the opening quote of a value keeps the value colour.
        {"space in value", "", "<a t=\" x\">", "BBNNNPPPPB"},
        // Outside a tag nothing changes colour.
        {"text", "<p>", "a=b c", "BBBBBBBB"},
    };
    for (const Typing& c : cases) {
        editor.setText(QString::fromLatin1(c.start));
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(editor.Text(), QString::fromLatin1(c.start) + QString::fromLatin1(c.keys)) << c.name;
        EXPECT_EQ(colours(editor), std::string(c.colours)) << c.name;
    }
}

TEST_F(Editor, ShiftAndTheGreaterKeyReleasedEndTheCommentColour)
{
    for (const bool withShift : {true, false}) {
        editor.setText(QString());
        type(QStringLiteral("<!-- c --"));
        QTest::keyClick(edit(), Qt::Key_Greater, withShift ? Qt::ShiftModifier : Qt::NoModifier);
        type(QStringLiteral("y"));
        EXPECT_EQ(editor.Text(), QStringLiteral("<!-- c -->y"));
        EXPECT_EQ(colours(editor), withShift ? "MMMMMMMMMMk" : "MMMMMMMMMMM");
    }
}

TEST_F(Editor, TabIndentsTheSelectedLines)
{
    editor.setText(QStringLiteral("a\r\nb\r\nc"));
    editor.SelectAll();
    QTest::keyClick(edit(), Qt::Key_Tab);
    EXPECT_EQ(editor.Text(), QStringLiteral("\ta\r\n\tb\r\n\tc"));
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelLength(), 10);

    editor.setSelStart(1);
    QTest::keyClick(edit(), Qt::Key_Tab);
    EXPECT_EQ(editor.Text(), QStringLiteral("\t\ta\r\n\tb\r\n\tc"));
    EXPECT_EQ(editor.SelStart(), 2);
    EXPECT_TRUE(edit()->hasFocus()); // the key was not taken as a focus move
}

TEST_F(Editor, EditKeysActOnTheEditorWithoutAWindowMenu)
{
    QApplication::clipboard()->setText(QStringLiteral("<b>"));
    editor.setText(QStringLiteral("x"));
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), QStringLiteral("x<b>"));
    EXPECT_EQ(colours(editor), ".BBB");
    EXPECT_EQ(editor.SelStart(), 1);
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x<b>"));
}
