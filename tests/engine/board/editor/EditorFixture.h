/*
 * Lets editor tests run without a real inspection: calls that the editor makes through the
 * inspection run link end in EditorRun, which answers them and counts them by label. A test sets
 * facts and component before it starts the editor code and reads calls afterwards. EditorFixture
 * puts the link in place after the base fixture is up and removes it before the base goes down,
 * with the database log switched on in between.
 */
#pragma once
// The type editor's world: the older board fixture with a run that records
// the editor's calls and answers its facts, and a scripted console.

#include "../types/LegacyFixture.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "support/console/ScriptedConsoleInput.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

// Every answer holds a value, so the editor sees a run that is present and able to reply. Tests
// may change component to a name with a panel prefix, such as 1:c1.
struct EditorRun : TestRun
{
    TypeEditorFacts facts;
    std::string component = "c1";
    std::map<std::string, int> calls;
    int inFilesShown = 0;

    std::optional<TypeEditorFacts> EditorFacts() override { return facts; }
    std::optional<std::string> CurrentComponentName() override { return component; }
    std::optional<int> InspectCurrentComponent() override { return Count("inspect"); }
    std::optional<int> ShowSavedComponentImage() override { return Count("saved image"); }
    std::optional<int> GotoDevice(const std::string&, int) override { return Count("goto"); }
    std::optional<int> GotoPreviousOfType(const std::string&) override { return Count("previous"); }
    std::optional<int> NextAlternativeType() override { return Count("alternative"); }
    std::optional<int> NextPartialRow() override { return Count("partial row"); }
    std::optional<int> InspectLargeComponent(int) override { return Count("large"); }
    std::optional<int> PrepareFfpBoxes(const std::string&) override { return Count("ffp"); }
    std::optional<int> WriteSkipFile() override { return Count("skip file"); }
    std::optional<int> MarkAlternativesWithOffsets() override { return Count("alt offsets"); }
    std::optional<int> RedrawDisplay() override { return Count("redraw"); }
    std::optional<int> ColourScreenCommand(int code, const std::string&) override
    {
        // The code becomes part of the label, so code 3 is counted as "colour 3"; the text passed
        // with it is not kept.
        return Count("colour " + std::to_string(code));
    }

    int Count(const std::string& what)
    {
        // A label seen for the first time starts from 0, so no list of labels has to be set up.
        ++calls[what];
        return 1;
    }
};

class EditorFixture : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        editorRunInstalled_ = install_inspection_run_link(editorRun);
        older_config().databaseEditorLog = 1;
    }

    void TearDown() override
    {
        older_config().databaseEditorLog = 0;
        // Taken out before the base fixture is torn down, while editorRun still exists, so the
        // link never points to a run that is gone.
        editorRunInstalled_.Uninstall();
        LegacyFixture::TearDown();
    }

    EditorRun editorRun;
    LinkInstallation<InspectionRunLink> editorRunInstalled_;
};

// The closing newline of a text adds no empty line at the end, but empty lines inside it are kept,
// so indexes match the lines of the file. An empty text gives no lines.
inline std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
