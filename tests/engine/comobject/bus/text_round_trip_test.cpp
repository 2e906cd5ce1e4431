// A name the engine sends out comes back from a client as the same text: a
// location read by the placement loader from a Latin-1 file and one from a
// UTF-8 file each go to a client through the generated dispatch and proxy,
// and, sent back, find their location again.

#include "ServedObject.h"

#include "Veskor/VeskorRefusals.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/board/plx/PlxFakes.h"
#include "platform/com/Conversions.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

using kyv::com::Bstr;
using kyv::com::Variant;

namespace
{

constexpr const char* kBoardsName = "Test.Boards";

// An IDatabase implementation over a loaded board: it hands the location
// names out and looks a name up when it comes back, as the engine's own
// implementation objects do, through the interface conversions.
class BoardDatabase : public kyv::bus::refusal::IDatabaseRefusal
{
public:
    HRESULT Refuse(const char*, const char*) override { return E_NOTIMPL; }

    void Use(const BoardInfo* board)
    {
        std::lock_guard lock(mutex_);
        board_ = board;
    }

    HRESULT GetLocations(::TrainedStatus, Variant* locations) override
    {
        std::vector<std::string> names;
        {
            std::lock_guard lock(mutex_);
            for (const Location& location : board_->Locations)
                names.push_back(location.name);
        }
        return VariantFromStringVector(names, locations) ? S_OK : E_INVALIDARG;
    }
    HRESULT GetTypeAssociatedWithLocation(Bstr* location, Bstr* type) override
    {
        std::string name;
        StringFromBstr(*location, name);
        std::lock_guard lock(mutex_);
        for (const Location& candidate : board_->Locations)
        {
            if (candidate.name == name)
            {
                BstrFromString(candidate.DeviceType, type);
                return S_OK;
            }
        }
        BstrFromString("", type);
        return S_FALSE;
    }

private:
    std::mutex mutex_;
    const BoardInfo* board_ = nullptr;
};

class TextRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"cad", "data", "log"})
            std::filesystem::create_directories(drives_.DriveC() / "zqx" / folder);
        FakeType chip;
        chip.search1 = 2000;
        chip.search2 = 1000;
        library_.types["r0603"] = chip;

        served_ = std::make_unique<ServedObject>(
            kBoardsName, [this](sdbus::IObject& object, kyv::bus::CallRouter& router)
            { kyv::bus::server::RegisterIDatabase(object, router, database_); });
    }
    void TearDown() override { served_.reset(); }

    // Loads cad\<name>.plx holding `bytes` into a new board.
    std::unique_ptr<BoardInfo> LoadBoard(const std::string& name, const std::string& bytes)
    {
        kyv::testing::TempDrives::WriteFile(drives_.DriveC() / "zqx" / "cad" / (name + ".plx"),
                                            bytes);
        sources_.push_back(std::make_unique<PLXBoardInfoSource>("c:\\zqx\\cad\\" + name, 0, 0, 0, 0,
                                                                false, 0, 0, library_, services_));
        auto board = std::make_unique<BoardInfo>();
        board->Source = sources_.back().get();
        EXPECT_TRUE(board->Load(false));
        return board;
    }

    kyv::testing::TempDrives drives_;
    FakeTypeLibrary library_;
    FakeBoardServices services_;
    std::vector<std::unique_ptr<PLXBoardInfoSource>> sources_;
    BoardDatabase database_;
    std::unique_ptr<ServedObject> served_;
};

TEST_F(TextRoundTrip, ALocationNameSentOutFindsItsLocationWhenItComesBack)
{
    struct Case
    {
        const char* file;
        const char* bytes;  // the name as the file holds it
        const char* client; // the name as the client sees it
    };
    const Case cases[] = {
        {"latin1",
         "R\xD8"
         "1",
         "R\xC3\x98"
         "1"},
        {"utf8",
         "R\xC3\x98"
         "2",
         "R\xC3\x98"
         "2"},
        {"ascii", "C7", "C7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string name = c.bytes;
        const auto board =
            LoadBoard(c.file, "d 1000 2000 " + name + " r0603 0 PN1 mca-1 " + name + " S1\r\n");
        ASSERT_EQ(board->Locations.size(), 1u);
        database_.Use(board.get());

        Variant names;
        ASSERT_EQ(served_->Remote().database.GetLocations(kyvAll, &names), S_OK);
        ASSERT_TRUE(names.IsArray());
        ASSERT_EQ(names.GetArray().Count(), 1u);
        Bstr sent = names.GetArray().At(0).GetBstr();
        EXPECT_EQ(sent.str(), c.client);

        Bstr type;
        EXPECT_EQ(served_->Remote().database.GetTypeAssociatedWithLocation(&sent, &type), S_OK);
        EXPECT_EQ(type.str(), "r0603");
        database_.Use(nullptr);
    }
}

} // namespace
