// Every method that takes a path from the client, called with the forms
// that would lead out of the drive folders: nothing outside is read,
// written, started or deleted, and a path that still leads out once
// resolved is refused with E_INVALIDARG.

#include "support/engine/InProcessEngine.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using kyv::com::Bstr;

constexpr const char* kSecret = "secret: not the engine's";
constexpr const char* kPanel =
    R"(<PCB_DATA CHECKSUM="4711"><PCB_DESCRIPTION NO_ROWS="1" NO_COLUMNS="1">)"
    R"(<SC R="1" C="1" S="1"/></PCB_DESCRIPTION></PCB_DATA>)";

std::string ReadOutsideFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What lies in a folder: each entry's name and content, recursively.
std::set<std::string> OutsideContents(const fs::path& folder)
{
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        entries.insert(entry.path().lexically_relative(folder).string() + "=" +
                       (entry.is_regular_file() ? ReadOutsideFile(entry.path()) : "<folder>"));
    return entries;
}

// Starts an asynchronous request and waits for its end, stopping it first:
// a run that started need not end by itself.
HRESULT EndedRequest(const std::function<HRESULT(std::int32_t* id)>& start)
{
    std::int32_t id = -1;
    const HRESULT result = start(&id);
    if (id >= 0)
    {
        TheControl()->StopAsynchRequest(id);
        TheControl()->WaitForAsynchRequestEnd(id);
    }
    return result;
}

class ClientPaths : public ::testing::Test
{
protected:
    ClientPaths()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        // A folder beside the drive folders, with a file to read or delete
        // and a panel file and repeatability script to take; a link inside
        // the installation and a drive folder that both lead there.
        fs::create_directories(Outside());
        std::ofstream(Outside() / "secret.txt") << kSecret;
        std::ofstream(Outside() / "panel.xml") << kPanel;
        std::ofstream(Outside() / "script.rr") << "1 1 1 1 1\n";
        fs::create_directory_symlink(Outside(), Zqx() / "out");
        fs::create_directory_symlink(Outside(), kyv::paths::DrivesRoot() / "q");
        before_ = OutsideContents(Outside());
    }

    static fs::path Zqx() { return kyv::paths::DrivesRoot() / "c" / "zqx"; }
    static fs::path Outside() { return kyv::paths::DrivesRoot().parent_path() / "outside"; }

    kyv::testing::InProcessEngine engine_;
    std::set<std::string> before_;
};

// The folder part of each escaping form, and whether it still leads out
// once '..' and both separators are resolved (then it is refused).
struct Form
{
    std::string folder;
    bool leadsOut;
};

std::vector<Form> EscapingForms()
{
    const std::string outside = (kyv::paths::DrivesRoot().parent_path() / "outside").string();
    return {
        {"../../../outside/", false}, // climbs no higher than drive c:
        {"..\\..\\..\\outside\\", false},
        {"..\\../..\\outside/", false}, // mixed separators
        {"c:\\zqx\\..\\..\\..\\outside\\", false},
        {outside + "/", false}, // an absolute path is drive c:'s
        {"out\\", true},        // through a link inside the installation
        {"c:/zqx/out/", true},
        {"q:\\", true}, // a drive letter that maps outside
    };
}

