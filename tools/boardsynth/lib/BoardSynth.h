#pragma once
// The board and scan synthesiser: for a size and a seed, a board of panels
// with paste locations of several pad types, deposits planted clean or with
// a defect of a known kind, the truth a correct inspection must find, and
// the files that make it a board program of an installation (placement
// file, type library entries, board settings, view and origin files), the
// scene the simulated camera looks at, and the truth file.
//
// Everything follows from the board description and its seed: the same
// description gives the same board, scene and truth.

#include "platform/sim/scene/BoardScene.h"
#include "tools/boardsynth/lib/ComponentBoard.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kyv::boardsynth
{

enum class PlantedKind
{
    Clean,
    Missing,
    Insufficient,
    Excess,
    OffsetX,
    OffsetY,
    Bridge,
    // A polarised part placed the wrong way round (its mark on the other
    // side).
    Reversed,
};

// "clean", "missing", "insufficient", "excess", "offset_x", "offset_y",
// "bridge", "reversed".
std::string_view KindName(PlantedKind kind);
std::optional<PlantedKind> KindFromName(std::string_view name);
// Every kind of deposit, clean first (a reversed part is no deposit's kind:
// only the polarised parts are planted so).
const std::vector<PlantedKind>& AllKinds();

// The error bits a planted kind must raise.
inline constexpr int kBitMissing = 0x1;        // area below its limit
inline constexpr int kBitLowX = 0x2;           // offset below the X limit
inline constexpr int kBitLowY = 0x4;           // offset below the Y limit
inline constexpr int kBitExcess = 0x80;        // volume above its limit
inline constexpr int kBitInsufficient = 0x100; // volume below its limit
inline constexpr int kBitBridge = 0x200;
inline constexpr int kBitHighX = 0x400;
inline constexpr int kBitHighY = 0x800;
inline constexpr int kBitPolarity = 0x1000;

// A paste pad type of the library: its pad, search area and limits. Pads
// are rectangles (area fill 100 %, volume fill 100 %): the nominal area is
// padWidth x padLength and the nominal volume that area times the nominal
// height.
struct PadType
{
    std::string name;         // library type name, lower case ("psyn_chip")
    std::string partNumber;   // the part number the placement file names
    std::string shape = "S1"; // the shape the placement file names
    int padWidth = 0;         // microns along board X
    int padLength = 0;        // microns along board Y
    int searchWidth = 0;      // microns
    int searchLength = 0;     // microns
    int nominalHeight = 0;    // microns
    int pasteThreshold = 0;   // microns above the board where paste starts
    int lowerHeight = 0;      // microns
    int upperHeight = 0;
    int lowerArea = 0; // percent of nominal
    int upperArea = 0;
    int lowerVolume = 0; // percent of nominal
    int upperVolume = 0;
    int lowerOffsetX = 0; // microns (negative)
    int upperOffsetX = 0; // microns (positive)
    int lowerOffsetY = 0;
    int upperOffsetY = 0;
    bool bridging = false; // the bridging check is on for this type
    // A height-calibration pin: a flat deposit of exactly the nominal height
    // whose type ("c...") names its size and height and has no library entry.
    bool calibrationPin = false;
    int bridgeThreshold = 0; // microns
    int bridgeThickness = 0; // microns
};

// The pad types a board is made of; exactly one of them bridges.
const std::vector<PadType>& DefaultPadTypes();

// The same pad types for a board whose locations get their types from their
// part numbers and shapes: each type its own shape ("S1", "S2", ...) and the
// part number "P<width>X<length>F100" (microns), which the automatic paste
// type reads back as its pad size, "pa_<width>x<length>f100_<shape>" once the
// board load has assigned it.
std::vector<PadType> PartNumberPadTypes();
// The type a location of such a pad type is assigned, and the shape's paste
// template ("pa_9999_<shape>") the library carries with the pad type's
// values.
std::string AssignedTypeName(const PadType& type);
std::string ShapeTemplateName(const PadType& type);

// A calibration board's pins: one type a pin, "ca_<w>x<l>f100_<height>"
// ("ca" a height-calibration pin, its size in microns at 100 percent, the
// height from character 17 on, as the engine reads them), 1000 microns
// square.
inline constexpr int kCalibrationPinSize = 1000;
inline constexpr int kMinCalibrationPinHeight = 10;
// The laser window of the machine's camera reaches 384 microns.
inline constexpr int kMaxCalibrationPinHeight = 380;
inline constexpr std::size_t kMaxCalibrationPins = 100;
std::vector<PadType> CalibrationPinTypes(const std::vector<int>& heights);

struct BoardSpec
{
    std::string name = "synth";
    int panels = 2;
    int locationsPerPanel = 12;
    std::uint64_t seed = 1;
    bool plantDefects = true; // false: every deposit clean
    double noiseSigma = 0;    // microns, for the scene
    double boardLevel = 0;    // microns, for the scene
    kyv::sim::StageMapping mapping;
    // The board's origin on the table (microns), written to the .home file;
    // the board load gives it to the table. The mapping's defaults are those
    // of the MEI stage with this origin.
    int tableOriginX = -30000;
    int tableOriginY = 5000;
    // The laser line inside the machine camera's window of interest (rows
    // 464 to 527): heights from -112 to 896 microns, 4 microns a grey level
    // of the engine's paste calibration.
    kyv::sim::SceneLaser laser;
    // Every deposit of the scene stands this far (microns) right of where
    // the truth and the placement put it, as a camera needing a scan
    // calibration would see it. When not 0 the installation also gets PAS
    // records whose X offset correction takes the shift back, and the
    // data/config.txt line that turns the correction on.
    int sceneShiftX = 0;
    // A PAS layout file for the scan-position calibration (cad/<board>.past)
    // with this many copies of each scan block, `pasLayoutPitch` microns
    // apart; 0: none is written.
    int pasLayoutCopies = 0;
    int pasLayoutPitch = 0;
    // The scene shows the board's fiducials as marks of the 2-D snaps, but
    // the `omitMark`-th (1-based, panel by panel; 0: none left out).
    bool fiducialMarks = false;
    int omitMark = 0;
    // How the board lies on the table (the scene only).
    std::optional<kyv::sim::ScenePlacement> placement;
    // With fiducialMarks: the 2-D camera as it really is (the scene only):
    // its pixels `snapScale` times the size the scales file gives, and
    // turned by `snapSkewDegrees` against the table.
    double snapScale = 1;
    double snapSkewDegrees = 0;
    // Not empty: a height-calibration board, one pin of each of these heights
    // (microns) and nothing else; one panel of as many locations, no defects,
    // named "1_pin<n>".
    std::vector<int> calibrationPins;
    // Every deposit stands on a bare-board copper step of a seeded 20 to 40
    // microns (a scene deposit under the paste); the board program gets
    // the vendor kRefPlaneVendor's reference-plane file with those steps and
    // the board settings that force its plane.
    bool padSteps = false;
    // With the pad steps: the bare-board vendors of the board program, one
    // reference-plane file each (the same steps, each its own creation
    // date), the first one forced; empty: kRefPlaneVendor alone.
    std::vector<std::string> vendors;
    // The locations' types come from their part numbers: PartNumberPadTypes,
    // the shape templates in the library and the board setting
    // "AutoAssignToPartNumAlg" false.
    bool partNumberTypes = false;
    // Views the 2-D camera covers (each view's rows inside the snap around
    // its position) and the pad types' values of the 2-D histogram presence
    // check (presence limit, CAMDATA), so that the older 2-D view road reads
    // paste present and bare board absent.
    bool cameraViews = false;
    // With cameraViews: the pad types are the 2-D region statistics' ('u'
    // instead of 'p'), with its whole-area presence limit and the edge-pair
    // kernel of the line correlation in their FILTER values; the view file's
    // rows hold the pads with kRegionBoxMargin around them.
    bool regionTypes = false;
    // With cameraViews: a location of the bridge-check type (BridgeBoxType)
    // in the gap of every pair of the bridging type, after the panel's
    // other locations: planted a bridge where a strip joins the pair.
    bool bridgeBoxes = false;
    // With cameraViews: the pad types are 2-D paste types (names beginning
    // "pa"), whose area figure the older road measures against the same
    // presence limit.
    bool paste2d = false;
    // With cameraViews: the pad types are the box area's ('a' instead of
    // 'p'): the pixels of the search box at or above the camera's presence
    // grey, their share of the pad's area and their centroid against the
    // box's centre (CAMDATA 3 = 4: no inner box, the pad's area as the
    // reference).
    bool boxAreas = false;
    // With cameraViews: each location's deposit is also a scene part of the
    // paste's grey, with the paste's colour under the three lights
    // (kColourPaste): a colour machine's three snaps of a view see coloured
    // paste on the grey board; a grey snap sees what it saw before.
    bool colourPaste = false;
    // With cameraViews (not with regionTypes): the square pads' type is the
    // location search's ('j', kSearchTypeName), found along its length by
    // the line correlation with the edge-pair kernel whose first two taps,
    // the dark ones, stand either side of the pad; its view rows hold the
    // pad with kRegionBoxMargin of board before and after it along its length.
    bool locationSearch = false;
    // With cameraViews: a row of polarised parts (PolarisedPartType) along
    // each panel's top margin, one a site column: a pad with a mark of paste
    // kPolarityMarkOffset to its right, which the type's orientation record
    // looks for; every third part (column + panel a multiple of three plus
    // one) is planted reversed, its mark on the left.
    bool polarityMarks = false;
    // With polarityMarks: each polarised part split into its free-floating
    // polarity boxes (FreeFloatingPartType), as the engine's placement split
    // makes them: the placement and view files hold the part's four boxes
    // (FreeFloatingBoxes) in its place, each named after it and naming it as
    // its component; the truth and the scene keep the part.
    bool freeFloatingPolarity = false;
    // With cameraViews, not empty: a Code 128 board label of this text (code
    // set B, printable ASCII, at most kMaxLabelChars) as a location of the
    // label type (LabelType, letter 'l') in a view of its own, the board's
    // first, above the panels; the scene shows its white area and dark bars
    // to the 2-D snaps (no height). labelMisprint prints the first data
    // symbol as the next valid one and keeps the check symbol of the text.
    std::string label;
    bool labelMisprint = false;
    // Feeders of the placement file: 0, every location from the one feeder
    // "mca-1"; N, location i (in placement order) from feeder "fdr<i % N + 1>".
    int feeders = 0;
    // The first N locations (in placement order) written untrained: type
    // "n0000" in the placement file and the view file; their pads stay in
    // the scene and the truth.
    int untrained = 0;
    // With cameraViews: a board of components only (ComponentTypes), one
    // panel, each type once of every kind it is planted with (twice clean
    // without defects), two components a camera cell along X, one along Y.
    bool components = false;
    // With components: the SOICs' rows are found by the correlation search
    // (their records' ALocation 123 = 1), not by their lead profiles.
    bool soicCorrelation = false;
    // With components: the SOIC-8's joints judged by the joint classifier
    // (kJointClassifierType, ComponentType::jointClassifier), each joint
    // handed to the fillet measures.
    bool jointClassifier = false;
    // With components: the measured types as well (MeasuredComponentTypes),
    // every component's truth line with its planted shift.
    bool measuredComponents = false;
    // With components: the chip bodies as well (ChipBodyComponentTypes),
    // every component's truth line with its planted shift.
    bool chipBodies = false;
    // With components: the package library's files of the board's chips
    // (cad/quosten.txt, cad/<board>.pad and .lead: a two-lead record of pads
    // and terminations a chip), every component's truth line with its
    // planted shift.
    bool areaCoverage = false;
    // With components: the split SOIC as well (SplitComponentTypes), held
    // in the placement and view files as its lead rows' pieces, the truth a
    // line for it and one for each piece (splitTruth).
    bool splitComponents = false;
    // With components and fiducialMarks: every component alone at the
    // middle of its camera cell, inside a rectangle of four local fiducial
    // marks centred on it (kLocalFiducialSpaceX by kLocalFiducialSpaceY),
    // which the fiducial file names with its search area.
    bool localFiducials = false;
};

// The polarised part's type ('p', the 2-D histogram presence) and its
// orientation record: the reference spot on the mark, the second spot
// mirrored, the reference brighter within kPolarityThreshold grey levels.
PadType PolarisedPartType();
inline constexpr int kPolarityMarkOffset = 700; // microns right of the pad's centre
inline constexpr int kPolarityMarkSize = 300;   // microns square
inline constexpr int kPolaritySpotHalf = 80;    // microns, inside the mark
inline constexpr int kPolarityThreshold = 40;   // grey levels

// The split polarised part's type: its orientation record 0 as the
// free-floating polarity boxes read it: the reference box on the mark
// (kPolarityMarkOffset right of the pad, kPolaritySpotHalf its half side),
// the half turn checked only, each box's grey mean, and the part turned when
// the reference is darker than the half turn's box by more than
// kPolarityThreshold.
PadType FreeFloatingPartType();

// A free-floating polarity box of a split part (board microns, degrees).
struct FreeFloatingBox
{
    std::string name;
    int x = 0;
    int y = 0;
    int angle = 0;
};
// The four boxes of record 0 of a part at (x, y) and angle 0: "<part>_ga"
// where the mark should be, "<part>_raa", "_rab", "_rac" where it would be
// after a half, a quarter and three quarters of a turn.
std::vector<FreeFloatingBox> FreeFloatingBoxes(const std::string& part, int x, int y);

// The location search's type name (letter 'j') and its presence limit: the
// correlation score of the pad's edge pair (bare board scores about 0, a
// deposit some 70 grey levels).
inline constexpr const char* kSearchTypeName = "jsyn_square";
inline constexpr int kSearchPresenceLimit = 30;

// The board label's type ('l', Code 128 by its CAMDATA 1 and 2) and its
// presence limit: the label's edge strength (a label some 200 grey levels
// of contrast scores far above it, bare board about 0).
PadType LabelType();
inline constexpr const char* kLabelLocationName = "1:label";
inline constexpr std::size_t kMaxLabelChars = 8;
inline constexpr int kLabelPresenceLimit = 5;
inline constexpr int kLabelModule = 80;       // microns, four snap pixels
inline constexpr int kLabelBarLength = 1600;  // microns
inline constexpr int kLabelQuietModules = 10; // either side of the bars
inline constexpr int kLabelAreaMargin = 400;  // microns of label above and below the bars
inline constexpr int kLabelWhite = 235;       // grey levels of the 2-D snaps
inline constexpr int kLabelBlack = 25;
// The modules of a Code 128 label of text in code set B (1 a dark module),
// start, data, check and stop; with misprint the first data symbol is
// printed as the next valid one and the check stays that of the text.
std::string Code128LabelModules(std::string_view text, bool misprint);
// The label's text, or the reason it cannot be printed.
std::string CheckLabelText(std::string_view text);

// The 2-D bridge check's type ("w" its algorithm letter): a box inside the
// 400-micron gap of a bridging pair, as tall as the pads.
PadType BridgeBoxType();

// The camera views' cells (board microns): well inside a snap of the
// simulated camera less the view margins.
inline constexpr int kCameraViewCellX = 12000;
inline constexpr int kCameraViewCellY = 8000;
// The 2-D presence limit: a grey level between the scene's bare board (60)
// and its paste (200).
inline constexpr int kCameraPresenceLimit = 130;
// The paste's grey without a light (the scene's deposits') and its greys
// under the primary, secondary and tertiary lights (the red, green and blue
// planes) with colourPaste.
inline constexpr double kPasteGrey = 200;
inline constexpr std::array<double, 3> kColourPaste{210, 180, 110};
// The region statistics' presence limit: the mean grey of the row's whole
// box, where the paste covers a third or more (bare board about 60, with
// paste above 100).
inline constexpr int kRegionPresenceLimit = 75;
// Microns the region kernel's taps stand off the pad's edges, and the
// microns of board around each pad in the rows' boxes (room for the taps
// and the peak before the pad).
inline constexpr int kRegionEdgeMargin = 100;
inline constexpr int kRegionBoxMargin = 250;

// The bare-board vendor of the pad steps and its step range (microns).
inline constexpr const char* kRefPlaneVendor = "vendor_a";
inline constexpr int kMinPadStep = 20;
inline constexpr int kMaxPadStep = 40;

// Half a mark's side in snap pixels: the fiducial template's inner shape.
inline constexpr double kFiducialMarkHalfPixels = 14;
// The board's fiducial template around a mark, and its ring, in snap pixels.
inline constexpr double kFiducialTemplatePixels = 50;
inline constexpr double kFiducialRingHalfPixels = 12;
// The local fiducials' rectangle around a component, and the half-window
// each of its marks is looked for in (board microns): clear of the widest
// component's box, inside the snap.
inline constexpr int kLocalFiducialSpaceX = 10000;
inline constexpr int kLocalFiducialSpaceY = 6400;
inline constexpr int kLocalFiducialSearch = 800;

inline constexpr int kMaxSceneShiftX = 1000;
// Copies the layout file may ask for; the pitch is kept within a board.
inline constexpr int kMaxPasLayoutCopies = 100;
inline constexpr int kMaxPasLayoutPitch = 100'000;

// Limits of a board's settings (the program refuses what lies outside).
inline constexpr int kMaxPanels = 64;
inline constexpr int kMaxLocationsPerPanel = 100'000;
inline constexpr int kMaxLocations = 200'000;
// An empty text when the board description can be synthesised, else what is
// wrong.
std::string CheckSpec(const BoardSpec& spec);

struct PanelFiducial
{
    int x = 0; // board microns
    int y = 0;
};

struct SynthPanel
{
    int number = 0;  // 1-based
    int originX = 0; // board microns of the panel's first location row
    int originY = 0;
    PanelFiducial fiducials[2];
};

// A location with the paste planted on it (board microns).
struct SynthLocation
{
    std::string name;     // "<panel>:r<n>"
    std::size_t type = 0; // index in SynthBoard::types
    int panel = 0;
    int x = 0; // nominal pad centre
    int y = 0;
    PlantedKind kind = PlantedKind::Clean;
    // The planted deposit (none for a missing one).
    std::optional<kyv::sim::SceneDeposit> deposit;
    // The bare board's copper step under the deposit (microns; 0: none).
    int stepUm = 0;
};

// A strip of paste joining two neighbouring deposits of the bridging type.
struct PasteStrip
{
    // Indices in SynthBoard::locations: the left pad, the planted bridge (the
    // strip lies in its bridge box), and the right one, clean.
    std::size_t from = 0;
    std::size_t to = 0;
    kyv::sim::SceneDeposit strip;
};

struct TruthRecord
{
    std::string location;
    PlantedKind kind = PlantedKind::Clean;
    int bit = 0;         // the error bit the kind must raise (0 when clean)
    int heightUm = 0;    // true height above the board
    int areaPct10 = 0;   // tenths of a percent of nominal
    int volumePct10 = 0; // tenths of a percent of nominal
    int offsetXUm = 0;   // planted centre minus nominal centre
    int offsetYUm = 0;
};

struct SynthBoard
{
    BoardSpec spec;
    std::vector<PadType> types;
    std::vector<SynthPanel> panels;
    std::vector<SynthLocation> locations;
    std::vector<PasteStrip> strips;
    // The polarised parts' marks (the scene shows them; no location owns
    // them).
    std::vector<kyv::sim::SceneDeposit> marks;
    // The board label's white area and bars (the scene shows them to the 2-D
    // snaps only).
    std::vector<kyv::sim::SceneRectangle> label;
    std::vector<TruthRecord> truth; // one per location, in location order
    std::vector<ComponentType> componentTypes;
    std::vector<SynthComponent> components;
    std::vector<ComponentTruth> componentTruth; // one per component, in order
    // The pieces of the split components, in order, after them in the truth.
    std::vector<ComponentTruth> splitTruth;
    // The board's extent (microns), fiducials and pads included.
    int width = 0;
    int length = 0;
};

// The board of valid settings (CheckSpec empty).
SynthBoard Synthesise(const BoardSpec& spec);

// The components of a board of components (spec.components), its panel and
// extent.
void PlaceComponents(SynthBoard& board);

// The truth of one location from its planted geometry and its type's
// nominal values alone.
TruthRecord TruthOf(const SynthBoard& board, std::size_t location);

// ---------------------------------------------------------------- writers
// Texts of the board program's files.
std::string PlacementText(const SynthBoard& board);      // cad/<board>.plx
std::string LibraryEntriesText(const SynthBoard& board); // type library records
std::string ViewFileText(const SynthBoard& board);       // cad/<board>.vew
std::string HomeText(const SynthBoard& board);           // cad/<board>.home
// cad/<board>.past: the Layout line of the board's copies and pitch, then one
// scan block of the first panel's clean locations with a deposit (at most
// kPasLayoutBlockLocations of them), in location order.
std::string PasLayoutText(const SynthBoard& board);
inline constexpr std::size_t kPasLayoutBlockLocations = 8;
std::string TruthText(const SynthBoard& board); // CSV with its header
// cad/<board>.<vendor>.ref: the pad steps as the vendor's offsets; the
// vendor's place in the board's list (from 0) is the day of its creation
// date in January 2026.
std::string RefPlaneText(const SynthBoard& board, const std::string& vendor = kRefPlaneVendor,
                         int place = 0);
// The board's bare-board vendors: those its settings name, else kRefPlaneVendor.
std::vector<std::string> VendorsOf(const BoardSpec& spec);
// A vendor name as the engine takes it into a file name and the GUI lets
// the engineer type it: letters and digits, 1 to 15 of them.
bool IsVendorName(std::string_view name);
kyv::sim::SceneDescription SceneOf(const SynthBoard& board);
// cad/<board>.fid with --fiducial-marks: the board's one fiducial type, the
// template of the painted marks (sizes in microns that the engine turns back
// into the marks' snap pixels).
std::string FiducialTypesText(const SynthBoard& board);
// cad/<board>.pad and cad/<board>.lead with spec.areaCoverage: a two-lead
// record of each chip component (its name after the panel's ':'), its pads'
// or its terminations' sizes along and across the chip's axis and the
// distance of their centres.
enum class PackageFile
{
    Pads,
    Leads,
};
std::string PackageFileText(const SynthBoard& board, PackageFile file);
// data/general_type_smo_nor_pas.csv for the scene's shift: per pad type at
// orientation 0, two points at the ends of the camera's columns with the
// X offset correction of the shift.
std::string PasRecordsText(const SynthBoard& board);
// A data/config.txt text with the PAS correction on ("PA 1"), any earlier
// "PA" line replaced.
std::string ConfigWithPasOn(std::string_view config);

// The truth file's header line (without its line end).
inline constexpr const char* kTruthHeader =
    "location,kind,bit,height_um,area_pct10,volume_pct10,offset_x_um,offset_y_um";
// A component's line of the truth file: "component,<name>,<type>,<kind>,0x<bits>".
inline constexpr const char* kTruthComponentTag = "component";

// The board settings values written over the default file.
using ProXmlSettings = std::vector<std::pair<std::string, std::string>>;
ProXmlSettings DefaultProXmlSettings();
// The board settings that switch the reference planes on and force the pad
// steps' vendor.
ProXmlSettings RefPlaneProXmlSettings(const std::string& forcedVendor = kRefPlaneVendor);
// The board setting that has the board load assign part-number types.
ProXmlSettings PartNumberTypeProXmlSettings();

// What one write of an installation produced.
struct WrittenFiles
{
    std::vector<std::filesystem::path> files;
};

// Writes into the installation folder `installation` (drive c: of the
// simulated machine, holding cad/ and data/): cad/<board>.plx, .pro.xml
// (default file, then `settings`), .vew and .home; the library entries
// merged into `libraryFile` (relative to the installation; created when
// missing; records of the same type names replaced); and beside the
// installation, `<installation>/<board>.scene` and
// `<installation>/<board>.truth.csv`. Every file is written temp-then-
// rename. False with `error` set on the first failure.
bool WriteInstallation(const SynthBoard& board, const std::filesystem::path& installation,
                       const std::filesystem::path& libraryFile, const ProXmlSettings& settings,
                       WrittenFiles& written, std::string& error);

// Merges library records (text of "DEVICE ..." records as the library file
// holds them) into an existing library text: a record of the same device
// name is replaced, new ones are appended.
std::string MergeLibraryText(std::string_view existing, std::string_view entries);

// The type library file the installation's data/config.txt names (its "n"
// line: machine, library, type names), as data/<name>; data/dizovid.dat
// when the file or the line is missing. nullopt with `error` set when the
// named file is not a plain file name.
std::optional<std::filesystem::path> LibraryFileOf(const std::filesystem::path& installation,
                                                   std::string& error);

bool WriteTruthFile(const SynthBoard& board, const std::filesystem::path& file, std::string& error);

// Reads a truth file back (bounded, checked); nullopt with `error` set. Its
// component lines go to `components` when given (else they are checked and
// dropped).
std::optional<std::vector<TruthRecord>>
ParseTruth(std::string_view text, std::string& error,
           std::vector<ComponentTruth>* components = nullptr);

} // namespace kyv::boardsynth
