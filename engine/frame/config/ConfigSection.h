#pragma once
// Configuration sections over the engine's XML configuration files (document
// element "Config"). A section stands for one element; callers walk down by
// slash-separated section paths and read named values (direct child elements)
// as text, integer or boolean, giving their own defaults.
//
// Beyond a plain reader:
// - a file may specialise another one (value "Specialises"): values it lacks
//   are read from the base file;
// - a section path may continue in another file ("other.xml#/Config/X");
//   such files are parsed once and reused while they stay unchanged;
// - an element with a non-empty "href" attribute stands for the section that
//   the attribute's path names.
// Cycles of "Specialises", "href" and file references are refused with an
// error report instead of being followed for ever.
//
// Sections are handed out as shared pointers; an empty pointer means no such
// section. All sections of one file share its parsed document. Nothing here
// throws on bad input: failures are reported (GetLastErrorText and two trace
// lines) and give an empty or default result. The last error text belongs to
// the calling thread: two threads reading one section each see their own.

#include "engine/frame/xml/XmlLibrary.h"

#include <boost/shared_ptr.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

struct ConfigDocument;
class ConfigSection;

using ConfigSectionPtr = boost::shared_ptr<ConfigSection>;
using ConfigSectionList = std::vector<ConfigSectionPtr>;

// How a configuration file is read: parsed anew, or taken from the cache of
// referenced files while it is unchanged on disk.
enum class ConfigFileReading
{
    Fresh,
    Cached,
};

class ConfigSection
{
public:
    virtual ~ConfigSection();
    ConfigSection(const ConfigSection&) = delete;
    ConfigSection& operator=(const ConfigSection&) = delete;

    // True when the section stands for an element (for its whole life).
    bool IsValid() const;

    // The section at `sectionPath`: relative to this one, absolute
    // ("/Config/InspectionUnit", resolved in this section's document) or
    // continued in another file ("file#path"). Empty when not found.
    ConfigSectionPtr GetSection(const std::string& sectionPath);
    // Every section matching the last step of `sectionPath`, in document
    // order ("href" is not followed here). Empty when none.
    ConfigSectionList GetSections(const std::string& sectionPath);

    // The joined direct text of the first child element `valueName`; a
    // missing value is read from the base file when there is one. Empty when
    // not found. `report` selects whether failures are reported and
    // successful reads traced.
    std::string GetStringValue(const std::string& valueName, bool report = true);
    // Decimal number at the start of the text (blanks skipped, optional sign;
    // no number gives 0). A missing or empty value gives `defaultValue`.
    int GetIntValue(const std::string& valueName, int defaultValue);
    // True exactly for "true" (any case) and "1". A missing or empty value
    // gives `defaultValue`.
    bool GetBoolValue(const std::string& valueName, bool defaultValue);
    // The section's own direct text (for list elements that hold a name,
    // such as <Channel>Scan1</Channel>); empty for an invalid section.
    std::string GetText() const;
    // GetStringValue("Name") with reporting on.
    std::string GetName();
    // Always "Feature Not supported".
    std::string GetConfigInfoString();
    // The calling thread's last error text of this section.
    std::string GetLastErrorText() const;

    // True when a child element `valueName` exists here or in the base file,
    // also when it holds no text.
    bool HasValueElement(const std::string& valueName) const;

    // Appends a child element `valueName` holding `text` (no text child for
    // an empty text). 0, or -1 for an invalid section or a bad name.
    int AddValue(const std::string& valueName, const std::string& text);
    // Replaces the text of the first element `valueName` anywhere below this
    // section (document order). 0, or -1 for an invalid section or when no
    // such element exists.
    int SetValue(const std::string& valueName, const std::string& text);
    // Appends a child element `elementName` holding one empty text. 0 or -1.
    int AddElement(const std::string& elementName);
    // Writes the whole document this section belongs to (root written as
    // "Config"), temp-then-rename. False for an invalid section or when the
    // file cannot be written.
    bool Save(const std::string& fileName);

    // Where the section came from ("<prefix><file>#/Config/InspectionUnit").
    const std::string& GetPath() const { return m_path; }

protected:
    // An invalid section with the given path (a root being loaded).
    explicit ConfigSection(std::string path);

    // Makes the section stand for `element` of `document`.
    void Attach(std::shared_ptr<ConfigDocument> document, xercesc::DOMElement* element);
    void SetBase(ConfigSectionPtr base) { m_base = std::move(base); }

    // Sets the last error text ("XMLConfig ERROR - " and the message) and
    // writes it to the trace log.
    void ReportError(const std::string& message);

private:
    ConfigSection(std::shared_ptr<ConfigDocument> document, xercesc::DOMElement* element,
                  std::string path, ConfigSectionPtr base);

    void ClearLastError();
    // A new section on `element` for the requested path.
    ConfigSectionPtr MakeChild(xercesc::DOMElement* element, const std::string& requestedPath,
                               bool separatorNeeded);
    ConfigSectionPtr FindInFile(const std::string& sectionPath);

    XmlLibraryUse m_library; // first member: the library outlives the document
    std::shared_ptr<ConfigDocument> m_document;
    xercesc::DOMElement* m_element = nullptr;
    std::string m_path;
    ConfigSectionPtr m_base;
    std::uint64_t m_serial; // key of this section's per-thread error text
};

// The root section of a configuration file: the document element of the
// parsed file, invalid when the file cannot be parsed ("Could not Parse ").
class XMLConfig : public ConfigSection
{
public:
    XMLConfig(const std::string& fileName, const std::string& pathPrefix,
              ConfigFileReading reading = ConfigFileReading::Fresh);

    // A shared root section of the file.
    static ConfigSectionPtr Load(const std::string& fileName, const std::string& pathPrefix = "");

private:
    void LoadBase(const std::string& fileName, ConfigFileReading reading);
};

// Deepest chain of "Specialises" files, and deepest nesting of "href" and
// file references that one lookup follows.
inline constexpr int kMaximumSpecialisationDepth = 16;
inline constexpr int kMaximumReferenceDepth = 32;
