/*
 * Keeps a component type library and a set of board-load services in plain memory, so that a test
 * can fill the maps, run a loader against them and read the public fields back afterwards. Many
 * library calls act on a current type, picked by type name or through a location name, so a
 * selection has to come before the calls that read or change it. Unknown types raise no error. The
 * services side stores the values it is handed and converts pixels and scan lines with a fixed
 * factor.
 */
#pragma once
// A component type library and engine services for loader tests: types are
// plain records, and every call that changes something is recorded.

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/board/BoardLoadServices.h"
#include "engine/board/ComponentTypeLibrary.h"

struct FakeType
{
    int search1 = 0;
    int search2 = 0;
    int body1 = 0;
    int body2 = 0;
    ComponentTypeLibrary::Paste paste{};
    ComponentTypeLibrary::CamData camdata{};
    ComponentTypeLibrary::Leads leads{};
    ComponentTypeLibrary::GeneralParameters general{};
};

// The map is the whole library: tests may edit a record directly, and the loader sees the change
// at its next call because nothing is cached beside it.
class FakeTypeLibrary : public ComponentTypeLibrary
{
public:
    std::map<std::string, FakeType> types;
    std::map<std::string, std::string> locationTypes; // location name -> type
    // Held as a name and looked up again on each use, so it may name a type that has no record;
    // Current() is then null.
    std::string current;
    std::vector<std::string> calls; // operations that touched the library, in order
    std::vector<std::string> automaticPasteTypes;
    int saves = 0;

    FakeType* Current() { return Find(current); }
    // The pointer stays good while other types are added, since std::map does not move its nodes,
    // but not after this type is erased.
    FakeType* Find(const std::string& name)
    {
        auto it = types.find(name);
        return it == types.end() ? nullptr : &it->second;
    }

    int find_dev_type(const std::string& name) override
    {
        auto it = types.find(name);
        // The number is the 1-based place in name order, so it is not a stable id: with "a" and
        // "c" stored, "c" is 2, and adding "b" makes it 3.
        return it == types.end() ? -1 : static_cast<int>(std::distance(types.begin(), it)) + 1;
    }
    void set_cur_dev_type(const std::string& name) override
    {
        // Recorded before the check, so a request for an unknown type still shows up in the calls
        // while the earlier selection stays in force.
        calls.push_back("set_cur_dev_type " + name);
        if (Find(name) != nullptr)
        {
            current = name;
        }
    }
    std::string GetCurDevType() override { return current; }
    int lookup_location_type(const std::string& locationName) override
    {
        calls.push_back("lookup_location_type " + locationName);
        auto it = locationTypes.find(locationName);
        if (it == locationTypes.end())
        {
            return -999;
        }
        // A successful lookup also selects the type, without checking that a record for it exists;
        // a failed one returns -999 and leaves the selection alone.
        current = it->second;
        return 1;
    }
    void get_cur_dev_search_raw(int& search1, int& search2) override
    {
        // With no current record the outputs are not written, so the caller keeps whatever it had
        // put in them.
        if (FakeType* type = Current())
        {
            search1 = type->search1;
            search2 = type->search2;
        }
    }
    void get_dev_type_body(const std::string& name, int& body1, int& body2) override
    {
        calls.push_back("get_dev_type_body " + name);
        if (FakeType* type = Find(name))
        {
            body1 = type->body1;
            body2 = type->body2;
        }
    }
    void get_dev_type_paste(const std::string& name, Paste& values) override
    {
        if (FakeType* type = Find(name))
        {
            values = type->paste;
        }
    }
    void set_dev_type_paste(const std::string& name, const Paste& values) override
    {
        if (FakeType* type = Find(name))
        {
            for (size_t i = 0; i < values.size(); ++i)
            {
                // A zero means "leave as it is": storing {0, 9} over {5, 7} gives {5, 9}. A stored
                // value therefore cannot be cleared to zero through this call.
                if (values[i] != 0)
                {
                    type->paste[i] = values[i];
                }
            }
        }
    }
    void get_cur_dev_camdata(CamData& values) override
    {
        if (FakeType* type = Current())
        {
            values = type->camdata;
        }
    }
    void set_cur_dev_camdata(const CamData& values) override
    {
        if (FakeType* type = Current())
        {
            type->camdata = values;
        }
    }
    void get_cur_dev_leads(Leads& values) override
    {
        if (FakeType* type = Current())
        {
            values = type->leads;
        }
    }
    void set_cur_dev_leads_mode(int value) override
    {
        if (FakeType* type = Current())
        {
            // The mode lives in element 5 of the leads array, so get_cur_dev_leads returns it
            // along with the other values.
            type->leads[5] = value;
        }
    }
    void get_cur_dev_alocation_general_raw(GeneralParameters& values) override
    {
        if (FakeType* type = Current())
        {
            values = type->general;
        }
    }
    void add_automatic_paste_type(const std::string& type, const std::string&,
                                  const std::string&) override
    {
        // Repeated requests are each listed, but only the first creates a record; an existing type
        // keeps its values.
        automaticPasteTypes.push_back(type);
        if (Find(type) == nullptr)
        {
            types[type] = FakeType{};
        }
    }
    int add_automatic_bridge_type(const std::string& type, const std::string&) override
    {
        // Only noted: unlike the paste variant, no record is created, so a later Find for this
        // name still fails unless the test added it.
        calls.push_back("add_automatic_bridge_type " + type);
        return 0;
    }
    void get_dev_type_search_size(const std::string& type, const std::string&, int angle, int& dx,
                                  int& dy) override
    {
        const FakeType* record = Find(type);
        if (record == nullptr)
        {
            // An unknown type borrows the size of the "n0000" record if the test supplied one;
            // otherwise both sizes come out as 0.
            record = Find("n0000");
        }
        dx = record != nullptr ? record->search1 : 0;
        dy = record != nullptr ? record->search2 : 0;
        // A quarter turn exchanges the sides: a 60 by 30 search area at 270 degrees (270 % 180 =
        // 90) gives dx 30 and dy 60, while 0, 180 or 45 degrees leave it at 60 by 30.
        if (angle % 180 == 90)
        {
            std::swap(dx, dy);
        }
    }
    bool load_board_database() override
    {
        calls.push_back("load_board_database");
        return true;
    }
    void reset_lookup_counters() override {}
    void set_library_changed(bool) override {}
    void close_component_database(int, int, int) override { ++saves; }
};

