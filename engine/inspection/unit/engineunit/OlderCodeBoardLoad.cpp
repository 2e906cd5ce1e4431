/*
 * Reads a placement file into a separate board description, using a type library whose writing
 * overrides do nothing and services that forward only measurements. Library, services, source and
 * board are built as one heap object, which the returned pointer keeps alive as a whole.
 */
#include "engine/inspection/unit/engineunit/OlderCodeBoardLoad.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/BoardLoadServices.h"
#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/inspection/unit/engineunit/BoardLoadForEngine.h"

namespace
{

// The engine's scales and log; the flags and progress are the unit's load's.
class QuietBoardLoad final : public QuietBoardLoadServices
{
public:
    double pixels_to_microns_x(double pixels) override
    {
        return engine_.pixels_to_microns_x(pixels);
    }
    double scan_lines_to_microns(double lines) override
    {
        return engine_.scan_lines_to_microns(lines);
    }
    int frame_store_width_pixels() override { return engine_.frame_store_width_pixels(); }

private:
    BoardLoadForEngine engine_;
};

// The older library read, never written.
class ReadingTypeLibrary final : public LegacyTypeLibrary
{
public:
    void set_dev_type_paste(const std::string&, const Paste&) override {}
    void set_cur_dev_camdata(const CamData&) override {}
    void set_cur_dev_leads_mode(int) override {}
    void add_automatic_paste_type(const std::string&, const std::string&,
                                  const std::string&) override
    {
    }
    int add_automatic_bridge_type(const std::string&, const std::string&) override { return -1; }
    void set_library_changed(bool) override {}
    void close_component_database(int, int, int) override {}
};

// The description with the source and the services it was read through,
// which live as long as it does.
struct HeldDescription
{
    // Members are constructed in declaration order, so library and services must stay declared
    // above source, which is handed both.
    explicit HeldDescription(const std::string& cadPath)
        : source(cadPath, 0, 0, 0, 0, false, 0, 0, library, services)
    {
        // Points into this same object, so a copied or moved HeldDescription would still refer to
        // the first one's source; make_shared builds it in place.
        board.Source = &source;
    }

    ReadingTypeLibrary library;
    QuietBoardLoad services;
    PLXBoardInfoSource source;
    BoardInfo board;
};

} // namespace

std::shared_ptr<const BoardInfo> LoadOlderCodeBoardDescription(const std::string& cadPath)
{
    auto held = std::make_shared<HeldDescription>(cadPath);
    // Saved before the load and put back before the result is tested, so a failed load restores it
    // too. An empty name is not put back.
    const std::string currentType = held->library.GetCurDevType();
    const bool loaded = held->board.Load(false);
    if (!currentType.empty())
        held->library.set_cur_dev_type(currentType);
    if (!loaded)
        return nullptr;
    held->board.Loaded = true;
    // Shares ownership of the whole HeldDescription while pointing at its board, so the source
    // behind board.Source lives until the last holder lets go.
    return std::shared_ptr<const BoardInfo>(held, &held->board);
}
