// The board object's whole-program methods through the engine object: names
// that are not plain file names start nothing, the rotated copy of a
// program with its fiducial and settings files, and a board program made
// and loaded by name on a worker and on the caller's thread (not beside an
// inspection).

#include "CadFiles.h"
#include "support/engine/InProcessEngine.h"

#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{

using kyv::com::Bstr;

using cad_files::CadFile;
using cad_files::Read;
using cad_files::Write;
const char* const kPlacement = cad_files::kTwoDeposits;

class BoardProgram : public ::testing::Test
{
protected:
    BoardProgram()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        std::memcpy(savedView_, view_file_name, sizeof savedView_);
    }
    ~BoardProgram() override
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        std::memcpy(view_file_name, savedView_, sizeof savedView_);
    }

    std::string Template()
    {
        Bstr name;
        EXPECT_EQ(object_.GetBoardTemplate(&name), S_OK);
        return name.str();
    }
    long RequestEvents()
    {
        const std::vector<std::string> events = engine_.Events();
        return std::count_if(events.begin(), events.end(),
                             [](const std::string& e) { return e.rfind("AsynchRequest", 0) == 0; });
    }
    // The start-up request's end and one more.
    bool RequestEnded()
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (RequestEvents() > 1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();

private:
    char savedView_[sizeof view_file_name] = {};
};

TEST_F(BoardProgram, NamesThatAreNotPlainFileNamesStartNothing)
{
    set_view_file_name("kept.vew");
    // The start-up request gives its slot back after its end event.
    for (int i = 0; i < 2000 && TheControl()->IsAsynchRequestRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(TheControl()->IsAsynchRequestRunning());
    const long events = RequestEvents();
    for (const char* name : {"../demo", "", "a/b", "c:x", "..", "a\tb", "x\\y"})
    {
        EXPECT_EQ(object_.SetBoardTemplate(Bstr(name)), S_OK);
        EXPECT_EQ(object_.SetBoardTemplateSynch(Bstr(name)), S_OK);
        EXPECT_EQ(object_.RotateBoardTemplate(Bstr("kept"), Bstr(name), kyvDegrees90), S_OK);
        EXPECT_EQ(object_.RotateBoardTemplate(Bstr(name), Bstr("kept_90"), kyvDegrees90), S_OK);
    }
    EXPECT_EQ(object_.SetBoardTemplateSynch(Bstr(std::string(70, 'a'))), S_OK);
    EXPECT_FALSE(TheControl()->IsAsynchRequestRunning()) << "a load was started";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Template(), "kept");
    EXPECT_EQ(RequestEvents(), events) << "no request, no event";
    EXPECT_FALSE(std::filesystem::exists(CadFile("kept_90.plx")));
}

TEST_F(BoardProgram, RotatedCopyTakesThePlacementTurnedAndTheBoardFilesWhole)
{
    ASSERT_EQ(alloc_plx_buffers(), 0);
    Write("turn.plx", kPlacement);
    Write("turn.fid", "fiducials\n");
    Write("turn.pro.xml", "<Profile/>\n");
    ASSERT_EQ(object_.RotateBoardTemplate(Bstr("turn"), Bstr("turn_90"), kyvDegrees90), S_OK);
    ASSERT_EQ(object_.RotateBoardTemplate(Bstr("turn"), Bstr("turn_180"), kyvDegrees180), S_OK);
    for (const char* copy : {"turn_90", "turn_180"})
    {
        EXPECT_EQ(Read(std::string(copy) + ".fid"), "fiducials\n") << copy;
        EXPECT_EQ(Read(std::string(copy) + ".pro.xml"), "<Profile/>\n") << copy;
        EXPECT_NE(Read(std::string(copy) + ".plx"), "") << copy;
    }
    // Turned about the origin: a quarter turn puts the deposits one above
    // the other, a half turn keeps them side by side.
    const std::string quarter = Read("turn_90.plx");
    EXPECT_NE(quarter.find("2000   -1000 r1"), std::string::npos) << quarter;
    EXPECT_NE(quarter.find("2000   -2000 r2"), std::string::npos) << quarter;
    const std::string half = Read("turn_180.plx");
    EXPECT_NE(half.find("-1000   -2000 r1"), std::string::npos) << half;
    // Settings files the board does not have are not made.
    std::filesystem::remove(CadFile("turn.fid"));
    ASSERT_EQ(object_.RotateBoardTemplate(Bstr("turn"), Bstr("turn_b"), kyvDegrees90), S_OK);
    EXPECT_FALSE(std::filesystem::exists(CadFile("turn_b.fid")));
    EXPECT_TRUE(std::filesystem::exists(CadFile("turn_b.pro.xml")));
}

TEST_F(BoardProgram, LoadsByNameOnAWorkerAndOnTheCallersThreadNotBesideAnInspection)
{
    ASSERT_EQ(alloc_plx_buffers(), 0);
    Write("first.plx", kPlacement);
    Write("second.plx", kPlacement);
    ASSERT_EQ(make_vew_from_plx("first", 0, 0), 0);
    ASSERT_EQ(make_vew_from_plx("second", 0, 0), 0);
    ASSERT_TRUE(std::filesystem::exists(CadFile("second.vew")));

    ASSERT_EQ(object_.SetBoardTemplate(Bstr("first")), S_OK);
    ASSERT_TRUE(RequestEnded());
    EXPECT_EQ(Template(), "first");

    // A program that is not there leaves the loaded one.
    ASSERT_EQ(object_.SetBoardTemplateSynch(Bstr("absent")), S_OK);
    EXPECT_EQ(Template(), "first");

    TheControl()->SystemState().SetState(kStateMachineInUse, 0);
    ASSERT_EQ(object_.SetBoardTemplateSynch(Bstr("second")), S_OK);
    EXPECT_EQ(Template(), "first") << "never beside an inspection";
    TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    ASSERT_EQ(object_.SetBoardTemplateSynch(Bstr("second")), S_OK);
    EXPECT_EQ(Template(), "second");

    std::filesystem::remove(CadFile("second.vew"));
    ASSERT_EQ(object_.RunViewAllocator(0), S_OK);
    EXPECT_TRUE(std::filesystem::exists(CadFile("second.vew")));
    EXPECT_EQ(Template(), "second");
}

} // namespace
