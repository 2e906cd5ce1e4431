/*
 * Replaces components of the placement table by smaller pieces that fit the camera view. The
 * pieces join at the end of the table and the component's own row is marked deleted, so rows
 * before the old count keep their places. split_large_components walks the whole table, and
 * split_component picks the way to split, first by the odd types and then by the type's first
 * letter. resize_component borrows the same split for one component, hands the pieces to the view
 * model and then takes them out of the table again.
 */
#include "engine/board/legacy/cad/ComponentSplit.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/CadNames.h"
#include "engine/board/legacy/cad/CadTypeParameters.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/cad/ShadowDevices.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/PlacementLoad.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/CheckedMath.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using kyv::checked::ClampToInt;

constexpr int kRoomForSixPieces = 6;

// No range check: the row must lie within the table. The reference is to the live record, so
// functions that add pieces work from a copy instead.
dev& Device(int i)
{
    return thePlacementTable.devs[static_cast<size_t>(i)];
}

// Said on the console, in the log and in log/lost_plx.log.
void Report(const std::string& text)
{
    append_lost_plx(text + "\n");
    ConsolePrintf("\n%s\n", text.c_str());
    log_printf("%s", text.c_str());
}

// One piece to add: the component's texts go with it.
struct Piece
{
    // Positions are summed in 64 bits and clamped to int only in AddPieces, so a component near
    // the end of the range cannot overflow.
    long long x;
    long long y;
    int dx;
    int dy;
    int angle;
    std::string name;
};

// Adds the pieces (names made unique) with the component's type, part
// number, feeder, parent and shape; false when the table had no room.
bool AddPieces(const dev& component, std::vector<Piece>& pieces)
{
    std::vector<std::string> names;
    for (const Piece& piece : pieces)
        names.push_back(piece.name);
    kyv::cad::MakePieceNamesUnique(names);
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        const Piece& piece = pieces[i];
        // Pieces added before a refusal stay in the table, which is why the callers make sure of
        // the room first.
        if (add_plx_device(ClampToInt(piece.x), ClampToInt(piece.y), piece.dx, piece.dy,
                           piece.angle, names[i], component.type, component.part_number,
                           component.feeder, component.parent, component.shape) < 0)
            return false;
    }
    return true;
}

// Polarity boxes and the component marked deleted: the end of every split.
void FinishSplit(int row)
{
    inspection_run_link().SetupFreeFloatingPolarity(Device(row).name);
    Device(row).deleted = 1;
}

// What split_component collects for the lead rows. The body size is already turned to the device's
// angle, so it can be added to board coordinates directly.
struct RowGeometry
{
    int bodyX = 0;
    int bodyY = 0;
    kyv::cad::TypeLeads leads;
    int gap = 0;
    int cameraValue = 0;
};

