/*
 * Converts between a ScaleSet and the machine scales XML, and moves that XML between disk and the
 * shared scale state. Reading starts from a copy of the current values, overlays the usable
 * elements of the document and stores the result through the setters; writing builds a fresh
 * document from the current values. The text functions do the same conversions on a caller's
 * ScaleSet without touching the shared state. The two functions at the end check the file name
 * before any file is opened.
 */
#include "engine/paste/calibration/MachineScalesXml.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>

namespace
{

constexpr const char* kRoot = "MachineScales";
// The file holds a dozen short elements.
constexpr std::size_t kMachineScalesMaxBytes = 64 * 1024;
constexpr double kFullTurn = 2 * std::numbers::pi;

// The attribute lets the compiler check the arguments against the format: parameter 3 is the
// format, and the values start at parameter 4.
[[gnu::format(printf, 3, 4)]] void Log(const char* where, int direction, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(where, "General", LOG_LEVEL_GENERAL, direction, format, arguments);
    va_end(arguments);
}

// The element's first text read as a stream reads a number: an empty text
// gives 0; nothing when the element is absent.
template <class T> std::optional<T> Number(const xercesc::DOMNode* parent, const char* name)
{
    const xercesc::DOMNode* element = parent ? FindChildElement(parent, name) : nullptr;
    if (element == nullptr)
        return std::nullopt;
    const xercesc::DOMNode* text = element->getFirstChild();
    std::istringstream stream(text ? DomStringToString(text->getNodeValue()) : std::string());
    T value{};
    // A text that does not read as a number, or a number out of range,
    // reads as 0 (a stream would give the largest value for the latter).
    if (!(stream >> value))
        return T{};
    // Extraction stops at the first character that does not fit, so "12 px" gives 12, and "1.5"
    // read as an int gives 1.
    return value;
}

// Both values of a pair, when both are present and above 0.
std::optional<ScalePair> Pair(const xercesc::DOMNode* parent, const char* unitName,
                              const char* pixelName)
{
    const std::optional<int> unit = Number<int>(parent, unitName);
    const std::optional<int> pixel = Number<int>(parent, pixelName);
    // A pair is taken whole or not at all, so a new unit is never combined with an old pixel
    // count. The test above 0 also keeps zero divisors out of the conversions and drops texts that
    // Number read as 0.
    if (!unit || !pixel || *unit <= 0 || *pixel <= 0)
        return std::nullopt;
    return ScalePair{*unit, *pixel};
}

// The stream's default precision applies: a double is written with up to six significant digits,
// so 0.0123456789 becomes 0.0123457.
std::string Text(auto value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Each value is judged on its own: a bad X pair does not stop Y, Z, the aspect or the skew from
// being taken. A missing HighPrecision or ZAxis element reaches Pair as a null parent and counts
// as an absent pair.
void ApplyDocument(const XmlDocumentHandle& document, ScaleSet& values)
{
    const xercesc::DOMElement* root = document->getDocumentElement();
    const xercesc::DOMNode* precision = FindChildElement(root, "HighPrecision");
    if (const std::optional<ScalePair> x = Pair(precision, "XUnit", "XPixels"))
        values.x = *x;
    if (const std::optional<ScalePair> y = Pair(precision, "YUnit", "YPixels"))
        values.y = *y;
    if (const std::optional<ScalePair> z =
            Pair(FindChildElement(root, "ZAxis"), "Thousands", "Pixels"))
        values.z = *z;
    if (const std::optional<int> aspect = Number<int>(root, "AspectRatio"); aspect && *aspect > 0)
        values.aspect = *aspect;
    // Unlike the pairs and the aspect, 0 is a valid skew. An element whose text does not read as a
    // number therefore sets the angle to 0, while an absent element keeps the earlier angle.
    if (const std::optional<double> skew = Number<double>(root, "CameraSkewAngle");
        skew && std::isfinite(*skew) && std::fabs(*skew) <= kFullTurn)
        values.cameraSkewAngle = *skew;
}

// The unit flag of the ScaleSet is not part of the document. The element names must match those in
// ApplyDocument; their order is free because the reader looks them up by name.
XmlDocumentHandle Document(const ScaleSet& values)
{
    XmlDocumentHandle document = CreateBareXmlDocument(kRoot);
    if (!document)
        return document;
    xercesc::DOMElement* root = document->getDocumentElement();
    xercesc::DOMElement* precision = CreateTextElement(document, root, "HighPrecision", "");
    CreateTextElement(document, precision, "XPixels", Text(values.x.pixel));
    CreateTextElement(document, precision, "YPixels", Text(values.y.pixel));
    CreateTextElement(document, precision, "XUnit", Text(values.x.unit));
    CreateTextElement(document, precision, "YUnit", Text(values.y.unit));
    xercesc::DOMElement* zAxis = CreateTextElement(document, root, "ZAxis", "");
    CreateTextElement(document, zAxis, "Thousands", Text(values.z.unit));
    CreateTextElement(document, zAxis, "Pixels", Text(values.z.pixel));
    CreateTextElement(document, root, "AspectRatio", Text(values.aspect));
    CreateTextElement(document, root, "CameraSkewAngle", Text(values.cameraSkewAngle));
    return document;
}

} // namespace

bool ApplyMachineScalesText(const std::string& text, ScaleSet& values)
{
    const XmlDocumentHandle document = ParseXmlText(text);
    if (!document || document->getDocumentElement() == nullptr)
        return false;
    ApplyDocument(document, values);
    return true;
}

std::string MachineScalesText(const ScaleSet& values)
{
    const XmlDocumentHandle document = Document(values);
    // An empty string tells the caller that no document could be built.
    return document ? XmlFileText(document, kRoot) : std::string();
}

bool WriteXmlScales(const std::string& scaleFile)
{
    Log("WriteXmlScales", LOG_ENTERING, "Entering procedure using file %s", scaleFile.c_str());
    const XmlDocumentHandle document = Document(older_paste_scales().Values());
    // The && keeps a null document away from the file writer, and both failures end in the same
    // log line and a false result.
    const bool written = document && WriteXmlFile(document, scaleFile + ".xml", kRoot);
    if (!written)
        Log("WriteXmlScales", LOG_NEITHER, "%s.xml could not be written", scaleFile.c_str());
    Log("WriteXmlScales", LOG_EXITING, "Leaving procedure");
    return written;
}

void ReadXmlScales(const std::string& scaleFile)
{
    Log("ReadXmlScales", LOG_ENTERING, "Entering procedure using file %s", scaleFile.c_str());
    const std::string path = scaleFile + ".xml";
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(path), kMachineScalesMaxBytes);
    if (!text)
    {
        Log("ReadXmlScales", LOG_NEITHER, "XML scales file not found - calling WriteXmlScales()");
        // The scale state already holds the values being written, so there is nothing to read back
        // afterwards. The result is not needed here because a failed write logs itself.
        WriteXmlScales(scaleFile);
        Log("ReadXmlScales", LOG_NEITHER, "Returned from call to WriteXmlScales()");
        return;
    }
    // A text over the size limit is not parsed; it becomes a null document and takes the same path
    // as malformed XML below.
    const XmlDocumentHandle document =
        text->size() <= kMachineScalesMaxBytes ? ParseXmlText(*text) : nullptr;
    if (!document || document->getDocumentElement() == nullptr)
    {
        // A file that does not read is the user's: it is neither taken nor
        // overwritten.
        Log("ReadXmlScales", LOG_EXITING, "%s.xml is no readable XML: scales unchanged",
            scaleFile.c_str());
        return;
    }
    // Starting from the current values means that an element missing from the file stores back
    // what was already set.
    ScaleSet values = older_paste_scales().Values();
    ApplyDocument(document, values);
    PasteScales& scales = older_paste_scales();
    scales.SetXScale(values.x);
    scales.SetYScale(values.y);
    scales.SetZScale(values.z);
    scales.SetAspect(values.aspect);
    set_camera_skew_angle(values.cameraSkewAngle);
    Log("ReadXmlScales", LOG_EXITING, "Leaving ReadXmlScales()");
}

// The result 0 says that the name was accepted and the read was run. A missing or unreadable file
// also gives 0, since ReadXmlScales reports those cases in the log alone.
int load_machine_scales(const char* scaleFile)
{
    // The null test comes first so that the name check and the conversion to std::string get a
    // real pointer.
    if (!scaleFile || !scales_file_name_allowed(scaleFile, "ReadXmlScales"))
        return -1;
    ReadXmlScales(scaleFile);
    return 0;
}

int save_machine_scales(const char* scaleFile)
{
    if (!scaleFile || !scales_file_name_allowed(scaleFile, "WriteXmlScales"))
        return -1;
    return WriteXmlScales(scaleFile) ? 0 : -1;
}
