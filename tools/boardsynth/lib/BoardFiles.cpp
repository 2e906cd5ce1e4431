// The texts of the board program's files: the placement file the board
// loader reads, the type library records, and the view and origin files of
// the older board model, all describing the same board.

#include "tools/boardsynth/lib/BoardSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace kyv::boardsynth
{

namespace
{

template <class... Args> std::string Format(const char* format, Args... args)
{
    char line[512];
    const int n = std::snprintf(line, sizeof line, format, args...);
    return std::string(line, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof line) - 1)));
}

constexpr int kSegmentationLabeller = 2;
constexpr int kBridgingMode = 3;
constexpr int kPresence = 100;
constexpr int kSkew = 1300;
constexpr int kNominalPasteFactor = 90;

// The search area in percent of the pad, as a paste template's BOUND values
// give it to the types made from it.
int SearchPercent(int search, int pad)
{
    return pad > 0 ? (search * 100 + pad / 2) / pad : 0;
}

// A template's record also carries its search area in percent (BOUND).
// The region statistics' line correlation finds the pad's two edges along
// its length: taps (microns) just outside and just inside each edge, so that
// the peak stands kRegionEdgeMargin before the pad and the inner taps'
// midpoint is the pad's centre. The location search reads its offset from
// the kernel's first two taps: there the two dark taps come first, their
// midpoint the pad's centre as well.
std::string EdgePairKernelLine(const PadType& t, bool darkTapsFirst)
{
    const int m = kRegionEdgeMargin;
    const int before = -m / 2;
    const int after = -(t.padLength + 3 * m / 2);
    const int start = 3 * m / 2;
    const int end = t.padLength + m / 2;
    return darkTapsFirst ? Format("FILTER  %5d   %5d   %5d   %5d\n", before, after, start, end)
                         : Format("FILTER  %5d   %5d   %5d   %5d\n", before, start, end, after);
}

bool IsSearchType(const PadType& t)
{
    return t.name == kSearchTypeName;
}

std::string LibraryRecord(const PadType& t, const std::string& name, const std::string& partNumber,
                          bool shapeTemplate, const BoardSpec& spec)
{
    const bool cameraViews = spec.cameraViews;
    const bool region = cameraViews && spec.regionTypes;
    const bool search = cameraViews && spec.locationSearch && IsSearchType(t);
    // The 2-D histogram presence reads the pad's mean grey over its body
    // (CAMDATA 1 = 2: half sizes of half the body, CAMDATA 4 = 0: the mean);
    // the region statistics read the mean of the whole search area. A 2-D
    // paste type counts the pixels above the scales file's paste threshold
    // (no CAMDATA override, no bridging, no blanking); its area figure meets
    // the camera's presence limit.
    const bool paste2d = cameraViews && name.starts_with("pa");
    const bool boxArea = cameraViews && spec.boxAreas;
    // The board label reads Code 128 (CAMDATA 1 x 100 + CAMDATA 2 = 1).
    const bool label = name == LabelType().name;
    const int presence = label         ? kLabelPresenceLimit
                         : region      ? kRegionPresenceLimit
                         : search      ? kSearchPresenceLimit
                         : cameraViews ? kCameraPresenceLimit
                                       : kPresence;
    const int camdata1 = paste2d || label ? 0 : cameraViews ? 2 : t.pasteThreshold;
    const int camdata4 = cameraViews ? 0 : kNominalPasteFactor;
    const bool bridging = t.bridging && !paste2d;
    std::string out;
    out += "USER      " + partNumber + "\n";
    out += "DEVICE    " + name + "\n";
    out += Format("SEARCH  %5d   %5d\n", t.searchWidth, t.searchLength);
    if (shapeTemplate)
        out += Format("BOUND   %5d   %5d       0\n", SearchPercent(t.searchWidth, t.padWidth),
                      SearchPercent(t.searchLength, t.padLength));
    out += Format("BODY    %5d   %5d       0       0       0       0\n", t.padWidth, t.padLength);
    out += Format("LEADS       0       0       0       0       0   %5d\n",
                  paste2d ? 0 : kSegmentationLabeller);
    out += Format("THRESH  %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d\n",
                  presence, t.upperOffsetX, t.upperOffsetY, kSkew, t.lowerArea, t.lowerHeight,
                  t.lowerVolume, t.upperArea, t.upperHeight, t.upperVolume, t.lowerOffsetX,
                  t.lowerOffsetY);
    out += region || search ? EdgePairKernelLine(t, search)
                            : "FILTER      0       0       0       0\n";
    // The box area counts the pixels at or above the presence grey over the
    // whole box (CAMDATA 3 bit 2: no inner box) against the pad's area.
    out += boxArea ? Format("CAMDATA %5d       0       4       0\n", kCameraPresenceLimit)
                   : Format("CAMDATA %5d   %5d   %5d   %5d\n", camdata1,
                            label      ? 1
                            : bridging ? kBridgingMode
                                       : 0,
                            bridging ? t.bridgeThreshold : 0, camdata4);
    // The polarised part's orientation record: spot 1 on the mark (sense 1,
    // the brightest), spot 2 mirrored, the mean of each (mode 0); the centre
    // stays where the placement puts it (value 12), the mark being placed
    // so.
    if (cameraViews && name == PolarisedPartType().name)
        out +=
            Format("Orient0 %5d       0   %5d   %5d      0      0      1   %3d  0   0   0 1 0\n",
                   kPolarityMarkOffset, kPolaritySpotHalf, kPolaritySpotHalf, kPolarityThreshold);
    // The split part's record as its free-floating boxes read it: plane 0,
    // the reference darker than the half turn's box (value 7) by more than
    // the margin (value 8) turns it, the half turn alone (value 9), the
    // rotated boxes at the reference's offset (values 10, 11), the mean
    // (value 12).
    if (cameraViews && name == FreeFloatingPartType().name)
        out +=
            Format("Orient0 %5d       0   %5d   %5d      0      0      1   %3d  0   0   0 0 0\n",
                   kPolarityMarkOffset, kPolaritySpotHalf, kPolaritySpotHalf, kPolarityThreshold);
    // Area fill and volume fill 100 %: rectangular pads.
    out += Format("PASTE     400     300     100     600   %5d      11   %5d     100\n",
                  t.bridging ? t.bridgeThickness : 0, t.nominalHeight);
    out += "\n";
    return out;
}