// The pieces of one lead row: side m of the board, n leads, t leads per
// piece, walking direction w.
void LeadRowPieces(const dev& d, const RowGeometry& g, int m, int n, int t, int w,
                   std::vector<Piece>& pieces)
{
    static const char* const kOneLetter[4] = {"_N", "_S", "_E", "_W"};
    // Two-letter suffixes by side, for w = 0 and w = 1.
    static const char* const kTwoLetter[4][2] = {
        {"_NE", "_NW"}, {"_SW", "_SE"}, {"_ES", "_EN"}, {"_WN", "_WS"}};
    // Whether the piece centre goes to s + h (else s - h), by side and w.
    static const bool kPlus[4][2] = {{true, false}, {false, true}, {true, false}, {false, true}};
    // Sides 0 and 1 lie above and below the body and run along x; 2 and 3 lie to its right and
    // left and run along y. s starts at the middle of the row and is later the middle of the leads
    // not yet placed.
    const bool alongX = m < 2;
    long long s = alongX ? d.x : d.y;
    // The row's centre line lies half a body and half a lead away from the component's centre.
    // With y 10000, body 4000 and lead length 1000, side 0 is at 12500 and side 1 at 7500.
    const long long across =
        m == 0   ? static_cast<long long>(d.y) + g.bodyY / 2 + g.leads.length / 2
        : m == 1 ? static_cast<long long>(d.y) - g.bodyY / 2 - g.leads.length / 2
        : m == 2 ? static_cast<long long>(d.x) + g.bodyX / 2 + g.leads.length / 2
                 : static_cast<long long>(d.x) - g.bodyX / 2 - g.leads.length / 2;
    static const int kAngle[4] = {0, 180, 90, 270};
    const int application = lighting_link().CurrentApplication().value_or(0);
    int placed = 0;
    bool firstPiece = true;
    while (placed < n)
    {
        const int inPiece = std::min(t, n - placed);
        const int after = n - placed - inPiece;
        log_printf("split comp %s: PinsMis= %2d  PinsAll= %2d  Pins= %2d", d.type.c_str(), after,
                   inPiece, n);
        // h moves from the middle of the remaining leads to the middle of this piece, u to the
        // middle of what is left afterwards. With 10 leads, 4 per piece, pitch 500, s = 0 and
        // plus: the first piece has h 1500 and is centred at 1500, then s becomes -1000; the
        // second is centred at -500 and s becomes -2000; the last, with 2 leads, is centred at
        // -2000.
        const long long h = static_cast<long long>(after) * g.leads.pitch / 2;
        const long long u = static_cast<long long>(inPiece) * g.leads.pitch / 2;
        const bool plus = kPlus[m][w];
        long long centre = s;
        std::string suffix;
        // A piece that ends the row takes the one-letter suffix, any other the two-letter one that
        // names its end of the side.
        if (after == 0)
            suffix = kOneLetter[m];
        else
        {
            centre = plus ? s + h : s - h;
            suffix = kTwoLetter[m][w];
        }
        // Pieces after the first carry an F as second letter, whichever suffix they had: 12 leads
        // in fours on side 0 give _NE4, _NF4 and _NF4, and AddPieces makes the last one _NF4a.
        if (!firstPiece)
        {
            if (suffix.size() < 3)
                suffix += 'F';
            else
                suffix[2] = 'F';
        }
        // From the outer edge of the first lead to that of the last, plus a gap at both ends: 4
        // leads with pitch 500, width 200 and gap 300 give 1500 + 600 + 200 = 2300.
        const int length = ClampToInt((static_cast<long long>(inPiece) - 1) * g.leads.pitch +
                                      2LL * g.gap + g.leads.width);
        // Twice the lead length around the lead's middle: the piece reaches half a lead over the
        // body and half a lead past the tip.
        const int height = 2 * g.leads.length;
        pieces.push_back({alongX ? centre : across, alongX ? across : centre,
                          alongX ? length : height, alongX ? height : length, kAngle[m],
                          legacy_text::Format("%s%s%d", d.name.c_str(), suffix.c_str(), inPiece)});
        s = plus ? s - u : s + u;
        placed += inPiece;
        firstPiece = false;
        // Below application 4, and without an answer from the lighting link, a row gets only its
        // first piece.
        if (application < 4)
            break;
    }
}

