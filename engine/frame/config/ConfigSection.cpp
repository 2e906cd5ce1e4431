/*
 * Reads and edits XML configuration held as Xerces DOM trees, where one file can build on another
 * through its Specialises value. An XMLConfig loads a file and, recursively, its bases; GetSection
 * and GetSections then hand out child sections that share the document and carry the matching base
 * section, which supplies values missing here. Section queries hold the document's mutex shared
 * and edits hold it exclusively, and it is released before another section is called. Error texts
 * are kept per thread under each section's serial, while reference depth and the chain of loading
 * files are also counted per thread.
 */
#include "engine/frame/config/ConfigSection.h"

#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/config/ConfigSectionTrace.h"
#include "engine/frame/xml/XmlDocument.h"
#include "platform/paths/Paths.h"

#include <xercesc/dom/DOM.hpp>

#include <atomic>
#include <climits>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace
{

const std::string kCouldNotFindSection = "GetSection(), could not find Section=";
const std::string kReferenceLoop =
    "GetSection(), more than " + std::to_string(kMaximumReferenceDepth) +
    " nested href or file references (a reference cycle?) at Section=";

// Serials are not reused, so a text that another thread still holds for a destroyed section cannot
// appear as the error of a new one, as could happen if the table were keyed by address.
std::atomic<std::uint64_t> g_nextSerial{1};

// Last error texts of the calling thread, by section serial; only sections
// with an error text have an entry. Sections may be destroyed after the
// thread's own objects (a static pointer at exit), so the table is reached
// through a plain pointer that reads null once the table is gone.
using ErrorTable = std::unordered_map<std::uint64_t, std::string>;
thread_local ErrorTable* t_errors = nullptr;
thread_local bool t_errorsGone = false;

struct ErrorTableOwner
{
    // Runs at thread exit. The null pointer lets sections destroyed later find no table, and the
    // flag stops ThreadErrors from creating another that would not be freed.
    ~ErrorTableOwner()
    {
        delete t_errors;
        t_errors = nullptr;
        t_errorsGone = true;
    }
};

// With create false the table is only looked up, so reading or clearing errors allocates nothing;
// null then means that this thread holds no error texts.
ErrorTable* ThreadErrors(bool create)
{
    if (create && !t_errors && !t_errorsGone)
    {
        // Passing this declaration registers the owner's destructor for the thread, which is what
        // frees the table.
        thread_local ErrorTableOwner owner;
        t_errors = new ErrorTable;
    }
    return t_errors;
}

// How many "href" and file references the calling thread is following now.
thread_local int t_referenceDepth = 0;

// Counts one reference for as long as the object lives, so each early return restores the depth.
// The object counts itself: kMaximumReferenceDepth nested references pass and the next one is too
// deep.
class ReferenceDepth
{
public:
    ReferenceDepth() { ++t_referenceDepth; }
    ~ReferenceDepth() { --t_referenceDepth; }
    ReferenceDepth(const ReferenceDepth&) = delete;
    ReferenceDepth& operator=(const ReferenceDepth&) = delete;
    bool TooDeep() const { return t_referenceDepth > kMaximumReferenceDepth; }
};

// The files whose root sections the calling thread is loading, outermost
// first, and the first cycle refused while loading them.
struct SpecialisationChain
{
    // Holds FileIdentity texts rather than names as written, and works as a stack that the
    // XMLConfig constructor pushes and pops.
    std::vector<std::string> files;
    // Carried here because the refusal arises in a nested XMLConfig, while the caller looks at the
    // outermost one.
    std::string refusal;
};

thread_local SpecialisationChain t_chain;

// The same text for every spelling of one file.
std::string FileIdentity(const std::string& fileName)
{
    const std::filesystem::path native = kyv::paths::ToNative(fileName);
    std::error_code ignored;
    // On failure this returns an empty path, and the native path is then only normalised. Either
    // way "a/../b.xml" and "b.xml" should compare equal.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(native, ignored);
    return (canonical.empty() ? native : canonical).lexically_normal().string();
}

bool NameIs(const DOMNode* node, const XmlString& name)
{
    return xercesc::XMLString::equals(node->getNodeName(), name.c_str());
}

DOMElement* FirstChildElement(const DOMElement* parent, const XmlString& name)
{
    for (DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE && NameIs(child, name))
            return static_cast<DOMElement*>(child);
    return nullptr;
}

// The first element named `name` below `root` (not `root` itself), in
// document order.
DOMElement* FirstDescendant(const DOMElement* root, const XmlString& name)
{
    for (DOMNode* child = root->getFirstChild(); child; child = child->getNextSibling())
    {
        if (child->getNodeType() != DOMNode::ELEMENT_NODE)
            continue;
        auto* element = static_cast<DOMElement*>(child);
        if (NameIs(element, name))
            return element;
        // An element's own descendants are searched before its next sibling, which gives document
        // order.
        if (DOMElement* found = FirstDescendant(element, name))
            return found;
    }
    return nullptr;
}

// The direct text children joined; CDATA sections and nested elements do
// not count, nothing is trimmed.
std::string DirectText(const DOMElement* element)
{
    std::string text;
    for (DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::TEXT_NODE)
            text += XmlStringToNarrow(child->getNodeValue());
    return text;
}

// Reads optional white space, one optional sign and the digits up to the first other character.
// "12mm" gives 12, "abc" and "-" give 0, and "99999999999" gives INT_MAX.
int LeadingInteger(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    {
        value = value * 10 + (text[at] - '0');
        // The cap is one above INT_MAX so that "-2147483648" still comes out as INT_MIN; a
        // positive value is cut to INT_MAX at the end. Ten times the cap fits in a long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturate, never overflow
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

// ------------------------------------------------------------ ConfigSection

ConfigSection::ConfigSection(std::string path) : m_path(std::move(path)), m_serial(g_nextSerial++)
{
}

// The element must belong to the document. Sharing ownership keeps the DOM tree alive while a
// section points into it, even after the XMLConfig that loaded it is gone.
ConfigSection::ConfigSection(std::shared_ptr<ConfigDocument> document, DOMElement* element,
                             std::string path, ConfigSectionPtr base)
    : m_document(std::move(document)), m_element(element), m_path(std::move(path)),
      m_base(std::move(base)), m_serial(g_nextSerial++)
{
}

ConfigSection::~ConfigSection()
{
    ClearLastError();
}

// The XMLConfig constructor calls this only once it has a root element. For a file that could not
// be parsed it is skipped, and IsValid relies on m_element being null then.
void ConfigSection::Attach(std::shared_ptr<ConfigDocument> document, DOMElement* element)
{
    m_document = std::move(document);
    m_element = element;
}

bool ConfigSection::IsValid() const
{
    return m_element != nullptr;
}

void ConfigSection::ClearLastError()
{
    if (ErrorTable* errors = ThreadErrors(false))
        errors->erase(m_serial);
}

// Answers for the calling thread only; an error that another thread caused on the same section is
// not seen. GetSection, GetSections and the value getters clear the text on entry, so read it
// before the next query.
std::string ConfigSection::GetLastErrorText() const
{
    const ErrorTable* errors = ThreadErrors(false);
    if (!errors)
        return {};
    auto found = errors->find(m_serial);
    return found == errors->end() ? std::string() : found->second;
}

// Replaces the earlier text, so of several reports on one section the last is kept, though each is
// traced. Once the thread's table is gone, only the trace is written.
void ConfigSection::ReportError(const std::string& message)
{
    const std::string text = "XMLConfig ERROR - " + message;
    if (ErrorTable* errors = ThreadErrors(true))
        (*errors)[m_serial] = text;
    WriteConfigErrorTrace(text, m_path);
}

// Asks the base for the same path, so that a section and its base descend in step; if the base
// lacks it, the child has no base. Call this without the document lock, because the base lookup
// takes locks of its own. From "cell.xml#", the name "/Config" gives "cell.xml#/Config", and
// "Lane" below that gives "cell.xml#/Config/Lane".
ConfigSectionPtr ConfigSection::MakeChild(DOMElement* element, const std::string& requestedPath,
                                          bool separatorNeeded)
{
    std::string path = m_path;
    if (separatorNeeded)
        path += '/';
    path += requestedPath;
    ConfigSectionPtr base = m_base ? m_base->GetSection(requestedPath) : ConfigSectionPtr();
    return ConfigSectionPtr(
        new ConfigSection(m_document, element, std::move(path), std::move(base)));
}

ConfigSectionPtr ConfigSection::GetSection(const std::string& sectionPath)
{
    ClearLastError();
    if (!IsValid())
    {
        ReportError("GetSection() called on an invalid ConfigSection");
        return {};
    }
    if (sectionPath.empty())
    {
        ReportError("GetSection() was passed an empty section path");
        return {};
    }

    const std::size_t hash = sectionPath.find('#');
    if (hash != std::string::npos)
    {
        // "cell.xml#/Config/Lane" is split at the first # into the file cell.xml and the path
        // /Config/Lane, which is searched from that file's root section.
        ReferenceDepth depth;
        if (depth.TooDeep())
        {
            ReportError(kReferenceLoop + sectionPath);
            return {};
        }
        const std::string rest = sectionPath.substr(hash + 1);
        // This object lives only for the lookup; the section found shares its document and can
        // outlive it.
        XMLConfig root(sectionPath.substr(0, hash), m_path, ConfigFileReading::Cached);
        ConfigSectionPtr found = root.GetSection(rest);
        // The error text of root disappears with root, so the failure is reported again on the
        // section the caller holds.
        if (!found)
            ReportError(kCouldNotFindSection + rest);
        return found;
    }
    return FindInFile(sectionPath);
}

// Resolves one name and leaves the rest to the section found: "/Config/Lane/Port" becomes
// GetSection("/Config"), then GetSection("Lane/Port") on the result. For an absolute path the
// slash search starts at 1, so the leading slash is not taken for a separator. The path must not
// be empty, which GetSection has checked.
ConfigSectionPtr ConfigSection::FindInFile(const std::string& path)
{
    const bool absolute = path[0] == '/';
    const std::size_t slash = path.find('/', absolute ? 1 : 0);
    if (slash != std::string::npos)
    {
        if (ConfigSectionPtr head = GetSection(path.substr(0, slash)))
            return head->GetSection(path.substr(slash + 1));
        ReportError(kCouldNotFindSection + path);
        // The whole path is then tried as one name below, which fails too.
    }

    DOMElement* element = nullptr;
    std::string href;
    {
        // The lock covers only the DOM reads. The href and base lookups below lock again, and a
        // thread must not lock a shared_mutex it already holds.
        std::shared_lock<std::shared_mutex> lock(m_document->mutex);
        if (absolute)
        {
            // An absolute name can match only the document's root element, whichever section is
            // asked.
            DOMElement* root = m_document->document->getDocumentElement();
            if (root && NameIs(root, NarrowToXmlString(path.substr(1))))
                element = root;
        }
        else
        {
            element = FirstChildElement(m_element, NarrowToXmlString(path));
        }
        if (element)
            href = XmlStringToNarrow(element->getAttribute(u"href"));
    }
    if (!element)
    {
        ReportError(kCouldNotFindSection + path);
        return {};
    }
    if (!href.empty())
    {
        // An href that names another file counts twice towards the limit, once here and once at
        // its #.
        ReferenceDepth depth;
        if (depth.TooDeep())
        {
            ReportError(kReferenceLoop + path);
            return {};
        }
        // The target replaces the element found and is resolved from this section, not from that
        // element.
        return GetSection(href);
    }
    return MakeChild(element, path, !absolute);
}

// Splits at the last slash: GetSection finds one parent, which then lists its direct children of
// the final name. "Line/Lane" gives the Lane elements of the first Line. Unlike GetSection, it
// does not follow an href on the listed elements.
ConfigSectionList ConfigSection::GetSections(const std::string& sectionPath)
{
    ClearLastError();
    if (!IsValid())
    {
        ReportError("GetSections() calld on an invalid ConfigSection");
        return {};
    }
    if (sectionPath.empty())
    {
        ReportError("GetSections() was passed an empty SectionPath");
        return {};
    }

    // A "/" in the last position does not count.
    const std::size_t last =
        sectionPath.size() < 2 ? std::string::npos : sectionPath.rfind('/', sectionPath.size() - 2);
    // A slash at index 0 marks an absolute name and not a parent, so "/Config" goes on to the root
    // element check below.
    if (last != std::string::npos && last > 0)
    {
        ConfigSectionPtr parent = GetSection(sectionPath.substr(0, last));
        if (!parent)
            return {};
        return parent->GetSections(sectionPath.substr(last + 1));
    }

    // Elements are collected under the lock and wrapped after it is released, because MakeChild
    // may lock through the base.
    std::vector<DOMElement*> elements;
    const bool absolute = sectionPath[0] == '/';
    {
        std::shared_lock<std::shared_mutex> lock(m_document->mutex);
        if (absolute)
        {
            DOMElement* root = m_document->document->getDocumentElement();
            if (root && NameIs(root, NarrowToXmlString(sectionPath.substr(1))))
                elements.push_back(root);
        }
        else
        {
            const XmlString name = NarrowToXmlString(sectionPath);
            for (DOMNode* child = m_element->getFirstChild(); child;
                 child = child->getNextSibling())
                if (child->getNodeType() == DOMNode::ELEMENT_NODE && NameIs(child, name))
                    elements.push_back(static_cast<DOMElement*>(child));
        }
    }
    if (elements.empty())
    {
        ReportError("GetSections(), no ConfigSections found for " + sectionPath);
        return {};
    }
    ConfigSectionList sections;
    sections.reserve(elements.size());
    // The sections in the list all ask the base for the same name, so each is paired with the
    // base's first match, not with the one at its own position.
    for (DOMElement* element : elements)
        sections.push_back(MakeChild(element, sectionPath, true));
    return sections;
}

// An element found here wins even when its text is empty; the base is asked only if there is no
// such element. The base is asked with reporting on, whatever report says, and keeps any error
// under its own serial.
std::string ConfigSection::GetStringValue(const std::string& valueName, bool report)
{
    ClearLastError();
    if (!IsValid())
    {
        if (report)
            ReportError("GetStringValue() called on an invalid ConfigSection");
        return {};
    }
    if (valueName.empty())
    {
        if (report)
            ReportError("GetStringValue() was passed an empty ValueName");
        return {};
    }

    bool found = false;
    std::string value;
    {
        std::shared_lock<std::shared_mutex> lock(m_document->mutex);
        if (const DOMElement* element = FirstChildElement(m_element, NarrowToXmlString(valueName)))
        {
            found = true;
            value = DirectText(element);
        }
    }
    if (!found)
    {
        if (m_base)
            return m_base->GetStringValue(valueName, true);
        if (report)
        {
            ReportError("GetStringValue(), could not find value=" + valueName);
            WriteConfigTrace(valueName + "=");
        }
        return {};
    }
    if (report)
        WriteConfigTrace(valueName + "=" + value);
    return value;
}

// Missing and empty text both give defaultValue. Other text goes through LeadingInteger, so "abc"
// gives 0 and not the default.
int ConfigSection::GetIntValue(const std::string& valueName, int defaultValue)
{
    ClearLastError();
    const std::string text = GetStringValue(valueName, false);
    if (text.empty())
    {
        ReportError("GetIntValue() could not find value=" + valueName);
        return defaultValue;
    }
    return LeadingInteger(text);
}

// Only "true" in any letter case and "1" count as true. Nothing is trimmed, so " true" is false,
// as is "yes"; defaultValue serves only for missing or empty text.
bool ConfigSection::GetBoolValue(const std::string& valueName, bool defaultValue)
{
    ClearLastError();
    const std::string text = GetStringValue(valueName, false);
    if (text.empty())
    {
        ReportError("GetBoolValue() could not find value=" + valueName);
        return defaultValue;
    }
    const std::string lower = LowerAscii(text);
    return lower == "true" || lower == "1";
}

// Reads this element alone: there is no fallback to the base, and an invalid section gives empty
// text without an error report.
std::string ConfigSection::GetText() const
{
    if (!IsValid())
        return {};
    std::shared_lock<std::shared_mutex> lock(m_document->mutex);
    return DirectText(m_element);
}

std::string ConfigSection::GetName()
{
    return GetStringValue("Name", true);
}

std::string ConfigSection::GetConfigInfoString()
{
    ReportError("GetConfigInfoString() was called bot is not yet implemented");
    return "Feature Not supported";
}

// An empty element counts as present. The search continues from base to base until one has the
// element or the chain ends, and it reports no error.
bool ConfigSection::HasValueElement(const std::string& valueName) const
{
    if (!IsValid() || valueName.empty())
        return false;
    {
        std::shared_lock<std::shared_mutex> lock(m_document->mutex);
        if (FirstChildElement(m_element, NarrowToXmlString(valueName)))
            return true;
    }
    return m_base && m_base->HasValueElement(valueName);
}

// Changes only the tree in memory; Save writes it out. The editing calls signal failure by their
// return value and set no error text.
int ConfigSection::AddValue(const std::string& valueName, const std::string& text)
{
    if (!IsValid())
        return -1;
    std::unique_lock<std::shared_mutex> lock(m_document->mutex);
    ForgetCachedConfigDocument(*m_document);
    try
    {
        return CreateTextElement(m_document->document, m_element, valueName, text) ? 0 : -1;
    }
    catch (const xercesc::DOMException&)
    {
        return -1; // not a valid element name
    }
}

// Searches at any depth below this section, while GetStringValue reads direct children only. The
// base is not searched, so a value that only the base holds gives -1.
int ConfigSection::SetValue(const std::string& valueName, const std::string& text)
{
    if (!IsValid())
        return -1;
    std::unique_lock<std::shared_mutex> lock(m_document->mutex);
    DOMElement* element = FirstDescendant(m_element, NarrowToXmlString(valueName));
    if (!element)
        return -1;
    ForgetCachedConfigDocument(*m_document);
    const XmlString value = NarrowToXmlString(text);
    // An element without children has no node to overwrite, so it is given a text node.
    if (DOMNode* first = element->getFirstChild())
        first->setNodeValue(value.c_str());
    else
        element->appendChild(m_document->document->createTextNode(value.c_str()));
    return 0;
}

int ConfigSection::AddElement(const std::string& elementName)
{
    if (!IsValid())
        return -1;
    std::unique_lock<std::shared_mutex> lock(m_document->mutex);
    ForgetCachedConfigDocument(*m_document);
    try
    {
        xercesc::DOMDocument* document = m_document->document.get();
        // An invalid name throws here, before anything is attached, so the tree stays as it was.
        DOMElement* element = document->createElement(NarrowToXmlString(elementName).c_str());
        // The empty text node gives a later SetValue a first child to overwrite.
        element->appendChild(document->createTextNode(u""));
        m_element->appendChild(element);
        return 0;
    }
    catch (const xercesc::DOMException&)
    {
        return -1; // not a valid element name
    }
}

// Hands over the whole document, not just this section, and values that come from a base are not
// merged in. The exclusive lock keeps the tree unchanged during the write.
bool ConfigSection::Save(const std::string& fileName)
{
    if (!IsValid())
        return false;
    std::unique_lock<std::shared_mutex> lock(m_document->mutex);
    return WriteXmlFile(m_document->document, fileName, "Config");
}

// ---------------------------------------------------------------- XMLConfig

XMLConfig::XMLConfig(const std::string& fileName, const std::string& pathPrefix,
                     ConfigFileReading reading)
    : ConfigSection(pathPrefix + fileName + "#")
{
    SpecialisationChain& chain = t_chain;
    // The file joins the chain before its base is looked at, so a file that specialises itself is
    // caught too.
    chain.files.push_back(FileIdentity(fileName));

    ConfigDocumentPtr document = reading == ConfigFileReading::Cached
                                     ? CachedConfigDocument(fileName)
                                     : ParseConfigDocument(fileName);
    DOMElement* root = document ? document->document->getDocumentElement() : nullptr;
    if (!root)
    {
        ReportError("Could not Parse " + fileName);
    }
    else
    {
        Attach(std::move(document), root);
        // No base is set yet, so this reads the file's own value. A file without one keeps the
        // "could not find value" text as its last error, so use IsValid to tell whether loading
        // worked.
        const std::string baseFile = GetStringValue("Specialises", true);
        if (!baseFile.empty())
            LoadBase(baseFile, reading);
    }

    chain.files.pop_back();
    if (chain.files.empty() && !chain.refusal.empty())
    {
        // The outermost file tells its caller that its chain was cut.
        const std::string refusal = std::move(chain.refusal);
        // A moved-from string has an unspecified value, so it is cleared to keep this refusal out
        // of the next load on this thread.
        chain.refusal.clear();
        // If the outermost file was itself refused its base, it already holds this text and is not
        // given it twice.
        if (GetLastErrorText().find(refusal) == std::string::npos)
            ReportError(refusal);
    }
}

// Loads the base unless that would close a cycle or exceed the depth limit. If A specialises B and
// B specialises A, the chain holds A and B when B asks for A; B stays without a base, A still gets
// B, and A's constructor repeats the refusal.
void XMLConfig::LoadBase(const std::string& fileName, ConfigFileReading reading)
{
    SpecialisationChain& chain = t_chain;
    std::string refusal;
    const std::string identity = FileIdentity(fileName);
    for (const std::string& loading : chain.files)
        if (loading == identity)
            refusal = "Specialises cycle refused: " + fileName +
                      " is already part of this chain of files";
    // The chain already counts the file being loaded, so the limit covers all files including the
    // outermost.
    if (refusal.empty() && static_cast<int>(chain.files.size()) >= kMaximumSpecialisationDepth)
        refusal = "Specialises chain refused at " + fileName + ": more than " +
                  std::to_string(kMaximumSpecialisationDepth) + " files";
    if (!refusal.empty())
    {
        ReportError(refusal);
        if (chain.refusal.empty())
            chain.refusal = refusal;
        return;
    }
    // The new object loads its own base in its constructor, which builds the rest of the chain. A
    // base that cannot be parsed is still set, as an invalid section.
    SetBase(ConfigSectionPtr(new XMLConfig(fileName, "", reading)));
    WriteConfigTrace("This config file specialises " + fileName);
}

ConfigSectionPtr XMLConfig::Load(const std::string& fileName, const std::string& pathPrefix)
{
    return ConfigSectionPtr(new XMLConfig(fileName, pathPrefix));
}