struct ViewGroup
{
    int x = 0;
    int y = 0;
    std::vector<std::size_t> locations;
    std::vector<std::size_t> components;
};

int CellOf(int v, int size)
{
    return v >= 0 ? v / size : -((-v + size - 1) / size);
}

std::vector<ViewGroup> ViewGroups(const SynthBoard& board)
{
    std::vector<ViewGroup> groups;
    if (!board.spec.cameraViews)
    {
        for (const SynthPanel& panel : board.panels)
        {
            ViewGroup group{panel.fiducials[0].x, panel.fiducials[0].y, {}, {}};
            for (std::size_t i = 0; i < board.locations.size(); ++i)
                if (board.locations[i].panel == panel.number)
                    group.locations.push_back(i);
            groups.push_back(std::move(group));
        }
        return groups;
    }
    // The board label is read first, in a view of its own, so that the
    // board's barcode is known before any location's image is named by it.
    for (std::size_t i = 0; i < board.locations.size(); ++i)
        if (board.locations[i].name == kLabelLocationName)
            groups.push_back({board.locations[i].x, board.locations[i].y, {i}, {}});
    // The locations' and components' cells (a board of components has no
    // locations), each a view at its middle.
    std::map<std::pair<int, int>, ViewGroup> cells;
    const auto cellOf = [&cells](int x, int y) -> ViewGroup&
    {
        const int cx = CellOf(x, kCameraViewCellX);
        const int cy = CellOf(y, kCameraViewCellY);
        ViewGroup& group = cells[{cx, cy}];
        group.x = cx * kCameraViewCellX + kCameraViewCellX / 2;
        group.y = cy * kCameraViewCellY + kCameraViewCellY / 2;
        return group;
    };
    for (std::size_t i = 0; i < board.locations.size(); ++i)
        if (board.locations[i].name != kLabelLocationName)
            cellOf(board.locations[i].x, board.locations[i].y).locations.push_back(i);
    for (std::size_t i = 0; i < board.components.size(); ++i)
        cellOf(board.components[i].x, board.components[i].y).components.push_back(i);
    for (auto& cell : cells)
        groups.push_back(std::move(cell.second));
    return groups;
}

// A location split into free-floating polarity boxes: its rows are theirs.
bool IsSplitPart(const SynthBoard& board, const SynthLocation& location)
{
    return board.spec.freeFloatingPolarity &&
           board.types[location.type].name == FreeFloatingPartType().name;
}

