/*
 * Keeps the list of dual-lane board pairs in memory, backed by an XML file, and tracks which pair
 * belongs to the current board. InitialiseDualFiles fills the list, first converting the older
 * text file when no XML exists. SetCurrentBoardInfo then searches the list and copies the match
 * into the current fields, from which GetPartnerBoard and the trigger mode and block skip getters
 * answer. The list must therefore be loaded before a board is selected. SetRecords swaps the list
 * and writes the whole of it back.
 */
#include "engine/results/dualfiles/DualFiles.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/results/dualfiles/DualFilesText.h"

#include <algorithm>
#include <cctype>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

namespace
{

constexpr const char* kDualFilesRoot = "KyvDuals";
// More pairs than any machine has; a larger file is cut here.
constexpr std::size_t kMaxDualFileRecords = 4096;

// The lambda takes unsigned char because std::tolower is undefined for the negative values a
// signed char gives for bytes above 127.
std::string ToLowerCopy(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The names and the values stand in the same order. LoadXml reads back the same four attribute
// names, so a change here must be made there too.
void AppendRecordElement(const XmlDocumentHandle& document, const DualFileRecord& record)
{
    AppendXmlElement(document, "Record", {"Board1", "Board2", "TriggerMode", "BlockSkipsCount"},
                     {record.firstFile, record.secondFile, std::to_string(record.triggerMode),
                      std::to_string(record.blockSkipCount)});
}

// Xerces gives an empty string for an absent attribute, so a missing name loads as empty text and
// a missing number as 0.
std::string DualFileAttribute(const xercesc::DOMElement& element, const char* name)
{
    return DomStringToString(element.getAttribute(NarrowToXmlString(name).c_str()));
}

} // namespace

CDualFiles::CDualFiles()
    : CDualFiles(MakeRootedPath("data\\DualFiles.xml"), MakeRootedPath("data\\dual_files.txt"))
{
}

CDualFiles::CDualFiles(std::string xmlPath, std::string textPath)
    : xmlPath_(std::move(xmlPath)), textPath_(std::move(textPath))
{
}

bool CDualFiles::InitialiseDualFiles()
{
    const char* function = "CDualFiles::InitialiseDualFiles";
    LogMessage(function, "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    const bool xmlExists = PathExists(xmlPath_);
    const bool textExists = PathExists(textPath_);
    if (!xmlExists && !textExists)
    {
        LogMessage(function, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "Status files don't exist");
        return false;
    }
    // The text file counts only while there is no XML file; otherwise an old pair could replace a
    // list saved since by SetRecords.
    if (!xmlExists)
        UpgradeFromText();
    bool loaded = true;
    if (PathExists(xmlPath_))
        loaded = LoadXml();
    LogMessage(function, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "loaded = %d", loaded ? 1 : 0);
    return loaded;
}

DualFileRecord CDualFiles::ReadTextFile() const
{
    return ReadDualFilesText(textPath_);
}

// Leaves records_ alone: the pair goes to the XML file, and LoadXml then reads it like any other,
// so records enter the list from a file in one way only.
void CDualFiles::UpgradeFromText()
{
    const XmlDocumentHandle document = CreateBareXmlDocument(kDualFilesRoot);
    if (!document)
        return;
    AppendRecordElement(document, ReadTextFile());
    WriteXmlFile(document, xmlPath_, kDualFilesRoot);
}

bool CDualFiles::LoadXml()
{
    // Declared before the document so that it is destroyed after it: locals go in reverse order,
    // and the parsed document needs the XML library until it is released.
    const XmlLibraryUse xml;
    if (!xml.IsReady())
        return false;
    XmlDocumentHandle document;
    ParseXmlFile(xmlPath_, document);
    if (!document)
    {
        // A file the parser cannot read stays as it is for the operator to
        // mend; the feature is off until then.
        LogMessage("CDualFiles::LoadXml", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "%s cannot be read: dual-lane pairs off", xmlPath_.c_str());
        return false;
    }
    // The elements come in document order, which keeps the list in file order; SetCurrentBoardInfo
    // depends on that when a board is in several pairs.
    const xercesc::DOMNodeList* elements =
        document->getElementsByTagName(NarrowToXmlString("Record").c_str());
    // A null node list counts as no elements, so the loop is skipped.
    const XMLSize_t count = elements == nullptr ? 0 : elements->getLength();
    for (XMLSize_t i = 0; i < count && records_.size() < kMaxDualFileRecords; ++i)
    {
        const auto& element = *static_cast<const xercesc::DOMElement*>(elements->item(i));
        DualFileRecord record;
        record.firstFile = DualFileAttribute(element, "Board1");
        record.secondFile = DualFileAttribute(element, "Board2");
        // Text that is not a number does not reject the record: "abc" gives 0 and "7x" gives 7.
        record.triggerMode = LeadingDecimal(DualFileAttribute(element, "TriggerMode"));
        record.blockSkipCount = LeadingDecimal(DualFileAttribute(element, "BlockSkipsCount"));
        records_.push_back(std::move(record));
    }
    // With 5000 elements in the file the loop stops after 4096 records and this logs "4096 pairs
    // kept of 5000".
    if (count > kMaxDualFileRecords)
        LogMessage("CDualFiles::LoadXml", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "%zu pairs kept of %zu", kMaxDualFileRecords, static_cast<std::size_t>(count));
    // A readable file without any Record element also counts as not loaded, and StartDualFiles
    // then drops the whole object.
    return !records_.empty();
}

// Writes the full list each time. When no document can be created it returns before touching the
// existing file.
bool CDualFiles::SaveXml() const
{
    const XmlDocumentHandle document = CreateBareXmlDocument(kDualFilesRoot);
    if (!document)
        return false;
    for (const DualFileRecord& record : records_)
        AppendRecordElement(document, record);
    // Written to a temporary file and renamed, so a failed write loses nothing.
    return WriteXmlFile(document, xmlPath_, kDualFilesRoot);
}

// Scans in list order and stops at the first match: with the pairs A/B and B/C, the name "b"
// selects A/B. The pair is copied, so replacing the list later does not change the current pair
// until this is called again.
void CDualFiles::SetCurrentBoardInfo(const std::string& boardName)
{
    const char* function = "SetCurrentBoardInfo";
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "sBoardname = %s",
               boardName.c_str());
    const std::string lower = ToLowerCopy(boardName);
    for (const DualFileRecord& record : records_)
        if (ToLowerCopy(record.firstFile) == lower || ToLowerCopy(record.secondFile) == lower)
        {
            currentBoard1_ = record.firstFile;
            currentBoard2_ = record.secondFile;
            currentTriggerMode_ = record.triggerMode;
            currentBlockSkipsCount_ = record.blockSkipCount;
            LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "bAlteredData = %d",
                       1);
            return;
        }
    // No match: without this reset the previous board's pair would stay current and the lanes
    // would be switched by it.
    currentBoard1_.clear();
    currentBoard2_.clear();
    currentTriggerMode_ = 0;
    currentBlockSkipsCount_ = 0;
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "bAlteredData = %d", 0);
}

// The argument is both question and answer. With the pair "top"/"bottom", "top" becomes "bottom"
// and the reverse; another name, or "Top" in a different case, becomes empty.
void CDualFiles::GetPartnerBoard(std::string& boardName) const
{
    if (boardName == currentBoard1_)
        boardName = currentBoard2_;
    else if (boardName == currentBoard2_)
        boardName = currentBoard1_;
    else
        boardName.clear();
}

// Adds behind whatever the caller's vector already holds, so a caller wanting only these records
// passes an empty one.
void CDualFiles::GetRecords(std::vector<DualFileRecord>& records) const
{
    records.insert(records.end(), records_.begin(), records_.end());
}

// The list in memory is replaced before the save, so false means the file was not written, not
// that the old list is still in use.
bool CDualFiles::SetRecords(std::vector<DualFileRecord> records)
{
    records_ = std::move(records);
    return SaveXml();
}
