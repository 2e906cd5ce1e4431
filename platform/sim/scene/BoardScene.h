#pragma once
// A synthesised board as the simulated camera sees it: a flat board at a
// known level with flat-topped paste deposits (rectangles in board microns)
// and paste strips, and seeded Gaussian sensor noise.
//
// The 3-D camera's pixel under column `column` at a stage position covers
// `micronsPerColumn` of board X by `micronsPerLine` of board Y; its height is
// the board level plus each deposit's height weighed by the share of the
// pixel it covers (area coverage gives the sub-pixel edges), plus noise.
// Deposits must not overlap: their coverages add up.
//
// The stage follows the controller's two axes: the scan axis (board Y) and
// the cross axis (board X, one swath per cross position). The mapping says
// how the stage's reported positions and the camera column give board
// coordinates.

#include "platform/sim/grabber/SceneProviders.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::sim
{

// Stage and camera to board microns:
//   board X = crossOffset + crossScale * stageCross
//             + columnSign * (column - centreColumn) * micronsPerColumn
//   board Y = scanOffset + scanScale * stageScan
//             (less LaserLineOffset on the 3-D lines of a scene with a laser)
// where stageCross and stageScan are the controller's reported positions of
// its axes 1 and 0 (counts). The defaults are the MEI scan stage of the
// in-process runs (table origin (-30000, 5000), axes swapped and reversed,
// two counts a micron on both axes): a swath planned at board X reads
// 60000 - 2 X on the cross axis, and along it board Y is half the scan axis
// less 4896.
struct StageMapping
{
    double centreColumn = 640;
    double micronsPerColumn = 20;
    double micronsPerLine = 20;
    double columnSign = 1;
    double crossOffset = 30000;
    double crossScale = -0.5; // board microns per unit of the cross axis
    double scanOffset = -4954;
    double scanScale = 0.5;
    // The 2-D camera: microns a snap pixel (a column; a row when
    // snapMicronsPerRow is 0), centred on the board point under the stage
    // moved by the snap's own offset (where the 2-D camera's table position
    // differs from the scan's).
    double snapMicronsPerPixel = 20;
    double snapMicronsPerRow = 0;
    double snapOffsetX = 0;
    double snapOffsetY = 0;
    // The 2-D camera's skew against the table (degrees): a board point moved
    // along the table's X axis moves in the picture along a line that falls
    // by tan(skew) rows a column (rows counted downwards).
    double snapSkewDegrees = 0;
};

// A fiducial mark seen by the 2-D snaps only: a bright ellipse of half-axes
// halfX, halfY microns centred at (x, y) board microns; it has no height.
struct SceneFiducial
{
    double x = 0;
    double y = 0;
    double halfX = 0;
    double halfY = 0;
};

// A grey rectangle seen by the 2-D snaps only (a printed label: its white
// area and dark bars): [x1, x2) by [y1, y2) board microns of grey level
// `grey` (0-255), painted over the board, its paste and marks, later
// rectangles over earlier ones; it has no height.
struct SceneRectangle
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double grey = 0;
};

// A patch of a component seen by the 2-D snaps only, drawn by the part
// painter: a flat grey body, lead, termination, pad or bridge, or a fillet
// whose grey runs linearly from `grey` to `rampGrey` towards the side
// `towards` (0 -X, 1 +Y, 2 +X, 3 -Y of the patch before it turns). A
// width x length rectangle of board microns centred at (x, y), turned by
// `degrees` (anticlockwise on the board) about its part's centre (pivotX,
// pivotY); patches are painted over the board, its paste and marks in their
// order. It has no height.
enum class ScenePartKind
{
    Body,
    Lead,
    Termination,
    Pad,
    Bridge,
    Fillet,
};

// A patch's greys under the three lights of an application (sub-modes 0, 1
// and 2, which the engine snaps as its red, green and blue planes); a
// fillet's far side too.
struct ScenePartLights
{
    std::array<double, 3> grey{};
    std::array<double, 3> rampGrey{};
};

struct ScenePart
{
    ScenePartKind kind = ScenePartKind::Body;
    double x = 0;
    double y = 0;
    double width = 0;
    double length = 0;
    double pivotX = 0;
    double pivotY = 0;
    double degrees = 0;
    double grey = 0;
    double rampGrey = 0; // a fillet's grey at its far side
    int towards = 0;     // a fillet's far side
    // None: `grey` (and `rampGrey`) under every light.
    std::optional<ScenePartLights> lights = std::nullopt;
};