// The type name a location's rows give it: "n0000" for the locations
// written untrained.
std::string WrittenTypeName(const SynthBoard& board, std::size_t location)
{
    if (location < static_cast<std::size_t>(std::max(board.spec.untrained, 0)))
        return "n0000";
    return board.types[board.locations[location].type].name;
}

// A deposit's place painted as paste: its grey without a light, its colour
// under each of the three.
kyv::sim::ScenePart ColouredPaste(const kyv::sim::SceneDeposit& deposit)
{
    kyv::sim::ScenePart part;
    part.kind = kyv::sim::ScenePartKind::Pad;
    part.x = part.pivotX = (deposit.x1 + deposit.x2) / 2;
    part.y = part.pivotY = (deposit.y1 + deposit.y2) / 2;
    part.width = deposit.x2 - deposit.x1;
    part.length = deposit.y2 - deposit.y1;
    part.grey = kPasteGrey;
    part.lights = kyv::sim::ScenePartLights{kColourPaste, kColourPaste};
    return part;
}

} // namespace

std::string PlacementText(const SynthBoard& board)
{
    std::string out;
    // A calibration board's pin names take no "<panel>:", which local
    // fiducials would ask of every location: its one panel has none.
    const bool localFiducials = board.spec.calibrationPins.empty();
    for (const SynthPanel& panel : board.panels)
    {
        if (!localFiducials)
            break;
        out += Format("l %d %d %d\n", panel.fiducials[0].x, panel.fiducials[0].y, panel.number);
        out += Format("L %d %d %d\n", panel.fiducials[1].x, panel.fiducials[1].y, panel.number);
    }
    for (std::size_t i = 0; i < board.locations.size(); ++i)
    {
        const SynthLocation& location = board.locations[i];
        const PadType& type = board.types[location.type];
        const std::string feeder =
            board.spec.feeders > 0
                ? "fdr" + std::to_string(i % static_cast<std::size_t>(board.spec.feeders) + 1)
                : "mca-1";
        const auto device = [&](const std::string& name, int x, int y, int angle)
        {
            out += "d " + std::to_string(x) + " " + std::to_string(y) + " " + name + " " +
                   WrittenTypeName(board, i) + " " + std::to_string(angle) + " " + type.partNumber +
                   " " + feeder + " " + location.name + " " + type.shape + "\n";
        };
        if (!IsSplitPart(board, location))
            device(location.name, location.x, location.y, 0);
        else
            for (const FreeFloatingBox& box :
                 FreeFloatingBoxes(location.name, location.x, location.y))
                device(box.name, box.x, box.y, box.angle);
    }
    for (const SynthComponent& component : board.components)
    {
        const ComponentType& type = board.componentTypes[component.type];
        const auto device = [&](const std::string& name, int x, int y, int angle)
        {
            out += "d " + std::to_string(x) + " " + std::to_string(y) + " " + name + " " +
                   type.name + " " + std::to_string(angle) + " " + type.partNumber + " mca-1 " +
                   component.name + " S1\n";
        };
        const std::vector<SplitPiece> pieces = SplitPieces(type, component);
        if (pieces.empty())
            device(component.name, component.x, component.y, 90 * component.quarterTurns);
        for (const SplitPiece& piece : pieces)
            device(piece.name, piece.x, piece.y, piece.angle);
    }
    return out;
}

std::string LibraryEntriesText(const SynthBoard& board)
{
    std::string out;
    for (const PadType& type : board.types)
        if (!type.calibrationPin) // the engine reads a pin's type from its name
            out += LibraryRecord(type, type.name, type.partNumber, false, board.spec);
    // The shape templates the board load makes the locations' own types from.
    if (board.spec.partNumberTypes)
        for (const PadType& type : board.types)
            out += LibraryRecord(type, ShapeTemplateName(type), "PN9999_" + type.shape, true,
                                 board.spec);
    for (const ComponentType& type : board.componentTypes)
        out += ComponentLibraryRecord(type);
    return out;
}

