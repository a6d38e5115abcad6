// The disk set's identity: the run stamp, the set marker's text, and the files-to-copy list.

#include <gtest/gtest.h>

#include <locale>

#include "backup/DiskFileList.h"
#include "backup/DiskRunStamp.h"
#include "backup/SetMarker.h"

namespace vw {
namespace {

// Builds a broken-down time from calendar fields: tm_year counts from 1900 and tm_mon from zero,
// so month 12 is stored as 11. mktime normalises the struct in place and sets tm_wday, which the
// stamp needs for its weekday name; the time_t it returns is dropped.
std::tm Moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    std::mktime(&when); // fills in the weekday
    return when;
}

// The cases cover the twelve-hour clock: hour 0 prints as 12 am, hour 12 as 12 pm and hour 14 as 2
// pm. Minutes and seconds keep two digits, while the hour and the day get no leading zero.
TEST(RunStamp, HasTheFixedFormWithEnglishNamesUnderTheClassicLocale) {
    struct Case {
        std::tm when;
        const char* stamp;
    };
    const Case cases[] = {
        {Moment(2025, 12, 14, 14, 5, 9), "Sunday, December 14, 2025 at 2:05:09 pm"},
        {Moment(2026, 1, 1, 0, 0, 0), "Thursday, January 1, 2026 at 12:00:00 am"},      // midnight is 12 am
        {Moment(2026, 7, 4, 12, 30, 59), "Saturday, July 4, 2026 at 12:30:59 pm"},      // noon is 12 pm
        {Moment(2024, 2, 29, 11, 59, 5), "Thursday, February 29, 2024 at 11:59:05 am"}, // no leading zeros
    };
    // Passing std::locale::classic() fixes the month and weekday names to English whatever the
    // process locale is.
    for (const Case& c : cases)
        EXPECT_EQ(FormatRunStamp(c.when, std::locale::classic()), c.stamp);
}

// The marker text is the stamp line, then the disk number line, each ended by CR LF. The marker
// path joins the root, the user name, a space and a fixed suffix, and an empty user name still
// leaves the space.
TEST(SetMarker, IsTwoLinesEndedByCrLfAtTheUsersRootName) {
    EXPECT_EQ(FormatSetMarker("Sunday, December 14, 2025 at 2:05:09 pm", 12),
              "Sunday, December 14, 2025 at 2:05:09 pm\r\n12\r\n");
    EXPECT_EQ(SetMarkerPathOf("E:\\", "John"), "E:\\John SecondQX.qxb");
    EXPECT_EQ(SetMarkerPathOf("E:\\", ""), "E:\\ SecondQX.qxb");
}

// CR LF, a lone CR and a lone LF each end one line. A terminator at the very end adds no empty
// line after it, so "\r\n" alone gives one empty line and "" gives none. "\n\r" counts as two
// terminators, hence the empty middle line.
TEST(SetMarker, SplitsLinesAtCrLfCrOrLfWithoutAnEmptyLastLine) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitMarkerLines(c.text), c.lines) << c.text;
}

// A disk belongs to the set only with exactly two lines: the first must equal the stamp byte for
// byte, and the second must be a plain run of digits that fits an int32. A sign, a leading space,
// an empty or non-numeric second line, or an overflow all give nullopt.
TEST(SetMarker, OnlyTwoLinesWithThisStampAndAPlainNumberMakeADiskOfTheSet) {
    const std::string stamp = "Sunday, December 14, 2025 at 2:05:09 pm";
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::int32_t> number;
    };
    const Case cases[] = {
        {{stamp, "1"}, 1},
        {{stamp, "27"}, 27},
        {{stamp, "2", "3"}, std::nullopt},                                // a third line
        {{stamp}, std::nullopt},                                          // number missing
        {{"Sunday, December 14, 2025 at 2:05:10 pm", "1"}, std::nullopt}, // another run
        {{"sunday, december 14, 2025 at 2:05:09 pm", "1"}, std::nullopt}, // case counts
        {{stamp + " ", "1"}, std::nullopt},                               // spacing counts
        {{stamp, "x"}, std::nullopt},                                     // damaged number
        {{stamp, ""}, std::nullopt},
        {{stamp, "-3"}, std::nullopt},
        {{stamp, " 3"}, std::nullopt},
        {{stamp, "99999999999999999999"}, std::nullopt},     // out of range
        {{std::string("\0\x01\xff", 3), "1"}, std::nullopt}, // binary garbage
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskNumberOfMarker(c.lines, stamp), c.number) << ::testing::PrintToString(c.lines);
}

// Append with a folder and a name puts one backslash between them, adding none when the folder
// already ends in one; the one-argument form takes a whole path.
TEST(DiskFileList, KeepsOrderAndRemovesWithoutDisturbingOtherPositions) {
    DiskFileList files;
    files.Append("C:\\docs", "a.txt");
    files.Append("C:\\docs\\", "b.txt");
    files.Append("C:\\docs\\sub\\c.txt");
    files.Append("C:\\", "root.txt");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files.Paths(),
              (std::vector<std::string>{"C:\\docs\\a.txt", "C:\\docs\\b.txt", "C:\\docs\\sub\\c.txt", "C:\\root.txt"}));

    // Positions come from First and Next. Remove returns the position of the file after the
    // removed one, and the other positions stay usable.
    const auto second = files.Next(files.First());
    const auto third = files.Next(second);
    EXPECT_EQ(files.Remove(second), third); // the position then points at the next file
    EXPECT_EQ(files.PathAt(third), "C:\\docs\\sub\\c.txt");
    EXPECT_EQ(files.Remove(files.First()), third);
    EXPECT_EQ(files.First(), third);
    EXPECT_EQ(files.size(), 2u);
    // Removing an already removed position again leaves the count unchanged.
    files.Remove(third); // removing twice counts once
    files.Remove(third);
    EXPECT_EQ(files.Paths(), (std::vector<std::string>{"C:\\root.txt"}));
    // Removing the last file returns the end position, and First on an empty list is already at
    // the end.
    EXPECT_TRUE(files.AtEnd(files.Remove(files.First())));
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(files.AtEnd(files.First()));

    // The list works again after being emptied, and clear also leaves First at the end.
    files.Append("D:\\x", "y");
    EXPECT_EQ(files.Paths(), (std::vector<std::string>{"D:\\x\\y"}));
    files.clear();
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(files.AtEnd(files.First()));
}

} // namespace
} // namespace vw
