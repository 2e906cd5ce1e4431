#pragma once
// A board of components for the older 2-D view road: component types of the
// algorithm letters (bodies, leads or terminations, pads and fillets), each
// component planted clean or with a fault of a known kind, the part records
// the 2-D snaps show, and the error bits the classification must raise for
// each, from the planted geometry and the type's limits alone.

#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "platform/sim/scene/BoardScene.h"
#include "platform/sim/scene/PartPainter.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::boardsynth
{

enum class ComponentKind
{
    Clean,
    Missing,     // the pads only
    ShiftAlong,  // past the offset limit along the axis of the end offsets
    ShiftAcross, // past it across
    Turned,      // past the skew limit
    Bridge,      // solder across one lead gap
    Tweeze,      // one lead moved along its row
    BadJoint,    // one lead end without its fillet
};

// "clean", "missing", "shift_along", "shift_across", "turned", "bridge",
// "tweeze", "bad_joint".
std::string_view ComponentKindName(ComponentKind kind);
std::optional<ComponentKind> ComponentKindFromName(std::string_view name);

// The error bits of the component classification.
inline constexpr int kComponentBitMissing = 0x1;
inline constexpr int kComponentBitEnd1 = 0x2;
inline constexpr int kComponentBitEnd2 = 0x4;
inline constexpr int kComponentBitAcross = 0x8;
inline constexpr int kComponentBitTweeze = 0x100;
inline constexpr int kComponentBitJoint = 0x200; // bridging and bad joints
inline constexpr int kComponentBitSkew = 0x400;

// Sides of a component's leads, in the library's NUM_PINS order.
enum ComponentSide : int
{
    kNorth = 0, // +Y
    kSouth = 1, // -Y
    kEast = 2,  // +X
    kWest = 3,  // -X
};

// A component type of the library (microns at orientation 0; X across the
// board, Y up it). Leads stand on the sides `pins` counts, `leadPitch`
// apart, centred on the side; a lead is leadWidth across its row's outward
// direction and leadLength along it, its inner end leadStart beyond the
// body's edge (negative: inside the body, a termination). Each lead has a
// pad centred padOutset beyond the lead's centre and, on a soldered part, a
// fillet from the lead's outer end filletLength outward over the pad.
struct ComponentType
{
    std::string name{}; // its first letter the algorithm's
    std::string partNumber{};
    int searchWidth = 0; // the algorithm's box
    int searchLength = 0;
    int bodyWidth = 0;
    int bodyLength = 0;
    double bodyGrey = kyv::sim::kPaintedBodyGrey; // below 0: none is painted (a lead gap)
    int leadWidth = 0;
    int leadLength = 0;
    int leadStart = 0;
    int leadPitch = 0;
    std::array<int, 4> pins{};
    int padWidth = 0;
    int padLength = 0;
    int padOutset = 0;
    double padGrey = kyv::sim::kPaintedPadGrey;
    int filletLength = 0; // 0: no fillets
    // A fillet's grey at its lead and at its pad; what a bad joint shows
    // where its fillet would be: solder lying flat on the pad, of this grey
    // (below 0: none, the pad shows).
    std::array<double, 2> filletGreys{kyv::sim::kPaintedJointGrey, 200};
    double unwettedGrey = -1;
    // Joints judged in colour: the LEADS value 2 has each view take its
    // second and third snaps (the secondary and tertiary lights, the joint
    // measures' green and blue planes), and the fillets and a bad joint's
    // bare copper carry their greys under each light.
    bool colourJoints = false;
    // The library's LEADS and PADS sizes along X and Y when they are not the
    // leads' and pads' of the north and south rows (0: those).
    std::array<int, 2> recordLeads{};
    std::array<int, 2> recordPads{};
    // false: the record's LEADS and PADS stay 0 (a chip's terminations: the
    // chip inspection would smooth its correlation over a lead's length and
    // measure contacts).
    bool leadsInRecord = true;
    // The library's BODY sizes, the LEADS pitch and the PADS offsets (p19,
    // p20) when they are not the body's, the pitch in microns and none.
    std::optional<std::array<int, 2>> recordBody{};
    std::optional<int> recordPitch{};
    std::array<int, 2> recordPadOffsets{};
    // The LEADS offsets along X and Y (values 3 and 4).
    std::array<int, 2> recordLeadOffsets{};
    // The middle leads of the north row left out (procs 3 = 100 + this).
    int skipNorth = 0;
    // A one-row part: its fillets' outer ends on the part's centre line
    // (across the row), its leads inward of them and its body beyond their
    // inner ends.
    bool rowOnly = false;
    // The library's limits: presence, offsets (microns) and skew (the
    // algorithm's units), and the skew in degrees they stand for.
    int presenceLimit = 0;
    int offsetLimit = 0;
    int skewLimit = 0;
    double skewDegrees = 0;
    // How far a shifted part is planted (microns): past the limit as the
    // classification converts it for either axis of the camera's oblong
    // pixels, within what the algorithm still measures.
    int plantedShift = 0;
    std::array<int, 4> procs{};
    std::array<int, 4> filter{};
    // THRESH values 97-99 (the transistor's toe, ball and low-solder levels).
    std::array<int, 3> lowerThresholds{};
    int bodyFlags = 0;
    // A two-row SOIC located by the correlation search of its rows (the
    // record's ALocation 123 non-zero) instead of its lead profiles.
    bool correlationSearch = false;
    // Its joints judged by the joint classifier: the record's CAMDATA value
    // 1 with the classifier's bit (0x80) and value 2, the joint threshold,
    // at kJointsToFilletMeasures, which hands every joint to the fillet
    // measures (and so to the classifier) instead of counting dark samples.
    bool jointClassifier = false;
    // A shift along board X (else Y) moves the end offsets (results 1 and
    // 2); the other axis is the offset across. What the algorithm does not
    // measure is not planted and raises nothing.
    bool endsAlongX = true;
    bool measuresEnds = true;
    bool measuresAcross = true;
    bool measuresSkew = true;
    // The library's split value (BODY value 6, bit 0) set on a type of
    // letter 's': the placement split makes it one piece a lead row
    // (SplitPieces), and the board program's placement and view files hold
    // the pieces in its place, each naming it as its component.
    bool splitRows = false;
    // The kinds planted on the board, one component each, clean first; each
    // placed at every quarter turn listed here.
    std::vector<ComponentKind> kinds{};
    std::vector<int> quarterTurns{0};
};

// The type whose joints the joint classifier judges on a board asking for it
// (BoardSpec::jointClassifier): the SOIC-8, whose joint boxes hold most of
// its fillets. (The 20-lead SOIC's boxes, as long as its leads are wide, hold
// some 11 of the fillet's 27 rows: the fillet measures fail every other of its
// clean joints on the fillet's length.)
inline constexpr std::string_view kJointClassifierType = "ssyn_soic8";

// The component types of the board: chip resistor and capacitor (c, r),
// SOIC-8 and a 20-lead SOIC with procs 3 = 104 (s), a one-row part (z),
// SOT-23 (t), a cross part (x), a plain body (j) and a lead gap (w).
const std::vector<ComponentType>& ComponentTypes();

// The types a board of measured components adds (spec.measuredComponents),
// whose reported offsets are checked against the planted ones: a SOIC-8 of
// even lead sizes in pixels (ssyn_soic8e) and the SOT-23 located by its lead
// inspection (Proc4 2) in the placement application (tsyn_sot23l), and the
// SOT-23 turned by 90 and 270 degrees, shifted along board X and along board
// Y (tsyn_sot23q).
const std::vector<ComponentType>& MeasuredComponentTypes();

// The types a board of chip bodies adds (spec.chipBodies): one-piece 0805
// chips located by the profiles of their bodies (procs 1 bit 0x10), a
// resistor (rsyn_mono: dark body, its ends measured across, presence the
// bright terminations against the body) and a capacitor (csyn_mono: light
// body, presence its darkest point along the body).
const std::vector<ComponentType>& ChipBodyComponentTypes();

struct SynthComponent
{
    std::string name; // "<panel>:<letter><n>"
    std::size_t type = 0;
    int x = 0; // nominal centre
    int y = 0;
    ComponentKind kind = ComponentKind::Clean;
    // As planted: the centre's shift and the turn (degrees, anticlockwise).
    double dx = 0;
    double dy = 0;
    double degrees = 0;
    // The lead of a tweeze, bridge or bad joint (index in the part's leads).
    std::size_t lead = 0;
    // Placed turned by this many quarter turns anticlockwise (its placement
    // and view row at 90 x this degrees): each lead, pad and body turned
    // exactly, its end offsets then along the other board axis.
    int quarterTurns = 0;
};

// Whether a component's end offsets run along board X as placed.
bool EndsAlongBoardX(const ComponentType& type, const SynthComponent& component);

struct ComponentTruth
{
    std::string name;
    std::string type;
    ComponentKind kind = ComponentKind::Clean;
    int bits = 0;
    // The planted shift in whole microns (board X and Y), written on a board
    // of measured components.
    std::optional<std::array<int, 2>> shift{};
};

// The error bits a component as planted must raise, from its geometry and
// its type's limits alone.
int ComponentBits(const ComponentType& type, const SynthComponent& component);

// The part records of a component for the scene (pads first, then the body,
// leads, fillets and bridges).
std::vector<kyv::sim::ScenePart> ComponentParts(const ComponentType& type,
                                                const SynthComponent& component);

// A type's library record as the library writer writes it, its part number
// first; and the record's values.
std::string ComponentLibraryRecord(const ComponentType& type);
DeviceTypeRecord ComponentRecord(const ComponentType& type);

// The board side (ComponentSide) of a component's lead as placed, -1 for
// no such lead.
int ComponentLeadSide(const ComponentType& type, const SynthComponent& component, std::size_t lead);

// The type of a board of split components (spec.splitComponents): the
// SOIC-8 split into its two lead rows (splitRows), their bridge, joint and
// tweeze checks on in every application.
const std::vector<ComponentType>& SplitComponentTypes();

// One piece of a component split into its lead rows, as the placement split
// makes it (board microns, degrees): for each side with leads, one piece of
// all its leads when they fit a view (the board's do), named after the
// component with "_", the side's letter and its lead count (lower case, as
// the board load holds names), centred on the component along the row and
// beyond it across by half the record's BODY plus half its LEADS length
// (value 12), (leads - 1) x pitch + 2 x gap + LEADS width (value 11) long
// and twice the LEADS length deep, the gap the pitch less the LEADS width,
// at most 750; the piece's angle 0, 180, 90, 270 for the north, south,
// east and west rows.
struct SplitPiece
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0; // along board X
    int length = 0;
    int angle = 0;
    int side = 0; // ComponentSide
};
// The pieces of an unturned component of a splitRows type, north, south,
// east, west; none for any other.
std::vector<SplitPiece> SplitPieces(const ComponentType& type, const SynthComponent& component);
// The truth of each piece: the component's kind and bits on the piece whose
// row holds the fault's lead (a bridge, tweezed lead or bad joint), clean
// and 0 on the others; on every piece of a missing or shifted part its kind
// and 0 (a row's presence and offsets are not judged: the part's
// combination of its rows finds the part missing or shifted).
std::vector<ComponentTruth> SplitPieceTruth(const ComponentType& type,
                                            const SynthComponent& component);

} // namespace kyv::boardsynth