std::string ViewFileText(const SynthBoard& board)
{
    const std::vector<ViewGroup> groups = ViewGroups(board);
    std::string out =
        "!\n!   " + board.spec.name + ".vew: " + std::to_string(groups.size()) + " Views, " +
        std::to_string(board.locations.size() + board.components.size()) + " Rows\n!\n";
    out += Format("S: %d %d %d %d\n", 0, 0, board.width, board.length);
    // A board whose marks the camera finds is located by two of them: the
    // first panel's first fiducial and the last panel's second.
    if (board.spec.fiducialMarks && !board.panels.empty())
    {
        const PanelFiducial& first = board.panels.front().fiducials[0];
        const PanelFiducial& second = board.panels.back().fiducials[1];
        out += Format("F: %d %d %d\n", first.x, first.y, 1);
        out += Format("F: %d %d %d\n", second.x, second.y, 2);
    }
    for (const SynthPanel& panel : board.panels)
        for (const PanelFiducial& fiducial : panel.fiducials)
            out += Format("L: %d %d %d\n", fiducial.x, fiducial.y, panel.number);
    // One view a panel, at the panel's first fiducial, or with camera views
    // one a camera cell holding locations; rows are relative to their view
    // with Y running downwards.
    int view = 0;
    for (const ViewGroup& group : groups)
    {
        const int vx = group.x;
        const int vy = group.y;
        out += Format("V: %d %d 0 0\n", vx, vy);
        for (const std::size_t index : group.locations)
        {
            const SynthLocation& location = board.locations[index];
            const PadType& type = board.types[location.type];
            // The region statistics measure the row's box whole: it holds
            // the pad's surroundings that the kernel's outer taps see; the
            // box area counts the whole box, so a shifted deposit must not
            // reach its edge. The location search's along the pad's length
            // only, so that its profile runs along the length.
            const int margin =
                board.spec.regionTypes || board.spec.boxAreas ? 2 * kRegionBoxMargin : 0;
            const int searchMargin =
                board.spec.locationSearch && IsSearchType(type) ? 2 * kRegionBoxMargin : 0;
            const int width = type.padWidth + margin;
            const int length = type.padLength + margin + searchMargin;
            const auto row = [&](const std::string& name, int x, int y, int w, int l, int angle)
            {
                out += Format("R: %6d %6d %6d %6d    0    0    0 %4d  1 %7s  0  0  0 %9s %12s "
                              "%6d %s %s\n",
                              x - w / 2 - vx, vy - (y + l / 2), x + w / 2 - vx, vy - (y - l / 2),
                              angle, name.c_str(), WrittenTypeName(board, index).c_str(),
                              type.partNumber.c_str(), view, location.name.c_str(),
                              type.shape.c_str());
            };
            // A split part's boxes are its record's spots.
            if (!IsSplitPart(board, location))
                row(location.name, location.x, location.y, width, length, 0);
            else
                for (const FreeFloatingBox& box :
                     FreeFloatingBoxes(location.name, location.x, location.y))
                    row(box.name, box.x, box.y, 2 * kPolaritySpotHalf, 2 * kPolaritySpotHalf,
                        box.angle);
        }
        // A component's row is its type's box.
        for (const std::size_t index : group.components)
        {
            const SynthComponent& component = board.components[index];
            const ComponentType& type = board.componentTypes[component.type];
            const auto row = [&](const std::string& name, int x, int y, int w, int l, int angle)
            {
                out += Format("R: %6d %6d %6d %6d    0    0    0 %4d  1 %7s  0  0  0 %9s %12s "
                              "%6d %s S1\n",
                              x - w / 2 - vx, vy - (y + l / 2), x + w / 2 - vx, vy - (y - l / 2),
                              angle, name.c_str(), type.name.c_str(), type.partNumber.c_str(), view,
                              component.name.c_str());
            };
            // A split component's rows are its pieces'.
            const std::vector<SplitPiece> pieces = SplitPieces(type, component);
            // A box turned by a quarter turn lies across.
            const bool across = component.quarterTurns % 2 != 0;
            if (pieces.empty())
                row(component.name, component.x, component.y,
                    across ? type.searchLength : type.searchWidth,
                    across ? type.searchWidth : type.searchLength, 90 * component.quarterTurns);
            for (const SplitPiece& piece : pieces)
                row(piece.name, piece.x, piece.y, piece.width, piece.length, piece.angle);
        }
        ++view;
    }
    return out;
}

std::string HomeText(const SynthBoard& board)
{
    // The board load sets the table's origin from it; the third value is not
    // used.
    return "o " + board.spec.name + " " + std::to_string(board.spec.tableOriginX) + " " +
           std::to_string(board.spec.tableOriginY) + " 0\n";
}

