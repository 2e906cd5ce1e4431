// boardsynth: writes a synthesised board with planted defects into an
// installation folder, with the scene the simulated camera looks at and the
// truth an inspection must find.

#include "tools/boardsynth/lib/BoardSynth.h"
#include "tools/boardsynth/lib/SavedScans.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace
{

using namespace kyv::boardsynth;

// The limits and the needed companions told here are prose only; the checks stand in the readers
// below and in CheckSpec, so a changed limit has to be changed in both places.
constexpr const char* kUsage =
    "Usage: boardsynth --install <folder> --board <name> --panels N --locations N\n"
    "                  --seed S --noise SIGMA_UM [--defects all|none]\n"
    "                  [--shift-x MICRONS] [--pas-layout COPIES:PITCH_UM]\n"
    "                  [--fiducial-marks] [--placement DX,DY,DEG] [--omit-mark N]\n"
    "                  [--snap-camera SCALE,DEG]\n"
    "                  [--calibration-pins H1,H2,...]\n"
    "                  [--pad-steps [--vendors NAME,...]] [--part-number-types]\n"
    "                  [--camera-views]\n"
    "                  [--region-types] [--bridge-boxes] [--paste-2d] [--box-areas]\n"
    "                  [--colour-paste]\n"
    "                  [--location-search]\n"
    "                  [--polarity-marks [--free-floating]] [--label TEXT [--label-misprint]]\n"
    "                  [--components [--measured-components] [--local-fiducials]\n"
    "                   [--chip-bodies] [--area-coverage] [--split-components]]\n"
    "                  [--feeders N]\n"
    "                  [--untrained N]\n"
    "                  [--saved-scans N@SCALE [--move-saved-plan DX]]\n"
    "\n"
    "Synthesises a board of N panels with N paste locations each (pad types\n"
    "psyn_chip, psyn_square and the bridging psyn_fine in pairs), plants defects\n"
    "(missing, insufficient, excess, offset_x, offset_y, bridge; every kind at\n"
    "least once when the board has room, more at random) unless --defects none,\n"
    "and writes into the installation folder:\n"
    "  cad/<name>.plx        placement file (local fiducials, locations)\n"
    "  cad/<name>.pro.xml    board settings (default file, scan resolution 20,\n"
    "                        scan speed 100000)\n"
    "  cad/<name>.vew        view file of the older board model\n"
    "  cad/<name>.home       the board's origin on the table (-30000, 5000)\n"
    "  data/<library>        the pad types merged into the type library that\n"
    "                        data/config.txt names (data/dizovid.dat by default)\n"
    "  <name>.scene          the scene for the simulated grabber (KYV_SIM_SCENE)\n"
    "                        with Gaussian noise of SIGMA_UM microns, the stage\n"
    "                        mapping of the simulated MEI scan stage and the laser\n"
    "                        line of the machine camera's window\n"
    "  <name>.truth.csv      per location: kind, the error bit it must raise (a\n"
    "                        bridge on the left pad of the pair it joins),\n"
    "                        true height, area and volume (tenths of a percent of\n"
    "                        nominal), offsets in microns\n"
    "  <name>.barcode        the board's barcode (from the seed), one line\n"
    "With --shift-x (a whole number, -1000 to 1000, not 0) every deposit of the\n"
    "scene stands that far right of its place (the truth keeps the place), and\n"
    "  data/general_type_smo_nor_pas.csv  PAS records whose X offset correction\n"
    "                        takes the shift back\n"
    "  data/config.txt       gets the line \"PA 1\" that turns them on\n"
    "With --pas-layout (1 to 100 copies, a pitch of 0 to 100000 microns)\n"
    "  cad/<name>.past       the PAS layout file: that many shifted copies of one\n"
    "                        scan block of the first panel's clean locations\n"
    "With --fiducial-marks the scene shows every fiducial of the board as a\n"
    "bright mark seen by the 2-D snaps only (the fiducial template's inner shape,\n"
    "28 x 28 snap pixels); --omit-mark N leaves the N-th mark out (1 is the first\n"
    "panel's first fiducial). --placement lays the board on the table shifted by\n"
    "DX, DY microns (within +-5000) and turned by DEG degrees (within +-5) about\n"
    "its origin; the board program's files stay as they are. --snap-camera\n"
    "SCALE,DEG makes the 2-D camera's pixels SCALE times (0.5 to 2) the size the\n"
    "scales file gives and turns it by DEG degrees (within +-5) against the table\n"
    "(the scene's snap_skew), for the automatic scale setting to find.\n"
    "--calibration-pins makes a height-calibration board instead: one panel of\n"
    "1000 x 1000 micron flat pins of these heights (10 to 380 microns), one\n"
    "location each (--locations is their number, --defects none), of the types\n"
    "\"ca_1000x1000f100_<height>\" that carry their size and height and have no\n"
    "library entry; the truth gives each pin's height.\n"
    "With --pad-steps every deposit stands on a bare-board copper step of a\n"
    "seeded 20 to 40 microns (the truth keeps the paste's own height), and\n"
    "  cad/<name>.vendor_a.ref   the reference-plane file with those steps\n"
    "  cad/<name>.pro.xml        forces vendor_a's plane (RefPlaneEnabled,\n"
    "                        ForceUseOfSpecificRefPlane, RefPlaneOverride)\n"
    "--vendors (with --pad-steps; letters and digits, 1 to 15 each, at most 9)\n"
    "writes cad/<name>.<vendor>.ref for each vendor instead of vendor_a's, the\n"
    "same steps dated 01/01/26, 01/02/26, ... in order, and forces the first.\n"
    "With --part-number-types each pad type has a shape of its own (S1, S2, S3)\n"
    "and the part number P<width>X<length>F100 (its pad in microns); the library\n"
    "gets each shape's paste template pa_9999_<shape> with its pad type's values\n"
    "and search area in percent, and cad/<name>.pro.xml AutoAssignToPartNumAlg\n"
    "false: the board load gives each location the type\n"
    "pa_<width>x<length>f100_<shape> made from its shape's template.\n"
    "With --camera-views the view file's views are cells the 2-D camera covers\n"
    "(each view's rows inside the snap around its position), the snaps see the\n"
    "board at the scales file's sizes, and the pad types carry the 2-D presence\n"
    "limit and settings that read paste present and bare board absent.\n"
    "With --region-types as well the pad types are the 2-D region statistics'\n"
    "(usyn_chip, usyn_square, usyn_fine): the whole box's presence limit and\n"
    "the pads' edge-pair kernel in their FILTER values, and the view file's rows\n"
    "hold each pad with 250 microns of board around it.\n"
    "With --bridge-boxes (and --camera-views) each pair of psyn_fine pads gets a\n"
    "location of the bridge-check type wgap in the gap between its pads: a bridge\n"
    "where a strip joins the pair, clean elsewhere.\n"
    "With --paste-2d (and --camera-views) the pad types are 2-D paste types\n"
    "(pasyn_chip, pasyn_square, pasyn_fine) whose deposits the older road counts.\n"
    "With --box-areas (and --camera-views) the pad types are the box area's\n"
    "(asyn_chip, asyn_square, asyn_fine): the bright pixels of each box against\n"
    "the pad's area, and their centroid against the box's centre.\n"
    "With --colour-paste (and --camera-views) the deposits are coloured under the\n"
    "three lights (red 210, green 180, blue 110), grey 200 without a light.\n"
    "With --saved-scans (the installation an off-line station's, <drives>/c/zqx,\n"
    "brought up by simmachine up --offline) also the board's image set N@SCALE as\n"
    "a machine saves it while inspecting the board: a raw 3-D scan per swath of\n"
    "the station's own plan for the board, rendered by the simulated camera, under\n"
    "c:/offline/<name>/<name>#N@SCALE; the panel log and the saved plan\n"
    "(spi_plan_<name>N@SCALE.xml) under c:/temp<name>/<name>#N@SCALE; the board\n"
    "settings under img/scans. --move-saved-plan moves the saved plan's first scan\n"
    "by DX microns along X (a whole number, not 0, within +-100000); the scans stay.\n"
    "With --location-search (and --camera-views, not --region-types) the square\n"
    "pads are of the location search's type jsyn_square: the line correlation's\n"
    "edge-pair kernel in its FILTER values finds the pad along its length, and\n"
    "the view file's rows hold each such pad with 250 microns of board before\n"
    "and after it.\n"
    "With --polarity-marks (and --camera-views) each panel gets a row of polarised\n"
    "parts (type psyn_polar) along its top margin: a pad with a mark of paste 700\n"
    "microns to its right, which the type's orientation record looks for; every\n"
    "third part is planted reversed (its mark on the left). With --free-floating the\n"
    "parts (type psyn_ffp) are split into their free-floating polarity boxes, as the\n"
    "engine's placement split makes them: the placement and view files hold each\n"
    "part's four boxes <part>_ga (on the mark), _raa, _rab and _rac (where it would\n"
    "be after a half, a quarter and three quarters of a turn), naming the part as\n"
    "their component; the truth holds the part.\n"
    "With --label TEXT (and --camera-views; 1 to 8 printable ASCII characters)\n"
    "the board gets a Code 128 label of TEXT (code set B, 80 micron modules)\n"
    "above its panels: the location 1:label of type lsyn_label (letter 'l',\n"
    "Code 128) in a view of its own, the board's first; the scene shows its\n"
    "white area and dark bars to the 2-D snaps. --label-misprint prints the\n"
    "first character as the next one and keeps the check symbol of TEXT.\n"
    "With --components (and --camera-views) the board is one panel of components\n"
    "only, of the types csyn_0805 and rsyn_0805 (0805 chips), ssyn_soic8 and\n"
    "ssyn_soic20 (two rows of leads; procs 3 = 104), zsyn_row (one row),\n"
    "tsyn_sot23, xsyn_cross (one lead a side), jsyn_body (a plain body) and\n"
    "wsyn_gap (a lead gap), each planted once of every kind it takes: clean,\n"
    "missing (pads only), shift_along and shift_across (past the offset limit),\n"
    "turned (past the skew limit), bridge (solder across one lead gap), tweeze\n"
    "(one lead moved along its row) and bad_joint (a lead end without fillet);\n"
    "with --defects none each type twice clean. The scene shows their bodies,\n"
    "leads, pads and fillets to the 2-D snaps; the truth file gets a line\n"
    "component,<name>,<type>,<kind>,0x<bits> for each, the error bits its\n"
    "inspection must raise. With --soic-correlation the SOICs' records ask for\n"
    "the correlation search of their rows (ALocation 123 = 1). With\n"
    "--joint-classifier the record of ssyn_soic8 enables the joint classifier\n"
    "(CAMDATA value 1 bit 7) and hands every joint to the fillet measures (CAMDATA\n"
    "value 2, the joint threshold, 161).\n"
    "With --measured-components (and --components) the board holds as well\n"
    "ssyn_soic8e (the SOIC-8 with leads of even sizes in pixels: 26 columns wide,\n"
    "64 rows long) planted clean, shift_along and shift_across, and tsyn_sot23l\n"
    "(the SOT-23 located by its lead inspection, Proc4 2) planted clean, shifted\n"
    "and turned, and tsyn_sot23q (the SOT-23 placed at 90 and at 270 degrees,\n"
    "shifted along board X and along board Y); every component's truth line ends\n"
    "in its planted shift,\n"
    "component,<name>,<type>,<kind>,0x<bits>,<dx>,<dy> (whole microns).\n"
    "With --chip-bodies (and --components) the board holds as well rsyn_mono and\n"
    "csyn_mono, 0805 chips located by the profiles of their bodies (procs 1 bit\n"
    "0x10: a dark resistor body whose ends are measured across, a light capacitor\n"
    "body), planted clean, missing, shift_along and shift_across; every\n"
    "component's truth line ends in its planted shift.\n"
    "With --area-coverage (and --components) the board's chips get package\n"
    "records: cad/quosten.txt, cad/<board>.pad and cad/<board>.lead (a two-lead\n"
    "record of each chip's pads and terminations); every component's truth line\n"
    "ends in its planted shift.\n"
    "With --split-components (and --components) the board holds as well\n"
    "ssyn_soic8s, the SOIC-8 whose library record asks for it to be split\n"
    "(BODY value 6, bit 0) into its lead rows, its checks on in every application\n"
    "(procs 1 = 110), planted clean, missing, shift_along, shift_across, bridge,\n"
    "tweeze and bad_joint. The placement and view files hold each such part as\n"
    "the placement split makes it: a piece a lead row, <part>_n4 and <part>_s4,\n"
    "naming the part as its component; the truth holds the part (the bits of a\n"
    "missing or shifted part), then each piece with the kind and bits of the\n"
    "fault its row holds (clean, 0 elsewhere; a missing or shifted part's kind\n"
    "and 0 on each of its pieces).\n"
    "With --local-fiducials (and --components and --fiducial-marks) every\n"
    "component stands alone at the middle of its camera cell, inside four local\n"
    "fiducial marks centred on it, which the fiducial file's spacing names.\n"
    "With --feeders N (1-99) the placement file names N feeders, fdr1 to fdrN,\n"
    "location i (in placement order) from feeder i mod N + 1; without it every\n"
    "location comes from the one feeder mca-1.\n"
    "With --untrained N (0 to the number of locations) the first N locations (in\n"
    "placement order) are written with the type n0000, untrained, in the placement\n"
    "and view files; their pads stay in the scene and in the truth.\n"
    "The same arguments give the same files. Board names: lower-case letters,\n"
    "digits and '_', at most 16 characters.\n";

// The command line split into words, with no value interpreted yet. The readers below turn the
// texts into numbers and switches.
struct Arguments
{
    // Keyed by the whole word with its dashes, such as "--seed". A flag is stored with an empty
    // text, so its presence is what counts and not its value.
    std::map<std::string, std::string> values;
    // Empty when the whole line was taken in. When it is set, parsing stopped at that word and the
    // values hold only what came before it.
    std::string error;
    bool help = false;
};

// Sorts each word into help, a flag or an option with a value, and stops at the first word that
// fits none of these, is repeated or lacks its value. It does not ask whether the needed options
// are there; main does that afterwards, so that help can be had without them.
Arguments Parse(int argc, char** argv)
{
    // Options that take the next word as their value. A new option must be listed here or among
    // the flags, or it is refused as unknown, and one of the readers must then look it up by the
    // same spelling.
    static const char* const kOptions[] = {
        "--install",     "--board",       "--panels",          "--locations",
        "--seed",        "--noise",       "--defects",         "--shift-x",
        "--pas-layout",  "--placement",   "--omit-mark",       "--calibration-pins",
        "--snap-camera", "--saved-scans", "--move-saved-plan", "--label",
        "--feeders",     "--vendors",     "--untrained"};
    // Options that stand alone. Putting one of these in the list above would make it swallow the
    // word after it.
    static const char* const kFlags[] = {
        "--fiducial-marks",  "--pad-steps",        "--part-number-types",
        "--camera-views",    "--region-types",     "--bridge-boxes",
        "--paste-2d",        "--box-areas",        "--location-search",
        "--polarity-marks",  "--label-misprint",   "--components",
        "--free-floating",   "--soic-correlation", "--measured-components",
        "--local-fiducials", "--joint-classifier", "--chip-bodies",
        "--area-coverage",   "--colour-paste",     "--split-components"};
    Arguments arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h")
        {
            // Parsing goes on after a help request, and a later error leaves the request set. As
            // main looks at it first, "--help --bogus" prints the usage, while "--bogus --help"
            // stops at the unknown word and fails.
            arguments.help = true;
            continue;
        }
        bool flag = false;
        for (const char* option : kFlags)
            flag = flag || word == option;
        if (flag)
        {
            // emplace leaves an existing entry alone and answers false, which is how a repeated
            // flag is noticed.
            if (!arguments.values.emplace(std::string(word), "").second)
            {
                arguments.error = std::string(word) + " given twice";
                return arguments;
            }
            continue;
        }
        bool known = false;
        for (const char* option : kOptions)
            known = known || word == option;
        // Flags have already gone on to the next word, so what is left here must be an option with
        // a value.
        if (!known)
        {
            arguments.error = "unknown argument \"" + std::string(word) + "\"";
            return arguments;
        }
        // Tested before argv is read one place further, so an option at the end of the line gets a
        // message of its own.
        if (i + 1 >= argc)
        {
            arguments.error = std::string(word) + " needs a value";
            return arguments;
        }
        // Stepping i past the value keeps the loop from reading it as an option. The value is
        // taken whatever it looks like, which lets a negative number such as "--shift-x -200"
        // through; it also means that in "--board --help" the second word is the board's name.
        if (!arguments.values.emplace(std::string(word), argv[++i]).second)
        {
            arguments.error = std::string(word) + " given twice";
            return arguments;
        }
    }
    return arguments;
}

