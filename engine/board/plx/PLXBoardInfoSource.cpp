/*
 * Reads a board's .plx placement file and builds the panels, fiducials, locations, shapes and part
 * numbers of a BoardInfo from it. Load resets the per-board service flags, reads the AutoBridge
 * settings and hands over to a PlxLoad, which holds the working state of that one load. Its Run
 * makes a first pass over the file, creates the shapes and part numbers, copies locations over
 * offset panels and then joins everything by pointers. That order matters, because the lists must
 * be complete before LinkElements stores addresses into them. Sizes and paste values come from the
 * type library, which is saved at the end.
 */
#include "engine/board/plx/PLXBoardInfoSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include <boost/lexical_cast.hpp>

#include "engine/board/BoardLoadServices.h"
#include "engine/board/ComponentTypeLibrary.h"
#include "engine/board/plx/PlxAngles.h"
#include "engine/board/plx/PlxLineFields.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "platform/com/Text.h"
#include "platform/paths/Paths.h"

namespace
{

// The loader reads lines of at most this many characters; a longer line
// means the file is not a placement file (or is damaged).
constexpr size_t kMaxLineLength = 2046;
constexpr int kFirstPassBar = 1891;
constexpr int kSecondPassBar = 1892;
constexpr const char* kPasteTemplateType = "pa_9999x9999f999";
constexpr const char* kPasteTemplatePartNumber = "PN9999x9999f999";
constexpr const char* kPasteTemplateShape = "SH_9999";
// Boards whose locations are looked up by part type name: "<board> 1".
constexpr const char* kPartTypeNameBoardsFile = "c:\\zqx\\getBNPN.txt";

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool BoardUsesPartTypeNames(const std::string& boardName)
{
    // Only the first two words of the file count. If the file or the flag is missing, the
    // extraction fails and the board uses plain device types.
    std::ifstream stream(kyv::paths::ToNative(kPartTypeNameBoardsFile));
    std::string name;
    int flag = 0;
    return stream >> name >> flag && name == boardName && flag == 1;
}

std::string Shortened(const std::string& line)
{
    constexpr size_t kShown = 80;
    return line.size() > kShown ? line.substr(0, kShown) + "..." : line;
}

// A coordinate moved by a panel offset, kept inside the 32-bit field.
std::int32_t MovedBy(std::int32_t value, std::int32_t offset)
{
    // Added in 64 bits, because a 32-bit sum could overflow before the clamp. For example
    // 2147483000 + 1000 gives 2147484000, which is stored as 2147483647.
    const long long moved = static_cast<long long>(value) + offset;
    return static_cast<std::int32_t>(std::clamp<long long>(moved, INT32_MIN, INT32_MAX));
}

int NormalisedAngle(int orientation)
{
    // The % operator keeps the sign of the dividend, so 360 is added before the second %: -90
    // becomes 270 and 450 becomes 90.
    return ((orientation % 360) + 360) % 360;
}

} // namespace

// The working state of one Load.
class PlxLoad
{
public:
    PlxLoad(PLXBoardInfoSource& source, BoardInfo& board) : m_source(source), m_board(board) {}

    bool Run();

private:
    // Names from one device line, kept until the Shape and PartNumber objects exist. Entry i
    // belongs to m_board.Locations[i], as DeviceLine appends to both lists together.
    struct FileLocation
    {
        std::string shape; // cut at "$$"
        std::string partNumber;
    };

    void Info(const std::string& text) { m_source.m_services.LogLine(false, text); }
    void Error(const std::string& text) { m_source.m_services.LogLine(true, text); }
    void Reject(size_t lineNumber, const std::string& line, const std::string& problem)
    {
        Error("Line " + std::to_string(lineNumber) + " of " + m_fileName + " skipped (" + problem +
              "): " + Shortened(line));
    }
    void NotePanelNumber(int n)
    {
        m_lowestPanel = std::min(m_lowestPanel, n);
        m_highestPanel = std::max(m_highestPanel, n);
    }
    Panel& EnsurePanel(const std::string& name, std::int32_t offsetX, std::int32_t offsetY,
                       bool& created);

