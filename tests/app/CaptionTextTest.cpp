// Page text in the program's captions: a title or address from a page can neither
// reorder the caption around it nor make it megabytes long.

#include "browser/frmBrowser.h"

#include <gtest/gtest.h>

TEST(CaptionText, PageTextCannotFlipOrFloodTheCaption)
{
    const QChar rlo(0x202E), lre(0x202A), rli(0x2067), pdi(0x2069), lrm(0x200E);
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Plain title"), QStringLiteral("Plain title")},
        {QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD")}, // Hebrew stays
        {QString(rlo) + QStringLiteral("txt.exe"), QStringLiteral("txt.exe")},
        {QStringLiteral("a") + lre + QStringLiteral("b") + rli + QStringLiteral("c") + pdi + lrm, QStringLiteral("abc")},
        {QStringLiteral("line\nbreak\tand\x01" "control"), QStringLiteral("line break and control")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmBrowser::CaptionText(c.in), c.out) << c.in.toStdString();

    const QString huge = QStringLiteral("http://x/?q=") + QString(1024 * 1024, QLatin1Char('a'));
    const QString caption = frmBrowser::CaptionText(huge);
    EXPECT_EQ(caption.size(), frmBrowser::kCaptionLength + 3);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(huge.startsWith(caption.chopped(3)));
}