// Splits each side that has leads into pieces the view can hold. All pieces are collected before
// the table is touched, so a refusal leaves it unchanged.
int SplitLeadRows(int row, const RowGeometry& g)
{
    const dev d = Device(row);
    log_printf("Split: Pitch= %4d, Width= %4d, Height= %4d, gap=%4d, LX= %5d %5d", g.leads.pitch,
               g.leads.width, g.leads.length, g.gap, g.bodyX, g.bodyY);
    // Starts at zero, so that a lookup that fills in nothing ends in the report below.
    std::array<int, 4> pins{};
    kyv::cad::cad_type_parameters().SidePins(d.type, pins);
    if (pins[0] + pins[1] + pins[2] + pins[3] < 1)
    {
        Report(
            legacy_text::Format("Splitting a part %s %s with no leads ! This should not happen !!",
                                d.name.c_str(), d.type.c_str()));
        return -1;
    }
    // The pitch divides the view size below, so zero must not get past this point.
    if (g.leads.pitch <= 0)
        return -1;
    const int w = split_walk_direction(d.parent);
    const kyv::cad::UsableViewSize view = kyv::cad::usable_view_size();
    const int application = lighting_link().CurrentApplication().value_or(0);
    std::vector<Piece> pieces;
    for (int i = 0; i < 4; ++i)
    {
        if (pins[static_cast<size_t>(i)] <= 0)
            continue;
        // The library counts leads by the sides of the unturned type; the view limit and the piece
        // positions need the side on the board.
        const int m = side_after_rotation(i, d.angle);
        long long limit = m < 2 ? view.XV : view.YV;
        // In application 3 the camera value is a percentage of the view, used only from 21 to 99.
        if (application == 3 && g.cameraValue > 20 && g.cameraValue < 100)
            limit = limit * g.cameraValue / 100;
        const int n = pins[static_cast<size_t>(i)];
        // As many pitches as fit once one gap is taken off: limit 10000, gap 300 and pitch 500
        // give 19. At least 1, or LeadRowPieces would make no progress.
        int t = static_cast<int>(std::max<long long>((limit - g.gap) / g.leads.pitch, 1));
        if ((application == 9 || application == 12) && t > 0 && t < n)
        {
            log_printf("Pins Allowed = %2d Pins = %d  starting row", t, n);
            // Evens out the pieces with two divisions that round up. For 10 leads with 8 allowed,
            // k = 17 / 8 = 2 and t = 11 / 2 = 5: two pieces of 5 instead of 8 and 2.
            const int k = (n + t - 1) / t;
            t = (n + k - 1) / k;
            log_printf("Pins Allowed = %2d Pins = %d  Split = %d for %s", t, n, k, d.name.c_str());
        }
        LeadRowPieces(d, g, m, n, t, w, pieces);
    }
    // A full table refuses the split before anything changes.
    if (thePlacementTable.d_count + static_cast<long long>(pieces.size()) >
        thePlacementTable.plx_max_devices)
    {
        Report("Error: Device Count Limit Exceeded in split_component() !");
        return -1;
    }
    AddPieces(d, pieces);
    FinishSplit(row);
    return 0;
}

// Refuses a monolith or barcode split while fewer than six records remain.
bool RoomForSix(const char* what)
{
    if (thePlacementTable.d_count < thePlacementTable.plx_max_devices - kRoomForSixPieces)
        return true;
    ConsolePrintf("\nNot enough room to split %s\n", what);
    return false;
}

} // namespace

// Returns bits: 1 when the width exceeds the view, 2 when the height does, 3 for both. A size
// equal to the view still fits.
int device_too_large(int row)
{
    const kyv::cad::UsableViewSize view = kyv::cad::usable_view_size();
    const dev& d = Device(row);
    return (d.dx > view.XV ? 1 : 0) | (d.dy > view.YV ? 2 : 0);
}

// Maps a side of the unturned type to the side it faces on the board. Angles that are not whole
// quarter turns within one turn leave the side as it is.
int side_after_rotation(int side, int angle)
{
    if (angle == 0 || angle % 90 != 0 || angle >= 360 || angle <= -360 || side < 0 || side > 3)
        return side;
    static const int kSides[3][4] = {{2, 3, 1, 0}, {1, 0, 3, 2}, {3, 2, 0, 1}};
    // Negative angles wrap round: -90 gives quarter 3, the same as 270, so side 0 becomes side 3.
    const int quarter = ((angle / 90) % 4 + 4) % 4; // 1, 2 or 3
    return kSides[quarter - 1][side];
}

