/*
 * Checks the settings helpers: text-to-boolean and text-to-number conversion, where refused input
 * gives an empty optional; the paths derived from the program folder; the home page and its
 * fallback; and the one shape of error texts. Each TempProgramFolder sets the program folder for
 * as long as it lives, so every path below resolves inside it.
 */
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/Settings.h"
#include "dialogs/MessageBox.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Any number counts, nonzero as true and zero as false, even with surrounding blanks; words other
// than the true/false spellings, the empty text and trailing garbage such as "1x" give nullopt.
TEST(Settings, BooleanConversion)
{
    const struct {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {
        {"1", true}, {"-1", true}, {"True", true}, {"true", true}, {"TRUE", true}, {" 2.5 ", true},
        {"0", false}, {"False", false}, {"false", false}, {"0.0", false},
        {"yes", std::nullopt}, {"", std::nullopt}, {"1x", std::nullopt}, {"Truely", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToBoolean(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// Texts are compared as real numbers, so "1.0", "01" and "1e0" all equal 1; a comma is not a
// decimal point, and "nan" and "inf" never count as equal.
TEST(Settings, NumberConversionComparesAsReal)
{
    for (const char* one : {"1", "1.0", "01", " 1 ", "1e0"})
        EXPECT_TRUE(NumberEquals(QString::fromLatin1(one), 1)) << one;
    for (const char* other : {"2", "0", "", "one", "1,0", "nan", "inf"})
        EXPECT_FALSE(NumberEquals(QString::fromLatin1(other), 1)) << other;
    EXPECT_FALSE(ToNumber("abc").has_value());
    EXPECT_EQ(ToWholeNumber("2"), 2);
    EXPECT_EQ(ToWholeNumber("2.5"), 2); // halves go to even
    EXPECT_EQ(ToWholeNumber("3.5"), 4);
    // 1e20 does not fit a whole number, so it is refused rather than clipped.
    EXPECT_FALSE(ToWholeNumber("1e20").has_value());
    EXPECT_FALSE(ToWholeNumber("x").has_value());
    // ToWidth keeps the fraction, unlike ToWholeNumber.
    EXPECT_EQ(ToWidth("1234.5"), 1234.5f);
    EXPECT_FALSE(ToWidth("").has_value());
}

TEST(Settings, PathsFollowTheProgramFolder)
{
    test_support::TempProgramFolder folder;
    EXPECT_EQ(SettingsPath(), folder.path() + "/AppData/Settings.ini");
    // SettingsFile holds the same path as SettingsPath once the folder is set.
    EXPECT_EQ(SettingsFile, SettingsPath());
    EXPECT_EQ(PopupURLsPath(), folder.path() + "/AppData/PopupURLs.txt");
    EXPECT_EQ(ProfilesFolder(), folder.path() + "/Profiles/");
    EXPECT_EQ(UpdaterProgramPath(), folder.path() + "/CorvaneUpdater");
    EXPECT_TRUE(DefaultHomeURL.contains(".example/"));
}

TEST(Settings, HomePageFallsBackToTheShippedStartPage)
{
    test_support::TempProgramFolder folder;
    // No "Home-URL": the start page in the data folder, as a file URL.
    EXPECT_EQ(HomePage(), "file://" + folder.path() + "/AppData/Start.html");
    EXPECT_EQ(StartPagePath(), folder.path() + "/AppData/Start.html");
    EXPECT_EQ(StartPageURL(), HomePage());
    // SetHomePage reports whether the value was stored; the address is only compared, not visited.
    ASSERT_TRUE(SetHomePage("http://127.0.0.1:1/mine"));
    EXPECT_EQ(HomePage(), "http://127.0.0.1:1/mine");
    // Storing an empty value differs from having none: the fallback at 136 is then skipped.
    ASSERT_TRUE(SetHomePage(""));
    EXPECT_EQ(HomePage(), ""); // present and empty: no page
}

TEST(Settings, ErrorsShowInTheOneShape)
{
    EXPECT_EQ(ErrorText(53, "File not found"), "Error 53: File not found");
    // While it lives, the recorder collects each box with its text and icon instead of showing it.
    test_support::MessageBoxRecorder boxes;
    MessageBox::showError(nullptr, 75, "Path/File access error");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "Error 75: Path/File access error");
    EXPECT_EQ(boxes.shown()[0].icon, MessageBox::Icon::Critical);
}

} // namespace
