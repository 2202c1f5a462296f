// The colouring engine's text side: colour entries, the exact head of the rebuilt
// document, ReplaceText's replacement rules, and the one-pass scanners against the
// plain regular expressions on many generated inputs.

#include "sourceview/HtmlColorizer.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

using namespace HtmlColorizer;

// A number gives red from its low byte, then green, then blue: 16711680 is 0xFF0000 and gives blue
// 255; 0x123456 gives red 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18.
TEST(Colorizer, RtfColorEntriesFromNumbersAndTexts)
{
    const struct {
        QVariant color;
        const char* entry;
    } cases[] = {
        {QVariant::fromValue<qint64>(0), "\\red0\\green0\\blue0;"},
        {QVariant::fromValue<qint64>(16711680), "\\red0\\green0\\blue255;"},
        {QVariant::fromValue<qint64>(8388736), "\\red128\\green0\\blue128;"},
        {QVariant(0x123456), "\\red86\\green52\\blue18;"},
        // A text gives its last six characters as red, green, blue pairs, any case.
        {QVariant(QStringLiteral("#ff8001")), "\\red255\\green128\\blue1;"},
        {QVariant(QStringLiteral("xxAbCdEf")), "\\red171\\green205\\blue239;"},
        // A missing character counts 0, one that is no hexadecimal digit -1.
        {QVariant(QStringLiteral("FF")), "\\red255\\green0\\blue0;"},
        {QVariant(QStringLiteral("G00000")), "\\red-16\\green0\\blue0;"},
    };
    // "G00000" shows the rule for bad characters: G counts as -1, so red is -1 × 16 + 0 = -16.
    for (const auto& c : cases)
        EXPECT_EQ(fcnGetRTFColor(c.color), QString::fromLatin1(c.entry)) << c.color.toString().toStdString();
    // A null QVariant gives no entry at all.
    EXPECT_EQ(fcnGetRTFColor(QVariant()), QString());
}

TEST(Colorizer, ColorTableHeadAndTailAreExact)
{
    // The five entries define \cf0 to \cf4: black, blue, navy, purple and magenta, which are the
    // colours that the later tests name by number.
    EXPECT_EQ(ColorTable(), QStringLiteral("{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;"
                                           "\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
                                           "\\red255\\green0\\blue255;}"));
    // The head holds the font table, this colour table, and the opening of the body in \f0 at size
    // 17; the lines end in CR LF.
    EXPECT_EQ(Head(), QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
                                     "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fswiss MS Sans Serif;}}\r\n"
                                     "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green0\\blue128;"
                                     "\\red128\\green0\\blue128;\\red255\\green0\\blue255;}\r\n"
                                     "\\deflang1033\\pard\\plain\\f0\\fs17 "));
    EXPECT_EQ(Tail(), QStringLiteral("\\par \\plain\\f2\\fs17\\cf0\r\n\\par }"));
}

TEST(Colorizer, ReplaceTextExpandsOnlyDollarOneAndTwoAndIgnoresCase)
{
    // Matching ignores case, so "aB" matches (A)(b); $2 and $1 are replaced, while $3, \n and $$
    // are copied as text.
    EXPECT_EQ(ReplaceText(QStringLiteral("(A)(b)"), QStringLiteral("[$2$1$3\\n$$]"), QStringLiteral("xaBy ab")),
              QStringLiteral("x[Ba$3\\n$$]y [ba$3\\n$$]"));
    // The escape step puts a backslash before each brace and each backslash.
    EXPECT_EQ(ReplaceText(kEscapePattern, kEscapeReplacement, QStringLiteral("{a}\\b")), QStringLiteral("\\{a\\}\\\\b"));
    // Backslash sequences in a replacement stay as text, so \r arrives as two characters, and the
    // line feed of the input remains.
    EXPECT_EQ(ReplaceText(kParagraphPattern, kParagraphReplacement, QStringLiteral("a\r\nb")),
              QStringLiteral("a\\par \\r\nb"));
}

TEST(Colorizer, StepsColourTagsAndAttributesAsDesigned)
{
    // Tags take \cf1 and the text between them \cf0; names take \cf2 and values \cf3, and after
    // each value the colour returns to \cf1.
    const QString body = ColorAttributes(ColorTags(QStringLiteral("<a href=\"x y\" n=12>t</a>")));
    EXPECT_EQ(body, QStringLiteral("\\plain\\f2\\fs17\\cf1 <a\\plain\\f2\\fs17\\cf2  href=\\plain\\f2\\fs17\\cf3 \"x y\""
                                   "\\plain\\f2\\fs17\\cf1 \\plain\\f2\\fs17\\cf2  n=\\plain\\f2\\fs17\\cf3 12"
                                   "\\plain\\f2\\fs17\\cf1 >\\plain\\f2\\fs17\\cf0 t\\plain\\f2\\fs17\\cf1 </a>"
                                   "\\plain\\f2\\fs17\\cf0 "));
}