// Chooses the end of a row from which the pieces are laid out, by the two devices of the same
// parent whose names have an 'f' after the underscore. With any other number of them the answer is
// 0.
int split_walk_direction(const std::string& parent)
{
    const PlacementTable& table = thePlacementTable;
    std::vector<int> group;
    for (int i = 0; i < table.d_count; ++i)
    {
        const dev& d = table.devs[static_cast<size_t>(i)];
        if (d.parent == parent && kyv::cad::HasFAfterUnderscore(d.name))
            group.push_back(i);
    }
    long long dx = 0, dy = 0, delta = 0;
    int result = 0;
    if (group.size() == 2)
    {
        const dev& a = Device(group[0]);
        const dev& b = Device(group[1]);
        dx = static_cast<long long>(b.x) - a.x;
        dy = static_cast<long long>(b.y) - a.y;
        // Two pieces one above the other walk along y: the direction is the sign of dy.
        delta = dy == 0 ? 0 : dx == 0 ? (dy < 0 ? -1 : 1) : 100 * dy / dx;
        // A falling line gives 1: dx 2000 and dy -1000 make delta -50. The integer division makes
        // slopes under one percent 0, which counts as level.
        result = delta < 0 ? 1 : 0;
    }
    log_printf("lf=%d, ne=%d, dx=%6d, dy=%6d, delta=%5d, N=%s", static_cast<int>(group.size()),
               result, ClampToInt(dx), ClampToInt(dy), ClampToInt(delta), parent.c_str());
    return result;
}

// Puts six pieces on the edges of a body without looking at leads: two on each long side and one
// in the middle of each short side. A square body takes the horizontal branch.
int split_monolith(int row, int angle, int bodyX, int bodyY, int cameraValue)
{
    if (!RoomForSix("monolith"))
        return -1;
    const dev d = Device(row);
    log_printf("Adding Monolithic Component %-12s: at %3d %4d %4d", d.name.c_str(), angle, bodyX,
               bodyY);
    std::array<int, 4> filter{};
    kyv::cad::cad_type_parameters().Filter(d.type, filter);
    // The divisor sets how far the pairs on the long sides lie from the centre. The lower limit of
    // 2 keeps them within the body and rules out a division by zero.
    const int k = std::clamp(cameraValue, 2, 15);
    // L is the size across the edge, 2000 to 10000, and S the size along it, 800 to 12000. Filter
    // values left at zero give the smallest piece.
    const int L = 2000 * std::clamp(filter[0], 1, 5);
    const int S = 800 * std::clamp(filter[1], 1, 15);
    const long long x = d.x, y = d.y;
    const auto name = [&](const char* sides)
    { return legacy_text::Format("%s_%s%s", d.name.c_str(), sides, "*"); };
    std::vector<Piece> pieces;
    // For a body of 6000 by 20000 and camera value 4, the pairs sit at x -3000 and +3000, y -5000
    // and +5000 from the centre, and the single pieces at y +10000 and -10000.
    if (bodyX < bodyY)
    {
        log_printf("Vertical");
        const long long ends[2] = {y - bodyY / k, y + bodyY / k};
        pieces.push_back({x + bodyX / 2, ends[0], L, S, 0, name("en")});
        pieces.push_back({x - bodyX / 2, ends[0], L, S, 180, name("wn")});
        pieces.push_back({x + bodyX / 2, ends[1], L, S, 0, name("es")});
        pieces.push_back({x - bodyX / 2, ends[1], L, S, 180, name("ws")});
        pieces.push_back({x, y + bodyY / 2, S, L, 90, name("n")});
        pieces.push_back({x, y - bodyY / 2, S, L, 270, name("s")});
    }
    else
    {
        log_printf("Horizontal");
        const long long sides[2] = {x - bodyX / k, x + bodyX / k};
        pieces.push_back({sides[0], y + bodyY / 2, S, L, 90, name("nw")});
        pieces.push_back({sides[0], y - bodyY / 2, S, L, 270, name("sw")});
        pieces.push_back({sides[1], y + bodyY / 2, S, L, 90, name("ne")});
        pieces.push_back({sides[1], y - bodyY / 2, S, L, 270, name("se")});
        pieces.push_back({x + bodyX / 2, y, L, S, 0, name("e")});
        pieces.push_back({x - bodyX / 2, y, L, S, 180, name("w")});
    }
    AddPieces(d, pieces);
    FinishSplit(row);
    return 0;
}

