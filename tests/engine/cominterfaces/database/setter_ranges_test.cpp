// The database object's setters whose values reach the scales file or the
// library refuse values outside their range: E_INVALIDARG, and neither the
// files nor the values in memory change.

#include "DatabaseFixture.h"

#include "engine/paste/calibration/scales/ScalesFile.h"

#include <functional>
#include <limits>

namespace
{

using namespace kyv::testing;

// Checks that setters take the ends of their ranges and refuse what lies beyond. The constructor
// brings the scales file and the library file to the form a save produces. The refusal test then
// runs a table of calls and compares both files and the values read through the getters after each
// one. A final save and commit show that no refused value was waiting in memory.
constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();

// The scales file less its save's time stamp line.
std::string WithoutSaveStamp(const std::string& text)
{
    // Cuts from the marker up to the end of its line but keeps the line break, so "a\nZQX Scales
    // Rev 1 x\nb" becomes "a\n\nb". Text without the marker comes back whole.
    const std::size_t stamp = text.find("ZQX Scales Rev 1");
    if (stamp == std::string::npos)
        return text;
    const std::size_t lineEnd = text.find('\n', stamp);
    return text.substr(0, stamp) +
           text.substr(lineEnd == std::string::npos ? text.size() : lineEnd);
}

class DatabaseSetterRanges : public DatabaseFixture
{
protected:
    DatabaseSetterRanges()
    {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before read_scales opens the file.
        std::ofstream(Rooted(scale_file()), std::ios::binary) << "w 1\np 115 30 130\n";
        EXPECT_EQ(read_scales(), 1);
        // Saving and committing once up front lets the files be compared later: a further save of
        // unchanged values should differ in the time stamp alone.
        EXPECT_EQ(save_scales(), 1);
        EXPECT_EQ(object_.CommitChangesToDatabase(), S_OK);
    }
    // The scales state lives outside the fixture and would otherwise carry over into the next
    // test.
    ~DatabaseSetterRanges() override { reset_scales_file_state(); }

    // The -1 defaults make a getter that writes nothing visible, and the defaulted comparison
    // covers each field, the limits included.
    struct Values
    {
        std::int32_t want = -1, paste = -1, pad = -1, mode = -1, bridging = -1;
        std::vector<std::int32_t> limits;
        bool operator==(const Values&) const = default;
    };

