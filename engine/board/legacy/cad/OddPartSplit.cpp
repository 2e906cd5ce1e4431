// Splitting a component whose type is an odd part into its rulers.

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/CadNames.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/CheckedMath.h"

#include <array>

namespace
{

using kyv::checked::ClampToInt;

// Coordinates are long long so that adding ruler offsets to the component's place, and summing
// them over the rulers, cannot overflow an int. They are clamped to int when they are logged or
// given to add_plx_device.
struct RulerPiece
{
    long long x = 0;
    long long y = 0;
    int dx = 0;
    int dy = 0;
    int angle = 0;
    bool wide = false; // wider than high
    int quadrant = 0;  // 0 east, 1 north, 2 west, 3 south
};

// The ruler's place, size and angle on the board at relative angle r.
RulerPiece PlaceRuler(const dev& d, const kyv::cad::OddRuler& ruler, int r)
{
    RulerPiece piece;
    const long long x = d.x, y = d.y;
    // The offset is turned about the component's centre. With the component at 100, 200 and a
    // ruler offset of 10, 3, r = 90 gives 97, 210 and r = 180 gives 90, 197. The default branch
    // serves 270, since cocf passes multiples of 90 from 0 to 270.
    switch (r)
    {
    case 0:
        piece.x = x + ruler.x, piece.y = y + ruler.y;
        break;
    case 90:
        piece.x = x - ruler.y, piece.y = y + ruler.x;
        break;
    case 180:
        piece.x = x - ruler.x, piece.y = y - ruler.y;
        break;
    default:
        piece.x = x + ruler.y, piece.y = y - ruler.x;
        break;
    }
    // A quarter turn exchanges width and height; a half turn leaves them as they are.
    const bool turned = r == 90 || r == 270;
    piece.dx = turned ? ruler.dy : ruler.dx;
    piece.dy = turned ? ruler.dx : ruler.dy;
    // The sum is brought into 0 .. 359 even when the ruler's own angle is negative: r = 90 with a
    // ruler angle of -180 gives 270.
    piece.angle = ((r + ruler.angle) % 360 + 360) % 360;
    // The test is strict, so a square piece counts as high and is later sorted north or south.
    piece.wide = piece.dx > piece.dy;
    return piece;
}

// Sends the same text to the log and to append_lost_plx, so a component left whole shows up in
// both.
void Refuse(const dev& d, const char* why)
{
    const std::string text =
        legacy_text::Format("cocf: %s (%s) not split: %s\n", d.name.c_str(), d.type.c_str(), why);
    log_printf("%s", text.c_str());
    append_lost_plx(text);
}

} // namespace