std::string PasLayoutText(const SynthBoard& board)
{
    std::string text = "Layout " + std::to_string(board.spec.pasLayoutCopies) + " " +
                       std::to_string(board.spec.pasLayoutPitch) + "\ns\n";
    std::size_t named = 0;
    for (const SynthLocation& location : board.locations)
    {
        if (named == kPasLayoutBlockLocations)
            break;
        if (location.panel != 1 || location.kind != PlantedKind::Clean || !location.deposit)
            continue;
        text += "l " + location.name + "\n";
        ++named;
    }
    return text + "end_scan\n";
}

kyv::sim::SceneDescription SceneOf(const SynthBoard& board)
{
    kyv::sim::SceneDescription scene;
    scene.boardLevel = board.spec.boardLevel;
    scene.noiseSigma = board.spec.noiseSigma;
    scene.noiseSeed = board.spec.seed;
    scene.mapping = board.spec.mapping;
    scene.laser = board.spec.laser;
    for (const SynthLocation& location : board.locations)
        if (location.deposit)
            scene.deposits.push_back(*location.deposit);
    for (const PasteStrip& strip : board.strips)
        scene.deposits.push_back(strip.strip);
    scene.deposits.insert(scene.deposits.end(), board.marks.begin(), board.marks.end());
    // The copper under the paste: the scene adds the heights of deposits
    // that overlap.
    for (const SynthLocation& location : board.locations)
        if (location.deposit && location.stepUm > 0)
        {
            kyv::sim::SceneDeposit copper = *location.deposit;
            copper.height = location.stepUm;
            scene.deposits.push_back(copper);
        }
    for (kyv::sim::SceneDeposit& deposit : scene.deposits)
    {
        deposit.x1 += board.spec.sceneShiftX;
        deposit.x2 += board.spec.sceneShiftX;
    }
    if (board.spec.fiducialMarks || board.spec.cameraViews)
    {
        // The snaps show the board at the scales file's microns a row, the
        // size the engine converts a found mark with.
        scene.mapping.snapMicronsPerRow = kyv::sim::ScalesMicronsPerRow(board.spec.laser);
        // The 2-D camera takes its picture standing still: it sees the board
        // where the table's origin puts it, without the lag of the scan the
        // mapping's offsets were found under.
        scene.mapping.snapOffsetX = -board.spec.tableOriginX - scene.mapping.crossOffset;
        scene.mapping.snapOffsetY = -board.spec.tableOriginY - scene.mapping.scanOffset;
    }
    if (board.spec.fiducialMarks)
    {
        const kyv::sim::StageMapping& m = scene.mapping;
        const double row = m.snapMicronsPerRow;
        int number = 0;
        for (const SynthPanel& panel : board.panels)
            for (const PanelFiducial& fiducial : panel.fiducials)
                if (++number != board.spec.omitMark)
                    scene.fiducials.push_back({static_cast<double>(fiducial.x),
                                               static_cast<double>(fiducial.y),
                                               kFiducialMarkHalfPixels * m.snapMicronsPerPixel,
                                               kFiducialMarkHalfPixels * row});
        // The local fiducials: a mark at each corner of the rectangle
        // centred on the component's place.
        if (board.spec.localFiducials)
            for (const SynthComponent& component : board.components)
                for (const int sx : {-1, 1})
                    for (const int sy : {-1, 1})
                        scene.fiducials.push_back({component.x + sx * kLocalFiducialSpaceX / 2.0,
                                                   component.y + sy * kLocalFiducialSpaceY / 2.0,
                                                   kFiducialMarkHalfPixels * m.snapMicronsPerPixel,
                                                   kFiducialMarkHalfPixels * row});
    }
    // The camera the scales file was not made for: the marks keep their
    // size on the board, the pixels see more or less of it.
    scene.mapping.snapMicronsPerPixel *= board.spec.snapScale;
    scene.mapping.snapMicronsPerRow *= board.spec.snapScale;
    scene.mapping.snapSkewDegrees = board.spec.snapSkewDegrees;
    scene.placement = board.spec.placement;
    scene.rectangles = board.label;
    for (const SynthComponent& component : board.components)
        for (const kyv::sim::ScenePart& part :
             ComponentParts(board.componentTypes[component.type], component))
            scene.parts.push_back(part);
    if (board.spec.colourPaste)
        for (const SynthLocation& location : board.locations)
            if (location.deposit)
                scene.parts.push_back(ColouredPaste(*location.deposit));
    return scene;
}