TEST(Colorizer, AttributeAfterATagKeepsTheControlWordDelimiter)
{
    // "<b>x=5" puts "x=5" right after "\cf0 ": the space there ends the control word
    // and is no text. The plain substitution copies it into the name as a space of text.
    const QString tagged = ColorTags(QStringLiteral("<b>x=5"));
    // The false form gives the result of the plain substitution, with the space that ends \cf0
    // pulled into the name's colour.
    EXPECT_EQ(ColorAttributes(tagged, false),
              QStringLiteral("\\plain\\f2\\fs17\\cf1 <b>\\plain\\f2\\fs17\\cf0\\plain\\f2\\fs17\\cf2  x="
                             "\\plain\\f2\\fs17\\cf3 5\\plain\\f2\\fs17\\cf1 "));
    EXPECT_EQ(ColorAttributes(tagged, true),
              QStringLiteral("\\plain\\f2\\fs17\\cf1 <b>\\plain\\f2\\fs17\\cf0 \\plain\\f2\\fs17\\cf2 x="
                             "\\plain\\f2\\fs17\\cf3 5\\plain\\f2\\fs17\\cf1 "));
    // An escaped backslash before the letters is text, and so is the space.
    EXPECT_EQ(ColorAttributes(QStringLiteral("\\\\cf0 x=5"), true), ColorAttributes(QStringLiteral("\\\\cf0 x=5"), false));
}

namespace {

// Inputs built from pieces that the patterns care about, so that matches, near misses
// and overlapping starts are frequent.
QString generated(QRandomGenerator& random)
{
    // Pieces include tags, comment markers, quotes, CR LF, braces, backslashes, a non-ASCII letter
    // and "\cf0 ", so near matches and overlaps occur often.
    static const QStringList pieces = {
        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("="), QStringLiteral(" "), QStringLiteral("  "),
        QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("a"), QStringLiteral("_"), QStringLiteral("Z9"),
        QStringLiteral("12"), QStringLiteral(":"), QStringLiteral("."), QStringLiteral("-"), QStringLiteral("\r\n"),
        QStringLiteral("\t"), QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("\\"), QStringLiteral("<!--"),
        QStringLiteral("-->"), QStringLiteral("<a href=\"x\">"), QStringLiteral(" n = 'v w'"), QStringLiteral("é"),
        QStringLiteral("\v"), QStringLiteral("!"), QStringLiteral("\\cf0 "), QStringLiteral("<b>"),
    };
    QString out;
    // From 0 to 39 pieces, so the empty text is tested as well.
    const int count = random.bounded(40);
    for (int i = 0; i < count; ++i)
        out += pieces.at(random.bounded(pieces.size()));
    return out;
}

} // namespace

TEST(Colorizer, ScannersGiveWhatThePlainPatternsGive)
{
    // The fixed seed yields the same 15000 inputs on every run, so any failure printed with its
    // text can be reproduced.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 15000; ++round) {
        const QString text = generated(random);
        const std::string shown = text.toStdString();
        ASSERT_EQ(EscapeRtf(text), ReplaceText(kEscapePattern, kEscapeReplacement, text)) << shown;
        ASSERT_EQ(MarkParagraphs(text), ReplaceText(kParagraphPattern, kParagraphReplacement, text)) << shown;
        ASSERT_EQ(ColorTags(text), ReplaceText(kTagPattern, kTagReplacement, text)) << shown;
        ASSERT_EQ(ColorAttributes(text), ReplaceText(kAttributePattern, kAttributeReplacement, text)) << shown;
        // The attribute scanner is also checked on text that has passed through the escape,
        // paragraph and tag steps, where \cf0 delimiters actually occur.
        const QString tagged = ColorTags(MarkParagraphs(EscapeRtf(text)));
        ASSERT_EQ(ColorAttributes(tagged), ReplaceText(kAttributePattern, kAttributeReplacement, tagged)) << shown;
        // The finders have to return the same matches, in the same order, as FindAll with the
        // plain pattern.
        ASSERT_EQ(BetweenTags(text), FindAll(kBetweenTagsPattern, text)) << shown;
        ASSERT_EQ(Comments(text), FindAll(kCommentPattern, text)) << shown;
    }
}

TEST(Colorizer, AdversarialInputsGiveThePlainResultOnTheirSmallForms)
{
    // The shapes that make the plain patterns backtrack, small enough for them.
    const QString shapes[] = {
        QStringLiteral("<x") + QString(QStringLiteral(" a-b.c:d")).repeated(300) + QStringLiteral(">"),
        QStringLiteral("<!--") + QString(QStringLiteral("<!-- <p> ")).repeated(300),
        QStringLiteral("<p>") + QString(QStringLiteral("= ")).repeated(300) + QStringLiteral("</p>"),
        QString(QStringLiteral(">=")).repeated(300) + QStringLiteral("<"),
        QString(QStringLiteral(" a=\"")).repeated(300),
        QString(QStringLiteral("<<")).repeated(300) + QStringLiteral(">"),
    };
    // EXPECT rather than ASSERT, so every shape is reported even when one of them differs.
    for (const QString& text : shapes) {
        EXPECT_EQ(ColorTags(text), ReplaceText(kTagPattern, kTagReplacement, text));
        EXPECT_EQ(ColorAttributes(text), ReplaceText(kAttributePattern, kAttributeReplacement, text));
        EXPECT_EQ(BetweenTags(text), FindAll(kBetweenTagsPattern, text));
        EXPECT_EQ(Comments(text), FindAll(kCommentPattern, text));
    }
}
