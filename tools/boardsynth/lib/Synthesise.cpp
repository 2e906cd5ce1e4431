// The board's layout and what is planted on it.
//
// Each panel is a grid of sites 3000 by 2000 microns; the sites take the
// pad types in turn: a single pad of each non-bridging type, then a pair of
// pads of the bridging type side by side. Panels stand one after the other
// along Y (the scan), each with two fiducials at its corners. Defects are planted on single
// pads (missing, insufficient, excess, offsets) and on pairs (a strip joins
// both pads; the first one is the bridge); with defects on, every kind is planted at least once
// when the board has room for it, then more at random.

#include "tools/boardsynth/lib/BoardSynth.h"

#include "tools/boardsynth/lib/SeededRandom.h"

#include <algorithm>
#include <cmath>

namespace kyv::boardsynth
{

namespace
{

constexpr int kSitePitchX = 3000;
constexpr int kSitePitchY = 2000;
constexpr int kPanelMargin = 3000; // round the sites, where the fiducials stand
constexpr int kPanelGap = 2000;
constexpr int kBoardMargin = 2000;
constexpr int kPairHalfPitch = 600; // pair pads 400 microns apart
constexpr double kCleanHeightSpread = 0.05;
constexpr double kCleanOffsetSpread = 30;
constexpr double kInsufficientHeight = 0.45;
constexpr double kExcessHeight = 1.6;
constexpr int kOffsetPastLimit = 200;
constexpr double kStripWidth = 160;
constexpr double kStripHeight = 120;
constexpr double kExtraDefectShare = 0.08;
// A panel of up to kNarrowPanelSites sites is kNarrowColumns sites wide
// (18 mm, the search boxes some 17 mm across), so that a board of such
// panels, stacked along the scan, is one swath of the 3-D camera; a larger
// panel is square.
constexpr int kNarrowColumns = 6;
constexpr std::size_t kNarrowPanelSites = 300;

kyv::sim::SceneDeposit PadAt(const PadType& type, double x, double y, double height)
{
    return {x - type.padWidth / 2.0, y - type.padLength / 2.0, x + type.padWidth / 2.0,
            y + type.padLength / 2.0, height};
}

// The sites of one panel: a type and whether it is a pair.
struct Site
{
    std::size_t type = 0;
    bool pair = false;
};

int PanelColumns(std::size_t sites)
{
    if (sites <= kNarrowPanelSites)
        return static_cast<int>(std::min<std::size_t>(sites, kNarrowColumns));
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sites))));
}

std::vector<Site> PanelSites(const std::vector<PadType>& types, int locations)
{
    std::vector<Site> sites;
    std::size_t next = 0;
    for (int left = locations; left > 0;)
    {
        const std::size_t type = next++ % types.size();
        if (types[type].bridging)
        {
            if (left < 2)
                continue;
            sites.push_back({type, true});
            left -= 2;
        }
        else
        {
            sites.push_back({type, false});
            --left;
        }
    }
    return sites;
}

class Planter
{
public:
    Planter(SynthBoard& board, SeededRandom& random) : m_board(board), m_random(random) {}

    void Add(std::size_t location, bool pairStart)
    {
        if (pairStart)
            m_pairs.push_back(location);
        else if (!m_board.types[m_board.locations[location].type].bridging)
            m_singles.push_back(location);
    }

    void Plant()
    {
        static constexpr PlantedKind kSingleKinds[] = {
            PlantedKind::Missing, PlantedKind::Insufficient, PlantedKind::Excess,
            PlantedKind::OffsetX, PlantedKind::OffsetY};
        for (const PlantedKind kind : kSingleKinds)
            PlantOnSingle(kind);
        PlantBridge();
        for (const std::size_t location : m_singles)
            if (m_board.locations[location].kind == PlantedKind::Clean &&
                m_random.Uniform() < kExtraDefectShare)
                m_board.locations[location].kind = kSingleKinds[m_random.Below(5)];
        for (const std::size_t first : m_pairs)
            if (m_board.locations[first].kind == PlantedKind::Clean &&
                m_random.Uniform() < kExtraDefectShare)
                SetBridge(first);
    }

private:
    void PlantOnSingle(PlantedKind kind)
    {
        std::vector<std::size_t> clean;
        for (const std::size_t location : m_singles)
            if (m_board.locations[location].kind == PlantedKind::Clean)
                clean.push_back(location);
        if (!clean.empty())
            m_board.locations[clean[m_random.Below(clean.size())]].kind = kind;
    }