// Cuts a barcode into a row of equal pieces along one direction only. Height decides first: when
// it needs more than one piece, the width stays whole.
int split_barcode(int row, int angle, int bodyX, int bodyY)
{
    if (!RoomForSix("barcode"))
        return -1;
    const dev d = Device(row);
    const kyv::cad::UsableViewSize view = kyv::cad::usable_view_size();
    if (view.XV <= 0 || view.YV <= 0)
        return -1;
    // Whole views in the body plus one, so the count is at least 1: height 30000 in a view of
    // 12000 gives 3.
    const int r = bodyY / view.YV + 1;
    const int c = bodyX / view.XV + 1;
    log_printf("Adding barcode Component %-12s: at %3d %4d %4d, HSplit= %d, VSplit= %d",
               d.name.c_str(), angle, bodyX, bodyY, r, c);
    std::vector<Piece> pieces;
    const bool vertical = r > 1;
    const int count = vertical ? r : c;
    const int length = (vertical ? bodyY : bodyX) / count;
    const int step = length - 1000;
    // Centres the row on the component. In that example length is 10000 and step 9000, so offset
    // is 9000 and the centres lie at y +9000, 0 and -9000.
    const long long offset = static_cast<long long>(count - 1) * step / 2;
    log_printf("%s barcode split, Length= %d, Overlap= %d Offset= %d",
               vertical ? "Vertical" : "Horizontal", length, step, ClampToInt(offset));
    // The first check only covers six pieces, and a long barcode can need more.
    if (thePlacementTable.d_count + count > thePlacementTable.plx_max_devices)
    {
        ConsolePrintf("\nNot enough room to split barcode\n");
        return -1;
    }
    for (int i = 1; i <= count; ++i)
    {
        const std::string name = legacy_text::Format("%s_%d_%d", d.name.c_str(), i, length / 1000);
        const long long along = static_cast<long long>(i - 1) * step;
        if (vertical)
            pieces.push_back({d.x, d.y + offset - along, bodyX, step, 90, name});
        else
            pieces.push_back({d.x + along - offset, d.y, step, bodyY, 0, name});
    }
    AddPieces(d, pieces);
    // Marked directly, since FinishSplit would set up polarity boxes as well.
    Device(row).deleted = 1;
    return 0;
}

// Splits one row and returns 0, or -1 when it could not. The odd types come first, so a type on
// that list is split by its own entry whatever its first letter.
int split_component(int row)
{
    const dev d = Device(row);
    // An underscore in the parent marks a piece of an earlier split, which must not be split
    // again.
    if (d.parent.find('_') != std::string::npos)
    {
        Report(
            legacy_text::Format("Splitting an already split part %s %s ! This should not happen !!",
                                d.name.c_str(), d.type.c_str()));
        inspection_run_link().SleepSeconds(1);
        return -1;
    }
    const int odd = find_odd_part(d.type, 1);
    if (odd >= 0)
    {
        log_printf("Found ODD component for %8s (%8s), i= %d, Angle= %3d", d.name.c_str(),
                   d.type.c_str(), row, d.angle);
        return cocf(row, odd, 0) < 0 ? -1 : 0;
    }
    kyv::cad::CadTypeParameters& types = kyv::cad::cad_type_parameters();
    RowGeometry g;
    if (!types.BodyRotated(d.type, d.angle, g.bodyX, g.bodyY))
        return -1;
    // The result is not needed: if nothing is filled in, the pitch stays 0 and SplitLeadRows
    // refuses it, while types with 'b' and 'l' do without leads.
    types.Leads(d.type, g.leads);
    std::array<int, 4> camera{};
    types.CameraData(d.type, camera);
    g.cameraValue = camera[0];
    // The space between two leads, at most 750: pitch 500 and width 200 give 300, pitch 1270 and
    // width 400 give 750 instead of 870.
    g.gap = g.leads.pitch - g.leads.width <= 750 ? g.leads.pitch - g.leads.width : 750;
    switch (d.type.empty() ? '\0' : d.type[0])
    {
    case 'b':
        return split_monolith(row, d.angle, g.bodyX, g.bodyY, g.cameraValue);
    case 'l':
        return split_barcode(row, d.angle, g.bodyX, g.bodyY);
    case 'p':
    case 's':
    case 'z':
        return SplitLeadRows(row, g);
    default:
        Report(legacy_text::Format("Splitting a non B/S part %s %s ! This should not happen !!",
                                   d.name.c_str(), d.type.c_str()));
        return -1;
    }
}

