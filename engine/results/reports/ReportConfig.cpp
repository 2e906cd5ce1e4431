/*
 * Reads the report configuration from an XML file into a ReportConfig. ReadReportConfig parses the
 * file and hands the document to VisitConfigElements, which walks the tree recursively and fills
 * one shared config as it meets known elements. ReportContentsText turns the contents mode back
 * into text.
 */
#include "engine/results/reports/ReportConfig.h"

#include "engine/frame/xml/XmlDocument.h"

namespace
{

void VisitConfigElements(const xercesc::DOMNode* node, ReportConfig& config,
                         const ReportProgressLog& log)
{
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
    {
        // Text and comment nodes between elements are passed over; only elements carry settings.
        if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
            continue;
        const std::string name = DomStringToString(child->getNodeName());
        if (name == "File")
        {
            XmlAttributeMap attributes;
            GetXmlAttributes(child, attributes);
            config.rootFolder = attributes["RootFolder"];
            const std::string contents = attributes["Contents"];
            // The comparison is exact, so "failed" in lower case or a missing value lists all
            // locations.
            config.contents = contents == "Failed"   ? ReportContents::Failed
                              : contents == "Passed" ? ReportContents::Passed
                                                     : ReportContents::All;
            log.Info("RootFolder is : " + config.rootFolder);
            log.Info("Contents is : " + contents);
        }
        else if (name == "MachineName")
        {
            config.machineName = DomStringToString(child->getTextContent());
            // The default covers an element that is present but empty. Without a MachineName
            // element the name stays empty.
            if (config.machineName.empty())
                config.machineName = "MachineName";
            log.Info("Machine name is : " + config.machineName);
        }
        else if (name == "Extra")
        {
            config.extraWord = DomStringToString(child->getTextContent());
            log.Info("The Extra value is : " + config.extraWord);
        }
        // Children are visited after their parent's own values are stored, whatever the parent's
        // name, so settings are found at any depth and a nested element overrides its parent.
        VisitConfigElements(child, config, log);
    }
}

} // namespace

const char* ReportContentsText(ReportContents contents)
{
    switch (contents)
    {
    case ReportContents::Failed:
        return "Failed";
    case ReportContents::Passed:
        return "Passed";
    case ReportContents::All:
        break;
    }
    return "All";
}

std::optional<ReportConfig> ReadReportConfig(const std::string& configFile,
                                             const ReportProgressLog& log)
{
    log.Info("About to open config file: " + configFile);
    XmlDocumentHandle document;
    // A false result is treated as a missing file; a true result with a null document means that
    // the content could not be parsed.
    if (!ParseXmlFile(configFile, document))
    {
        log.Info(configFile + " doesn't exist");
        return std::nullopt;
    }
    ReportConfig config;
    if (document)
        VisitConfigElements(document.get(), config, log);
    else
        log.Info("The configuration is not well-formed XML and was not read");
    return config;
}
