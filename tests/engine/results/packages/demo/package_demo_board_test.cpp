// The demo board's program (boardsynth's files in a simulated machine's
// installation) packaged, and the package reloaded into a second
// installation: every packaged file comes back byte for byte in its folder.

#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/results/packages/Package.h"
#include "platform/paths/Paths.h"
#include "support/installation/SimulatedBoardInstallation.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

// The engine's own answers but the operator, who is never asked here, and
// the request's stop, which never comes.
struct DemoServices : PackageServices
{
    bool StopRequested() override { return false; }
    void Progress(int, int) override {}
    int Ask(const std::string& text, int, int) override
    {
        // Each question is kept so that the test can assert at the end that none was put. The
        // fixed 5 would only matter if one were.
        questions.push_back(text);
        return 5;
    }
    void Console(const std::string&) override {}
    void FindBoardDatabase(const std::string& board, std::string& path) override
    {
        // Forwards to the engine's own lookup, so the source path recorded in copies is one the
        // engine really found and not one made up by the test.
        find_board_database(board, path);
    }
    void CopyDatabaseTypes(const std::string& source, const std::string& target) override
    {
        // The copy is only noted as "source>target" and nothing is written, so a test can check
        // which types would be copied without a real database.
        copies.push_back(source + ">" + target);
    }
    std::vector<std::string> questions;
    std::vector<std::string> copies;
};

// Turns a drive-letter path into the host path behind it. The engine is given the first form,
// while std::filesystem and the TempDrives helpers need the second.
std::string Native(const std::string& path)
{
    return kyv::paths::ToNative(path).string();
}

} // namespace

TEST(PackageDemoBoard, ReloadedIntoASecondInstallationGivesBackEveryPackagedFile)
{
    auto services = std::make_shared<DemoServices>();
    // Declared outside the block below, as is the package text, because both must outlive the
    // first installation. The keys are full paths, so a file the manifest lists twice takes one
    // entry.
    std::map<std::string, std::string> packaged; // "Source\Name" -> bytes
    std::string package;
    {
        // These drives last only until the block closes, before the second set is made, so the two
        // installations never exist together. Whatever the reload needs or is compared with has to
        // be in memory by then.
        TempDrives first;
        ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
        kyv::boardsynth::BoardSpec spec;
        spec.name = "demo";
        spec.panels = 1;
        spec.locationsPerPanel = 60;
        spec.seed = 1;
        ASSERT_TRUE(kyv::testing::InstallSynthesisedBoard(first.DriveC() / "zqx",
                                                          kyv::boardsynth::Synthesise(spec), {}));
        fs::create_directories(first.DriveC() / "zqx" / "out");
        {
            // The inner block ends the packer's life before its log is read back below.
            CPackage packer(services);
            packer.Initialise(MakeRootedPath("log\\demoPackage.log"));
            packer.Export("demo", "c:\\zqx\\out", true);
            packer.ReportResult("demo", "c:\\zqx\\out\\demoPackage.xml", "c:\\zqx\\out",
                                MakeRootedPath("log\\demoPackage.log"));
        }
        const std::string log =
            TempDrives::ReadFile(Native(MakeRootedPath("log\\demoPackage.log")));
        ASSERT_NE(log.find("Package for board demo was completed successfully."), std::string::npos)
            << log;
        XmlDocumentHandle manifest;
        ASSERT_TRUE(ParseXmlFile("c:\\zqx\\out\\demoPackage.xml", manifest));
        // The expected files are taken from the manifest the packer wrote, so the later comparison
        // covers what was listed. An entry with no regular file behind it is skipped, since there
        // are no bytes to compare; the fixed list of paths below guards against a manifest that
        // lists too little.
        for (const PackageFile& file : ReadPackageFiles(manifest))
        {
            const std::string path = file.source + "\\" + file.name;
            if (fs::is_regular_file(Native(path)))
                packaged[path] = TempDrives::ReadFile(Native(path));
        }
        package = TempDrives::ReadFile(Native("c:\\zqx\\out\\demoPackage.tar.gz"));
    }
    // The board's program files, the component library it uses (no map and
    // no database of its own: the types are copied out for it) and the
    // machine's scales.
    for (const char* path :
         {"c:\\zqx\\data\\scale.wqn", "c:\\zqx\\data\\dizovid.dat", "c:\\zqx\\cad\\demo.plx",
          "c:\\zqx\\cad\\demo.vew", "c:\\zqx\\cad\\demo.home"})
        EXPECT_TRUE(packaged.count(path)) << path;
    // Exactly one copy is expected. The source is compared as text, forward slash included, just
    // as the lookup returned it.
    EXPECT_EQ(services->copies, std::vector<std::string>{"data/dizovid.dat>cad\\demo.dat"});

    TempDrives second;
    // The same root as in the first installation, so the Source folders recorded in the manifest
    // lie inside this one too.
    ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
    TempDrives::WriteFile(Native("c:\\transfer\\demoPackage.tar.gz"), package);
    // The log folder has to exist before Initialise is given a log path inside it.
    fs::create_directories(Native("c:\\zqx\\log"));
    {
        CPackage loader(services);
        loader.Initialise(MakeRootedPath("log\\ReloaddemoPackage.log"));
        // The archive is loaded from a folder other than the one it was built in, so the files'
        // places have to come from the manifest and not from where the package lies.
        loader.Reload("c:\\transfer\\", "demoPackage.tar.gz", "c:\\",
                      "c:\\" + MakeRootFolderPath("packages\\backup\\").substr(1) + "demo");
    }
    const std::string log =
        TempDrives::ReadFile(Native(MakeRootedPath("log\\ReloaddemoPackage.log")));
    // Nothing but the archive was put on these drives, so matching bytes can only have come out of
    // the package. The reload log is printed on a mismatch.
    for (const auto& [path, bytes] : packaged)
        EXPECT_EQ(TempDrives::ReadFile(Native(path)), bytes) << path << "\n" << log;
    EXPECT_TRUE(services->questions.empty()) << "nothing to overwrite in a fresh installation";
}