    bool FirstPass(std::istream& stream);
    void DeviceLine(const PlxDeviceFields& fields, size_t lineLength);
    void FiducialLine(const std::int32_t* values);
    void OffsetLine(const std::int32_t* values);
    void LocalFiducialLine(const std::int32_t* values);
    void SetTypeSizes(Location& location, const std::string& type, bool& isCType);
    void ReplicateLocationsOverPanels();
    void LinkShapesAndPartNumbers();
    void LinkElements();
    void AssignPanelFromName(Location& location);
    void EnsurePasteTemplateVariant(int n);
    void EnsurePasteTemplate();
    void SaveLibrary();

    PLXBoardInfoSource& m_source;
    BoardInfo& m_board;
    ComponentTypeLibrary& Library() { return m_source.m_library; }
    BoardLoadServices& Services() { return m_source.m_services; }

    std::string m_fileName;
    double m_fileSize = 0;
    bool m_usePartTypeNames = false;
    unsigned m_lineTotal = 0;
    size_t m_deviceLines = 0;
    // 10000 and 0 are starting values for a minimum and a maximum: a first noted panel number of 3
    // turns both into 3.
    int m_lowestPanel = 10000;
    int m_highestPanel = 0;
    int m_panelCounter = 0;
    bool m_panelsFromOffsets = false;
    bool m_realLocalFiducials = false;
    std::set<std::string> m_shapeNames;
    std::set<std::string> m_partNumberNames;
    std::set<std::string> m_panelPrefixes;
    std::vector<FileLocation> m_fileLocations;
};

Panel& PlxLoad::EnsurePanel(const std::string& name, std::int32_t offsetX, std::int32_t offsetY,
                            bool& created)
{
    if (Panel* panel = FindNamedElement(m_board.Panels, name))
    {
        created = false;
        return *panel;
    }
    created = true;
    return m_board.Panels.emplace_back(name, offsetX, offsetY);
}

// Fills the location's size, paste and bridging values. A type starting with 'c' carries its size
// in its name. Any other type is looked up in the library, where a type found under the location's
// own name replaces the one from the file.
void PlxLoad::SetTypeSizes(Location& location, const std::string& typeName, bool& isCType)
{
    std::string type = typeName;
    isCType = !type.empty() && type[0] == 'c';
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (isCType)
    {
        Services().set_height_calibration_active(true);
        ParseCTypeSize(location.DeviceType, width, height);
        location.PasteParameter4 = 500;
        // A c type has no library entry: its paste and bridging values are the defaults.
        location.PasteParameter7 = 150;
        location.BridgingActive = false;
        if (type.rfind("ca", 0) == 0)
        {
            m_board.CaTypes = true;
        }
    }
    else
    {
        if (!type.empty() && type[0] == 'e')
        {
            Services().set_rr_accuracy_reference(1);
        }
        if (Library().lookup_location_type(location.name) >= 1)
        {
            type = Library().GetCurDevType();
            location.DeviceType = type;
        }
        // Must come before the get_cur_dev_ and set_cur_dev_ calls below, which are given no type
        // and work on the current one.
        Library().set_cur_dev_type(type);
        int body1 = 0;
        int body2 = 0;
        Library().get_dev_type_body(type, body1, body2);
        // The library body is unrotated, so odd quadrants swap its sides: a 3000 by 1000 body gets
        // width 1000 and height 3000 there.
        const bool odd = IsOddQuadrant(location.Orientation);
        width = odd ? body2 : body1;
        height = odd ? body1 : body2;
        m_board.CaTypes = false;

        ComponentTypeLibrary::Paste paste{};
        // Seeded before the lookup, so an entry the library leaves untouched still holds a
        // default, the same 500 and 150 that c types get.
        paste[3] = 500;
        paste[6] = 150;
        Library().get_dev_type_paste(type, paste);
        location.PasteParameter7 = paste[6];

        ComponentTypeLibrary::Leads leads{};
        Library().get_cur_dev_leads(leads);
        if (leads[5] != 0 && leads[5] != 1 && leads[5] != 2)
        {
            Library().set_cur_dev_leads_mode(0);
        }
        m_source.IsAutoBridgeLocation(location);

        const int angle = NormalisedAngle(location.Orientation);
        // Width and height are already turned with the part, so the comparison flips at 90 and
        // 270. Width 1000 with height 3000 passes at 90 and fails at 0; equal sides pass only at
        // 90 and 270. Other angles, such as 45, take 500.
        const bool longSideAlongX = ((angle == 0 || angle == 180) && width > height) ||
                                    ((angle == 90 || angle == 270) && width <= height);
        location.PasteParameter4 = longSideAlongX ? paste[3] : 500;

        ComponentTypeLibrary::CamData camdata{};
        Library().get_cur_dev_camdata(camdata);
        location.BridgingActive = camdata[1] != 0;
    }
    if (width < 1)
    {
        Error("Bad Component Width=" + std::to_string(width) + ", name=" + location.name);
        width = 5000;
    }
    if (height < 1)
    {
        Error("Bad Component Height=" + std::to_string(height) + ", name=" + location.name);
        height = 5000;
    }
    location.Width = width;
    location.Height = height;
}

