// A board of components: one panel, two components a camera cell along X
// (each 3000 microns in from the cell's side; a wide one alone at its
// middle) and one along Y at the cell's middle, so that every component's box lies inside the snap
// of its view; the types in turn, each with every kind it is planted with.

#include "tools/boardsynth/lib/BoardSynth.h"

#include "tools/boardsynth/lib/SeededRandom.h"

#include <cmath>

namespace kyv::boardsynth
{

namespace
{

constexpr int kColumns = 4; // two camera cells
// Microns kept between the boxes of two components of a cell.
constexpr int kComponentGap = 600;
constexpr int kFiducialInset = 1500;
// Beside local fiducial marks the panel's own stand further out, so that
// the search around a panel fiducial cannot take a local mark for it.
constexpr int kFiducialInsetBesideLocalMarks = 4500;
// A clean part stands within this share of its limits; a turned one this
// far past them.
constexpr double kCleanShare = 1.0 / 6;
constexpr double kTurnPastShare = 2.5;
// The leads of the faults of one lead: the first lead's gap and joint, the
// second lead tweezed.
constexpr std::size_t kBridgeLead = 0;
constexpr std::size_t kTweezeLead = 1;
constexpr std::size_t kJointLead = 0;

double Signed(SeededRandom& random, double size)
{
    return random.Below(2) == 0 ? size : -size;
}

void Plant(SynthComponent& c, const ComponentType& t, SeededRandom& random)
{
    const double cleanShift = t.offsetLimit * kCleanShare;
    c.dx = std::round(random.Between(-cleanShift, cleanShift));
    c.dy = std::round(random.Between(-cleanShift, cleanShift));
    if (t.measuresSkew)
        c.degrees = std::round(10 * random.Between(-1, 1) * t.skewDegrees * kCleanShare) / 10;
    const double past = t.plantedShift;
    switch (c.kind)
    {
    case ComponentKind::ShiftAlong:
        (EndsAlongBoardX(t, c) ? c.dx : c.dy) = Signed(random, past);
        break;
    case ComponentKind::ShiftAcross:
        (EndsAlongBoardX(t, c) ? c.dy : c.dx) = Signed(random, past);
        break;
    case ComponentKind::Turned:
        c.degrees = Signed(random, t.skewDegrees * kTurnPastShare);
        break;
    case ComponentKind::Bridge:
        c.lead = kBridgeLead;
        break;
    case ComponentKind::Tweeze:
        c.lead = kTweezeLead;
        break;
    case ComponentKind::BadJoint:
        c.lead = kJointLead;
        break;
    case ComponentKind::Clean:
    case ComponentKind::Missing:
        break;
    }
}

} // namespace

void PlaceComponents(SynthBoard& board)
{
    board.componentTypes = ComponentTypes();
    if (board.spec.measuredComponents)
        for (const ComponentType& type : MeasuredComponentTypes())
            board.componentTypes.push_back(type);
    if (board.spec.chipBodies)
        for (const ComponentType& type : ChipBodyComponentTypes())
            board.componentTypes.push_back(type);
    if (board.spec.splitComponents)
        for (const ComponentType& type : SplitComponentTypes())
            board.componentTypes.push_back(type);
    for (ComponentType& type : board.componentTypes)
    {
        type.correlationSearch = board.spec.soicCorrelation && type.name.starts_with('s');
        type.jointClassifier = board.spec.jointClassifier && type.name == kJointClassifierType;
    }
    SeededRandom random(board.spec.seed);
    struct Planted
    {
        std::size_t type = 0;
        ComponentKind kind = ComponentKind::Clean;
        int quarterTurns = 0;
    };
    std::vector<Planted> planted;
    for (std::size_t t = 0; t < board.componentTypes.size(); ++t)
    {
        if (!board.spec.plantDefects)
        {
            planted.push_back({t, ComponentKind::Clean});
            planted.push_back({t, ComponentKind::Clean});
            continue;
        }
        for (const ComponentKind kind : board.componentTypes[t].kinds)
            for (const int turns : board.componentTypes[t].quarterTurns)
                planted.push_back({t, kind, turns});
    }
    std::vector<int> numbers(26, 0);
    // Cells of the camera along X (kColumns / 2 a row of cells), each holding
    // two components a quarter of the cell from its sides, or one wide one
    // at its middle.
    int cell = 0;
    int slot = 0;
    const auto nextCell = [&cell, &slot]
    {
        ++cell;
        slot = 0;
    };
    for (std::size_t i = 0; i < planted.size(); ++i)
    {
        const ComponentType& type = board.componentTypes[planted[i].type];
        // Local fiducials mark one component each: it stands alone.
        const bool wide =
            type.searchWidth > kCameraViewCellX / 2 - kComponentGap || board.spec.localFiducials;
        if (wide && slot != 0)
            nextCell();
        const int column = cell % (kColumns / 2);
        const int row = cell / (kColumns / 2);
        SynthComponent c;
        const char letter = type.name.front();
        c.name = "1:" + std::string(1, letter) +
                 std::to_string(++numbers[static_cast<std::size_t>(letter - 'a')]);
        c.type = planted[i].type;
        c.x = kCameraViewCellX * (1 + column) +
              (wide ? kCameraViewCellX / 2 : kCameraViewCellX / 4 + slot * kCameraViewCellX / 2);
        c.y = kCameraViewCellY * (1 + row) + kCameraViewCellY / 2;
        c.kind = planted[i].kind;
        c.quarterTurns = planted[i].quarterTurns;
        Plant(c, type, random);
        board.components.push_back(c);
        ComponentTruth truth{c.name, type.name, c.kind, ComponentBits(type, c)};
        if (board.spec.measuredComponents || board.spec.chipBodies || board.spec.areaCoverage)
            truth.shift = std::array<int, 2>{static_cast<int>(c.dx), static_cast<int>(c.dy)};
        board.componentTruth.push_back(truth);
        for (const ComponentTruth& piece : SplitPieceTruth(type, c))
            board.splitTruth.push_back(piece);
        if (wide || ++slot == 2)
            nextCell();
    }
    const int rows = (cell + (slot > 0 ? 1 : 0) + kColumns / 2 - 1) / (kColumns / 2);
    SynthPanel panel;
    panel.number = 1;
    panel.originX = kCameraViewCellX;
    panel.originY = kCameraViewCellY;
    const int right = kCameraViewCellX * (1 + kColumns / 2);
    const int top = kCameraViewCellY * (1 + rows);
    const int inset = board.spec.localFiducials ? kFiducialInsetBesideLocalMarks : kFiducialInset;
    panel.fiducials[0] = {panel.originX - inset, panel.originY - inset};
    panel.fiducials[1] = {right + inset, top + inset};
    board.panels.push_back(panel);
    board.width = right + kCameraViewCellX;
    board.length = top + kCameraViewCellY;
}

} // namespace kyv::boardsynth
