/*
 * Writes an acquisition plan as XML. WritePlanFile builds the whole document in memory, checks it
 * and only then writes it, so a plan that fails the check never reaches the disk. The plan writer
 * calls the point writer, which calls the location writer, all on the same stream. Most numbers
 * take that stream's locale and precision, so a caller that passes its own stream decides how they
 * look.
 */
#include "engine/inspection/PlanFile.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/xml/XmlDocument.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

#include <locale>
#include <ostream>
#include <sstream>

namespace
{

// Texts from outside (location, method and light names) as element content.
std::string Escaped(const std::string& text)
{
    return kyv::text::EscapeXml(text, kyv::text::kXmlEscapeQuote | kyv::text::kXmlEscapeApostrophe);
}

const char* TrueFalse(bool flag)
{
    return flag ? "True" : "False";
}

// General notation, at most six significant digits, no trailing zeros,
// whatever the stream's own settings.
std::string Number(double value)
{
    // A fresh stream has the default precision of 6, so 2.0 gives "2", 0.1234567 gives "0.123457"
    // and 1234567.0 gives "1.23457e+06". Larger or finer values lose digits.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

const char* TypeName(AcquisitionPoint::PointType type)
{
    switch (type)
    {
    case AcquisitionPoint::Frame:
        return "Frame";
    case AcquisitionPoint::Scan:
        return "Scan";
    case AcquisitionPoint::FrameExtra:
        return "FrameExtra";
    case AcquisitionPoint::ScanExtra:
        return "ScanExtra";
    // A value without a case still gets a word, so the element is not left empty.
    default:
        return "Unknown";
    }
}

const char* DirectionName(AcquisitionPoint::ScanDirectionType direction)
{
    switch (direction)
    {
    case AcquisitionPoint::ScanInX:
        return "ScanInX";
    case AcquisitionPoint::ScanInY:
        return "ScanInY";
    default:
        return "NotAScan";
    }
}

const char* SenseName(AcquisitionPoint::ScanSenseType sense)
{
    switch (sense)
    {
    case AcquisitionPoint::Positive:
        return "Positive";
    case AcquisitionPoint::Negative:
        return "Negative";
    default:
        return "NoSense";
    }
}

const char* PlanDirectionName(AcquisitionPlan::PlanDirectionType direction)
{
    switch (direction)
    {
    case AcquisitionPlan::RightToLeft:
        return "RightToLeft";
    case AcquisitionPlan::LeftToRight:
        return "LeftToRight";
    // Unlike the other name functions, this one gives an empty text, and so an empty element, for
    // any other direction.
    default:
        return "";
    }
}

// The value goes out as it is, with no escaping. Text that may hold & or < must pass through
// Escaped first, or the document would no longer parse.
template <typename Value> void Element(std::ostream& stream, const char* name, const Value& value)
{
    stream << "<" << name << ">" << value << "</" << name << ">\n";
}

void WriteLocation(std::ostream& stream, const Location& location)
{
    stream << "<Location>\n";
    Element(stream, "Name", Escaped(location.name));
    // Both coordinates share one element, parted by a space. The element name must be matched in
    // exactly this spelling by whatever reads the file.
    stream << "<Centeroid>" << location.XPosition << " " << location.YPosition << "</Centeroid>\n";
    // The order is X1, Y1, X2, Y2; the values carry no labels, so their position alone tells them
    // apart.
    stream << "<ROI>" << location.X1 << " " << location.Y1 << " " << location.X2 << " "
           << location.Y2 << "</ROI>\n";
    stream << "</Location>\n";
}

} // namespace

std::ostream& WriteAcquisitionPoint(std::ostream& stream, const AcquisitionPoint& point)
{
    stream << "<AcquisitionPoint>\n";
    Element(stream, "Type", TypeName(point.Type));
    Element(stream, "ScanDirection", DirectionName(point.ScanDirection));
    Element(stream, "ScanSense", SenseName(point.ScanSense));
    // A point without a method gets no such element at all, rather than an empty one.
    if (const AcquisitionMethod* method = point.GetAcquisitionMethod())
        Element(stream, "AcquisitionMethod", Escaped(method->GetName()));
    stream << "<Positions>\n";
    for (const PlanPosition& position : point.Positions)
    {
        stream << "<Position>\n";
        Element(stream, "X", position.x);
        Element(stream, "Y", position.y);
        stream << "</Position>\n";
    }
    stream << "</Positions>\n";
    Element(stream, "Speed", point.Speed);
    stream << "<Lighting>\n";
    for (const std::string& light : point.Lighting)
        Element(stream, "Light", Escaped(light));
    stream << "</Lighting>\n";
    stream << "<LocationsCount>" << point.Locations.size() << "</LocationsCount><Locations>\n";
    // Null entries are passed over because WriteLocation takes a reference.
    for (const Location* location : point.Locations)
        if (location)
            WriteLocation(stream, *location);
    stream << "</Locations>\n";
    // Just the presence of a profile is recorded, not its contents; the same holds for the
    // processor below.
    Element(stream, "HasComputedProfile", TrueFalse(point.GetComputedProfile() != nullptr));
    Element(stream, "LastAcquisitionPoint", TrueFalse(point.LastAcquisitionPoint));
    Element(stream, "LastProfilePoint", TrueFalse(point.LastProfilePoint));
    Element(stream, "HasProcessor", TrueFalse(point.GetProcessor() != nullptr));
    Element(stream, "LaserBottomOffset", point.LaserBottomOffset);
    Element(stream, "ScanProfileOffset", point.ScanProfileOffset);
    Element(stream, "ReferenceAP", point.ReferenceAP);
    Element(stream, "YResolution", point.YResolution);
    Element(stream, "NominalLineMeanModeDiff", point.NominalLineMeanModeDiff);
    Element(stream, "ScanRunOut", point.ScanRunOut);
    Element(stream, "ScanLineLength", point.ScanLineLength);
    // The accelerations go through Number, so their form stays the same even when the caller's
    // stream has another precision or locale.
    Element(stream, "PointMoveXAccel", Number(point.PointMoveXAccel));
    Element(stream, "PointMoveYAccel", Number(point.PointMoveYAccel));
    Element(stream, "InspectionIndex", point.InspectionIndex);
    stream << "</AcquisitionPoint>\n";
    return stream;
}

std::ostream& WriteAcquisitionPlan(std::ostream& stream, const AcquisitionPlan& plan)
{
    stream << "<AcquisitionPlan>\n";
    stream << "<AcquisitionPointCount>" << plan.GetPointCount()
           << "</AcquisitionPointCount><AcquisitionPoints>\n";
    for (const auto& point : plan.GetPoints())
    {
        // The pointer is used without a test, so the plan's points must not be null.
        WriteAcquisitionPoint(stream, *point);
        // Tested after the write, so the flagged point is still included: with three points and
        // the flag on the second, the first two are written.
        if (point->LastAcquisitionPoint)
            break;
    }
    stream << "</AcquisitionPoints>\n";
    Element(stream, "ExtentX1", plan.ExtentX1);
    Element(stream, "ExtentX2", plan.ExtentX2);
    Element(stream, "ExtentY1", plan.ExtentY1);
    Element(stream, "ExtentY2", plan.ExtentY2);
    Element(stream, "ProfilingEnabled", TrueFalse(plan.ProfilingEnabled));
    Element(stream, "SaveProfilePoints", TrueFalse(plan.SaveProfilePoints));
    Element(stream, "SaveProfileImages", TrueFalse(plan.SaveProfileImages));
    Element(stream, "PlanDirection", PlanDirectionName(plan.PlanDirection));
    Element(stream, "ProfileGuardDistance", plan.ProfileGuardDistance);
    Element(stream, "ProfileGuardBias", plan.ProfileGuardBias);
    Element(stream, "AlgThreshold", plan.AlgThreshold);
    stream << "</AcquisitionPlan>\n";
    return stream;
}

// False covers a null plan, a character XML cannot hold and a failed write. The last two are
// logged; the null plan is refused silently.
bool WritePlanFile(const std::string& fileName, const AcquisitionPlan* plan)
{
    if (!plan)
        return false;
    std::ostringstream text;
    // A new stream takes the global locale, which might group digits or use a decimal comma. The
    // classic locale keeps 1234.5 as "1234.5" on every machine.
    text.imbue(std::locale::classic());
    WriteAcquisitionPlan(text, *plan);
    // Escaping cannot help here, as XML 1.0 forbids most control characters even as character
    // references. One scan of the finished text covers location, method and light names alike, and
    // it must come before the write so that a refused plan leaves an existing file as it was.
    if (const std::size_t at = FindCharacterXmlCannotHold(text.str()); at != std::string::npos)
    {
        UnitLogError("PlanFile", "The plan file " + fileName +
                                     " is not written: a name holds a control character, which "
                                     "an XML file cannot hold");
        return false;
    }
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(fileName), text.str(), error))
    {
        UnitLogError("PlanFile",
                     "Could not write the plan file " + fileName + ": " + error.message());
        return false;
    }
    return true;
}