// Turns one device line into a Location plus its entry in m_fileLocations, and collects the shape
// and part number names that Run later makes into objects. The parent pointers stay unset here
// because those objects do not exist yet.
void PlxLoad::DeviceLine(const PlxDeviceFields& fields, size_t lineLength)
{
    if (m_deviceLines == 0)
    {
        // Takes the first device line as typical: a file of 50000 bytes with a 100-character line
        // gives 505. The divisor is kept at 1 or more, and the added 5 keeps the range above zero
        // for tiny files.
        m_lineTotal = static_cast<unsigned>(m_fileSize /
                                            static_cast<double>(std::max<size_t>(lineLength, 1))) +
                      5;
        Services().post_progress_bar(0, static_cast<int>(m_lineTotal), kFirstPassBar);
    }
    if (m_deviceLines % 100 == 0)
    {
        Services().post_progress_bar(static_cast<int>(m_deviceLines), static_cast<int>(m_lineTotal),
                                     kFirstPassBar);
    }

    const ShapeOffset shape = SplitShapeOffset(fields.shape, fields.angle);

    // A paste type "...f<size>x<n>" carries its seventh PASTE value in its name.
    const size_t f = fields.type.size() > 1 ? fields.type.find('f', 1) : std::string::npos;
    // The x must follow the f, so the one between the two sizes is not taken: pa_100x200f30x120
    // gives n = 120. Without that last x no paste value is set, and a tail that is not a number
    // reads as 0.
    const size_t x = f == std::string::npos ? f : fields.type.find('x', f);
    if (x != std::string::npos && fields.type.find("ca") == std::string::npos)
    {
        const int n = std::max(0, std::atoi(fields.type.c_str() + x + 1));
        ComponentTypeLibrary::Paste paste{};
        paste[6] = n;
        Library().set_dev_type_paste(fields.type, paste);
        EnsurePasteTemplateVariant(n);
    }

    Location location; // every line starts from the defaults
    location.name = fields.parent;
    location.DeviceType = fields.type;
    location.XPosition = fields.x;
    location.YPosition = fields.y;
    location.ShapeName = shape.shape;
    location.PartTypeName = fields.type + "_" + Lower(shape.shape);
    location.Orientation = fields.angle;
    location.MachineFeederHead = fields.feeder;
    location.ShapeOffsetX = shape.offsetX;
    location.ShapeOffsetY = shape.offsetY;

    bool isCType = false;
    SetTypeSizes(location, m_usePartTypeNames ? location.PartTypeName : location.DeviceType,
                 isCType);
    m_source.ComputeLocationAreas(location, isCType);

    const int n = LeadingPanelNumber(location.name);
    int panelIndex = 0;
    // Both flags are set only once an L line has created a panel. From then on a leading number 3
    // selects panel "2", as panel names count from 0; until then each location uses panel "0". The
    // call below only makes sure the panel exists, and the location is attached to it in
    // LinkElements.
    if (m_board.PanelNumbered && m_board.RealLocalFiducials)
    {
        if (n > 0)
        {
            panelIndex = n - 1;
        }
        else
        {
            Error("Invalid Panel Number " + std::to_string(n));
        }
    }
    bool created = false;
    EnsurePanel(std::to_string(panelIndex), 0, 0, created);
    NotePanelNumber(n);

    m_board.Locations.push_back(std::move(location));
    m_fileLocations.push_back({shape.shape, fields.partNumber});
    ++m_deviceLines;

    // A shape of "-" gets no Shape object, so the later lookup finds nothing and the location has
    // no parent shape.
    if (shape.shape != "-")
    {
        m_shapeNames.insert(shape.shape);
    }
    m_partNumberNames.insert(fields.partNumber);
    const size_t colon = fields.name.find(':');
    m_panelPrefixes.insert(colon == std::string::npos ? "0" : fields.name.substr(0, colon));
}

