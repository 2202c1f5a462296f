// The RTF reader and writer: what the reader makes of each construct, writer and
// reader round trips, and the RTF we write opened by a real RTF reader (unrtf) when
// it is installed.

#include "Colours.h"

#include "sourceview/HtmlColorizer.h"
#include "sourceview/RtfReader.h"
#include "sourceview/RtfWriter.h"
#include "sourceview/StyledText.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using sourceview_test::colours;

namespace {

std::string coloursOf(const StyledText& styled)
{
    QTextDocument doc;
    styled.toDocument(doc);
    return colours(doc);
}

const char* kTable = "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green0\\blue128;}";

} // namespace

TEST(RtfReader, ReadsEachConstruct)
{
    const QString table = QString::fromLatin1(kTable);
    const struct {
        QString rtf;
        QString text;
        std::string colours;
    } cases[] = {
        {"{\\rtf1" + table + "a\\cf1 b\\cf2 c\\plain d\\cf9 e}", "abcde", ".BN.."},
        // An empty first entry is the default colour.
        {"{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf0 a\\cf1 b}", "ab", ".B"},
        {"{\\rtf1 \\{x\\}\\\\y}", "{x}\\y", "....."},
        {"{\\rtf1 a\\par b\\line c\\tab d\r\ne\\\nf}", "a\nb\nc\tde\nf", "././..../."},
        // The paragraph mark the colouring writes for a CR: "\par", then "\r", a word
        // no reader knows, with the line feed after it.
        {"{\\rtf1 a\\par \\r\nb}", "a\nb", "./."},
        {"{\\rtf1 caf\\'e9 \\'80\\u8364?\\uc2\\u-3 xyz}", QStringLiteral("café €€\uFFFDz"), "........."},
        {"{\\rtf1 \\foo a\\foo123 b\\bar-5c\\~d}", QStringLiteral("abc\u00A0d"), "....."},
        {"{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\generator hidden;}{\\info{\\title t}}\\f0\\fs24 shown}", "shown", "....."},
        // A document inside a document has its own colour table; the outer state
        // comes back after it.
        {"{\\rtf1" + table + "\\cf1 a{\\rtf1{\\colortbl\\red255\\green0\\blue255;}\\cf0 b}c}", "abc", "BMB"},
        {"{\\rtf1" + table + "\\cf1 a{\\cf2 b}c}ignored", "abc", "BNB"},
    };
    for (const auto& c : cases) {
        const StyledText styled = RtfReader::parse(c.rtf);
        EXPECT_EQ(styled.text().toStdString(), QString(c.text).replace('\n', QChar::LineFeed).toStdString())
            << c.rtf.toStdString();
        EXPECT_EQ(coloursOf(styled), c.colours) << c.rtf.toStdString();
    }
}

TEST(RtfWriter, RangesRoundTripThroughTheReader)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat blue, red, plain;
    blue.setForeground(QColor(0, 0, 255));
    red.setForeground(QColor(255, 0, 0)); // not in the table: added after the five
    cursor.insertText(QStringLiteral("<p>"), blue);
    cursor.insertText(QStringLiteral("{a}\\ Grüße\t日本 😀\n"), plain);
    cursor.insertText(QStringLiteral("red\nline"), red);

    const QString whole = RtfWriter::rangeRtf(doc, 0, doc.characterCount());
    for (QChar c : whole)
        ASSERT_LT(c.unicode(), 0x80) << whole.toStdString();
    EXPECT_TRUE(whole.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252")));
    EXPECT_TRUE(whole.contains(HtmlColorizer::ColorTable().chopped(1) + QStringLiteral("\\red255\\green0\\blue0;}")));
    const StyledText back = RtfReader::parse(whole);
    EXPECT_EQ(back.text(), doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    EXPECT_EQ(coloursOf(back), colours(doc));

    // A range inside a line and one across a line break.
    const StyledText middle = RtfReader::parse(RtfWriter::rangeRtf(doc, 1, 5));
    EXPECT_EQ(middle.text(), QStringLiteral("p>{a"));
    EXPECT_EQ(coloursOf(middle), "BB..");
    const int redStart = int(doc.toRawText().indexOf(QStringLiteral("red")));
    const StyledText across = RtfReader::parse(RtfWriter::rangeRtf(doc, redStart - 1, redStart + 5));
    EXPECT_EQ(across.text(), QStringLiteral("\nred\nl"));
    EXPECT_EQ(coloursOf(across), "/???/?");
    EXPECT_EQ(RtfReader::parse(RtfWriter::rangeRtf(doc, 3, 3)).text(), QString());
}

TEST(RtfWriter, RealReaderShowsTheColours)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    QTemporaryDir dir;
    auto htmlOf = [&](const QString& rtf) {
        const QString path = dir.filePath(QStringLiteral("t.rtf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf.toLatin1());
        file.close();
        QProcess process;
        process.start(unrtf, {QStringLiteral("--html"), path});
        EXPECT_TRUE(process.waitForFinished(20000));
        return QString::fromUtf8(process.readAllStandardOutput());
    };

    // The batch document as the colouring builds it, with the text before and after
    // the selection as nested documents.
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("before"));
    const QString batch = HtmlColorizer::DocumentRtf(RtfWriter::rangeRtf(doc, 0, 6),
                                                     QStringLiteral("<a href=\"x\">t</a>\r\n<!-- c -->"),
                                                     RtfWriter::rangeRtf(doc, 6, 6));
    const QString html = htmlOf(batch);
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"#0000ff\">&lt;a</font>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"#000080\"> href=</font>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"#800080\">&quot;x&quot;</font>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("before"))) << html.toStdString();

    // The writer's own RTF of a coloured range.
    QTextDocument coloured;
    QTextCharFormat magenta;
    magenta.setForeground(QColor(255, 0, 255));
    QTextCursor(&coloured).insertText(QStringLiteral("<!-- {x} -->"), magenta);
    const QString written = htmlOf(RtfWriter::rangeRtf(coloured, 0, 12));
    EXPECT_TRUE(written.contains(QStringLiteral("<font color=\"#ff00ff\">&lt;!-- {x} --&gt;</font>")))
        << written.toStdString();
}