    void PlantBridge()
    {
        if (!m_pairs.empty())
            SetBridge(m_pairs[m_random.Below(m_pairs.size())]);
    }

    // The strip lies right of the pair's first pad, in the box where the
    // inspection looks for a bridge of that pad; the second pad's boxes (right
    // of it, below it) hold no paste, so it stays clean.
    void SetBridge(std::size_t first) { m_board.locations[first].kind = PlantedKind::Bridge; }

    SynthBoard& m_board;
    SeededRandom& m_random;
    std::vector<std::size_t> m_singles;
    std::vector<std::size_t> m_pairs; // the first location of each pair
};

// The deposit of a location of its kind.
std::optional<kyv::sim::SceneDeposit>
PlantedDeposit(const PadType& type, const SynthLocation& location, SeededRandom& random)
{
    const double nominal = type.nominalHeight;
    if (type.calibrationPin)
        return PadAt(type, location.x, location.y, nominal);
    switch (location.kind)
    {
    case PlantedKind::Missing:
        return std::nullopt;
    case PlantedKind::Insufficient:
        return PadAt(type, location.x, location.y, nominal * kInsufficientHeight);
    case PlantedKind::Excess:
        return PadAt(type, location.x, location.y, nominal * kExcessHeight);
    case PlantedKind::OffsetX:
    {
        const int shift = random.Below(2) == 0 ? type.upperOffsetX + kOffsetPastLimit
                                               : type.lowerOffsetX - kOffsetPastLimit;
        return PadAt(type, location.x + shift, location.y, nominal);
    }
    case PlantedKind::OffsetY:
    {
        const int shift = random.Below(2) == 0 ? type.upperOffsetY + kOffsetPastLimit
                                               : type.lowerOffsetY - kOffsetPastLimit;
        return PadAt(type, location.x, location.y + shift, nominal);
    }
    case PlantedKind::Bridge:
        return PadAt(type, location.x, location.y, nominal);
    case PlantedKind::Reversed: // the pad is clean, its mark stands elsewhere
    case PlantedKind::Clean:
        break;
    }
    const double height = nominal * (1 + random.Between(-kCleanHeightSpread, kCleanHeightSpread));
    const double dx = std::round(random.Between(-kCleanOffsetSpread, kCleanOffsetSpread));
    const double dy = std::round(random.Between(-kCleanOffsetSpread, kCleanOffsetSpread));
    return PadAt(type, location.x + dx, location.y + dy, std::round(height));
}

// The bridge-check locations in the gaps of the bridging pairs, numbered
// on after each panel's last location.
void AddBridgeBoxes(SynthBoard& board)
{
    const std::size_t boxType = board.types.size();
    board.types.push_back(BridgeBoxType());
    std::vector<int> numbers(board.panels.size() + 1, 0);
    for (const SynthLocation& location : board.locations)
        ++numbers[static_cast<std::size_t>(location.panel)];
    const std::size_t count = board.locations.size();
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        const SynthLocation a = board.locations[i];
        const SynthLocation& b = board.locations[i + 1];
        if (!board.types[a.type].bridging || !board.types[b.type].bridging || a.y != b.y ||
            b.x - a.x != 2 * kPairHalfPitch)
            continue;
        const bool joined = std::any_of(board.strips.begin(), board.strips.end(),
                                        [i](const PasteStrip& strip) { return strip.from == i; });
        SynthLocation box;
        box.name = std::to_string(a.panel) + ":r" +
                   std::to_string(++numbers[static_cast<std::size_t>(a.panel)]);
        box.type = boxType;
        box.panel = a.panel;
        box.x = (a.x + b.x) / 2;
        box.y = a.y;
        box.kind = joined ? PlantedKind::Bridge : PlantedKind::Clean;
        board.locations.push_back(std::move(box));
        ++i;
    }
}

// The mark of a polarised part: right of its pad, left when reversed.
kyv::sim::SceneDeposit PolarityMark(const SynthLocation& location, const PadType& type)
{
    const int side = location.kind == PlantedKind::Reversed ? -1 : 1;
    const double x = location.x + side * kPolarityMarkOffset;
    const double half = kPolarityMarkSize / 2.0;
    return {x - half, location.y - half, x + half, location.y + half,
            static_cast<double>(type.nominalHeight)};
}

} // namespace