    // Reads through the object's own getters, so a value changed in memory is noticed even when no
    // file was written.
    Values Current()
    {
        Values v;
        EXPECT_EQ(object_.GetWantDelta(&v.want), S_OK);
        EXPECT_EQ(object_.GetPastePadThresholds(&v.paste, &v.pad), S_OK);
        EXPECT_EQ(object_.GetPasteModeFlagAndGlobalBridging(&v.mode, &v.bridging), S_OK);
        kyv::com::Variant limits;
        EXPECT_EQ(object_.Get2DPassFailGlobalThresholds(&limits), S_OK);
        v.limits = ToInts(limits);
        return v;
    }
};

struct HostileCall
{
    const char* name;
    std::function<HRESULT(CComKT4&)> call;
};

TEST_F(DatabaseSetterRanges, ValuesOutsideTheirRangeAreRefusedAndStoreNothing)
{
    // Returns a closure that copies the seven numbers, as they must outlive this call. The cases
    // pass -1 for the limits they leave alone, so the one bad value is what gets refused.
    const auto thresholds =
        [](int upper, int lower, int paste, int pad, int hor, int ver, int bridging)
    {
        return [=](CComKT4& o)
        { return o.Set2DGlobalThresholds(upper, lower, paste, pad, hor, ver, bridging, 0, 0); };
    };
    // Many values lie one step past an end, such as 3001, 1001 and 256. Others would look valid if
    // narrowed: 65536 cut to 16 bits and 256 cut to 8 bits are both 0. In the row with a good
    // limit beside a bad one, six acceptable values come with a bad bridging flag, and none of the
    // six may be stored.
    const std::vector<HostileCall> calls = {
        {"upper area above 300 %", thresholds(3001, -1, -1, -1, -1, -1, -1)},
        {"upper area INT32_MAX", thresholds(kMost, -1, -1, -1, -1, -1, -1)},
        {"upper area INT32_MIN", thresholds(kLeast, -1, -1, -1, -1, -1, -1)},
        {"lower area above 100 %", thresholds(-1, 1001, -1, -1, -1, -1, -1)},
        {"lower area below -1", thresholds(-1, -2, -1, -1, -1, -1, -1)},
        {"paste threshold above 255", thresholds(-1, -1, 256, -1, -1, -1, -1)},
        {"pad threshold INT32_MAX", thresholds(-1, -1, -1, kMost, -1, -1, -1)},
        {"horizontal offset above 999", thresholds(-1, -1, -1, -1, 1000, -1, -1)},
        {"vertical offset 65536", thresholds(-1, -1, -1, -1, -1, 65536, -1)},
        {"bridging 2", thresholds(-1, -1, -1, -1, -1, -1, 2)},
        {"bridging INT32_MIN", thresholds(-1, -1, -1, -1, -1, -1, kLeast)},
        {"a good limit beside a bad one", thresholds(1300, 700, 111, 122, 90, 80, kMost)},
        {"paste mode 256", [](CComKT4& o) { return o.SetPasteModeFlag(256); }},
        {"paste mode -1", [](CComKT4& o) { return o.SetPasteModeFlag(-1); }},
        {"paste mode INT32_MAX", [](CComKT4& o) { return o.SetPasteModeFlag(kMost); }},
        {"want deltas -1", [](CComKT4& o) { return o.SetWantDelta(-1); }},
        {"want deltas 2551", [](CComKT4& o) { return o.SetWantDelta(2551); }},
        {"want deltas INT32_MAX", [](CComKT4& o) { return o.SetWantDelta(kMost); }},
        {"want deltas INT32_MIN", [](CComKT4& o) { return o.SetWantDelta(kLeast); }},
    };
    // Taken once before the loop, so each call is measured against the untouched state.
    const std::string scales = ReadRooted(scale_file());
    const std::string library = ReadRooted("data/fixture.dat");
    const Values before = Current();
    for (const HostileCall& hostile : calls)
    {
        EXPECT_EQ(hostile.call(object_), E_INVALIDARG) << hostile.name;
        EXPECT_EQ(ReadRooted(scale_file()), scales) << hostile.name;
        EXPECT_EQ(ReadRooted("data/fixture.dat"), library) << hostile.name;
        EXPECT_TRUE(Current() == before) << hostile.name;
    }
    // Nothing waits in memory for the next save either.
    ASSERT_EQ(save_scales(), 1);
    EXPECT_EQ(WithoutSaveStamp(ReadRooted(scale_file())), WithoutSaveStamp(scales));
    ASSERT_EQ(object_.CommitChangesToDatabase(), S_OK);
    EXPECT_EQ(ReadRooted("data/fixture.dat"), library);
}

TEST_F(DatabaseSetterRanges, TheEndsOfEachRangeAreTaken)
{
    // Each number is the last one accepted: 3000 here against 3001 in the refused calls, 1000
    // against 1001, 999 against 1000.
    ASSERT_EQ(object_.Set2DGlobalThresholds(3000, 1000, 255, 255, 999, 999, 1, 0, 0), S_OK);
    ASSERT_EQ(object_.SetPasteModeFlag(255), S_OK);
    ASSERT_EQ(object_.SetWantDelta(2550), S_OK);
    const Values v = Current();
    EXPECT_EQ(v.want, 2550);
    EXPECT_EQ(v.paste, 255);
    EXPECT_EQ(v.pad, 255);
    EXPECT_EQ(v.mode, 255);
    // The getter gives the lower area limit before the upper one, while the setter takes the upper
    // first.
    EXPECT_EQ(v.limits, (std::vector<std::int32_t>{1000, 3000, 999, 999}));
    // Zero is the other end for both setters; -1 is already refused.
    ASSERT_EQ(object_.SetWantDelta(0), S_OK);
    ASSERT_EQ(object_.SetPasteModeFlag(0), S_OK);
    EXPECT_EQ(Current().want, 0);
}

} // namespace