std::vector<std::string> VendorsOf(const BoardSpec& spec)
{
    return spec.vendors.empty() ? std::vector<std::string>{kRefPlaneVendor} : spec.vendors;
}

bool IsVendorName(std::string_view name)
{
    if (name.empty() || name.size() > 15)
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string RefPlaneText(const SynthBoard& board, const std::string& vendor, int place)
{
    const int day = 1 + std::clamp(place, 0, 30);
    const std::string date =
        std::string("01/") + (day < 10 ? "0" : "") + std::to_string(day) + "/26 00:00:00";
    std::string out = "#QM72 Reference Plane File\r\n\r\n#Vendor " + vendor + "\r\n#Date " + date +
                      "\r\n#RefPlaneAverage 0\r\n";
    for (int fid = 1; fid <= 3; ++fid)
        for (const char* tag : {"#MeanGreyLevelAtFid", "#MedianGreyLevelAtFid", "#KurtOfGreyAtFid",
                                "#SkewOfGreyAtFid", "#StdDevOfGreyAtFid"})
            out += tag + std::to_string(fid) + " 0\r\n";
    out += "#FidHeights 0 0 0 0 \r\n\r\n#Start of Ref Offsets\r\n";
    for (const SynthLocation& location : board.locations)
        if (location.stepUm > 0)
            out += "d " + location.name + " " + board.types[location.type].name + " " +
                   std::to_string(location.stepUm) + " 0\r\n";
    return out + "#RefDes Collisions 0\r\n";
}

std::string FiducialTypesText(const SynthBoard& board)
{
    const kyv::sim::StageMapping mapping = SceneOf(board).mapping;
    // The engine truncates microns / pixel size: 0.4 of a pixel more keeps
    // each size on its pixel count whatever the rounding of the division.
    const auto microns = [](double pixels, double size)
    { return std::to_string(static_cast<int>(std::lround((pixels + 0.4) * size))); };
    // The sizes the engine's scales give, whatever the camera really sees.
    const double x = mapping.snapMicronsPerPixel / board.spec.snapScale;
    const double y =
        mapping.snapMicronsPerRow > 0 ? mapping.snapMicronsPerRow / board.spec.snapScale : x;
    // The marks are bright ellipses of kFiducialMarkHalfPixels on the bare
    // board, inside a template of kFiducialTemplatePixels, with a ring.
    return "!   TX   TY   PX   PY   SX   SY BCOL MCOL FCOL ZCMODE V_XOFS V_YOFS INNER Rect "
           "F_LEDs BS_Thresh\np " +
           microns(kFiducialTemplatePixels, x) + " " + microns(kFiducialTemplatePixels, y) + " " +
           microns(kFiducialMarkHalfPixels, x) + " " + microns(kFiducialMarkHalfPixels, y) + " " +
           microns(kFiducialRingHalfPixels, x) + " " + microns(kFiducialRingHalfPixels, y) +
           " 60 180 240 2 0 0 0 0 0 0\n" +
           (board.spec.localFiducials
                ? Format("l %d %d\ns %d %d\n", kLocalFiducialSearch, kLocalFiducialSearch,
                         kLocalFiducialSpaceX, kLocalFiducialSpaceY)
                : std::string());
}

std::string PasRecordsText(const SynthBoard& board)
{
    // The engine takes 10 x the record's X value off the offset, which it
    // holds in hundredths of a micron.
    const int correction = board.spec.sceneShiftX * 10;
    std::string out = "! PAS records of the synthesised camera: a shift of " +
                      std::to_string(board.spec.sceneShiftX) + " microns along X\n";
    for (const PadType& type : board.types)
    {
        out += "t " + type.name + " 0 0\n";
        for (int column : {1, 2351})
            out += Format("p %d 0 0 1 %d 0\n", column, correction);
        out += "e\n";
    }
    return out;
}

std::string ConfigWithPasOn(std::string_view config)
{
    std::string out;
    while (!config.empty())
    {
        const std::size_t end = config.find('\n');
        const std::string_view line = config.substr(0, end);
        if (!line.starts_with("PA"))
            out += std::string(line) + "\n";
        config.remove_prefix(end == std::string_view::npos ? config.size() : end + 1);
    }
    return out + "PA 1\n";
}

} // namespace kyv::boardsynth