// The type of the target sets the range: from_chars reports a number that does not fit T, and
// takes a minus sign only for a signed T. No spaces, plus sign or trailing characters are
// accepted, so "20um" fails. In that case the 20 has already been stored, so the value counts only
// when the answer is true.
template <class T> bool Whole(const std::string& text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Accepts what strtod reads to the end of the text, exponents included, so "1.5e2" is 150. The
// target is written even when the answer is false.
bool Real(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The test for an empty text is needed: strtod converts nothing there, and the end would match
    // the start. isfinite refuses "inf" and "nan", which strtod reads, and a number too large for
    // a double.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// Gives back the exit code, so main can return the call itself. The message goes to stderr and
// leaves stdout to the file list and the summary.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "boardsynth: %s\n", message.c_str());
    return 2;
}

using Values = std::map<std::string, std::string>;

// Each reader below takes its options into the board description and answers the first
// problem it finds, empty when there is none.

std::string ReadSizesAndDefects(const Values& v, BoardSpec& spec)
{
    // The lookups with at() rely on main having checked that the needed options are present;
    // without that check they would throw.
    spec.name = v.at("--board");
    // Only the form of the numbers is tested here, not their range; CheckSpec sees the finished
    // spec at the end of ReadSpec.
    if (!Whole(v.at("--panels"), spec.panels))
        return "--panels must be a whole number";
    if (!Whole(v.at("--locations"), spec.locationsPerPanel))
        return "--locations must be a whole number";
    if (!Whole(v.at("--seed"), spec.seed))
        return "--seed must be a whole number from 0 to 2^64-1";
    if (!Real(v.at("--noise"), spec.noiseSigma))
        return "--noise must be a number of microns";
    // Without the option the spec keeps its own initial setting.
    if (const auto defects = v.find("--defects"); defects != v.end())
    {
        if (defects->second != "all" && defects->second != "none")
            return "--defects takes all or none";
        // Only the two words get this far, so anything but "all" here is "none".
        spec.plantDefects = defects->second == "all";
    }
    return {};
}

std::string ReadSceneShifts(const Values& v, BoardSpec& spec)
{
    // Whole stands first so that the comparisons after it look at the number just read. A zero is
    // refused instead of being taken as no shift.
    if (const auto shift = v.find("--shift-x"); shift != v.end())
        if (!Whole(shift->second, spec.sceneShiftX) || spec.sceneShiftX == 0 ||
            std::abs(spec.sceneShiftX) > kMaxSceneShiftX)
            return "--shift-x must be a whole number of microns, -1000 to 1000, not 0";
    if (const auto layout = v.find("--pas-layout"); layout != v.end())
    {
        // "3:500" gives 3 copies at a pitch of 500. Text after a second colon stays in the pitch,
        // where Whole refuses it. The test for npos has to come first, as colon + 1 would wrap
        // round to 0 and the pitch would be read from the whole text.
        const std::size_t colon = layout->second.find(':');
        if (colon == std::string::npos ||
            !Whole(layout->second.substr(0, colon), spec.pasLayoutCopies) ||
            !Whole(layout->second.substr(colon + 1), spec.pasLayoutPitch) ||
            spec.pasLayoutCopies < 1)
            return "--pas-layout takes COPIES:PITCH_UM, both whole numbers";
    }
    return {};
}

// Each switch is set from the presence of its word alone, so this reader finds no problem and its
// empty answer only fits it to the common signature. It must run before the readers that look at
// the switches: the vendors need padSteps, the companions most of the rest, the omitted mark and
// the snap camera fiducialMarks.
std::string ReadFlags(const Values& v, BoardSpec& spec)
{
    spec.fiducialMarks = v.contains("--fiducial-marks");
    spec.padSteps = v.contains("--pad-steps");
    spec.partNumberTypes = v.contains("--part-number-types");
    spec.cameraViews = v.contains("--camera-views");
    spec.regionTypes = v.contains("--region-types");
    spec.bridgeBoxes = v.contains("--bridge-boxes");
    spec.paste2d = v.contains("--paste-2d");
    spec.boxAreas = v.contains("--box-areas");
    spec.colourPaste = v.contains("--colour-paste");
    spec.locationSearch = v.contains("--location-search");
    spec.polarityMarks = v.contains("--polarity-marks");
    spec.freeFloatingPolarity = v.contains("--free-floating");
    // An option with a value, but read among the flags because CheckCompanions needs it. An empty
    // text counts there as no label, so --label-misprint beside it is refused.
    if (const auto label = v.find("--label"); label != v.end())
        spec.label = label->second;
    spec.labelMisprint = v.contains("--label-misprint");
    spec.components = v.contains("--components");
    spec.soicCorrelation = v.contains("--soic-correlation");
    spec.jointClassifier = v.contains("--joint-classifier");
    spec.measuredComponents = v.contains("--measured-components");
    spec.localFiducials = v.contains("--local-fiducials");
    spec.chipBodies = v.contains("--chip-bodies");
    spec.areaCoverage = v.contains("--area-coverage");
    spec.splitComponents = v.contains("--split-components");
    return {};
}

// Splits the list at its commas and keeps the order given, which the usage text relies on: the
// first vendor is the forced one and the dates follow the order.
std::string ReadVendors(const Values& v, BoardSpec& spec)
{
    const auto vendors = v.find("--vendors");
    if (vendors == v.end())
        return {};
    std::string_view rest = vendors->second;
    while (true)
    {
        const std::size_t comma = rest.find(',');
        // With no comma left, substr runs to the end and takes the last name.
        const std::string name(rest.substr(0, comma));
        // A name is compared with those already taken. Each vendor has a file named after it, so a
        // repeated name would stand for the same file twice.
        if (!IsVendorName(name) ||
            std::find(spec.vendors.begin(), spec.vendors.end(), name) != spec.vendors.end())
            return "--vendors takes distinct names of 1 to 15 letters and digits";
        spec.vendors.push_back(name);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // Checked once the list is complete, so a bad or repeated name is told before a list that is
    // too long or lacks --pad-steps. It relies on ReadFlags having set padSteps.
    if (!spec.padSteps || spec.vendors.size() > 9)
        return "--vendors takes at most 9 names, with --pad-steps";
    return {};
}

// Options that mean something only beside others.
std::string CheckCompanions(const Values&, BoardSpec& spec)
{
    // A row is broken when its first value is true and its second is false. The rows are tried
    // from the top, so where one option leans on another the broken base is told first:
    // --polarity-marks with --free-floating but no --camera-views reports --polarity-marks. A new
    // dependent option needs a row here, below the option it depends on.
    const struct
    {
        bool given;
        bool besideWhatItNeeds;
        const char* message;
    } needs[] = {
        {spec.regionTypes, spec.cameraViews, "--region-types goes with --camera-views"},
        {spec.polarityMarks, spec.cameraViews, "--polarity-marks goes with --camera-views"},
        {spec.freeFloatingPolarity, spec.polarityMarks,
         "--free-floating goes with --polarity-marks"},
        {!spec.label.empty(), spec.cameraViews, "--label goes with --camera-views"},
        {spec.labelMisprint, !spec.label.empty(), "--label-misprint goes with --label"},
        {spec.components, spec.cameraViews, "--components goes with --camera-views"},
        {spec.soicCorrelation, spec.components, "--soic-correlation goes with --components"},
        {spec.jointClassifier, spec.components, "--joint-classifier goes with --components"},
        {spec.measuredComponents, spec.components, "--measured-components goes with --components"},
        {spec.chipBodies, spec.components, "--chip-bodies goes with --components"},
        {spec.areaCoverage, spec.components, "--area-coverage goes with --components"},
        {spec.splitComponents, spec.components, "--split-components goes with --components"},
        {spec.localFiducials, spec.components && spec.fiducialMarks,
         "--local-fiducials goes with --components and --fiducial-marks"},
    };
    // The parameter for the raw values has no name because the spec already holds all that is
    // compared; it is there only to match the other readers.
    for (const auto& need : needs)
        if (need.given && !need.besideWhatItNeeds)
            return need.message;
    return {};
}

// Reads the options that count things. It comes after the sizes and the flags, since two of its
// limits are taken from them.
std::string ReadCounts(const Values& v, BoardSpec& spec)
{
    // Both ends are allowed: 1 and 99 pass, 0 and 100 do not.
    if (const auto feeders = v.find("--feeders"); feeders != v.end())
        if (!Whole(feeders->second, spec.feeders) || spec.feeders < 1 || spec.feeders > 99)
            return "--feeders takes a number of feeders from 1 to 99";
    // The cast comes before the product, so that a large board cannot overflow: 50000 panels of
    // 50000 locations make 2500000000, which is past a 32-bit int. Zero is allowed and leaves no
    // location untrained.
    if (const auto untrained = v.find("--untrained"); untrained != v.end())
        if (!Whole(untrained->second, spec.untrained) || spec.untrained < 0 ||
            spec.untrained > static_cast<long long>(spec.panels) * spec.locationsPerPanel)
            return "--untrained takes a number of locations from 0 to the board's";
    // Marks are counted from 1. Only the lower end is tested here, and the option is refused when
    // no marks are drawn at all.
    if (const auto omit = v.find("--omit-mark"); omit != v.end())
        if (!Whole(omit->second, spec.omitMark) || spec.omitMark < 1 || !spec.fiducialMarks)
            return "--omit-mark takes a mark number from 1, with --fiducial-marks";
    return {};
}

// Without the option the spec's placement is left as it was.
std::string ReadPlacement(const Values& v, BoardSpec& spec)
{
    const auto placement = v.find("--placement");
    if (placement == v.end())
        return {};
    const std::string& text = placement->second;
    const std::size_t first = text.find(',');
    // When the first comma is not found its npos is carried over, so the one test on second below
    // covers both commas.
    const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    // Filled apart from the spec, so that a text which fails halfway leaves no partial placement
    // behind.
    kyv::sim::ScenePlacement p;
    // For "100,-50,1.5" the commas are at 3 and 7: the pieces are "100", then 7 - 3 - 1 = 3
    // characters from 4, "-50", and "1.5" from 8. A third comma would stay in the last piece,
    // where Real refuses it. fabs makes the limits hold on both sides, and a value exactly at the
    // limit passes.
    if (second == std::string::npos || !Real(text.substr(0, first), p.dx) ||
        !Real(text.substr(first + 1, second - first - 1), p.dy) ||
        !Real(text.substr(second + 1), p.degrees) ||
        std::fabs(p.dx) > kyv::sim::kMaxScenePlacementShift ||
        std::fabs(p.dy) > kyv::sim::kMaxScenePlacementShift ||
        std::fabs(p.degrees) > kyv::sim::kMaxScenePlacementTurn)
        return "--placement takes DX,DY,DEG: microns within +-5000, degrees within +-5";
    spec.placement = p;
    return {};
}

// Writes straight into the spec, unlike the placement; a failure here ends the run, so half-read
// values are not used. It relies on ReadFlags having set fiducialMarks.
std::string ReadSnapCamera(const Values& v, BoardSpec& spec)
{
    const auto camera = v.find("--snap-camera");
    if (camera == v.end())
        return {};
    const std::string& text = camera->second;
    const std::size_t comma = text.find(',');
    // The comma is tested first, because comma + 1 would wrap round to 0 when there is none.
    // "1.02,-0.5" gives a scale of 1.02 and a turn of -0.5 degrees; scales of exactly 0.5 and 2
    // pass.
    if (comma == std::string::npos || !Real(text.substr(0, comma), spec.snapScale) ||
        !Real(text.substr(comma + 1), spec.snapSkewDegrees) || spec.snapScale < 0.5 ||
        spec.snapScale > 2 || std::fabs(spec.snapSkewDegrees) > kyv::sim::kMaxSnapSkewDegrees ||
        !spec.fiducialMarks)
        return "--snap-camera takes SCALE,DEG: 0.5 to 2 and degrees within +-5, with "
               "--fiducial-marks";
    return {};
}

// Takes the heights in the order given, repeats included. Their range is not looked at here, only
// that each is a whole number.
std::string ReadCalibrationPins(const Values& v, BoardSpec& spec)
{
    const auto pins = v.find("--calibration-pins");
    if (pins == v.end())
        return {};
    std::string_view rest = pins->second;
    while (true)
    {
        const std::size_t comma = rest.find(',');
        int height = 0;
        // An empty piece, as in "100,,200" or after a trailing comma, is no number and is refused.
        if (!Whole(std::string(rest.substr(0, comma)), height))
            return "--calibration-pins takes whole numbers of microns, comma separated";
        spec.calibrationPins.push_back(height);
        // The loop also ends once the list is one longer than kMaxCalibrationPins. That bounds the
        // work on a very long text, yet leaves the list visibly over the limit for a check of its
        // size.
        if (comma == std::string_view::npos || spec.calibrationPins.size() > kMaxCalibrationPins)
            break;
        rest.remove_prefix(comma + 1);
    }
    return {};
}

// The board's spec from the arguments, in the order the problems are told.
std::string ReadSpec(const Values& v, BoardSpec& spec)
{
    using Reader = std::string (*)(const Values&, BoardSpec&);
    // The order carries meaning beyond the messages. ReadFlags must come before ReadVendors,
    // CheckCompanions, ReadCounts and ReadSnapCamera, which test its switches, and
    // ReadSizesAndDefects before ReadCounts, which multiplies panels by locations. A new reader
    // belongs after those whose fields it uses.
    for (const Reader read :
         {ReadSizesAndDefects, ReadSceneShifts, ReadFlags, ReadVendors, CheckCompanions, ReadCounts,
          ReadPlacement, ReadSnapCamera, ReadCalibrationPins})
        if (std::string problem = read(v, spec); !problem.empty())
            return problem;
    // Runs on the complete spec, so it can weigh options from different readers against each
    // other. Its answer has the same form: empty when there is no problem.
    return CheckSpec(spec);
}

// Kept out of the reader list because it fills a request of its own and not the board's spec: the
// set is about the files written, and Synthesise does not get it. Without --saved-scans the
// request stays empty and WriteBoard skips the scans.
std::string ReadSavedSet(const Values& v, std::optional<SavedSetRequest>& savedSet)
{
    if (const auto saved = v.find("--saved-scans"); saved != v.end())
    {
        std::string problem;
        // An empty result is the sign of failure, and the reason is then in the problem text.
        savedSet = ParseSavedSet(saved->second, problem);
        if (!savedSet)
            return problem;
    }
    // The test for a request must stand first, as the number is stored through it. That is also
    // what makes --move-saved-plan fail without --saved-scans.
    if (const auto move = v.find("--move-saved-plan"); move != v.end())
        if (!savedSet || !Whole(move->second, savedSet->moveFirstScanX) ||
            savedSet->moveFirstScanX == 0 || std::abs(savedSet->moveFirstScanX) > kMaxSavedPlanMove)
            return "--move-saved-plan takes DX microns (not 0, within +-100000) with "
                   "--saved-scans";
    return {};
}

// Writes the installation's files first and the saved scans after them, both adding to one list of
// written files. The answer is empty on success, else the first error.
std::string WriteBoard(const BoardSpec& spec, const SynthBoard& board,
                       const std::filesystem::path& installation,
                       const std::filesystem::path& library,
                       const std::optional<SavedSetRequest>& savedSet)
{
    WrittenFiles written;
    ProXmlSettings settings = DefaultProXmlSettings();
    // The extra settings go behind the default ones and must be in place before WriteInstallation,
    // which is handed the whole list.
    if (spec.partNumberTypes)
        for (const auto& setting : PartNumberTypeProXmlSettings())
            settings.push_back(setting);
    std::string error;
    if (!WriteInstallation(board, installation, library, settings, written, error))
        return error;
    // Skipped without a request. The scans are made for a station that plans the board itself, as
    // the usage text tells, so the installation has to be written by then.
    if (savedSet && !WriteSavedScans(board, installation, *savedSet, written, error))
        return error;
    // Printed only when both steps have succeeded; after an error the caller reports that instead
    // of a list.
    for (const auto& file : written.files)
        std::printf("wrote %s\n", file.string().c_str());
    return {};
}

// Counts the components by the name of their kind. The map sorts the names, so the output is in
// alphabetical order and a kind that was not planted does not appear. The pieces of split parts
// are kept in a list of their own, splitTruth, and are not counted here.
void PrintComponentSummary(const BoardSpec& spec, const SynthBoard& board)
{
    std::map<std::string_view, int> kinds;
    for (const ComponentTruth& truth : board.componentTruth)
        ++kinds[ComponentKindName(truth.kind)];
    std::printf("board %s: %zu components", spec.name.c_str(), board.components.size());
    // The names are views, which need not end in a zero, so each is copied into a string for
    // printf's %s.
    for (const auto& [kind, count] : kinds)
        std::printf(", %s %d", std::string(kind).c_str(), count);
    std::printf("\n");
}

// Counts the locations by planted kind, in the order of AllKinds.
void PrintLocationSummary(const BoardSpec& spec, const SynthBoard& board)
{
    std::map<PlantedKind, int> planted;
    for (const TruthRecord& truth : board.truth)
        ++planted[truth.kind];
    std::printf("board %s: %zu panels, %zu locations", spec.name.c_str(), board.panels.size(),
                board.locations.size());
    // Indexing the map makes an entry of 0 for a kind that was not planted, so each kind of the
    // list is printed, with its zero if need be, and the line keeps the same columns from board to
    // board.
    for (const PlantedKind kind : AllKinds())
        std::printf(", %s %d", std::string(KindName(kind)).c_str(), planted[kind]);
    // The count of reversed parts is added only for a board with polarity marks, the option that
    // plants them.
    if (spec.polarityMarks)
        std::printf(", %s %d", std::string(KindName(PlantedKind::Reversed)).c_str(),
                    planted[PlantedKind::Reversed]);
    std::printf("\n");
}

} // namespace

// Runs in stages: split the words, read them into a spec, find the library, synthesise, write, sum
// up. All the checks of the arguments come before the first file is written. The exit code is 0
// for success or help and 2, from Fail, for any problem reported.
int main(int argc, char** argv)
{
    const Arguments arguments = Parse(argc, argv);
    // Looked at before the error and the needed options, so that "--help" alone prints the usage
    // and succeeds.
    if (arguments.help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Told before the needed options are checked, because parsing stopped at the bad word and
    // options after it would wrongly seem to be left out.
    if (!arguments.error.empty())
        return Fail(arguments.error + " (see --help)");
    // ReadSizesAndDefects and the installation path below look these up with at(), which throws
    // for an absent key. An option dropped from this list would need another kind of lookup there.
    for (const char* required :
         {"--install", "--board", "--panels", "--locations", "--seed", "--noise"})
        if (arguments.values.count(required) == 0)
            return Fail(std::string(required) + " is required (see --help)");

    const Values& v = arguments.values;
    BoardSpec spec;
    if (const std::string problem = ReadSpec(v, spec); !problem.empty())
        return Fail(problem);
    // Stays empty unless --saved-scans is given.
    std::optional<SavedSetRequest> savedSet;
    if (const std::string problem = ReadSavedSet(v, savedSet); !problem.empty())
        return Fail(problem);

    const std::filesystem::path installation = v.at("--install");
    std::string error;
    // Looked up before the board is made, so an installation whose library cannot be found out
    // ends the run with nothing synthesised or written.
    const auto library = LibraryFileOf(installation, error);
    if (!library)
        return Fail(error);
    // From here on the board is const: the writers and the summaries work from the same board and
    // cannot change it for each other.
    const SynthBoard board = Synthesise(spec);
    if (const std::string problem = WriteBoard(spec, board, installation, *library, savedSet);
        !problem.empty())
        return Fail(problem);
    // A board of components is summed up from its component truth, any other from its location
    // truth. Either summary comes after the list of files and only when all of them were written.
    if (spec.components)
        PrintComponentSummary(spec, board);
    else
        PrintLocationSummary(spec, board);
    return 0;
}