// Splits every component that is too large or whose type asks for it. The result counts the
// attempts, including those that failed and were written to the lost list.
int split_large_components()
{
    PlacementTable& table = thePlacementTable;
    int split = 0;
    // The pieces join the table: only the components before them are looked at.
    const int devices = table.d_count;
    for (int i = 0; i < devices; ++i)
    {
        if (Device(i).deleted != 0)
            continue;
        // Copies, because both texts are still needed after the split has changed the table.
        const std::string name = Device(i).name;
        const std::string type = Device(i).type;
        int col = std::max(kyv::cad::cad_type_parameters().SplitValue(type), 0);
        if (find_odd_part(type, 1) >= 0)
            col = 1;
        const int dltv = device_too_large(i);
        // Only the lowest bit of the split value asks for a split, so 3 does and 2 does not, and
        // only for these four letters. A 'p' type is split only when it is too large.
        const bool classSplits = (col & 1) != 0 && !type.empty() &&
                                 std::string("sblz").find(type[0]) != std::string::npos;
        // An underscore in the name marks a piece, which is left alone even when it is too large.
        if ((dltv == 0 && !classSplits) || name.find('_') != std::string::npos)
            continue;
        // The shadow is made from the component before the split marks its row deleted.
        if (older_config().autoShadow > 0)
            make_shadow_device(Device(i));
        if (split_component(i) < 0)
            append_lost_plx(legacy_text::Format("Split Comp %s %s , dltv= %d, col=%d\n",
                                                name.c_str(), type.c_str(), dltv, col));
        ++split;
    }
    return split;
}

// Splits one component so that the view model gets its pieces, loading the placement file when the
// table does not hold the name. The table keeps neither the pieces nor the deleted mark.
int resize_component(const std::string& componentName)
{
    static std::string triedBoard;
    PlacementTable& table = thePlacementTable;
    table.quiet = 1;
    if (alloc_plx_buffers() != 0)
        return -1;
    const std::string name = legacy_text::Lower(componentName);
    int row = find_plx_device(name.c_str());
    append_lost_plx(legacy_text::Format("Attempt to resize %s: Row = %d\n", name.c_str(), row));
    if (row < 0)
    {
        const std::string board = legacy_text::ReplaceExtension(get_view_file_name(), ".pls");
        if (!kyv::cad::AcceptFileName(board, "resize_component"))
            return -1;
        // The board whose file lacked a component is remembered, so further missing names on it do
        // not load the same file again.
        if (board == triedBoard)
            return -1;
        set_plx_file_name(board.c_str());
        load_plx_file(0);
        row = find_plx_device(name.c_str());
        if (row < 0)
        {
            const std::string text =
                legacy_text::Format("Error: Cannot resize %s, can't find it in plx file %s\n",
                                    name.c_str(), board.c_str());
            ConsolePrintf("%s", text.c_str());
            append_lost_plx(text);
            triedBoard = board;
            return -1;
        }
    }
    // Rows from this count on are the pieces of the split; the loops below depend on it.
    const int before = table.d_count;
    const int result = split_component(row);
    const std::string text = legacy_text::Format("Splitting %s row %d of (old %d, new %d), I= %d",
                                                 name.c_str(), row, before, table.d_count, result);
    log_printf("%s", text.c_str());
    append_lost_plx(text + "\n");
    for (int i = before; i < table.d_count; ++i)
    {
        // A reference, so the lower-case name and the position and size handed to ReshiftRow
        // belong to the table's own record.
        dev& piece = Device(i);
        piece.name = legacy_text::Lower(piece.name);
        if (inspection_run_link().IsFfpComponent(piece.name).value_or(false))
            continue;
        inspection_run_link().ReshiftRow(piece.name, piece.x, piece.y, piece.dx, piece.dy);
    }
    // Only the view model changes: the pieces leave the table again.
    for (int i = before; i < table.d_count; ++i)
        Device(i) = dev{};
    table.d_count = before;
    // Undoes the mark set by the split, so the component counts as present again.
    Device(row).deleted = 0;
    // The last row found may have been one of the removed pieces, so it is forgotten.
    table.last_found = -1;
    return result;
}
