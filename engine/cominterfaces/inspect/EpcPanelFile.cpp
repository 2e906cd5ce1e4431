/*
 * Reads a panel's checksum, layout and statuses out of an XML document with Xerces, and builds
 * such a document anew from a layout. Reading walks the elements by name and turns their
 * attributes into numbers. Writing checks the bounds first, builds the whole document in memory,
 * saves it and only then removes the old file. The two directions share the number conversions and
 * the cap on single circuits, but keep no state between calls.
 */
#include "engine/cominterfaces/inspect/EpcPanelFile.h"

#include "engine/frame/log/Logger.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/frame/xml/XmlDocument.h"
#include "platform/paths/Paths.h"

#include <filesystem>

namespace
{

constexpr kyv::log::Logger kEpcLog("EPC", LOG_LEVEL_GENERAL);

// Calls visit(attributes) for every element of that name, in document order.
template <class Visit>
void ForEachElement(const XmlDocumentHandle& document, const char* name, Visit visit)
{
    const xercesc::DOMNodeList* elements =
        document->getElementsByTagName(NarrowToXmlString(name).c_str());
    const XMLSize_t count = elements != nullptr ? elements->getLength() : 0;
    // The cap holds for each element name, so elements past the first 100000 are passed over
    // without an error.
    for (XMLSize_t i = 0; i < count && i < static_cast<XMLSize_t>(kMostSingleCircuits); ++i)
    {
        XmlAttributeMap attributes;
        GetXmlAttributes(elements->item(i), attributes);
        visit(attributes);
    }
}

// A missing attribute is looked up as an empty text, so it ends as -1 just like one that holds no
// number.
int NumberOf(const XmlAttributeMap& attributes, const char* name)
{
    const auto found = attributes.find(name);
    return EpcTextToNumber(found != attributes.end() ? found->second : std::string(), -1);
}

// Compares the normalised path texts without asking the file system, so neither file has to exist:
// "a/./p.xml" and "a/p.xml" are the same.
bool SameFile(const std::string& a, const std::string& b)
{
    return kyv::paths::ToNative(a).lexically_normal() == kyv::paths::ToNative(b).lexically_normal();
}

} // namespace

int EpcTextToNumber(const std::string& text, int fallback)
{
    return ParseIntOrDefault(text, fallback);
}

std::string EpcNumberToText(int value)
{
    return IntToString(value);
}

bool ReadEpcPanelFile(const std::string& path, EpcPanelValues& values)
{
    // Declared before the document, so it is destroyed after it and the document is released while
    // the library is still in use.
    const XmlLibraryUse xml;
    XmlDocumentHandle document;
    if (!ParseXmlFile(path, document, kLargestEpcFile))
        return false;
    if (!document)
        return true;
    std::string panel;
    ForEachElement(document, "SC",
                   [&](const XmlAttributeMap& sc) { panel += EpcNumberToText(NumberOf(sc, "S")); });
    // Statuses are joined without a separator: S values of 1, none and 0 give "1-10". A parsed
    // document without any SC sets an empty text.
    values.panelInfo = panel;
    ForEachElement(document, "PCB_DATA",
                   [&](const XmlAttributeMap& data)
                   { values.checkSum = NumberOf(data, "CHECKSUM"); });
    // Each element sets all five values together, so a later one without NO_ROWS turns an earlier
    // row count into -1. With no such element the five stay as the caller passed them.
    ForEachElement(document, "PCB_DESCRIPTION",
                   [&](const XmlAttributeMap& description)
                   {
                       values.noSingleCircuits = NumberOf(description, "NO_SINGLE_CIRCUITS");
                       values.noRows = NumberOf(description, "NO_ROWS");
                       values.noColumns = NumberOf(description, "NO_COLUMNS");
                       values.sc1X = NumberOf(description, "SC1_X");
                       values.sc1Y = NumberOf(description, "SC1_Y");
                   });
    return true;
}

bool IsEpcLayoutInBounds(const EpcPanelLayout& layout)
{
    // Each factor on its own as well as their product: 2147483647 rows by 0
    // columns makes 0 cells but a row loop that never ends.
    const auto inBounds = [](std::int64_t value)
    { return value >= 0 && value <= kMostSingleCircuits; };
    // Widened before multiplying, since two factors that pass alone can reach 10000000000, too
    // much for an int. 400 by 250 gives 100000 and passes; 400 by 251 gives 100400 and fails.
    return inBounds(layout.noRows) && inBounds(layout.noColumns) &&
           inBounds(static_cast<std::int64_t>(layout.noRows) * layout.noColumns);
}

bool WriteEpcPanelFile(const std::string& origPath, const std::string& newPath,
                       const EpcPanelLayout& layout)
{
    if (!IsEpcLayoutInBounds(layout))
    {
        kEpcLog.Line("UpdateEPCFile", "%d rows by %d columns: out of bounds, %s not written",
                     layout.noRows, layout.noColumns, newPath.c_str());
        return false;
    }
    const XmlLibraryUse xml;
    const XmlDocumentHandle document = CreateBareXmlDocument("PCB_DATA");
    if (!document)
        return false;
    xercesc::DOMElement* root = document->getDocumentElement();
    SetXmlAttributes(root, {"CHECKSUM"}, {EpcNumberToText(layout.checkSum)});
    xercesc::DOMElement* description = CreateTextElement(document, root, "PCB_DESCRIPTION", "");
    // Names and values pair up by position, so both lists must keep the same order. The number of
    // single circuits is written as given, not checked against rows times columns.
    SetXmlAttributes(description, {"SC1_Y", "SC1_X", "NO_COLUMNS", "NO_ROWS", "NO_SINGLE_CIRCUITS"},
                     {EpcNumberToText(layout.sc1Y), EpcNumberToText(layout.sc1X),
                      EpcNumberToText(layout.noColumns), EpcNumberToText(layout.noRows),
                      EpcNumberToText(layout.noSingleCircuits)});
    // Index into the panel text, counted on across rows: with 3 columns, row 2 column 1 takes
    // character 3.
    std::size_t k = 0;
    for (int row = 1; row <= layout.noRows; ++row)
        for (int column = 1; column <= layout.noColumns; ++column, ++k)
        {
            xercesc::DOMElement* sc = CreateTextElement(document, description, "SC", "");
            // A cell beyond the end of the panel text gets an empty S, which a later read reports
            // as -1.
            SetXmlAttributes(sc, {"R", "C", "S"},
                             {EpcNumberToText(row), EpcNumberToText(column),
                              k < layout.panelInfo.size() ? layout.panelInfo.substr(k, 1) : ""});
        }
    // The new file first, whole: the old one goes only once it is written.
    if (!WriteXmlFile(document, newPath, "PCB_DATA"))
    {
        kEpcLog.Line("UpdateEPCFile", "%s could not be written; %s kept", newPath.c_str(),
                     origPath.c_str());
        return false;
    }
    // With equal paths the removal would delete the file just written; an empty original path
    // means there is no old file to remove.
    if (!origPath.empty() && !SameFile(origPath, newPath))
        RemoveFile(origPath);
    return true;
}
