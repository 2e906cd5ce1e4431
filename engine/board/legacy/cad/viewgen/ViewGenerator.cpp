/*
 * Turns a board's placement text into the text of a view file and writes it beside the placement
 * file. generate_view_file resolves the names, reads the inputs into a GeneratorTexts and hands it
 * to GenerateViews, which parses them in order of dependence, builds one list of boxes, runs the
 * strategies of the set over it and formats the best packing with ViewFileText. Messages gather in
 * a GeneratorMessages on the way and reach the logs at the end, through one closure shared by the
 * returns.
 */
#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/cad/viewgen/PackingStrategies.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace kyv::viewgen
{
namespace
{

// Starts inverted, the low corner at the type's maximum and the high corner at its minimum, so the
// first Add replaces all four limits. If nothing is added, the margin of 10000 applied later still
// moves each limit inward and cannot overflow.
struct BoardExtent
{
    std::int64_t x0 = std::numeric_limits<std::int64_t>::max();
    std::int64_t y0 = std::numeric_limits<std::int64_t>::max();
    std::int64_t x1 = std::numeric_limits<std::int64_t>::min();
    std::int64_t y1 = std::numeric_limits<std::int64_t>::min();
    void Add(std::int64_t a0, std::int64_t b0, std::int64_t a1, std::int64_t b1)
    {
        x0 = std::min(x0, a0);
        y0 = std::min(y0, b0);
        x1 = std::max(x1, a1);
        y1 = std::max(y1, b1);
    }
};

int Held(std::int64_t value)
{
    return kyv::checked::ClampToInt(value);
}

// View members are box indices and each box names its device, so boxes must be the same list the
// packing was made from.
std::string ViewFileText(const BoardData& board, const std::vector<Box>& boxes,
                         const Packing& packing, CameraView view)
{
    BoardExtent extent;
    for (const Box& b : boxes)
        extent.Add(b.x0, b.y0, b.x1, b.y1);
    // A fiducial counts as a square reaching 500 to each side: one at x 2000 spans 1500 to 2500,
    // which the margin below widens to -8500 and 12500.
    for (const Point& f : board.fiducials)
        extent.Add(f.x - 500, f.y - 500, f.x + 500, f.y + 500);
    std::string text;
    auto add = [&text](const char* format, auto... values)
    {
        // The first call only measures, so a long name is not cut. The buffer has one more byte
        // for the terminator, which pop_back takes off again; a negative size from a failed format
        // leaves an empty piece.
        const int size = std::snprintf(nullptr, 0, format, values...);
        std::string line(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
        std::snprintf(line.data(), line.size(), format, values...);
        line.pop_back();
        text += line;
    };
    add("! XV size = %4d YV size = %4d\n!\n", Held(view.XV + 1000LL), Held(view.YV + 900LL));
    add("!\nS: %6d %6d %6d %6d\n!\n", Held(extent.x0 - 10000), Held(extent.y0 - 10000),
        Held(extent.x1 + 10000), Held(extent.y1 + 10000));
    add("!\nP: %d\n", board.panelOrigins.empty() ? 0 : 1);
    for (const Point& o : board.panelOrigins)
        add("O: %6d %6d \n", Held(o.x), Held(o.y));
    for (const BlockSkipMark& b : board.blockSkips)
        add("B: %6d %6d %s\n", b.x, b.y, b.name.c_str());
    for (const Point& f : board.fiducials)
    {
        if (f.local && f.number != 0)
            add("L: %5d %5d %2d\n", Held(f.x), Held(f.y), f.number);
        else
            add("F: %5d %5d \n", Held(f.x), Held(f.y));
    }
    for (const View& v : packing.views)
    {
        // Merge emptied such a view into a later one, so its boxes are still written there.
        if (v.removed)
            continue;
        add("V: %6d %6d\n", Held(v.x), Held(v.y));
        for (int m : v.members)
        {
            const Box& b = boxes[static_cast<std::size_t>(m)];
            const Device& d = board.devices[static_cast<std::size_t>(b.device)];
            const std::string key = d.designator + " ";
            // Offsets are taken from the view centre with y turned over, so the edge y1 gives the
            // smaller number: centre y 5000 and a box from 4000 to 4600 give 400 and 1000.
            add("R:%7d %6d %6d %6d %3d %3d %3d %3d %2d %7s %3d %3d %3d %7s %12s %6s %12s %s\n",
                Held(b.x0 - v.x), Held(v.y - b.y1), Held(b.x1 - v.x), Held(v.y - b.y0),
                Held(b.x1 - b.x0), Held(b.y1 - b.y0), 100, d.angle, 2, key.c_str(), 0, 1, 1,
                d.type.c_str(), d.partNumber.c_str(), d.eighth.c_str(), d.base.c_str(),
                d.tenth.c_str());
        }
    }
    return text;
}

} // namespace

// Leaves made false on each early return. A strategy name may already be set by then, as a zero
// score from a later strategy ends the run too, so callers must test made first.
Generation GenerateViews(const GeneratorTexts& texts, int set, GeneratorMessages& log)
{
    Generation outcome;
    const std::optional<CameraView> view = ReadCameraView(texts.scale, texts.scaleName, log);
    if (!view.has_value())
    {
        log.Greedy("Can't get camera scale information. Exiting...\n");
        return outcome;
    }
    log.Greedy("Camera view size: %5d x %5d microns\n", view->XV, view->YV);
    const TypeSizes types = ReadTypeSizes(texts.library.value_or(std::vector<std::string>{}), log);
    if (types.entries.empty())
        return outcome;
    const std::set<std::string> skip = ReadSkipList(texts.skip, texts.skipName, log);
    const std::optional<BoardData> board =
        ReadBoardData(texts.placement, texts.placementName, types, skip, log);
    if (!board.has_value())
    {
        log.Greedy("Can't get the board data. Exiting...");
        return outcome;
    }
    const OddPartRulers odd = ReadOddParts(texts.oddParts, log);
    const std::vector<Box> boxes = BuildComponentBoxes(*board, odd, log);
    std::optional<Packing> best;
    for (const Strategy& strategy : StrategySet(set))
    {
        // Each strategy logs the devices it leaves out; the first says it.
        GeneratorMessages quiet;
        GeneratorMessages& said = best.has_value() ? quiet : log;
        Packing packing = strategy.run(boxes, *view, *board, said);
        // Only the greedy lines of a later strategy are dropped; its engine lines are kept.
        if (&said == &quiet)
            log.engine.insert(log.engine.end(), quiet.engine.begin(), quiet.engine.end());
        if (packing.score == 0)
        {
            log.Greedy("Couldn't allocate any views\n");
            return outcome;
        }
        log.Engine("%30s\t -- Score %4d\t\n", strategy.name, packing.score);
        if (!best.has_value() || packing.score < best->score)
        {
            best = std::move(packing);
            outcome.strategy = strategy.name;
        }
    }
    // ViewPlacer does not lower the score when a merge empties a view, so this count can exceed
    // the V lines written. Reading best here relies on the set holding at least one strategy.
    outcome.views = best->score;
    outcome.viewFile = ViewFileText(*board, boxes, *best, *view);
    outcome.made = true;
    return outcome;
}

} // namespace kyv::viewgen

namespace
{

std::atomic<int> generatorType{0};
constexpr std::size_t kLineLength = 256;

std::optional<std::vector<std::string>> Lines(const std::string& path)
{
    return legacy_files::ReadLines(path, kLineLength);
}

void WriteEngineLines(const kyv::viewgen::GeneratorMessages& log)
{
    // Passed through %s, so a percent sign in a message is printed and not read as a format.
    for (const std::string& line : log.engine)
        log_printf("%s", line.c_str());
}

} // namespace

int generate_view_file(const char* placementName, int set)
{
    using namespace kyv::viewgen;
    const std::string logPath = "log/greedy.log";
    // Writing an empty text both clears the previous log and shows whether the path can be
    // written.
    const bool logOpen = legacy_files::WriteAtomic(logPath, "");
    GeneratorMessages log;
    if (!logOpen)
        log.Engine("Can't open the error log! Errors will be echoed to stderr.\n");
    // Each return below goes through this, so failed runs deliver their messages too; without a
    // log file the greedy text goes to log_printf.
    auto finish = [&](int result)
    {
        WriteEngineLines(log);
        if (logOpen)
            legacy_files::WriteAtomic(logPath, log.greedy);
        else if (!log.greedy.empty())
            log_printf("%s", log.greedy.c_str());
        return result;
    };
    const std::string name = placementName != nullptr ? placementName : "";
    // Checked before the name is joined to the cad directory; null has become an empty name by now
    // and fails here as well.
    if (name.empty() || !legacy_files::IsPlainRelative(name))
    {
        log.Greedy("Invalid .plx file name\n");
        return finish(0);
    }
    const int chosen = set == 1 || set == 2 ? set : 0;
    if (chosen == 2)
        set_plx_load_mode(1);
    GeneratorTexts texts;
    texts.placementName = std::string(cad_directory()) + "/" + name;
    texts.skipName = kyv::text::ReplaceExtension(texts.placementName, ".skp");
    texts.scale = Lines(texts.scaleName);
    texts.library = Lines(get_database_name());
    texts.placement = Lines(texts.placementName);
    texts.skip = Lines(texts.skipName);
    texts.oddParts = Lines("data/odd_parts.bin");
    const Generation made = GenerateViews(texts, chosen, log);
    if (!made.made)
        return finish(0);
    // Stored only after views were made, so a run that failed earlier keeps the previous type.
    generatorType = chosen;
    const std::string output = kyv::text::ReplaceExtension(texts.placementName, ".vew");
    if (!legacy_files::WriteAtomic(output, made.viewFile))
    {
        log.Greedy("Can't open file %s for output\n", output.c_str());
        return finish(0);
    }
    log_printf("generate_view_file: %d views by \"%s\" written to %s", made.views,
               made.strategy.c_str(), output.c_str());
    return finish(1);
}

int get_view_generator_type()
{
    return generatorType;
}

void set_view_generator_type(int type)
{
    generatorType = type;
}
