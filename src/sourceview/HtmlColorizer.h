#pragma once
// The batch colouring of HTML source as text transformations: the RTF colour table
// and frame around the rebuilt document, the four substitutions that turn the
// selected plain text into coloured RTF, and the two searches whose matches are
// recoloured afterwards (text between tags that holds an "=", and comments).
//
// Every substitution has a plain regular-expression form (ReplaceText with the
// pattern below) and a hand-written scanner that gives the same output in one pass.
// The plain patterns backtrack on pages with many starts that each search to the end
// (">=>=>=...", " a-b a-b..." in a tag without "="): PCRE2's JIT copes with the shapes
// we know, but its interpreter, which Qt uses wherever the JIT is unavailable, needs
// minutes for 100 KB of them and hours for a megabyte. The scanners take one pass
// whatever the engine. The reference test runs both forms on many generated inputs.

#include <QList>
#include <QString>
#include <QVariant>

namespace HtmlColorizer {

// Index of each colour in the table the rebuilt document carries.
enum ColorIndex { TextColor = 0, TagColor = 1, AttributeNameColor = 2, AttributeValueColor = 3, CommentColor = 4 };

// Colour values with red in the lowest byte, then green, then blue.
constexpr quint32 kColors[5] = {0x000000, 0xFF0000, 0x800000, 0x800080, 0xFF00FF};

// The colour-table entry for a colour: a 32-bit number (red lowest), or a text whose
// last six characters are three hexadecimal pairs red, green, blue. Anything else
// gives the empty text.
QString fcnGetRTFColor(const QVariant& Color);

QString ColorTable();
QString Head();
QString Tail();
// Written after the coloured selection so the text after it starts in the text colour.
QString BodyEnd();

// Every match of patrn (ignoring case) replaced by replStr, where "$1" and "$2" stand
// for the captured groups and every other character is copied as it stands.
QString ReplaceText(const QString& patrn, const QString& replStr, const QString& textStr);

// The four substitutions, in the order they run, each with its pattern and
// replacement for ReplaceText.
extern const QString kEscapePattern;
extern const QString kEscapeReplacement;
extern const QString kParagraphPattern;
extern const QString kParagraphReplacement;
extern const QString kTagPattern;
extern const QString kTagReplacement;
extern const QString kAttributePattern;
extern const QString kAttributeReplacement;
// The two searches on the rebuilt selection's text (case significant).
extern const QString kBetweenTagsPattern;
extern const QString kCommentPattern;

// Scanners equal to ReplaceText with the pattern and replacement of the same step.
QString EscapeRtf(const QString& text);
QString MarkParagraphs(const QString& text);
QString ColorTags(const QString& text);
// keepDelimiters false gives exactly the substitution. With true, a match whose
// leading space is the delimiter of the control word before it (the space after the
// "\cf0" that ends a tag) leaves that space where it is, as the delimiter: copied into
// the replacement it would become a space of text, and the page's text would grow a
// space before every "name=value" that follows a tag.
QString ColorAttributes(const QString& text, bool keepDelimiters = false);

// The selection's plain text turned into the coloured body of the rebuilt document.
QString ColorBody(const QString& selectionText);

// The whole rebuilt document: head, the RTF of the text before the selection, the
// coloured selection, the text colour again, the RTF of the text after it, tail.
QString DocumentRtf(const QString& rtfBefore, const QString& selectionText, const QString& rtfAfter);

struct Match {
    int FirstIndex;
    int Length;
    bool operator==(const Match&) const = default;
};
// All matches of a pattern, in order, with the regular-expression engine.
QList<Match> FindAll(const QString& pattern, const QString& text);
// Scanners equal to FindAll with kBetweenTagsPattern and kCommentPattern.
QList<Match> BetweenTags(const QString& text);
QList<Match> Comments(const QString& text);

} // namespace HtmlColorizer