TEST_F(ClientPaths, NoMethodReachesOutsideTheDriveFolders)
{
    CComKT4& engine = engine_.Object();
    struct Method
    {
        const char* name;
        std::function<HRESULT(const std::string& folder)> call;
    };
    const std::vector<Method> methods = {
        {"IInspect::UpdateEPCFile (the original, removed)",
         [&](const std::string& f)
         {
             return engine.UpdateEPCFile(Bstr(f + "secret.txt"), Bstr("c:\\host\\new.xml"),
                                         Bstr("1"), 1, 1, 1, 1, 0, 0);
         }},
        {"IInspect::UpdateEPCFile (the new file, written)",
         [&](const std::string& f) {
             return engine.UpdateEPCFile(Bstr(""), Bstr(f + "secret.txt"), Bstr("1"), 1, 1, 1, 1, 0,
                                         0);
         }},
        {"IInspect::LoadEPCPanelsFromHost",
         [&](const std::string& f)
         {
             Bstr panel;
             std::int32_t checkSum = 0, circuits = 0, rows = 0, columns = 0, x = 0, y = 0;
             const HRESULT result = engine.LoadEPCPanelsFromHost(
                 &panel, Bstr(f + "panel.xml"), &checkSum, &circuits, &rows, &columns, &x, &y);
             EXPECT_NE(checkSum, 4711) << "read the panel file outside";
             return result;
         }},
        {"IOptions::CreateTimestampFile",
         [&](const std::string& f) { return engine.CreateTimestampFile(Bstr(f + "secret.txt")); }},
        {"IInspect::SaveImageFrame",
         [&](const std::string& f) { return engine.SaveImageFrame(0, Bstr(f + "frame.pgm")); }},
        {"IInspect::DisplayHistogram",
         [&](const std::string& f) { return engine.DisplayHistogram(Bstr(f + "secret.txt")); }},
        {"IInspect::DisplayImage",
         [&](const std::string& f) { return engine.DisplayImage(Bstr(f + "secret.txt")); }},
        {"IInspect::InspectImage", [&](const std::string& f)
         { return engine.InspectImage(Bstr(f + "secret.txt"), Bstr("R1"), 0, nullptr); }},
        {"IInspect::InspectImages",
         [&](const std::string& f) { return engine.InspectImages(Bstr(f), nullptr); }},
        {"IInspect::SetImageDirectory",
         [&](const std::string& f)
         {
             const std::string kept = error_image_settings().imageFolder;
             const HRESULT result = engine.SetImageDirectory(Bstr(f));
             // The folder is used later: it must not lead out either.
             const std::optional<fs::path> folder =
                 kyv::paths::ResolveClientPath(error_image_settings().imageFolder, "c:\\zqx\\");
             EXPECT_TRUE(folder && kyv::paths::ToWindows(*folder))
                 << error_image_settings().imageFolder;
             error_image_settings().imageFolder = kept;
             return result;
         }},
        {"ICalibration::ReloadCalibrationFile", [&](const std::string& f)
         { return engine.ReloadCalibrationFile(Bstr(f + "secret.txt")); }},
        {"IInspect::InspectMultipleDirectories",
         [&](const std::string& f)
         {
             return EndedRequest(
                 [&](std::int32_t* id)
                 { return engine.InspectMultipleDirectories(Bstr(f + "secret.txt"), id); });
         }},
        {"IKT4::StartRandRScript",
         [&](const std::string& f)
         {
             return EndedRequest([&](std::int32_t* id)
                                 { return engine.StartRandRScript(Bstr(f + "script.rr"), id); });
         }},
        {"IBoard::StartPackage",
         [&](const std::string& f)
         {
             return EndedRequest([&](std::int32_t* id)
                                 { return engine.StartPackage(Bstr("demo"), Bstr(f), 0, id); });
         }},
        {"IBoard::StartReloadPackage",
         [&](const std::string& f)
         {
             return EndedRequest(
                 [&](std::int32_t* id) {
                     return engine.StartReloadPackage(Bstr(f), Bstr("demoPackage.zip"), Bstr(f),
                                                      id);
                 });
         }},
    };
    for (const Form& form : EscapingForms())
        for (const Method& method : methods)
        {
            SCOPED_TRACE(std::string(method.name) + " with \"" + form.folder + "\"");
            const HRESULT result = method.call(form.folder);
            if (form.leadsOut)
                EXPECT_EQ(result, E_INVALIDARG);
            EXPECT_EQ(OutsideContents(Outside()), before_);
            ASSERT_EQ(ReadOutsideFile(Outside() / "secret.txt"), kSecret);
        }
}

} // namespace
