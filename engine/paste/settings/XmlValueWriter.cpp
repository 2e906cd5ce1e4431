/*
 * Changes named values in an XML settings file by parsing it, editing the document in memory and
 * writing it back whole. SetXmlValues first checks both lists, then takes the file's lock, parses,
 * falls back on a default text if it must, and sets the values one after another before the single
 * write. The shorter overload and WriteProXmlValues only choose the default writer and the path.
 * The locks live in one process-wide map, keyed by a normalised path.
 */
#include "engine/paste/settings/XmlValueWriter.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/paste/links/ProXmlDefaultsLink.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace kyv::paste
{
namespace
{

template <class... Values> void LogSettings(const char* where, const char* format, Values... values)
{
    LogMessage(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

bool IsNameStart(unsigned char c)
{
    return std::isalpha(c) != 0 || c == '_';
}

bool IsNameCharacter(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
}

// Two spellings of one path must give one key, or two writers would hold different locks:
// "C:/Cad/A.pro.xml" and "c:\cad\a.pro.xml" both become the second form. A relative path is not
// resolved against a directory.
std::string LockKey(const std::string& path)
{
    std::string key = path;
    std::replace(key.begin(), key.end(), '/', '\\');
    // The parameter is unsigned because std::tolower is undefined for a negative char value.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

XmlDocumentHandle ParseSettings(const std::string& path)
{
    XmlDocumentHandle document;
    if (!ParseXmlFile(path, document) || !document || document->getDocumentElement() == nullptr)
        return {};
    return document;
}

// Every tag an element name, every value one XML can hold.
bool ListsAreWritable(const XmlValueLists& lists)
{
    // Both lists are checked in full before the file is touched, so a bad entry at the end cannot
    // leave the earlier ones written.
    for (std::size_t i = 0; i < lists.tags.size(); ++i)
    {
        const std::string& tag = lists.tags[i];
        if (!tag.empty() && !IsXmlElementName(tag))
        {
            LogSettings("SetXmlValues", "Refused the tag \"%s\": not an XML element name",
                        tag.c_str());
            return false;
        }
        if (i < lists.values.size() &&
            FindCharacterXmlCannotHold(lists.values[i]) != std::string::npos)
        {
            LogSettings("SetXmlValues", "Refused the value of %s: a control character",
                        tag.c_str());
            return false;
        }
    }
    return true;
}

void SetValue(const XmlDocumentHandle& document, const std::string& tag, const std::string& value)
{
    xercesc::DOMElement* element = FirstElementByName(document, tag);
    if (element == nullptr)
    {
        CreateTextElement(document, document->getDocumentElement(), tag, value);
        return;
    }
    // Only the first child node takes the new text; further children of the element stay as they
    // are.
    if (xercesc::DOMNode* first = element->getFirstChild())
    {
        first->setNodeValue(NarrowToXmlString(value).c_str());
        return;
    }
    // An empty element takes the value as its text.
    element->appendChild(document->createTextNode(NarrowToXmlString(value).c_str()));
}

} // namespace

bool IsXmlElementName(std::string_view name)
{
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name.front())))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return IsNameCharacter(static_cast<unsigned char>(c)); });
}

std::mutex& SettingsFileLock(const std::string& path)
{
    static std::mutex mapMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    // This mutex guards the map look-up only and is released on return; the caller then locks the
    // file's own mutex. Entries are not erased, so the returned reference stays valid.
    std::lock_guard lock(mapMutex);
    std::unique_ptr<std::mutex>& entry = locks[LockKey(path)];
    if (!entry)
        entry = std::make_unique<std::mutex>();
    return *entry;
}

bool SetXmlValues(const std::string& path, const XmlValueLists& lists,
                  const DefaultSettingsWriter& writeDefault)
{
    if (!ListsAreWritable(lists))
        return false;
    // Held from the parse to the write, so no other holder's change falls between them. The mutex
    // is not recursive: a writeDefault that takes SettingsFileLock for the same path would block
    // itself.
    std::lock_guard fileLock(SettingsFileLock(path));
    XmlDocumentHandle document = ParseSettings(path);
    if (!document)
    {
        LogSettings("SetXmlValues", "%s cannot be parsed: its default is written first",
                    path.c_str());
        // Gives up if there is no default writer, if it reports failure, or if the file it wrote
        // still does not parse.
        if (!writeDefault || !writeDefault(path) || !(document = ParseSettings(path)))
        {
            LogSettings("SetXmlValues", "%s cannot be parsed after its default", path.c_str());
            return false;
        }
    }
    for (std::size_t i = 0; i < lists.tags.size(); ++i)
    {
        if (lists.tags[i].empty())
            continue;
        if (i >= lists.values.size())
        {
            LogSettings("SetXmlValues", "%s: no value for %s and the tags after it", path.c_str(),
                        lists.tags[i].c_str());
            // Later indexes have no value either, so the loop ends here. With three tags and two
            // values it stops at index 2, and the first two are still written.
            break;
        }
        SetValue(document, lists.tags[i], lists.values[i]);
    }
    return WriteXmlFile(document, path, "Config");
}

bool WriteDefaultBoardSettings(const std::string& path)
{
    return pro_xml_defaults_link().WriteDefaultProXml(path);
}

bool SetXmlValues(const std::string& path, const XmlValueLists& lists)
{
    return SetXmlValues(path, lists, WriteDefaultBoardSettings);
}

bool WriteProXmlValues(const XmlValueLists& lists)
{
    return SetXmlValues(ProXmlPathFor(get_view_file_name()), lists);
}

} // namespace kyv::paste