// How the board lies on the table: every board point is turned by `degrees`
// about the board origin, then shifted by (dx, dy) microns, before the stage
// mapping. Rectangles stay axis-aligned (their centres move).
struct ScenePlacement
{
    double dx = 0;
    double dy = 0;
    double degrees = 0;
};

// One flat-topped piece of paste: [x1, x2) by [y1, y2) board microns, its
// top `height` microns above the board.
struct SceneDeposit
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double height = 0;
};

// Where the laser line falls on the 3-D camera: the camera row at height 0
// and the rows one micron of height moves it up (the camera's window of
// interest must hold the line).
struct SceneLaser
{
    double zeroHeightRow = 520;
    double rowsPerMicron = 0.0625;
};

// The microns a row of the machine's scales file for this laser: a camera
// row of laser shift seen at the engine's default laser angle of 60 degrees.
// The 2-D snaps of a board with fiducial marks show the board at this row
// size, so that the engine's conversions of a found mark hold.
double ScalesMicronsPerRow(const SceneLaser& laser);

// The simulated 3-D camera's rows; the mapping's stage position is the
// board point its middle row sees.
inline constexpr int kSceneCameraRows = 1024;
inline constexpr double kSceneCameraMiddleRow = kSceneCameraRows * 0.5 - 0.5;

// How far before the board point under the camera's middle row the laser
// line meets a flat board (board microns along the scan): the laser lies
// (zeroHeightRow - middle row) camera rows from that row, each row a
// ScalesMicronsPerRow of board. The engine's calibrated conversion moves the
// table by the same distance to put the line on a location.
double LaserLineOffset(const SceneLaser& laser);

// The grey card on the table, where the light calibration measures the
// rings: [x1, x2) by [y1, y2) in the microns the snaps' rectangles use (the
// board's placement does not move it). It shows `ambient` plus, for each of
// the first three rings lit, its gain times the current the engine set it,
// clipped at 255 (the grabber follows the engine's lighting frames).
struct SceneGreyCard
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double ambient = 0;
    std::array<double, 3> gains{}; // grey levels a unit of current
};

struct SceneDescription
{
    double boardLevel = 0; // microns
    double noiseSigma = 0; // microns
    std::uint64_t noiseSeed = 0;
    StageMapping mapping;
    // None: the grabber keeps its own, and the scene's heights are those
    // under the camera's middle row.
    std::optional<SceneLaser> laser;
    std::vector<SceneDeposit> deposits;
    std::vector<SceneFiducial> fiducials;
    std::optional<ScenePlacement> placement;
    std::vector<SceneRectangle> rectangles;
    std::vector<ScenePart> parts;
    std::optional<SceneGreyCard> greyCard;
};

// The placed board point of a board point.
void PlaceBoardPoint(const ScenePlacement& placement, double& x, double& y);

// Limits of a scene file: what a reader accepts.
inline constexpr std::size_t kMaxSceneDeposits = 2'000'000;
inline constexpr double kMaxSceneCoordinate = 10'000'000; // microns, either sign
inline constexpr double kMaxSceneHeight = 100'000;        // microns, either sign
inline constexpr std::size_t kMaxSceneFileBytes = 256u << 20;
inline constexpr std::size_t kMaxSceneFiducials = 1024;
inline constexpr double kMaxSceneFiducialHalf = 5'000;   // microns
inline constexpr double kMaxScenePlacementShift = 5'000; // microns, either sign
inline constexpr double kMaxScenePlacementTurn = 5;      // degrees, either sign
inline constexpr double kMaxSnapMicronsPerPixel = 1'000;
inline constexpr std::size_t kMaxSceneRectangles = 4'096;
inline constexpr double kMaxSnapSkewDegrees = 5; // either sign
inline constexpr std::size_t kMaxSceneParts = 200'000;
inline constexpr double kMaxScenePartSize = 100'000; // microns a side
inline constexpr double kMaxScenePartTurn = 360;     // degrees, either sign
inline constexpr double kMaxGreyCardGain = 10;       // grey levels a unit of current

class BoardScene final : public HeightProvider
{
public:
    explicit BoardScene(SceneDescription description);

    // At the mapping's zero cross position.
    double HeightAt(int column, double stageY) const override;
    double HeightAtStage(int column, double stageX, double stageY) const override;