void PlxLoad::FiducialLine(const std::int32_t* values)
{
    Fiducial fiducial;
    fiducial.X = values[0];
    fiducial.Y = values[1];
    if (std::find(m_board.Fiducials.begin(), m_board.Fiducials.end(), fiducial) ==
        m_board.Fiducials.end())
    {
        m_board.Fiducials.push_back(fiducial);
    }
}

// Panel "0" stands for the placements as written, at offset 0, 0, and each O line adds the next
// number. Two O lines therefore give panels "0", "1" and "2".
void PlxLoad::OffsetLine(const std::int32_t* values)
{
    bool created = false;
    if (m_panelCounter == 0)
    {
        NotePanelNumber(m_panelCounter);
        // Device lines before the first offset line may have made panel "0" already.
        EnsurePanel("0", 0, 0, created);
        m_panelCounter = 1;
    }
    NotePanelNumber(m_panelCounter);
    m_board.Panels.emplace_back(std::to_string(m_panelCounter), values[0], values[1]);
    m_panelsFromOffsets = true;
    ++m_panelCounter;
}

void PlxLoad::LocalFiducialLine(const std::int32_t* values)
{
    // The file counts panels from 1 while panel names count from 0, so 3 becomes "2"; a 0 also
    // means panel "0".
    int panelNumber = values[2];
    if (panelNumber > 0)
    {
        --panelNumber;
    }
    bool created = false;
    Panel& panel = EnsurePanel(std::to_string(panelNumber), -1, -1, created);
    if (created)
    {
        if (!m_realLocalFiducials)
        {
            m_realLocalFiducials = true;
            m_board.RealLocalFiducials = true;
            m_board.PanelNumbered = true;
            Info("Found an L-Line, this CAD specifies real Local Fiducials");
        }
        ++m_panelCounter;
    }
    panel.HasLocalFiducials = 1;
    Fiducial fiducial;
    fiducial.X = values[0];
    fiducial.Y = values[1];
    if (std::find(panel.Fiducials.begin(), panel.Fiducials.end(), fiducial) ==
        panel.Fiducials.end())
    {
        panel.Fiducials.push_back(fiducial);
        Info("Added a Local Fiducial at (" + std::to_string(values[0]) + ", " +
             std::to_string(values[1]) + ") for Panel " + panel.Name);
    }
    NotePanelNumber(m_panelCounter);
}

