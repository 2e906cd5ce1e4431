/*
 * Provides the fixture and fakes on which the CAD placement tests run. SetUp empties the global
 * placement table, resets the odd parts and view offsets, and points the engine at the fixture's
 * type library and type parameters; TearDown withdraws those pointers while the objects still
 * exist. Tests fill types.types and call Add to place rows, then run engine functions that work on
 * the same global table. What those functions ask of the inspection run is collected in
 * RecordingRun.
 */
#pragma once
// The placement table of one test in a drive of its own, with type
// parameters and run answers the test sets.

#include "../plx/PlxDriveTest.h"
#include "../plx/PlxFakes.h"
#include "engine/board/legacy/cad/CadTypeParameters.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/plx/PlacementTable.h"

#include <map>
#include <string>
#include <vector>

struct FakeCadType
{
    int bodyX = 0;
    int bodyY = 0;
    kyv::cad::TypeLeads leads;
    std::array<int, 4> pins{};
    std::array<int, 4> camera{};
    std::array<int, 4> filter{};
    int split = 0;
};

class FakeCadTypes : public kyv::cad::CadTypeParameters
{
public:
    std::map<std::string, FakeCadType> types;
    std::map<std::string, std::string> partNumbers; // part number -> type
    int searchX = 3000;
    int searchY = 2000;

    // The pointer refers into the map and stays valid until that entry is erased. Null means an
    // unknown type, on which the bool overrides below return false and leave their output
    // arguments unwritten.
    const FakeCadType* Find(const std::string& type) const
    {
        auto it = types.find(type);
        return it == types.end() ? nullptr : &it->second;
    }
    bool BodyRotated(const std::string& type, int angle, int& x, int& y) override
    {
        const FakeCadType* t = Find(type);
        if (t == nullptr)
            return false;
        // A turn that is no multiple of 180 swaps the sides: a 20000 x 6000 body becomes 6000 x
        // 20000 at 90 or -90 and keeps its shape at 180. By this test 45 swaps as well.
        const bool turned = angle % 180 != 0;
        x = turned ? t->bodyY : t->bodyX;
        y = turned ? t->bodyX : t->bodyY;
        return true;
    }
    bool Leads(const std::string& type, kyv::cad::TypeLeads& leads) override
    {
        const FakeCadType* t = Find(type);
        if (t != nullptr)
            leads = t->leads;
        return t != nullptr;
    }
    bool SidePins(const std::string& type, std::array<int, 4>& pins) override
    {
        const FakeCadType* t = Find(type);
        if (t != nullptr)
            pins = t->pins;
        return t != nullptr;
    }
    bool CameraData(const std::string& type, std::array<int, 4>& values) override
    {
        const FakeCadType* t = Find(type);
        if (t != nullptr)
            values = t->camera;
        return t != nullptr;
    }
    bool Filter(const std::string& type, std::array<int, 4>& values) override
    {
        const FakeCadType* t = Find(type);
        if (t != nullptr)
            values = t->filter;
        return t != nullptr;
    }
    int SplitValue(const std::string& type) override
    {
        const FakeCadType* t = Find(type);
        // An unknown type and a type without a split value both answer 0.
        return t != nullptr ? t->split : 0;
    }
    std::string TypeOfPartNumber(const std::string& partNumber) override
    {
        auto it = partNumbers.find(partNumber);
        // An unlisted part number yields the type name "n0000", not an empty string.
        return it == partNumbers.end() ? "n0000" : it->second;
    }
    void SearchSize(const std::string&, const std::string&, int, int& dx, int& dy) override
    {
        // The size is the same for each type, part and angle; a test changes it through searchX
        // and searchY.
        dx = searchX;
        dy = searchY;
    }
};

// What the placement pipeline asked of the inspection run.
struct RecordingRun : InspectionRunLink
{
    std::vector<std::string> skipped;
    std::vector<std::string> reshifted;
    std::optional<bool> FindSkipEntry(const std::string& name) override
    {
        // The optional is filled in either case: false says the name is not in the skip list,
        // which differs from giving no answer.
        return std::find(skipped.begin(), skipped.end(), name) != skipped.end();
    }
    std::optional<int> ReshiftRow(const std::string& name, int, int, int, int) override
    {
        reshifted.push_back(name);
        return 0;
    }
    // Returns at once, so engine code that pauses does not slow the tests.
    void SleepSeconds(int) override {}
};

struct FixedLighting : LightingLink
{
    int application = 6;
    std::optional<int> CurrentApplication() const override { return application; }
};

class CadTest : public PlxDriveTest
{
protected:
    void SetUp() override
    {
        PlxDriveTest::SetUp();
        // The table is global, so without this a test would start with the rows of the one before
        // it.
        thePlacementTable = PlacementTable{};
        kyv::cad::reset_odd_parts();
        kyv::cad::reset_view_offsets();
        set_placement_type_library(&library);
        kyv::cad::set_cad_type_parameters(&types);
        alloc_plx_buffers();
        view_size[0] = view_size[1] = 0;
        set_view_file_name("");
    }
    void TearDown() override
    {
        // The engine holds plain pointers to members of this fixture, which die after TearDown;
        // left in place they would dangle into the next test.
        kyv::cad::set_cad_type_parameters(nullptr);
        set_placement_type_library(nullptr);
        PlxDriveTest::TearDown();
    }

    // Adds a device straight to the table (name is its own parent unless split).
    void Add(const std::string& name, int x, int y, const std::string& type = "r0603",
             int angle = 0, int dx = 1000, int dy = 500, const std::string& parent = "")
    {
        // Appends at row d_count, so the first device of a test is row 0. There is no capacity
        // check: the caller must stay within devs.
        PlacementTable& table = thePlacementTable;
        dev& d = table.devs[static_cast<size_t>(table.d_count++)];
        // A slot may still hold an earlier device when a test has set d_count back to 0; clearing
        // it drops marks such as deleted.
        d = dev{};
        d.x = x;
        d.y = y;
        d.dx = dx;
        d.dy = dy;
        d.angle = angle;
        d.name = name;
        d.parent = parent.empty() ? name : parent;
        d.type = type;
        d.part_number = "PN";
        d.feeder = "mca-1";
        d.shape = "SH1";
        d.pending = 1;
    }
    const dev& Device(int i) const { return thePlacementTable.devs[static_cast<size_t>(i)]; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < thePlacementTable.d_count; ++i)
            names.push_back(Device(i).name);
        return names;
    }

    FakeTypeLibrary library;
    FakeCadTypes types;
    RecordingRun run;
    // Must stay below run: members are built in order and destroyed in reverse, so the
    // installation ends before the object it refers to.
    LinkInstallation<InspectionRunLink> runInstalled = install_inspection_run_link(run);
};