    // The noiseless height of the pixel centred at board (x, y).
    double PixelHeight(double boardX, double boardY) const;
    // The noise added to the pixel at board (x, y): the same for the same
    // seed and position, whatever the order of the calls.
    double Noise(double boardX, double boardY) const;

    // The 2-D appearance: a grey board with bright paste and fiducial marks,
    // the parts painted over them, the board point under the stage at the
    // picture's centre.
    // `light`: the sub-mode of the light the snap is taken under; the parts
    // with greys under each light show that light's (kAnyLight, or a
    // sub-mode beyond 2: their own grey). `cardGrey`: the grey card's grey
    // under the snap's light (nothing: its ambient grey).
    static constexpr int kAnyLight = -1;
    void Snap(unsigned char* pixels, int width, int height, double stageX, double stageY,
              int light = kAnyLight, std::optional<double> cardGrey = std::nullopt) const;

    const SceneDescription& Description() const { return m_description; }

private:
    // The deposits' heights weighed by the share of the rectangle they
    // cover, and that share.
    struct Cover
    {
        double height = 0;
        double share = 0;
    };
    Cover Covered(double x1, double y1, double x2, double y2) const;
    // The parts painted over a snap centred at board (centreX, centreY).
    void PaintParts(unsigned char* pixels, int width, int height, double centreX, double centreY,
                    int light) const;
    // The pixels whose centre lies on the grey card.
    void PaintGreyCard(unsigned char* pixels, int width, int height, double centreX, double centreY,
                       double grey) const;

    // A grid of square cells over the deposits, each listing the deposits
    // that touch it.
    void BuildIndex();
    int CellColumn(double x) const;
    int CellRow(double y) const;

    SceneDescription m_description;
    // Where the 3-D lines meet the board before the middle row's point.
    double m_laserLineOffset = 0;
    double m_cell = 1000;
    double m_originX = 0;
    double m_originY = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_large; // deposits over many cells
};

// The scene file: text, one record a line, "#" comments.
//   scene 1
//   board_level <microns>
//   noise <sigma microns> <seed>
//   mapping <centreColumn> <micronsPerColumn> <micronsPerLine> <columnSign>
//           <crossOffset> <crossScale> <scanOffset> <scanScale> <snapMicronsPerPixel>
//   laser <zeroHeightRow> <rowsPerMicron>
//   deposit <x1> <y1> <x2> <y2> <height>
//   fiducial <x> <y> <halfX> <halfY>
//   placement <dx> <dy> <degrees>
//   snap_pixel <micronsPerColumn> <micronsPerRow>
//   snap_offset <dx> <dy>
//   rectangle <x1> <y1> <x2> <y2> <grey>
//   snap_skew <degrees>
//   part <body|lead|termination|pad|bridge> <x> <y> <width> <length> <pivotX>
//        <pivotY> <degrees> <grey>
//   part fillet <x> <y> <width> <length> <pivotX> <pivotY> <degrees> <grey>
//        <rampGrey> <towards>
//   grey_card <x1> <y1> <x2> <y2> <ambient> <gain1> <gain2> <gain3>
//   either part line may end with "lights <grey0> <grey1> <grey2>" (a fillet's
//   with its three ramp greys after them): its greys under sub-modes 0 to 2
// Every line is checked: numbers finite and within bounds, x1 < x2, y1 < y2,
// at most 64 fiducials with half-axes above 0 and at most 5 mm, one
// placement within +-5 mm and +-5 degrees, one snap pixel size (positive, at
// most 1 mm) and one snap offset, at most 4096 rectangles of grey 0 to 255
// with x1 < x2 and y1 < y2, one snap skew within +-5 degrees, at most 200000 parts of sizes above 0
// and at most 100 mm, turned within +-360 degrees, greys 0 to 255 and a fillet's side 0 to 3, the
// column sign 1 or -1, the axis scales not 0 and within +-1000, the microns a pixel positive, the
// laser row within 0 to 10000 and its rows a micron positive, one grey card with x1 < x2, y1 < y2,
// an ambient grey of 0 to 255 and gains of 0 to 10; the first error ends the read.
std::string SceneText(const SceneDescription& description);
std::optional<SceneDescription> ParseScene(std::string_view text, std::string& error);
std::optional<SceneDescription> ReadSceneFile(const std::filesystem::path& file,
                                              std::string& error);
// Temporary file then rename.
bool WriteSceneFile(const std::filesystem::path& file, const SceneDescription& description,
                    std::string& error);

} // namespace kyv::sim
