#include "engine/results/legacy/ScanSettingsFile.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/frame/xml/XmlLibrary.h"
#include "platform/paths/Paths.h"

namespace
{

constexpr const char* kFunction = "write_scan_settings_to_pro_xml";

void LogFailure(const std::string& text)
{
    LogMessage(kFunction, "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", text.c_str());
}

// The first element of that name below the document element takes the value
// as its only text; a file without one gets it appended to the document
// element. An empty element, or one holding more than text, is given the
// value as its whole content rather than left without it.
void SetValue(const XmlDocumentHandle& document, const std::string& name, int value)
{
    const std::string text = std::to_string(value);
    xercesc::DOMElement* root = document->getDocumentElement();
    xercesc::DOMElement* element = FirstElementByName(document, name);
    if (element == nullptr || element == root)
    {
        CreateTextElement(document, root, name, text);
        return;
    }
    while (element->getFirstChild() != nullptr)
        element->removeChild(element->getFirstChild())->release();
    element->appendChild(document->createTextNode(NarrowToXmlString(text).c_str()));
}

} // namespace

std::string scan_settings_file_path()
{
    std::string stem = get_view_file_name();
    stem = stem.substr(0, stem.find('.'));
    if (!kyv::paths::IsSafeName(stem))
        return {};
    return MakeRootedPath("cad\\") + stem + ".pro.xml";
}

bool write_scan_settings_to_file(const std::string& path, int scanSpeed, int scanResolution)
{
    XmlDocumentHandle document;
    if (!ParseXmlFile(path, document) || !document || !document->getDocumentElement())
    {
        LogFailure("Could not read " + path + ": the scan settings are not written");
        return false;
    }
    SetValue(document, "ScanSpeed", scanSpeed);
    SetValue(document, "ScanResolution", scanResolution);
    if (WriteXmlFile(document, path, "Config"))
        return true;
    LogFailure("Could not write the scan settings to " + path);
    return false;
}

bool write_scan_settings_to_pro_xml(int scanSpeed, int scanResolution)
{
    const std::string path = scan_settings_file_path();
    if (path.empty())
        LogFailure(std::string("The view file name \"") + get_view_file_name() +
                   "\" names no settings file: the scan settings are not written");
    else
        write_scan_settings_to_file(path, scanSpeed, scanResolution);
    return true;
}