// Works in two stages: all checks that can refuse come first, while the table is untouched; then
// the row is marked deleted and its pieces are placed, sorted into quadrants, named and appended.
// An oddIndex equal to typeCount, which find_odd_part can return for a name it does not know, is
// refused here.
int cocf(int row, int oddIndex, int report)
{
    PlacementTable& table = thePlacementTable;
    kyv::cad::OddPartsTable& odd = kyv::cad::odd_parts_table();
    if (row < 0 || row >= table.d_count || oddIndex < 0 || oddIndex >= odd.typeCount)
        return -1;
    // The component is copied: the pieces are added to the same table.
    const dev d = table.devs[static_cast<size_t>(row)];
    const kyv::cad::OddPartType type = odd.types[static_cast<size_t>(oddIndex)];
    log_printf("cocf: Initially  %8s (%8s) at orientation %3d Pn= %12s Sh= %12s Fed=%12s",
               d.name.c_str(), d.type.c_str(), d.angle, d.part_number.c_str(), d.shape.c_str(),
               d.feeder.c_str());
    // The turn from the taught orientation to the placed one, in 0 .. 359. A component at 0 whose
    // rulers were taught at 90 gives 270.
    const int r = (((d.angle - type.angle) % 360) + 360) % 360;
    // A turn that is not a quarter turn gives the rulers no place.
    if (r % 90 != 0)
    {
        Refuse(d, "the relative angle is not a quarter turn");
        return -1;
    }
    // The marked row keeps its slot, so the split needs one free row for each ruler. Checking this
    // beforehand keeps a component from being split in part.
    const int rulers = type.rulerEnd - type.firstRuler;
    if (table.d_count + rulers > table.plx_max_devices)
    {
        Refuse(d, "not enough room in the device table");
        return -1;
    }
    table.devs[static_cast<size_t>(row)].deleted = 1;
    log_printf("cocf: Splitting  %8s (%8s) at orientation %3d - (%3d), Ad= %3d, R90= %d",
               d.name.c_str(), d.type.c_str(), d.angle, type.angle, r, r / 90);
    log_printf("cocf: Old centre was %6d %6d", d.x, d.y);

    std::vector<RulerPiece> pieces;
    long long sumX = 0, sumY = 0;
    for (int i = type.firstRuler; i < type.rulerEnd; ++i)
    {
        pieces.push_back(PlaceRuler(d, odd.rulers[static_cast<size_t>(i)], r));
        sumX += pieces.back().x;
        sumY += pieces.back().y;
    }
    // The quadrants are judged against the mean of the piece centres, not the component's own
    // centre, as the rulers may lie unevenly about it. The guard keeps an empty list from dividing
    // by zero.
    const long long cx = pieces.empty() ? 0 : sumX / static_cast<long long>(pieces.size());
    const long long cy = pieces.empty() ? 0 : sumY / static_cast<long long>(pieces.size());
    log_printf("cocf: New centre  is %6d %6d", ClampToInt(cx), ClampToInt(cy));

    std::array<int, 4> perQuadrant{};
    for (RulerPiece& piece : pieces)
    {
        // A wide piece lies east or west and a high one north or south. With the mean at 100, 100,
        // a wide piece at x = 140 is east; a piece exactly on the mean goes to west or south.
        piece.quadrant = piece.wide ? (piece.x > cx ? 0 : 2) : (piece.y > cy ? 1 : 3);
        ++perQuadrant[static_cast<size_t>(piece.quadrant)];
    }
    log_printf("cocf: quadrants %3d %3d %3d %3d %3d %3d", perQuadrant[0], perQuadrant[1],
               perQuadrant[2], perQuadrant[3], static_cast<int>(pieces.size()), oddIndex);

    const char* letters = "enws";
    std::vector<std::string> names;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        const RulerPiece& piece = pieces[i];
        std::string suffix(1, letters[piece.quadrant]);
        // A second letter is added when pieces share a quadrant, taken from the other axis. Two
        // wide east pieces at y 80 and 120 about a mean of 100 become "es" and "en", which for
        // parent u5 gives u5_es and u5_en.
        if (perQuadrant[static_cast<size_t>(piece.quadrant)] > 1)
            suffix += piece.wide ? (piece.y < cy ? 's' : 'n') : (piece.x < cx ? 'w' : 'e');
        names.push_back(d.parent + "_" + suffix);
        const std::string text = legacy_text::Format(
            "Quadrant for %s %d ( %5d %5d ) is Q=%d (H=%d) %8s %4d %4d\n", d.name.c_str(),
            static_cast<int>(i), ClampToInt(piece.x), ClampToInt(piece.y), piece.quadrant,
            piece.wide ? 1 : 0, suffix.c_str(), piece.dx, piece.dy);
        if (report != 0)
            ConsolePrintf("%s", text.c_str());
        log_printf("cocf: %s", text.c_str());
    }
    // Two letters cannot tell three pieces of one quadrant apart, so the whole list of names is
    // settled before the first piece is added.
    kyv::cad::MakePieceNamesUnique(names);
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        const RulerPiece& piece = pieces[i];
        log_printf("cocf: new_name[%d]= %8s, name= %8s", static_cast<int>(i), names[i].c_str(),
                   d.name.c_str());
        add_plx_device(ClampToInt(piece.x), ClampToInt(piece.y), piece.dx, piece.dy, piece.angle,
                       names[i], d.type, d.part_number, d.feeder, d.parent, d.shape);
    }
    return static_cast<int>(pieces.size());
}