// Reads the file once, choosing the handler by the first letter in either case. Lines with other
// letters are ignored without a message, malformed ones are logged and skipped, and only an
// overlong line ends the load.
bool PlxLoad::FirstPass(std::istream& stream)
{
    std::string line;
    size_t lineNumber = 0;
    std::string problem;
    while (std::getline(stream, line))
    {
        ++lineNumber;
        // Checked on the raw line, before the UTF-8 conversion can lengthen it. The stream is
        // binary, so the CR of a CR LF ending counts too.
        if (line.size() > kMaxLineLength)
        {
            Error("Line " + std::to_string(lineNumber) + " of " + m_fileName + " is longer than " +
                  std::to_string(kMaxLineLength) + " characters; the file is not loaded");
            return false;
        }
        if (line.empty())
        {
            continue;
        }
        // Engine text is UTF-8: a Latin-1 file's names are converted here.
        line = kyv::com::ToUtf8Text(line);
        std::int32_t values[3] = {};
        switch (line[0])
        {
        case 'D':
        case 'd':
            if (const auto fields = ParsePlxDeviceLine(line, problem))
            {
                DeviceLine(*fields, line.size());
            }
            else
            {
                Reject(lineNumber, line, problem);
            }
            break;
        case 'F':
        case 'f':
            if (ParsePlxNumbers(line, values, 2, problem))
            {
                FiducialLine(values);
            }
            else
            {
                Reject(lineNumber, line, problem);
            }
            break;
        case 'O':
        case 'o':
            if (ParsePlxNumbers(line, values, 2, problem))
            {
                OffsetLine(values);
            }
            else
            {
                Reject(lineNumber, line, problem);
            }
            break;
        case 'L':
        case 'l':
            if (ParsePlxNumbers(line, values, 3, problem))
            {
                LocalFiducialLine(values);
            }
            else
            {
                Reject(lineNumber, line, problem);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// With O lines, gives each location of the file one copy per further panel. Copies go to the end
// of Locations, grouped by original: with 10 file locations and 3 panels, the copies of location 4
// stand at 18 and 19. LinkShapesAndPartNumbers computes the same indexes, so the loop order must
// not change alone.
void PlxLoad::ReplicateLocationsOverPanels()
{
    if (!m_panelsFromOffsets)
    {
        m_board.PanelNumbered = false;
        for (Fiducial& fiducial : m_board.Fiducials)
        {
            m_board.Panels.front().FiducialRefs.push_back(&fiducial);
        }
        return;
    }
    for (Fiducial& fiducial : m_board.Fiducials)
    {
        for (Panel& panel : m_board.Panels)
        {
            panel.FiducialRefs.push_back(&fiducial);
        }
    }
    m_board.PanelNumbered = true;
    m_board.PanelsFromOffsetLines = true;
    Panel& first = m_board.Panels.front();
    // Taken before the loop, as Locations grows inside it; otherwise the copies would be copied
    // again.
    const size_t fileLocations = m_board.Locations.size();
    for (size_t i = 0; i < fileLocations; ++i)
    {
        for (size_t p = 1; p < m_board.Panels.size(); ++p)
        {
            Panel& panel = m_board.Panels[p];
            Location copy = m_board.Locations[i];
            copy.name = panel.Name + ":" + copy.name;
            copy.YAdjustment = 0;
            for (std::int32_t* edge :
                 {&copy.XPosition, &copy.X1, &copy.X2, &copy.ExtX1, &copy.ExtX2})
            {
                *edge = MovedBy(*edge, panel.OffsetX);
            }
            for (std::int32_t* edge :
                 {&copy.YPosition, &copy.Y1, &copy.Y2, &copy.ExtY1, &copy.ExtY2})
            {
                *edge = MovedBy(*edge, panel.OffsetY);
            }
            copy.ContainingPanel = &panel;
            m_board.Locations.push_back(std::move(copy));
        }
        // Renamed only after the copies are made, so R1 yields 1:R1 and 2:R1 and then becomes 0:R1
        // itself. The reference is taken after the push_back calls, so it is not held while the
        // list grows.
        Location& original = m_board.Locations[i];
        original.name = first.Name + ":" + original.name;
        original.ContainingPanel = &first;
    }
}

void PlxLoad::LinkShapesAndPartNumbers()
{
    const size_t copiesPerLocation = m_panelsFromOffsets ? m_board.Panels.size() - 1 : 0;
    const size_t fileLocations = m_fileLocations.size();
    for (size_t i = 0; i < fileLocations; ++i)
    {
        if (i % 100 == 0)
        {
            Services().post_progress_bar(static_cast<int>(i), static_cast<int>(m_lineTotal),
                                         kSecondPassBar);
        }
        Shape* shape = FindNamedElement(m_board.Shapes, m_fileLocations[i].shape);
        PartNumber* partNumber =
            FindNamedElement(m_board.PartNumbers, m_fileLocations[i].partNumber);
        m_board.Locations[i].ParentShape = shape;
        m_board.Locations[i].ParentPartNumber = partNumber;
        for (size_t c = 0; c < copiesPerLocation; ++c)
        {
            Location& copy = m_board.Locations[fileLocations + i * copiesPerLocation + c];
            copy.ParentShape = shape;
            copy.ParentPartNumber = partNumber;
        }
    }
}

// Puts 3:R12 into panel "2". A name without a colon is passed over silently; a prefix that is not
// a number or is below 1 is logged, and the location's panel stays as it was.
void PlxLoad::AssignPanelFromName(Location& location)
{
    const size_t colon = location.name.find(':');
    if (colon == std::string::npos)
    {
        return;
    }
    int value = 0;
    try
    {
        value = StringToIntStrict(location.name.substr(0, colon));
    }
    catch (const boost::bad_lexical_cast&)
    {
        value = 0;
    }
    if (value < 1)
    {
        Error("Panel number for location " + location.name + "is invalid");
        return;
    }
    location.ContainingPanel = FindNamedElement(m_board.Panels, std::to_string(value - 1));
    if (location.ContainingPanel == nullptr)
    {
        Error("Can't find panel for Location " + location.name);
    }
}

// Stores the addresses of locations in their shape, part number and panel, so Locations must
// already be complete. The panel comes from one of three places: panel "0" on an unnumbered board,
// the name prefix with L lines, or the value ReplicateLocationsOverPanels has set.
void PlxLoad::LinkElements()
{
    Panel* panelZero = FindNamedElement(m_board.Panels, "0");
    for (Location& location : m_board.Locations)
    {
        if (location.ParentShape != nullptr)
        {
            location.ParentShape->Elements.push_back(&location);
        }
        if (location.ParentPartNumber != nullptr)
        {
            location.ParentPartNumber->Elements.push_back(&location);
        }
        if (!m_board.PanelNumbered)
        {
            location.ContainingPanel = panelZero;
        }
        else if (m_realLocalFiducials)
        {
            AssignPanelFromName(location);
        }
        if (location.ContainingPanel != nullptr)
        {
            location.ContainingPanel->Elements.push_back(&location);
        }
    }
}

// Makes sure the template entry with suffix n exists, then rewrites its paste values as zero
// except the seventh.
void PlxLoad::EnsurePasteTemplateVariant(int n)
{
    const std::string suffix = std::to_string(n);
    const std::string type = std::string(kPasteTemplateType) + "x" + suffix;
    if (Library().find_dev_type(type) < 0)
    {
        Library().add_automatic_paste_type(type,
                                           std::string(kPasteTemplatePartNumber) + "X" + suffix,
                                           std::string(kPasteTemplateShape) + "X" + suffix);
    }
    ComponentTypeLibrary::Paste paste{};
    int value = n;
    // Here 999 means keep: the value read back from the entry survives the clearing below. Other
    // numbers are stored as given, so 120 writes 120.
    if (n == 999)
    {
        Library().get_dev_type_paste(type, paste);
        value = paste[6];
    }
    paste.fill(0);
    paste[6] = value;
    Library().set_dev_type_paste(type, paste);
}

void PlxLoad::EnsurePasteTemplate()
{
    if (Library().find_dev_type(kPasteTemplateType) > 0)
    {
        EnsurePasteTemplateVariant(999);
        return;
    }
    Library().add_automatic_paste_type(kPasteTemplateType, kPasteTemplatePartNumber,
                                       kPasteTemplateShape);
    if (Library().find_dev_type(kPasteTemplateType) >= 1)
    {
        EnsurePasteTemplateVariant(999);
    }
}

void PlxLoad::SaveLibrary()
{
    // The flag is raised before the close whether or not an entry was altered, and lowered
    // afterwards so the library no longer counts as changed.
    Library().set_library_changed(true);
    Library().close_component_database(2, 2, 1);
    Library().set_library_changed(false);
}

bool PlxLoad::Run()
{
    const auto started = std::chrono::steady_clock::now();
    // The board is emptied before the file is opened, so even a missing file costs the caller the
    // earlier contents. A failure after the first pass has begun can leave the board partly
    // filled.
    m_board.Clear();
    const std::string& path = m_source.CadPath;
    const size_t slash = path.find_last_of("\\/");
    m_board.SetName(slash == std::string::npos ? path : path.substr(slash + 1));

    m_fileName = path + ".plx";
    m_fileSize = std::trunc(FileSizeInBytes(m_fileName));
    std::ifstream stream(kyv::paths::ToNative(m_fileName), std::ios::binary);
    if (!stream)
    {
        Error("Could not open file - " + m_fileName);
        return false;
    }
    m_usePartTypeNames = BoardUsesPartTypeNames(m_board.Name);
    Info("CAD first pass");
    if (!FirstPass(stream))
    {
        return false;
    }
    // O lines copy each location over the panels while L lines expect the panel number in the
    // location's name, and both advance m_panelCounter, so the two cannot be combined.
    if (m_panelsFromOffsets && m_realLocalFiducials)
    {
        Error(m_fileName +
              " has both panel offset (O) and local fiducial (L) lines; the file is not loaded");
        return false;
    }
    // Later steps use Panels.front() without a check, so this test has to stay ahead of them.
    if (m_board.Panels.empty())
    {
        Error(m_fileName +
              " has no device, panel offset or local fiducial line; the file is not loaded");
        return false;
    }

    Services().set_min_and_max_panels(m_lowestPanel, m_highestPanel);
    try
    {
        m_board.SetCurrentPanel(StringToIntStrict(m_board.Panels.front().Name));
    }
    catch (const boost::bad_lexical_cast&)
    {
        m_board.SetCurrentPanel(0);
    }
    if (m_source.AutoBridgeFileActive)
    {
        SaveLibrary();
    }
    // Exactly three fiducials are reordered from 1, 2, 3 to 1, 3, 2. Repeats were dropped on
    // reading, so four F lines of which two are equal also count as three.
    if (m_board.Fiducials.size() == 3)
    {
        std::swap(m_board.Fiducials[1], m_board.Fiducials[2]);
        m_board.SetThreeFiducials(true);
    }
    for (const std::string& name : m_shapeNames)
    {
        m_board.Shapes.emplace_back(name);
    }
    for (const std::string& name : m_partNumberNames)
    {
        m_board.PartNumbers.emplace_back(name);
    }
    if (!m_realLocalFiducials)
    {
        ReplicateLocationsOverPanels();
    }
    Services().post_progress_bar(0, static_cast<int>(m_lineTotal), kSecondPassBar);
    Info("Finished CAD first pass");

    Info("About to associate Locations with PartNumbers, Shapes and Panels");
    LinkShapesAndPartNumbers();
    Services().post_progress_bar(static_cast<int>(m_lineTotal), static_cast<int>(m_lineTotal),
                                 kSecondPassBar);
    Info("Fiducials: " + std::to_string(m_board.Fiducials.size()));
    Info("Locations: " + std::to_string(m_board.Locations.size()));
    Info("Shapes : " + std::to_string(m_board.Shapes.size()));
    Info("Part Numbers : " + std::to_string(m_board.PartNumbers.size()));
    // With O lines the panels themselves are counted; otherwise the number of different prefixes
    // before the colon is shown, with "0" for names without one.
    Info("Panels : " +
         std::to_string(m_panelsFromOffsets ? m_board.Panels.size() : m_panelPrefixes.size()));
    Info("Finished");

    m_shapeNames.clear();
    m_partNumberNames.clear();
    m_panelPrefixes.clear();
    Info("About to associated Locations with Shapes, PartNumbers and Panels");
    LinkElements();

    Services().set_known_bad_panels_mode(m_board.PanelNumbered ? 1 : 0);
    EnsurePasteTemplate();
    SaveLibrary();
    Info("Finished");
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    std::ostringstream took;
    took << "CAD took " << elapsedMs << "ms to load";
    Info(took.str());
    return true;
}

PLXBoardInfoSource::PLXBoardInfoSource(std::string cadPath, std::int32_t padExtraPercentX,
                                       std::int32_t padExtraPercentY, std::int32_t padBorderX,
                                       std::int32_t padBorderY, bool useExtraImageDataForBridging,
                                       std::int32_t scanWidthReductionLeft,
                                       std::int32_t scanWidthReductionRight,
                                       ComponentTypeLibrary& library, BoardLoadServices& services)
    : PadExtraPercentX(padExtraPercentX), PadExtraPercentY(padExtraPercentY),
      PadBorderX(padBorderX), PadBorderY(padBorderY),
      UseExtraImageDataForBridging(useExtraImageDataForBridging),
      ScanWidthReductionLeft(scanWidthReductionLeft),
      ScanWidthReductionRight(scanWidthReductionRight), CadPath(std::move(cadPath)),
      m_library(library), m_services(services)
{
}

bool PLXBoardInfoSource::Load(BoardInfo& board, bool forceAutoBridge)
{
    // SetTypeSizes raises the accuracy reference and the height calibration when a type calls for
    // them, and does not lower them. Both are cleared first, or the previous board's setting would
    // carry over.
    m_services.set_new_board_flag(1);
    m_services.set_rr_accuracy_reference(0);
    m_services.set_height_calibration_active(false);
    // Has to precede Run, which tests AutoBridgeFileActive and calls IsAutoBridgeLocation for
    // library types.
    ReadAutoBridgeConfig(forceAutoBridge);
    PlxLoad load(*this, board);
    return load.Run();
}
