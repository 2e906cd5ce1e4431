// The fiducial object through the engine object: its parameters (lists it
// cannot read, too short or out-of-range lists, the values 17-19, arrays
// the client sized), its alternatives (bounds and the current one), the
// answers of a refused call, the stretch texts and the numbers it ignores.
// Moves, pictures and scores run on the virtual machine's road cases.

#include "support/ComArrays.h"
#include "support/engine/InProcessEngine.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/stage/DisplayToTable.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "platform/com/HResult.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

using kyv::cad::fiducial_parms;
using kyv::com::Bstr;
using kyv::com::SafeArray;
using kyv::com::Variant;
using kyv::testing::Ints;

// Copies the 32-bit integers out of the array the Variant holds, so that one comparison of vectors
// checks both the values and the length of the list.
std::vector<std::int32_t> FiducialValuesOf(const Variant& variable)
{
    const auto values = variable.GetArray().Values<std::int32_t>();
    return {values.begin(), values.end()};
}

// Reads the whole file as bytes, with no translation of line ends. A file that cannot be opened
// gives an empty text, and that is how the tests see that nothing was written: the fixture removes
// the file before each test.
std::string FiducialFileNow()
{
    std::ifstream file(legacy_files::Native(kyv::cad::FiducialFilePath()), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Seventeen values a client sets: sizes, colours, offsets, search area,
// threshold, shape and LED mode.
const std::vector<std::int32_t> kSeventeen = {1200, 900, 300, 280,  320,  300, 50, 150, 250,
                                              10,   4,   6,   2500, 2400, 700, 1,  2};

// The view name, the fiducial parameters, the machine state and the file on disk all outlive a
// test. The constructor therefore sets each to a known start, and the destructor clears up after
// tests that changed them. engine_ is a member, so it is already built when the constructor body
// runs and still there when the destructor body runs.
class FiducialObject : public ::testing::Test
{
protected:
    FiducialObject()
    {
        SetState(kStateWaitingForBoard);
        // The name has to be copied before the next call replaces it; the destructor writes these
        // bytes back.
        std::memcpy(savedView_, view_file_name, sizeof savedView_);
        set_view_file_name("fidobject.vew");
        kyv::cad::reset_fiducial_parms();
        // Removing a file that is not there is no error, so this also passes when no earlier test
        // left one.
        std::filesystem::remove(legacy_files::Native(kyv::cad::FiducialFilePath()));
    }
    ~FiducialObject() override
    {
        SetState(kStateWaitingForBoard);
        kyv::cad::reset_fiducial_parms();
        // Removed while the test's view name is still set, as it was when the test wrote the file;
        // the old name comes back only after this.
        std::filesystem::remove(legacy_files::Native(kyv::cad::FiducialFilePath()));
        std::memcpy(view_file_name, savedView_, sizeof savedView_);
    }
    static void SetState(int state) { TheControl()->SystemState().SetState(state, 0); }

    // The one value a method answers (it must answer S_OK).
    template <class Call> static int Answer(Call call)
    {
        // No test expects -7, so a method that answers S_OK without writing its value fails the
        // caller's comparison.
        std::int32_t value = -7;
        EXPECT_EQ(call(&value), S_OK);
        return value;
    }
    int FiducialCount()
    {
        return Answer([this](std::int32_t* v) { return object_.GetFiducialCount(v); });
    }
    int Alternatives()
    {
        return Answer([this](std::int32_t* v) { return object_.GetAlternativeFiducialCount(v); });
    }
    int CurrentAlternative()
    {
        return Answer([this](std::int32_t* v) { return object_.GetCurrentAlternativeFiducial(v); });
    }
    int CurrentFiducial()
    {
        return Answer([this](std::int32_t* v) { return object_.GetCurrentFiducial(v); });
    }
    int NoFidFailForOperators()
    {
        return Answer([this](std::int32_t* v) { return object_.GetNoFidFailForOperators(v); });
    }

    kyv::testing::InProcessEngine engine_;
    // Bound to the object inside engine_, so engine_ must stay declared above it: members are
    // initialised in the order of their declaration.
    CComKT4& object_ = engine_.Object();

private:
    char savedView_[sizeof view_file_name] = {};
};

TEST_F(FiducialObject, SetParametersReadsOnlyAnIntegerListOfSeventeenOrMoreInRange)
{
    // A copy, not a reference, because the loop compares it with the live parameters after each
    // call.
    const kyv::cad::FiducialParms before = fiducial_parms();
    std::vector<std::int32_t> beyond = kSeventeen;
    // Only the fourth value, 280, is replaced. The other sixteen stay in range, so this one alone
    // causes the refusal.
    beyond[3] = 1000000;
    struct Case
    {
        const char* what;
        Variant list;
        HRESULT answer;
    };
    // A list of the wrong type or with a value out of range is an invalid argument, while a
    // readable list that is only too short answers S_FALSE. That is a success code, so a client
    // testing with SUCCEEDED does not notice that sixteen values were not taken.
    const Case cases[] = {
        {"nothing", Variant(), E_INVALIDARG},
        {"a text", Variant("1200"), E_INVALIDARG},
        {"a text list", kyv::testing::Texts(std::vector<std::string>(17, "1")), E_INVALIDARG},
        {"16-bit integers", Variant(SafeArray::OfI2(std::vector<std::int16_t>(17, 1))),
         E_INVALIDARG},
        {"sixteen", Ints({kSeventeen.begin(), kSeventeen.end() - 1}), S_FALSE},
        {"a value beyond the editor's range", Ints(beyond), E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        // The method takes a pointer it may write through, so each case passes a copy and the
        // table stays const.
        Variant list = c.list;
        EXPECT_EQ(object_.SetFiducialParameters(0, &list), c.answer) << c.what;
        EXPECT_EQ(fiducial_parms().types[0].TY, before.types[0].TY) << c.what;
        EXPECT_EQ(fiducial_parms().search_x, before.search_x) << c.what;
        EXPECT_EQ(FiducialFileNow(), "") << c.what << ": the file was written";
    }
    EXPECT_EQ(object_.SetFiducialParameters(0, nullptr), E_INVALIDARG);
}

TEST_F(FiducialObject, SetParametersStoresSeventeenFitsTheCurrentOneAndWritesTheFile)
{
    std::vector<std::int32_t> twenty = kSeventeen;
    // The list goes on with 0, 1 and 9 as its eighteenth to twentieth values. The checks below
    // show that they are accepted but change nothing.
    twenty.insert(twenty.end(), {0, 1, 9}); // the LED mode again, and the barcode
    Variant list = Ints(twenty);
    EXPECT_EQ(object_.SetFiducialParameters(0, &list), S_OK);

    const kyv::cad::FiducialParms& p = fiducial_parms();
    const kyv::cad::FiducialType& t = p.types[0];
    EXPECT_EQ(t.TX, 1200);
    EXPECT_EQ(t.BCOL, 50);
    EXPECT_EQ(t.INNER, 10);
    // The view offsets cross over; the shape and LED mode are the type's.
    EXPECT_EQ(p.view_y_ofs, 4);
    EXPECT_EQ(p.view_x_ofs, 6);
    // The search area is not crossed as the view offsets are: its y is the fourteenth value, the
    // second of the pair 2500, 2400.
    EXPECT_EQ(p.search_y, 2400);
    EXPECT_EQ(p.fiducial_threshold, 700);
    EXPECT_EQ(t.Rect, 1);
    // The seventeenth value, 2, holds although 0 and 1 follow it in the list.
    EXPECT_EQ(t.F_LEDs, 2);
    // Still 0 although the list ended with 9.
    EXPECT_EQ(p.force_barcode, 0);
    // The template is fitted round the ring: 2 * 300 + 40.
    EXPECT_EQ(t.TY, 900);
    EXPECT_EQ(t.SX, 320);
    // Compared with the whole text the formatter gives, so any difference in the written file
    // shows, not just a missing one.
    EXPECT_EQ(FiducialFileNow(), kyv::cad::FormatFiducialFile(board_database_path()));

    // Read back into a longer array the client sized: its surplus stays.
    Variant read = Ints(std::vector<std::int32_t>(25, -3));
    EXPECT_EQ(object_.GetFiducialParameters(0, &read), S_OK);
    // The 25 elements are the 17 values sent, then 2, 2 and 0 from the stored LED mode and barcode
    // setting, then five of the client's own -3. The array is neither shortened nor cleared past
    // the twentieth element.
    std::vector<std::int32_t> expected = kSeventeen;
    expected.insert(expected.end(), {2, 2, 0, -3, -3, -3, -3, -3});
    EXPECT_EQ(FiducialValuesOf(read), expected);
}

// After the reset only alternative 0 exists, so 1 is the first index past the end, and -1 and 1 <<
// 30 lie far outside on either side. Both methods answer S_OK for them, so a client cannot tell
// from the answer that nothing was read or set.
TEST_F(FiducialObject, AnAlternativeThatDoesNotExistIsNeitherReadNorSet)
{
    for (int alternative : {-1, 1, 4, 1 << 30})
    {
        Variant read = Ints({5, 5, 5});
        EXPECT_EQ(object_.GetFiducialParameters(alternative, &read), S_OK);
        // Three elements would be too few for a full answer; the array keeps its size and its
        // values because the bad index is turned away.
        EXPECT_EQ(FiducialValuesOf(read), (std::vector<std::int32_t>{5, 5, 5})) << alternative;

        Variant list = Ints(kSeventeen);
        EXPECT_EQ(object_.SetFiducialParameters(alternative, &list), S_OK);
        // The fixture reset the parameters, so a default-constructed type and parameter set are
        // what untouched values must equal.
        EXPECT_EQ(fiducial_parms().types[0].TX, kyv::cad::FiducialType{}.TX) << alternative;
        EXPECT_EQ(fiducial_parms().search_x, kyv::cad::FiducialParms{}.search_x);
    }
    // The current alternative is still applied and written.
    EXPECT_NE(FiducialFileNow(), "");
}

TEST_F(FiducialObject, AlternativesGrowToFourAndShrinkToOneAroundTheCurrentOne)
{
    // Marks the first alternative, so that a copy of it can be recognised further down.
    fiducial_parms().types[0].TX = 1111;
    // With a single alternative, index 1 is already one past the end. All three methods ignore
    // such an index and still answer S_OK.
    for (int bad : {-1, 1, 7})
    {
        EXPECT_EQ(object_.AddAlternativeFiducial(bad), S_OK);
        EXPECT_EQ(object_.DeleteAlternativeFiducial(bad), S_OK);
        EXPECT_EQ(object_.SetCurrentAlternativeFiducial(bad), S_OK);
    }
    EXPECT_EQ(Alternatives(), 1);
    EXPECT_EQ(object_.DeleteAlternativeFiducial(0), S_OK);
    EXPECT_EQ(Alternatives(), 1) << "the last one is kept";

    // Three additions take the count from 1 to 4. The fourth also answers S_OK but adds nothing,
    // since four is the limit.
    for (int expected : {2, 3, 4, 4})
    {
        EXPECT_EQ(object_.AddAlternativeFiducial(0), S_OK);
        EXPECT_EQ(Alternatives(), expected);
    }
    EXPECT_EQ(fiducial_parms().types[3].TX, 1111) << "the new last is a copy";
    EXPECT_EQ(CurrentAlternative(), 0);

    // Marks the third alternative. Deleting index 1 moves it from index 2 to 1 and the last one
    // from 3 to 2, so the current index 3 must become 2 or it would point past the three that
    // remain.
    fiducial_parms().types[2].TX = 2222;
    EXPECT_EQ(object_.SetCurrentAlternativeFiducial(3), S_OK);
    // Index 4 is one past the last of four, so it is ignored and 3 stays current.
    EXPECT_EQ(object_.SetCurrentAlternativeFiducial(4), S_OK);
    EXPECT_EQ(CurrentAlternative(), 3);
    EXPECT_EQ(object_.DeleteAlternativeFiducial(1), S_OK);
    EXPECT_EQ(fiducial_parms().types[1].TX, 2222) << "the later ones move down";
    EXPECT_EQ(CurrentAlternative(), 2) << "the current last hands over to the new last";
    EXPECT_EQ(Alternatives(), 3);
}

// The stored values, three types and fiducial 2, differ from the answers expected in emergency
// stop. The 0, 1 and 1 can therefore come only from the refusal, and the same calls give 3, 3 and
// 2 once the state allows them.
TEST_F(FiducialObject, RefusedCallsAnswerNoFiducialsOneAlternativeAndFiducialOne)
{
    fiducial_parms().max_fiducial = 3;
    fiducial_parms().fiducial_name = 2;
    older_config().noFiducialFailForOperators = 1;
    SetState(kStateEmergencyStop);
    EXPECT_EQ(FiducialCount(), 0);
    EXPECT_EQ(Alternatives(), 1);
    EXPECT_EQ(CurrentFiducial(), 1);
    std::int32_t request = 0;
    EXPECT_EQ(object_.StartVisitingBothFiducials(&request), S_OK);
    // A refused start also answers S_OK; only the request number of -1 tells the client that
    // nothing was started.
    EXPECT_EQ(request, -1);
    // The operators' setting is read in any state.
    EXPECT_EQ(NoFidFailForOperators(), 1);
    // The fixture does not reset this setting, so the test puts it back itself.
    older_config().noFiducialFailForOperators = 0;

    SetState(kStateWaitingForBoard);
    EXPECT_EQ(Alternatives(), 3);
    EXPECT_EQ(CurrentFiducial(), 2);
    // The count is the fiducial file's types, as the alternatives are.
    EXPECT_EQ(FiducialCount(), 3);
}

TEST_F(FiducialObject, NumbersOutsideOneToThreeDoNothing)
{
    fiducial_parms().fiducial_name = 2;
    // A marker: it would not survive an inspection that stored its own result.
    fiducial_parms().last_result = 77;
    for (int number : {0, 4, -1})
    {
        EXPECT_EQ(object_.GotoFiducial(number), E_INVALIDARG);
        // Starts at 5 so that the 0 is seen to be written. For the same bad number GotoFiducial
        // and SetFiducialAtPoint answer E_INVALIDARG, while InspectFiducial and
        // SetFiducialPosition answer S_OK.
        std::int32_t score = 5;
        EXPECT_EQ(object_.InspectFiducial(number, VARIANT_TRUE, &score), S_OK);
        EXPECT_EQ(score, 0);
        EXPECT_EQ(object_.SetFiducialPosition(number), S_OK);
        EXPECT_EQ(object_.SetFiducialAtPoint(number, 10, 10), E_INVALIDARG);
    }
    EXPECT_EQ(CurrentFiducial(), 2);
    EXPECT_EQ(fiducial_parms().last_result, 77);
    EXPECT_EQ(FiducialFileNow(), "");
}

// A board of two fiducials whose view file the engine wrote: four entries,
// the last two 0 0. The table stands away from every fiducial.
class TwoFiducialBoard : public FiducialObject
{
protected:
    // Runs after the base constructor, which has already reset the parameters and set the state to
    // waiting for a board, so the move at the end is made in that state.
    TwoFiducialBoard()
    {
        std::memcpy(savedTable_, fid_table, sizeof savedTable_);
        savedCount_ = fid_count;
        // Fiducials are numbered from 1 and entry 0 is left alone, which is why four entries go
        // with a count of 5.
        fid_table[1] = FiducialEntry{30000, 40000, 0, 1};
        fid_table[2] = FiducialEntry{90000, 50000, 0, 2};
        fid_table[3] = fid_table[4] = FiducialEntry{0, 0, 0, 0};
        fid_count = 5;
        // The count the engine answers is the fiducial file's, which a
        // board of two sets as it loads.
        savedMaximum_ = fiducial_parms().max_fiducial;
        fiducial_parms().max_fiducial = 2;
        EXPECT_EQ(object_.MoveToRealPoint(kAwayX, kAwayY), S_OK);
    }
    // Runs before the base destructor, so the table and the count are back before the general
    // clean-up starts.
    ~TwoFiducialBoard() override
    {
        std::memcpy(fid_table, savedTable_, sizeof savedTable_);
        fid_count = savedCount_;
        fiducial_parms().max_fiducial = savedMaximum_;
    }
    // Answers the first pair of coordinates, the one that matches what MoveToRealPoint was given.
    // The logical pair is fetched only because the method fills all four.
    std::pair<int, int> TableAt()
    {
        std::int32_t x = 0, y = 0, logicalX = 0, logicalY = 0;
        EXPECT_EQ(object_.GetXYCoordinates(&x, &y, &logicalX, &logicalY), S_OK);
        return {x, y};
    }
    static constexpr int kAwayX = 150000;
    static constexpr int kAwayY = 120000;

private:
    FiducialEntry savedTable_[5] = {};
    int savedCount_ = 0;
    int savedMaximum_ = 0;
};

// Number 3 lies within 1 to 3, but this board has only two fiducials and its third entry is 0 0.
// The refusal must therefore depend on the board and not just on the fixed range; a move to that
// entry would show as a table position other than 150000, 120000.
TEST_F(TwoFiducialBoard, AFiducialTheBoardDoesNotHaveIsRefusedAndNothingMoves)
{
    EXPECT_EQ(FiducialCount(), 2);
    for (int number : {3, 0, 4})
    {
        EXPECT_EQ(object_.GotoFiducial(number), E_INVALIDARG) << number;
        EXPECT_EQ(object_.SetFiducialAtPoint(number, 10, 10), E_INVALIDARG) << number;
        EXPECT_EQ(TableAt(), (std::pair{kAwayX, kAwayY})) << number;
    }
    EXPECT_EQ(FiducialFileNow(), "");
}

TEST_F(FiducialObject, PointsOffThePictureFindAndTeachNothing)
{
    // The largest 32-bit integer. The smallest is written as -kFar - 1 because its positive
    // counterpart does not fit the type.
    constexpr std::int32_t kFar = 2147483647;
    for (const auto& [x, y] :
         {std::pair{-1, 10}, std::pair{10, -1}, std::pair{kFar, -kFar - 1}, std::pair{1 << 21, 0}})
    {
        // Finding and teaching differ here: a point off the picture is a normal question whose
        // answer is fiducial 0, so the -7 must be overwritten, while teaching at that point is an
        // invalid argument.
        std::int32_t found = -7;
        EXPECT_EQ(object_.GetFiducialAtPoint(x, y, &found), S_OK);
        EXPECT_EQ(found, 0) << x << ", " << y;
        EXPECT_EQ(object_.SetFiducialAtPoint(1, x, y), E_INVALIDARG);
    }
    EXPECT_EQ(FiducialFileNow(), "");
}

TEST_F(FiducialObject, ThePictureEndsAtItsLastColumnAndRow)
{
    const CBaseDisplay* display =
        TheGlobalInfo() != nullptr ? TheGlobalInfo()->GetDisplay() : nullptr;
    // Must end the test on failure, since everything below reads through the pointer.
    ASSERT_NE(display, nullptr);
    // The view points of the picture's last pixel and of the one past it
    // on each axis.
    const auto view = [display](int x, int y)
    {
        // Converts x and y in place; they are the lambda's own copies, so the caller's values stay
        // as they were.
        display->ImageToView(x, y);
        return std::pair{x, y};
    };
    const int w = display->Width();
    const int h = display->Height();
    const auto [lastX, lastY] = view(w - 1, h - 1);
    // Goes from picture to view and back, so the last pixel must return as exactly w - 1, h - 1,
    // whatever scale the display uses.
    const auto on = kyv::cominterfaces::PointOnPicture(lastX, lastY);
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->image.x, w - 1);
    EXPECT_EQ(on->image.y, h - 1);
    // Each point is one pixel outside on one axis only, so each of the four edges is checked by
    // itself.
    for (const auto& [x, y] : {view(w, h - 1), view(w - 1, h), view(-1, 0), view(0, -1)})
        EXPECT_FALSE(kyv::cominterfaces::PointOnPicture(x, y).has_value()) << x << ", " << y;
}

TEST_F(FiducialObject, StretchValuesAreTheTransformsScalesAsLfTexts)
{
    // The transform is shared by the whole program, so it is kept here and put back as soon as the
    // texts have been fetched.
    panel_transform saved;
    get_panel_transform(&saved);
    panel_transform transform = saved;
    // Six decimals round this to 1.001235; cutting it off would give 1.001234.
    transform.x_scale = 1.0012345678;
    // A scale this large makes a text of 1 + 301 + 1 + 6 = 309 characters, which shows that long
    // numbers are passed on whole and not in exponent form.
    transform.y_scale = -1e300;
    set_panel_transform(transform);
    Bstr u;
    Bstr v;
    EXPECT_EQ(object_.GetStretchValues(&u, &v), S_OK);
    set_panel_transform(saved);
    EXPECT_EQ(u.str(), "1.001235");
    EXPECT_EQ(v.str().size(), 309u) << "a sign, 301 digits, the point and 6 decimals";
    EXPECT_EQ(v.str().substr(v.str().size() - 7), ".000000");
}

} // namespace