std::string CheckSpec(const BoardSpec& spec)
{
    if (spec.name.empty() || spec.name.size() > 16)
        return "the board name must have 1 to 16 characters";
    for (const char c : spec.name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return "the board name may hold lower-case letters, digits and '_' only";
    if (spec.panels < 1 || spec.panels > kMaxPanels)
        return "panels must lie between 1 and " + std::to_string(kMaxPanels);
    if (spec.locationsPerPanel < 1 || spec.locationsPerPanel > kMaxLocationsPerPanel)
        return "locations per panel must lie between 1 and " +
               std::to_string(kMaxLocationsPerPanel);
    if (static_cast<long long>(spec.panels) * spec.locationsPerPanel > kMaxLocations)
        return "at most " + std::to_string(kMaxLocations) + " locations in all";
    if (!(spec.noiseSigma >= 0) || spec.noiseSigma > 1000)
        return "the noise sigma must lie between 0 and 1000 microns";
    if (!std::isfinite(spec.boardLevel) || std::fabs(spec.boardLevel) > 10000)
        return "the board level must lie within 10000 microns of 0";
    if (spec.pasLayoutCopies < 0 || spec.pasLayoutCopies > kMaxPasLayoutCopies ||
        spec.pasLayoutPitch < 0 || spec.pasLayoutPitch > kMaxPasLayoutPitch)
        return "the PAS layout takes 1 to " + std::to_string(kMaxPasLayoutCopies) +
               " copies and a pitch of 0 to " + std::to_string(kMaxPasLayoutPitch) + " microns";
    if (!spec.calibrationPins.empty())
    {
        if (spec.calibrationPins.size() > kMaxCalibrationPins || spec.panels != 1 ||
            spec.plantDefects ||
            static_cast<std::size_t>(spec.locationsPerPanel) != spec.calibrationPins.size())
            return "a calibration board has one panel of 1 to " +
                   std::to_string(kMaxCalibrationPins) + " pins, one location each, no defects";
        for (const int height : spec.calibrationPins)
            if (height < kMinCalibrationPinHeight || height > kMaxCalibrationPinHeight)
                return "calibration pins stand " + std::to_string(kMinCalibrationPinHeight) +
                       " to " + std::to_string(kMaxCalibrationPinHeight) + " microns high";
    }
    if (spec.partNumberTypes && !spec.calibrationPins.empty())
        return "a calibration board's pins take their types from their names, not from part "
               "numbers";
    if (spec.locationSearch && (!spec.cameraViews || spec.regionTypes))
        return "the location search's types are looked at by the 2-D camera: they need the "
               "camera views and not the region types";
    if (!spec.label.empty() && !spec.cameraViews)
        return "a board label is read by the 2-D camera: it needs the camera views";
    if (!spec.label.empty())
        if (std::string wrong = CheckLabelText(spec.label); !wrong.empty())
            return wrong;
    if (spec.labelMisprint && spec.label.empty())
        return "a label misprint needs a label";
    if (spec.polarityMarks && !spec.cameraViews)
        return "polarity marks are looked at by the 2-D camera: they need the camera views";
    if (spec.freeFloatingPolarity && !spec.polarityMarks)
        return "free-floating polarity boxes split the polarised parts: they need the polarity "
               "marks";
    if (spec.bridgeBoxes && !spec.cameraViews)
        return "bridge boxes are looked at by the 2-D camera: they need the camera views";
    if (spec.paste2d && (!spec.cameraViews || spec.partNumberTypes || spec.regionTypes ||
                         spec.bridgeBoxes || spec.locationSearch))
        return "2-D paste types are measured in the camera views, with their own names";
    if (spec.colourPaste && !spec.cameraViews)
        return "coloured paste is seen by the 2-D camera: it needs the camera views";
    if (spec.boxAreas && (!spec.cameraViews || spec.partNumberTypes || spec.regionTypes ||
                          spec.paste2d || spec.locationSearch))
        return "box area types are measured in the camera views, with their own names";
    if (spec.components && (!spec.cameraViews || spec.panels != 1 || spec.regionTypes ||
                            spec.bridgeBoxes || spec.paste2d || spec.boxAreas ||
                            spec.locationSearch || spec.polarityMarks || !spec.label.empty() ||
                            spec.partNumberTypes || spec.padSteps || !spec.calibrationPins.empty()))
        return "a board of components is looked at by the 2-D camera: it needs the camera views "
               "and one panel, and takes no other kind of location";
    if (spec.omitMark < 0 || spec.omitMark > 2 * spec.panels)
        return "the mark left out must be one of the board's " + std::to_string(2 * spec.panels) +
               " fiducials";
    return {};
}

namespace
{

// The label above the panels, at the board's left: its location (no
// deposit, clean), its type sized to the white area, and the area and bars
// for the scene.
void AddLabel(SynthBoard& board)
{
    const std::string modules = Code128LabelModules(board.spec.label, board.spec.labelMisprint);
    const int quiet = kLabelQuietModules * kLabelModule;
    PadType type = LabelType();
    type.padWidth = static_cast<int>(modules.size()) * kLabelModule + 2 * quiet;
    type.padLength = kLabelBarLength + 2 * kLabelAreaMargin;
    type.searchWidth = type.padWidth + 2 * kLabelAreaMargin;
    type.searchLength = type.padLength + 2 * kLabelAreaMargin;
    board.types.push_back(type);

    SynthLocation label;
    label.name = kLabelLocationName;
    label.type = board.types.size() - 1;
    label.panel = 1;
    const int left = kBoardMargin;
    const int bottom = board.length;
    label.x = left + type.searchWidth / 2;
    label.y = bottom + type.searchLength / 2;
    board.locations.push_back(label);
    board.width = std::max(board.width, left + type.searchWidth + kBoardMargin);
    board.length = bottom + type.searchLength + kBoardMargin;

    const double x1 = label.x - type.padWidth / 2.0;
    const double y1 = label.y - type.padLength / 2.0;
    board.label.push_back({x1, y1, x1 + type.padWidth, y1 + type.padLength, kLabelWhite});
    const double barsY1 = y1 + kLabelAreaMargin;
    for (std::size_t m = 0; m < modules.size(); ++m)
    {
        if (modules[m] != '1')
            continue;
        // One rectangle a bar: its dark modules side by side.
        std::size_t end = m;
        while (end < modules.size() && modules[end] == '1')
            ++end;
        const double bx = x1 + quiet + static_cast<double>(m) * kLabelModule;
        board.label.push_back({bx, barsY1, bx + static_cast<double>(end - m) * kLabelModule,
                               barsY1 + kLabelBarLength, kLabelBlack});
        m = end;
    }
}

} // namespace

SynthBoard Synthesise(const BoardSpec& spec)
{
    SynthBoard board;
    board.spec = spec;
    if (spec.components)
    {
        PlaceComponents(board);
        return board;
    }
    board.types = !spec.calibrationPins.empty() ? CalibrationPinTypes(spec.calibrationPins)
                  : spec.partNumberTypes        ? PartNumberPadTypes()
                                                : DefaultPadTypes();
    // The region statistics' types go by the letter 'u'.
    if (spec.cameraViews && spec.regionTypes)
        for (PadType& type : board.types)
            if (!type.name.empty() && type.name[0] == 'p')
                type.name[0] = 'u';
    // The box area's types go by the letter 'a': "psyn_chip" -> "asyn_chip".
    if (spec.cameraViews && spec.boxAreas)
        for (PadType& type : board.types)
            type.name[0] = 'a';
    // The 2-D paste types go by the letters "pa": "psyn_chip" -> "pasyn_chip".
    if (spec.cameraViews && spec.paste2d)
        for (PadType& type : board.types)
            type.name = "pa" + type.name.substr(1);
    if (spec.cameraViews && spec.locationSearch)
        for (PadType& type : board.types)
            if (type.name == "psyn_square")
                type.name = kSearchTypeName;
    SeededRandom random(spec.seed);
    Planter planter(board, random);

    const std::vector<Site> sites = PanelSites(board.types, spec.locationsPerPanel);
    const int columns = PanelColumns(sites.size());
    const int rows = static_cast<int>((sites.size() + columns - 1) / columns);
    const int panelWidth = columns * kSitePitchX + 2 * kPanelMargin;
    const int panelLength = rows * kSitePitchY + 2 * kPanelMargin;
    // The polarised parts' type comes after the sites took theirs.
    const std::size_t polarType = board.types.size();
    if (spec.polarityMarks)
        board.types.push_back(spec.freeFloatingPolarity ? FreeFloatingPartType()
                                                        : PolarisedPartType());
    for (int p = 0; p < spec.panels; ++p)
    {
        SynthPanel panel;
        panel.number = p + 1;
        const int left = kBoardMargin;
        const int bottom = kBoardMargin + p * (panelLength + kPanelGap);
        panel.originX = left + kPanelMargin;
        panel.originY = bottom + kPanelMargin;
        panel.fiducials[0] = {left + kPanelMargin / 2, bottom + kPanelMargin / 2};
        panel.fiducials[1] = {left + panelWidth - kPanelMargin / 2,
                              bottom + panelLength - kPanelMargin / 2};
        board.panels.push_back(panel);
        int number = 0;
        for (std::size_t s = 0; s < sites.size(); ++s)
        {
            const int x =
                panel.originX + static_cast<int>(s % columns) * kSitePitchX + kSitePitchX / 2;
            const int y =
                panel.originY + static_cast<int>(s / columns) * kSitePitchY + kSitePitchY / 2;
            const auto add = [&](int at, bool pairStart)
            {
                SynthLocation location;
                // A pin's name becomes part of its calibration image's file
                // name, which takes no ':'.
                location.name = std::to_string(panel.number) +
                                (spec.calibrationPins.empty() ? ":r" : "_pin") +
                                std::to_string(++number);
                location.type = sites[s].type;
                location.panel = panel.number;
                location.x = at;
                location.y = y;
                board.locations.push_back(std::move(location));
                planter.Add(board.locations.size() - 1, pairStart);
            };
            if (sites[s].pair)
            {
                add(x - kPairHalfPitch, true);
                add(x + kPairHalfPitch, false);
            }
            else
                add(x, false);
        }
        // The polarised parts along the top margin, between the last row of
        // sites and the panel's edge.
        for (int column = 0; spec.polarityMarks && column < columns; ++column)
        {
            SynthLocation part;
            part.name = std::to_string(panel.number) + ":r" + std::to_string(++number);
            part.type = polarType;
            part.panel = panel.number;
            part.x = panel.originX + column * kSitePitchX + kSitePitchX / 2;
            part.y = panel.originY + rows * kSitePitchY + kPanelMargin / 3;
            part.kind =
                (column + panel.number) % 3 == 1 ? PlantedKind::Reversed : PlantedKind::Clean;
            board.locations.push_back(std::move(part));
        }
        board.width = left + panelWidth + kBoardMargin;
        board.length = bottom + panelLength + kBoardMargin;
    }
    if (spec.plantDefects)
        planter.Plant();

    for (SynthLocation& location : board.locations)
        location.deposit = PlantedDeposit(board.types[location.type], location, random);
    for (const SynthLocation& location : board.locations)
        if (spec.polarityMarks && location.type == polarType)
            board.marks.push_back(PolarityMark(location, board.types[location.type]));
    for (std::size_t i = 0; i + 1 < board.locations.size(); ++i)
    {
        const SynthLocation& a = board.locations[i];
        const SynthLocation& b = board.locations[i + 1];
        if (a.kind != PlantedKind::Bridge || a.y != b.y || b.x - a.x != 2 * kPairHalfPitch ||
            !a.deposit || !b.deposit)
            continue;
        PasteStrip strip;
        strip.from = i;
        strip.to = i + 1;
        strip.strip = {a.deposit->x2, a.y - kStripWidth / 2, b.deposit->x1, a.y + kStripWidth / 2,
                       kStripHeight};
        board.strips.push_back(strip);
        ++i;
    }
    if (spec.bridgeBoxes)
        AddBridgeBoxes(board);
    if (spec.padSteps)
    {
        // A stream of its own: the board is the same with or without steps.
        SeededRandom steps(spec.seed ^ 0x5EED5743ull);
        for (SynthLocation& location : board.locations)
            if (location.deposit)
                location.stepUm = static_cast<int>(steps.Between(kMinPadStep, kMaxPadStep + 1));
    }
    if (!spec.label.empty())
        AddLabel(board);
    for (std::size_t i = 0; i < board.locations.size(); ++i)
        board.truth.push_back(TruthOf(board, i));
    return board;
}

} // namespace kyv::boardsynth
