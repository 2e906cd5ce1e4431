// The older code's text, number, list, file and mouse helpers, with their
// edge cases.

#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/OlderMouse.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using kyv::testing::TempDrives;

// Calls the helpers directly and pins their return codes, limits and in-place edits. Several
// helpers write into the caller's buffer, so the inputs are often writable arrays and one call's
// result may be the next call's input. The mouse reader, the open log table and the current
// directory are state shared beyond a single call, and the tests that touch them put them back or
// close them before they end. The console test replaces the thread's clock before it waits for a
// time-out.
TEST(OlderNumbers, ParseIntsTakesSignedNumbersAndStopsAtAControlCharacter)
{
    int out[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(parse_ints("a-5 x 0 7", out, 5), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{-5, 0, 7}));
    EXPECT_EQ(parse_ints("1 2\n3", out, 5), 2);
    EXPECT_EQ(parse_ints("4 5 6", out, 2), 2);
    EXPECT_EQ(parse_ints("- -- x", out, 5), 0);
    // A number too large for int is held at INT_MAX and still counts as one read.
    EXPECT_EQ(parse_ints("99999999999", out, 1), 1);
    EXPECT_EQ(out[0], INT_MAX);
    EXPECT_EQ(parse_ints(nullptr, out, 5), -1);
    EXPECT_EQ(parse_ints("1", nullptr, 5), -1);
    // Earlier calls wrote 5 and 7 into out[1] and out[2], so the zeros show that the unread places
    // are cleared.
    EXPECT_EQ(parse_ints_cleared("8", out, 3), 1);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{8, 0, 0}));
}

TEST(OlderNumbers, IntSqrtIsExactForEverySquareAndItsNeighbours)
{
    // 46340 is the largest root whose square fits an int: its square is 2147395600, while that of
    // 46341 is 2147488281, above INT_MAX.
    for (long long r = 1; r <= 46340; ++r)
    {
        const int square = static_cast<int>(r * r);
        ASSERT_EQ(int_sqrt(square), r);
        ASSERT_EQ(int_sqrt(square - 1), r - 1);
        ASSERT_EQ(int_sqrt(square + 1), r);
    }
    EXPECT_EQ(int_sqrt(0), 0);
    EXPECT_EQ(int_sqrt(-4), 0);
    EXPECT_EQ(int_sqrt(INT_MAX), 46340);
    EXPECT_EQ(int_hypot(3, 4), 5);
    // The true length, about 3.04e9, does not fit an int; the answer is the root of INT_MAX
    // instead.
    EXPECT_EQ(int_hypot(INT_MAX, INT_MAX), 46340);
}