class FakeBoardServices : public BoardLoadServices
{
public:
    std::vector<std::string> infos;
    std::vector<std::string> errors;
    std::vector<std::vector<int>> progress;
    int newBoardFlag = 0;
    // The -1 values here and below let a test tell "never set" from a real 0.
    int rrReference = -1;
    int firstPanel = -1;
    int lastPanel = -1;
    int knownBadPanelsMode = -1;
    // Starts as true, so only a call that switches it off leaves a visible trace.
    bool heightCalibrationActive = true;
    int frameWidth = 1000; // a scan field of 20 000 microns

    void post_progress_bar(int current, int total, int bar) override
    {
        progress.push_back({current, total, bar});
    }
    void set_new_board_flag(int value) override { newBoardFlag = value; }
    void set_rr_accuracy_reference(int value) override { rrReference = value; }
    void set_min_and_max_panels(int first, int last) override
    {
        firstPanel = first;
        lastPanel = last;
    }
    void set_known_bad_panels_mode(int flag) override { knownBadPanelsMode = flag; }
    void set_height_calibration_active(bool active) override { heightCalibrationActive = active; }
    // The same 20 microns per unit as for scan lines, so distances in both directions compare
    // directly.
    double pixels_to_microns_x(double pixels) override { return pixels * 20.0; }
    double scan_lines_to_microns(double lines) override { return lines * 20.0; }
    int frame_store_width_pixels() override { return frameWidth; }
    void LogLine(bool isError, const std::string& text) override
    {
        (isError ? errors : infos).push_back(text);
    }

    // Needs the whole line to match and looks in both lists, so it does not tell whether the text
    // was an error.
    bool Logged(const std::string& text) const
    {
        for (const auto* list : {&infos, &errors})
        {
            for (const std::string& line : *list)
            {
                if (line == text)
                {
                    return true;
                }
            }
        }
        return false;
    }
    bool ErrorStartsWith(const std::string& start) const
    {
        for (const std::string& line : errors)
        {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test; an empty prefix matches as soon as there is one error
            // line.
            if (line.rfind(start, 0) == 0)
            {
                return true;
            }
        }
        return false;
    }
};
