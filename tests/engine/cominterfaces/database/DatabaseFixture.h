/*
 * Writes a known library and board into the legacy globals and turns COM arrays back into vectors
 * that a test can compare. The library goes through a real file under the root path and its
 * loader, while the board rows are copied straight into row_table. The console observer is set
 * before the library is loaded, so the record also holds what the loading prints. The tables
 * outlive a fixture, so each construction lays them out again.
 */
#pragma once
// The engine object in process over a board and a component type library
// that the tests lay out: the older board model's rows (lower-case
// locations, upper-case part numbers and shapes) and a small library with the
// placeholder type, the 2-D template, stencil and package globals, paste
// types with "a1" variants and one "e" type. Every console text of the
// library code is recorded.

#include "support/engine/InProcessEngine.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/com/Conversions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace kyv::testing
{

struct FixtureRow
{
    std::string name;
    std::string partNumber;
    std::string shape;
    // Empty means no type at all, which differs from the placeholder "n0000": the percentage
    // untrained counts the placeholder and not the empty type.
    std::string type;
};

// Library records: the part numbers linked to a type, then the type.
inline std::string LibraryType(const std::string& name, const std::string& partNumbers = "",
                               int bodyX = 1000, int bodyY = 500)
{
    std::string text;
    if (!partNumbers.empty())
        text += "USER " + partNumbers + "\n";
    text += "# comment of " + name + "\nDEVICE " + name + "\nSEARCH 100 200\nBODY " +
            std::to_string(bodyX) + " " + std::to_string(bodyY) +
            " 3 4 5 6\nTHRESH 10 20 30 40 50 60 70 80 90 95 11 12\nCAMDATA 7 8 9 10\n"
            "PASTE 1 2 3 4 5 6 7 8\n\n";
    return text;
}

// The library in library order.
inline const std::vector<std::string>& FixtureTypeNames()
{
    static const std::vector<std::string> names = {"n0000",
                                                   "pa_9999x9999f999",
                                                   "pa_9999x9999f999x120",
                                                   "pa_9999x9999f999x999",
                                                   "pa_9999_qfp44",
                                                   "pa_1000x1000f100",
                                                   "pa_1000x1000f100a1",
                                                   "pa_2000x1000f100",
                                                   "pa_2000x1000f100a1",
                                                   "pa_0500x0500f100",
                                                   "pa_1000x1000f100x120",
                                                   "pa_1000x1000f100_qfp44",
                                                   "e1206",
                                                   "c0603"};
    return names;
}

inline std::string FixtureLibraryText()
{
    std::string text;
    for (const std::string& name : FixtureTypeNames())
    {
        // PN_ODD, which the odd trained rows carry, gets no link. Tests can so tell a type held by
        // the row alone from one that the library gives to a part number.
        std::string partNumbers;
        if (name == "pa_1000x1000f100")
            partNumbers = "PN_TRAINED";
        else if (name == "n0000")
            partNumbers = "PN_UNTRAINED";
        text += LibraryType(name, partNumbers);
    }
    return text;
}

// Sixty locations: every fifth untrained ("n0000" or no type), part numbers
// by the location's group, shapes by part number.
inline std::vector<FixtureRow> FixtureRows()
{
    std::vector<FixtureRow> rows;
    for (int i = 1; i <= 60; ++i)
    {
        FixtureRow row;
        row.name = "c" + std::to_string(i);
        // 12 of the sixty are untrained, 24 are even and 24 odd. For example 5 gives "n0000", 10
        // an empty type, 2 PN_TRAINED with SH_0805 and 1 PN_ODD with SH_1206.
        const bool untrained = i % 5 == 0;
        row.partNumber = untrained ? "PN_UNTRAINED" : i % 2 == 0 ? "PN_TRAINED" : "PN_ODD";
        row.shape = untrained ? "SH_BLANK" : i % 2 == 0 ? "SH_0805" : "SH_1206";
        row.type = untrained    ? (i % 10 == 0 ? "" : "n0000")
                   : i % 2 == 0 ? "pa_1000x1000f100"
                                : "e1206";
        rows.push_back(row);
    }
    rows.push_back({"x", "P", "S", "pa_2000x1000f100"}); // one-character names take no part
    return rows;
}

inline std::vector<std::string> ToTexts(const kyv::com::Variant& v)
{
    std::vector<std::string> list;
    StringVectorFromVariant(v, list);
    return list;
}

inline std::vector<std::int32_t> ToInts(const kyv::com::Variant& v)
{
    std::vector<std::int32_t> list;
    IntVectorFromVariant(v, list);
    return list;
}

inline kyv::com::Variant TextArray(const std::vector<std::string>& list)
{
    kyv::com::Variant v;
    VariantFromStringVector(list, &v);
    return v;
}

class DatabaseFixture : public ::testing::Test
{
protected:
    DatabaseFixture()
    {
        // Deleting an assignment is refused while the machine is in use, so a state left by an
        // earlier test must not carry over.
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        legacy_output::SetObserver(
            [this](legacy_output::Channel channel, const std::string& text)
            {
                if (channel == legacy_output::Channel::Console)
                {
                    std::lock_guard lock(consoleLock_);
                    console_ += text;
                }
            });
        LoadLibrary("data/fixture.dat", FixtureLibraryText());
        LayOutBoard(FixtureRows());
    }
    // The observer holds a pointer to this fixture. console_ and its lock are destroyed before
    // engine_, so without this step text printed while the engine is destroyed would reach a dead
    // string.
    ~DatabaseFixture() override { legacy_output::SetObserver({}); }

    static std::filesystem::path Rooted(const std::string& relative)
    {
        return kyv::paths::ToNative(MakeRootedPath(relative));
    }

    // The temporary stream closes at the end of its statement, so the loader reads a complete
    // file. Forgetting the old database and loading the new one share one lock, which hides the
    // gap from other holders of the mutex. A fatal failure here during construction keeps
    // GoogleTest from running the test body.
    static void LoadLibrary(const std::string& relative, const std::string& text)
    {
        std::ofstream(Rooted(relative), std::ios::binary) << text;
        std::lock_guard lock(legacy_type_library_mutex());
        forget_current_database();
        ASSERT_EQ(load_library_file(MakeRootedPath(relative)), 1);
    }

    // The rows as the older board model's, all in one view.
    static void LayOutBoard(const std::vector<FixtureRow>& rows)
    {
        ASSERT_EQ(allocate_board_model(), 0);
        clear_board_model();
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            RowRecord& r = row_table[i];
            r = RowRecord{};
            legacy_text::Copy(r.name, rows[i].name);
            legacy_text::Copy(r.part_number, rows[i].partNumber);
            legacy_text::Copy(r.shape, rows[i].shape);
            legacy_text::Copy(r.type, rows[i].type);
        }
        // Set before the view record, which is built from it. An empty list gives c_row 0 and
        // still one view.
        c_row = static_cast<int>(rows.size());
        view_table[0] = ViewRecord{0, 0, -1, c_row, 0};
        c_view = 1;
    }

    // Binary mode keeps the bytes as saved. A file that cannot be opened gives an empty string, so
    // its absence shows up in the caller's comparison.
    static std::string ReadRooted(const std::string& relative)
    {
        std::ifstream in(Rooted(relative), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Console()
    {
        std::lock_guard lock(consoleLock_);
        return console_;
    }

    // Must be declared before object_, whose initialiser calls it, because members are built in
    // declaration order.
    InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();

private:
    std::mutex consoleLock_;
    std::string console_;
};

} // namespace kyv::testing