TEST(OlderNumbers, SafeAtan2AndThePairSort)
{
    EXPECT_DOUBLE_EQ(safe_atan2(-1, 0), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(safe_atan2(2, 0), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(safe_atan2(0, 0), 0);
    EXPECT_DOUBLE_EQ(safe_atan2(1, 1), std::numbers::pi / 4);

    int pairs[] = {3, 30, 1, 10, 2, 20};
    // The bounds are the first and last pair, both included, so 0 and 2 cover three pairs. The
    // first number is the key and the second travels with it.
    sort_int_pairs(pairs, 0, 2);
    EXPECT_EQ(std::vector<int>(pairs, pairs + 6), (std::vector<int>{1, 10, 2, 20, 3, 30}));
    int many[40];
    for (int i = 0; i < 20; ++i)
    {
        // 7 and 20 share no factor, so i * 7 % 20 gives each key from 0 to 19 once, out of order.
        many[2 * i] = (i * 7) % 20;
        many[2 * i + 1] = 100 + (i * 7) % 20;
    }
    sort_int_pairs(many, 0, 19);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(many[2 * i], i);
        EXPECT_EQ(many[2 * i + 1], 100 + i);
    }
    int value = 12;
    // The return value is the number before clamping; the clamped one is written back.
    EXPECT_EQ(clamp_int(&value, 0, 10), 12);
    EXPECT_EQ(value, 10);
    // value is already 10 here, so reaching the upper limit reports 1 just as passing it would.
    EXPECT_EQ(clamp_report(&value, 0, 10), 1);
    value = -3;
    EXPECT_EQ(clamp_report(&value, 0, 10), -1);
    EXPECT_EQ(value, 0);
}

TEST(OlderText, FileNameEditsKeepToTheFirstDot)
{
    // The extension is taken from the first dot, here ".b.pgm", so it does not equal ".pgm".
    EXPECT_EQ(has_extension("img/a.b.pgm", ".pgm"), 0);
    EXPECT_EQ(has_extension("a.pgm", ".pgm"), 1);
    EXPECT_EQ(has_extension(nullptr, ".pgm"), 0);

    struct Case
    {
        const char* name;
        const char* extension;
        const char* result;
    };
    // The cut is at the last dot, as "a.b.c" becoming "a.b" shows, but a leading dot starts no
    // extension.
    const Case cases[] = {{"ab.cd", ".x", "ab.x"},
                          {".abc", ".x", ".abc.x"},
                          {"ab", ".pgm", "ab.pgm"},
                          {"a.b.c", "", "a.b"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        char name[32];
        std::strcpy(name, c.name);
        // The result counts the terminating null: "ab.x" gives 5.
        EXPECT_EQ(replace_extension(name, c.extension),
                  static_cast<int>(std::strlen(c.result)) + 1);
        EXPECT_STREQ(name, c.result);
    }

    char longName[] = "abcdefghijklmnopqrst";
    EXPECT_EQ(truncate_at_dot_short(longName), 0);
    EXPECT_STREQ(longName, "abcdefghijklmnopqrst");
    char shortName[] = "board12.vew";
    EXPECT_EQ(truncate_at_dot_short(shortName), 1);
    EXPECT_STREQ(shortName, "board12");

    char path[] = "img/12:30?.pgm";
    sanitise_path(path);
    EXPECT_STREQ(path, "img\\12-30-.pgm");

    char target[8];
    // The extension is kept whole and the name gives way: 8 bytes less the null and four for
    // ".pgm" leave three letters. The returned 7 excludes the null.
    EXPECT_EQ(copy_with_extension(target, "averylongname.dat", ".pgm", sizeof target), 7);
    EXPECT_STREQ(target, "ave.pgm");
}

TEST(OlderText, LocateInListPrefersAnExactMatchForLongNames)
{
    char first[] = "ab1.pgm", second[] = "abcd.x", third[] = "abcd", fourth[] = "zz";
    char* list[] = {first, second, third, fourth, nullptr};
    char twoLetters[] = "ab";
    EXPECT_EQ(locate_in_list(list, twoLetters), 0);
    char fourLetters[] = "abcd";
    // "abcd.x" at index 1 also begins with these letters, but the exact entry at 2 wins.
    EXPECT_EQ(locate_in_list(list, fourLetters), 2);
    char prefix[] = "abc";
    EXPECT_EQ(locate_in_list(list, prefix), 1);
    char missing[] = "qq";
    EXPECT_EQ(locate_in_list(list, missing), -1);
    // A failed search empties the caller's string, so the name passed in must be writable.
    EXPECT_STREQ(missing, "");
    EXPECT_EQ(check_list_extensions(list, 1), 1);
    EXPECT_EQ(check_list_extensions(list, 2), 0);
}

TEST(OlderConsole, FramesCountTheirRowsAndSelectionEndsByItsTimeOut)
{
    EXPECT_EQ(draw_text_window(0, 3, "tmvcb", 10), 7);
    EXPECT_EQ(text_window_next_row(), 7);
    EXPECT_EQ(draw_text_frame(0, 0, "HV"), 2);

    kyv::timing::TestClock clock;
    // Must be in place before sels runs, since its time-out takes at least 360 seconds of
    // SteadyNow.
    kyv::timing::ThisThreadsClock useClock(clock);
    char a[] = "one.txt", b[] = "two.txt";
    char* names[] = {a, b, nullptr};
    EXPECT_EQ(sels(2, 2, names, 0, 10, 5, nullptr, nullptr, nullptr), -1);
    const auto before = kyv::timing::SteadyNow();
    EXPECT_EQ(sels(2, 2, names, 2, 10, 5, nullptr, nullptr, nullptr), -2);
    EXPECT_GE(kyv::timing::SteadyNow() - before, std::chrono::seconds(360));
    int value = 5;
    EXPECT_EQ(prompt_int("value %d : ", &value), 0); // no answer: the value stays
    EXPECT_EQ(value, 5);
}

TEST(OlderMouseTest, TheEnginesMouseIsReleasedAtOnce)
{
    EXPECT_EQ(wait_mouse_release(), 0);
    set_mouse_reader(
        [](int* x, int* y, int* buttons)
        {
            *x = -5;
            *y = 1 << 20;
            *buttons = 1;
            return 1;
        });
    // This reader reports a button held down on every call, so the wait has to give up by itself,
    // with 1001.
    EXPECT_EQ(wait_mouse_release(), 1001);
    int x = 0, y = 0, buttons = 0;
    get_mouse_image_position(&x, &y, &buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(buttons, 1);
    // The reader stays set after the test, so it is removed here.
    set_mouse_reader(nullptr);
}

TEST(OlderFileHelpers, TheOpenLogTableFallsBackToAppendsWhenFull)
{
    TempDrives drives;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(drives.DriveC());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(find_open_log(("log" + std::to_string(i) + ".txt").c_str()), i);
    // A name already in the table gets its old slot back and takes no new one.
    EXPECT_EQ(find_open_log("log3.txt"), 3);
    EXPECT_EQ(find_open_log("extra.txt"), -1);
    EXPECT_EQ(log_to_file("extra.txt", "line\n"), 0);
    EXPECT_EQ(log_to_file("log0.txt", "first\n"), 0);
    EXPECT_EQ(find_open_log(std::string(100, 'p').c_str()), -1);
    // Closing the logs first makes sure their text is in the files before they are read back.
    close_log_files();
    EXPECT_EQ(TempDrives::ReadFile(drives.DriveC() / "extra.txt"), "line\n");
    EXPECT_EQ(TempDrives::ReadFile(drives.DriveC() / "log0.txt"), "first\n");
    EXPECT_EQ(f_stat("log0.txt", 0), 6);
    EXPECT_EQ(f_stat("absent.txt", 1), -1);
    std::filesystem::create_directories(drives.DriveC() / "folder");
    EXPECT_EQ(file_exists("folder"), 0);
    EXPECT_EQ(file_exists("log0.txt"), 1);
    // Leaves the temporary folder before drives is destroyed at the end of the scope.
    std::filesystem::current_path(previous);
}
