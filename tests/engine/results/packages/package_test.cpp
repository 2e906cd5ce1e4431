/*
 * Builds packages from a small made-up board on temporary drives and reloads them, checking the
 * manifest, the archive, the logs and the files left on disk. The fixture writes the board's files
 * and wraps the packager's call sequence: initialise with a log, export and report, or initialise
 * and reload. Each packager shares one fake services object, through which a test scripts answers,
 * stops and tar failures beforehand and reads recorded questions, copies and console lines
 * afterwards. Apart from the scripted cases the real tar and gzip run, so archives are checked as
 * other tools see them. One test needs no installation and feeds listing text straight to the
 * archive member reader.
 */
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/packages/Package.h"
#include "engine/results/packages/PackageContents.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"
#include "support/RunTool.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

struct FakeServices : PackageServices
{
    // With stopAfter negative the first operand fails and polls is not counted. With stopAfter at
    // 2 the polls numbered 0 and 1 answer false, and the third and later ones answer true.
    bool StopRequested() override { return stopAfter >= 0 && polls++ >= stopAfter; }
    void Progress(int current, int total) override { progress.emplace_back(current, total); }
    // Keeps the text with both numbers appended, so "name?" asked with 3 and 3 is stored as "name?
    // 3 3". Answers are taken from the front of the queue; once it is empty, each further question
    // gets 5.
    int Ask(const std::string& text, int type, int style) override
    {
        questions.push_back(text + " " + std::to_string(type) + " " + std::to_string(style));
        if (answers.empty())
            return 5;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Console(const std::string& line) override { console.push_back(line); }
    void FindBoardDatabase(const std::string&, std::string& path) override
    {
        // The same path whatever the board. The fixture's board has its own cad\B.dat, and the
        // manifest test expects that no types are copied for it.
        path = "data\\dizovid.dat";
    }
    void CopyDatabaseTypes(const std::string& source, const std::string& target) override
    {
        copies.push_back(source + ">" + target);
    }
    // Stands between the packager and its tools. A scripted case returns a made-up result, and
    // every other request runs the real program, so a test can fail one step of tar while the rest
    // behave normally.
    kyv::process::RunResult Run(const kyv::process::SpawnRequest& request) override
    {
        // Answers without running tar, so the archive is left as it was before this append. Only
        // the exact option "-rf" matches; creating, listing and extracting go on as usual.
        if (failAppend && request.program == "tar" && request.arguments.front() == "-rf")
            return {true, 0, -1, true, false, 2, "", "tar: cannot add"};
        const std::string& first = request.arguments.front();
        // rfind with position 0 matches only at the start, so this is a prefix test. A verbose
        // listing such as "-tvzf" is replaced, while a plain "-tzf" still reaches the real tar and
        // gives the true names.
        if (!verboseListing.empty() && request.program == "tar" && first.rfind("-tv", 0) == 0)
            return {true, 0, -1, true, false, 0, verboseListing, ""};
        if (failExtract && request.program == "tar" && first.rfind("-x", 0) == 0)
        {
            // The disk filled part of the way: what tar wrote stays.
            kyv::process::RunProgram(request);
            return {true, 0, -1, true, false, 2, "", "tar: write error"};
        }
        return kyv::process::RunProgram(request);
    }

    // How many polls are answered with false before a stop is requested; negative means no stop at
    // all.
    int stopAfter = -1;
    int polls = 0;
    bool failAppend = false;
    bool failExtract = false;
    // The verbose member listing tar answers with, when set.
    std::string verboseListing;
    // Used up in the order the questions are put, so a test has to list its answers in the order
    // of the archive's members.
    std::deque<int> answers;
    std::vector<std::pair<int, int>> progress;
    std::vector<std::string> questions;
    std::vector<std::string> console;
    std::vector<std::string> copies;
};

constexpr const char* kBoard = "B";

class Packages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root is set before any package is made, because the paths the engine builds for
        // logs, temporary files and backups hang from it. The log and out folders are made by hand
        // since no file is written into them here.
        ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
        for (const char* folder : {"log", "out"})
            fs::create_directories(Native(std::string("c:\\zqx\\") + folder));
        Write("c:\\zqx\\cad\\B.dat", "types");
        Write("c:\\zqx\\cad\\B.alt", "alternatives");
        // The upper-case extension is deliberate input: the manifest and the archive are expected
        // to carry B.plx, and a reload writes that name.
        Write("c:\\zqx\\cad\\B.PLX", "program");
        Write("c:\\zqx\\cad\\B.fid", "marks");
        // Must stay out of the package; the manifest test looks for its absence.
        Write("c:\\zqx\\cad\\B.bak", "old");
        Write("c:\\zqx\\data\\scale.wqn", "scales");
        // An image of the board, which is packaged only when images are asked for.
        Write("c:\\zqx\\tiles\\B_1.pgm", "P5 tile");
        Write("c:\\zqx\\data\\ocr\\font.ocr", "ocr");
    }

    static fs::path Native(const std::string& path) { return kyv::paths::ToNative(path); }
    static void Write(const std::string& path, const std::string& text)
    {
        TempDrives::WriteFile(Native(path), text);
    }
    static std::string Read(const std::string& path) { return TempDrives::ReadFile(Native(path)); }

    static kyv::process::RunResult Run(const std::string& program,
                                       std::vector<std::string> arguments)
    {
        return kyv::testing::RunCaptured(program, std::move(arguments));
    }

    // Packages the board into c:\zqx\out; the package log's text.
    std::string Package(bool images = false)
    {
        {
            // The packager is gone before the log is read. The steps run in the order the engine
            // needs: the log first, then the export, then the report on the manifest and archive
            // that the export left.
            CPackage package(services);
            package.Initialise("c:\\zqx\\log\\BPackage.log");
            package.Export(kBoard, "c:\\zqx\\out", images);
            package.ReportResult(kBoard, "c:\\zqx\\out\\BPackage.xml", "c:\\zqx\\out",
                                 "c:\\zqx\\log\\BPackage.log");
        }
        return Read("c:\\zqx\\log\\BPackage.log");
    }

    // Reloads c:\zqx\out\BPackage.tar.gz (or the named package) to `drive`.
    std::string Reload(const std::string& drive, const std::string& file = "BPackage.tar.gz")
    {
        {
            // The backup folder is put on the drive being loaded to and ends in the board's name,
            // so a replaced B.fid on drive c is later found in packages\backup\B.
            CPackage package(services);
            package.Initialise("c:\\zqx\\log\\ReloadBPackage.log");
            package.Reload("c:\\zqx\\out\\", file, drive,
                           drive + MakeRootFolderPath("packages\\backup\\") + kBoard);
        }
        return Read("c:\\zqx\\log\\ReloadBPackage.log");
    }

    // As a member it is built before SetUp runs, so the drive-letter paths used there already lead
    // to the temporary folders. Being declared before the services, it is also destroyed after
    // them.
    TempDrives drives;
    // Shared by every packager a test makes. Flags set between two calls affect the next one, and
    // the recorded lists keep growing until a test clears them.
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
};

TEST_F(Packages, TheManifestListsTheBoardsFilesInItsOrder)
{
    Package();
    const std::string manifest = Read("c:\\zqx\\out\\BPackage.xml");
    EXPECT_EQ(Run("xmllint", {"--noout", Native("c:\\zqx\\out\\BPackage.xml").string()}).exitCode,
              0);
    const std::vector<std::string> expected = {
        "<KyvSystemPackage>", "<PackageLogFile>c:\\zqx\\packages\\BPackage.xml</PackageLogFile>",
        "<ReloadLogFile>c:\\zqx\\packages\\ReloadBPackage.xml</ReloadLogFile>",
        "<PackageLevel>Level3</PackageLevel>", "<Board Name=\"B\"/>",
        "Name=\"B.dat\" Source=\"c:\\zqx\\cad\" Type=\"Database\"",
        "Name=\"B.alt\" Source=\"c:\\zqx\\cad\" Type=\"AlternativeTypes\"",
        "Name=\"scale.wqn\" Source=\"c:\\zqx\\data\" Type=\"Scales\"",
        // The board's files in name order (upper case first), the
        // extension in lower case.
        "Name=\"B.plx\" Source=\"c:\\zqx\\cad\" Type=\"plx\"",
        "Name=\"B.alt\" Source=\"c:\\zqx\\cad\" Type=\"alt\"",
        "Name=\"B.dat\" Source=\"c:\\zqx\\cad\" Type=\"dat\"",
        "Name=\"B.fid\" Source=\"c:\\zqx\\cad\" Type=\"fid\"",
        "Name=\"font.ocr\" Source=\"c:\\zqx\\data\\ocr\" Type=\"font.ocr\""};
    // Each search starts after the previous match, so the texts must appear in the given order and
    // not merely somewhere. B.dat and B.alt are expected twice, under different types.
    std::size_t at = 0;
    for (const std::string& text : expected)
    {
        const std::size_t found = manifest.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << "\n" << manifest;
        at = found + text.size();
    }
    EXPECT_EQ(manifest.find("B.bak"), std::string::npos);
    EXPECT_EQ(manifest.find("B_1.pgm"), std::string::npos) << "images only when asked";
    EXPECT_EQ(services->copies.size(), 0u) << "the board's own database is used as it is";
    // The second run writes the same manifest path again, so the text read next is that of the run
    // with images.
    Package(true);
    EXPECT_NE(Read("c:\\zqx\\out\\BPackage.xml")
                  .find("Name=\"B_1.pgm\" Source=\"c:\\zqx\\tiles\" Type=\"B_1.pgm\""),
              std::string::npos);
}

TEST_F(Packages, TheArchiveHoldsTheManifestFirstAndBareNames)
{
    const std::string log = Package(true);
    const std::string archive = Native("c:\\zqx\\out\\BPackage.tar.gz").string();
    EXPECT_EQ(Run("gzip", {"-t", archive}).exitCode, 0) << log;
    const kyv::process::RunResult listing = Run("tar", {"-tzf", archive});
    // Members carry no folders, so B.alt and B.dat appear twice: once as the database and its
    // alternatives, once among the board's files. The folders are known only from the manifest,
    // which is why it goes in first.
    EXPECT_EQ(listing.output, "BPackage.xml\nB.dat\nB.alt\nscale.wqn\nB.plx\nB.alt\nB.dat\n"
                              "B.fid\nB_1.pgm\nfont.ocr\n");
    EXPECT_NE(log.find("Package for board B was completed successfully."), std::string::npos)
        << log;
    // The outcome reaches the console once, with no other line beside it.
    ASSERT_EQ(services->console.size(), 1u);
    EXPECT_EQ(services->console[0], "Package for board B was completed successfully.");
    EXPECT_FALSE(services->progress.empty());
}

TEST_F(Packages, AFailingTarOrAStopReportsThatNoPackageWasCreated)
{
    // Every append fails, so the run must neither claim success nor leave a compressed archive
    // behind.
    services->failAppend = true;
    std::string log = Package();
    EXPECT_NE(log.find("Package for board B was not created at this time. Please refer to log "
                       "for details."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("completed successfully"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(Native("c:\\zqx\\out\\BPackage.tar.gz")));

    services->failAppend = false;
    // The first run did not count polls, because stopAfter was still negative. Counting therefore
    // starts at 0 here, and the third poll is the one that stops the packaging.
    services->stopAfter = 2;
    log = Package();
    EXPECT_NE(log.find("Packaging files for board B cancelled by user. "), std::string::npos)
        << log;
    EXPECT_NE(log.find("was not created at this time"), std::string::npos) << log;
    // The stop may come while the archive is still uncompressed, so the plain tar file has to be
    // gone as well as the compressed one.
    EXPECT_FALSE(fs::exists(Native("c:\\zqx\\out\\BPackage.tar")));
    EXPECT_FALSE(fs::exists(Native("c:\\zqx\\out\\BPackage.tar.gz")));
}

TEST_F(Packages, AReloadRestoresEveryFileOnThisDriveAndMovesThemToAnother)
{
    Package();
    // Removing the originals makes the reads below prove something: the contents can only have
    // come from the package.
    fs::remove_all(Native("c:\\zqx\\cad"));
    fs::remove(Native("c:\\zqx\\data\\scale.wqn"));
    std::string log = Reload("c:\\");
    EXPECT_EQ(Read("c:\\zqx\\cad\\B.dat"), "types") << log;
    // Packaged from B.PLX but restored under the lower-case extension given in the manifest.
    EXPECT_EQ(Read("c:\\zqx\\cad\\B.plx"), "program") << log;
    EXPECT_EQ(Read("c:\\zqx\\data\\scale.wqn"), "scales") << log;
    // The reload also leaves the manifest itself in the packages folder, unchanged.
    EXPECT_EQ(Read("c:\\zqx\\packages\\BPackage.xml"), Read("c:\\zqx\\out\\BPackage.xml"));
    // The temporary folder is emptied again.
    EXPECT_TRUE(fs::is_empty(Native("c:\\zqx\\packages\\tempfiles"))) << log;

    // The other drive has to exist before anything can be loaded to it.
    fs::create_directories(drives.Drives() / "d");
    Write("c:\\zqx\\out\\again.txt", "");
    Package();
    // Only the drive changes: a Source of c:\zqx\cad becomes d:\zqx\cad, with the folders below it
    // kept. The drive is given in upper case and read back in lower case, and both must mean the
    // same place.
    log = Reload("D:\\");
    EXPECT_EQ(Read("d:\\zqx\\cad\\B.fid"), "marks") << log;
    EXPECT_EQ(Read("d:\\zqx\\data\\ocr\\font.ocr"), "ocr") << log;
}

TEST(PackageListings, TheMembersSizesAddUpToAtMostAPackagesBound)
{
    // Imitates one line of tar's verbose listing: mode, owner and group, size, date, time and
    // name. Only the size and the name vary.
    const auto line = [](std::uint64_t size, const std::string& name)
    { return "-rw-r--r-- 0/0 " + std::to_string(size) + " 2026-12-17 10:00 " + name + "\n"; };
    struct Case
    {
        std::uint64_t first, second;
        bool accepted;
    };
    // The bound itself is still allowed: one byte less plus 1 gives exactly the bound and passes,
    // while the bound plus 1 is refused. Twice UINT64_MAX does not fit in 64 bits and must be
    // refused as well, and two empty members are fine.
    for (const Case& c :
         {Case{kLargestPackageBytes - 1, 1, true}, Case{kLargestPackageBytes, 1, false},
          Case{UINT64_MAX, UINT64_MAX, false}, Case{0, 0, true}})
    {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
        std::vector<std::string> members;
        std::string refused;
        // The reader gets the plain names and the verbose lines of the same members, in the same
        // order.
        EXPECT_EQ(ReadArchiveMembers("a\nb\n", line(c.first, "a") + line(c.second, "b"), members,
                                     refused),
                  c.accepted);
        EXPECT_EQ(refused, c.accepted ? "" : kPackageTooLarge);
        // A refusal leaves the list empty, even where the first member alone would have fitted.
        EXPECT_EQ(members.size(), c.accepted ? 2u : 0u);
    }
    std::vector<std::string> members;
    std::string refused;
    // The size starts with digits, so a parser that stopped at the first other character would
    // read 12. The whole field has to be a number, and this time the refusal names the member
    // instead of the size limit.
    EXPECT_FALSE(
        ReadArchiveMembers("a\n", "-rw-r--r-- 0/0 12x 2026-12-17 10:00 a\n", members, refused));
    EXPECT_EQ(refused, "a") << "a size that is not a number";
}

TEST_F(Packages, APackagePastItsBoundOrThatFailsToUnpackLeavesNothingUnpacked)
{
    Package();
    // With the original gone, a B.dat found after either reload would show that something was
    // copied out of a refused package.
    fs::remove(Native("c:\\zqx\\cad\\B.dat"));
    // The package's members as if they would fill the disk: the first as
    // large as a package may be, the others a byte each.
    const kyv::process::RunResult names =
        Run("tar", {"-tzf", Native("c:\\zqx\\out\\BPackage.tar.gz").string()});
    ASSERT_EQ(names.exitCode, 0);
    std::istringstream members(names.output);
    // The size is worked out before the line is appended, so the listing is empty only for the
    // first member. That one takes the whole bound and the next adds 1, which already goes past
    // it. The names are the archive's real ones, so the sizes are the only reason to refuse.
    for (std::string member; std::getline(members, member);)
        services->verboseListing +=
            "-rw-r--r-- 0/0 " +
            std::to_string(services->verboseListing.empty() ? kLargestPackageBytes : 1) +
            " 2026-12-17 10:00 " + member + "\n";
    std::string log = Reload("c:\\");
    EXPECT_NE(log.find("would unpack to more bytes than a package holds"), std::string::npos)
        << log;
    EXPECT_TRUE(fs::is_empty(Native("c:\\zqx\\packages\\tempfiles"))) << log;
    EXPECT_FALSE(fs::exists(Native("c:\\zqx\\cad\\B.dat"))) << log;

    // Clearing the made-up listing lets the true sizes through, so the reload gets past the size
    // check and reaches the extraction that is set to fail.
    services->verboseListing.clear();
    services->failExtract = true;
    log = Reload("c:\\");
    EXPECT_NE(log.find("tar: write error"), std::string::npos) << log;
    // The extraction did write its files before failing, so an empty folder here means that the
    // reload removed them.
    EXPECT_TRUE(fs::is_empty(Native("c:\\zqx\\packages\\tempfiles"))) << log;
    EXPECT_FALSE(fs::exists(Native("c:\\zqx\\cad\\B.dat"))) << log;
}

TEST_F(Packages, AnExistingTargetIsReplacedKeptOrEndsTheReload)
{
    Package();
    Write("c:\\zqx\\cad\\B.fid", "changed marks");
    // On a host that tells upper from lower case, B.PLX and B.plx are two files. The reload
    // targets B.plx, so that name has to be the existing one.
    fs::remove(Native("c:\\zqx\\cad\\B.PLX"));
    Write("c:\\zqx\\cad\\B.plx", "changed program");
    // Each member once, in archive order: B.dat, B.alt, scale.wqn, B.plx,
    // B.fid, font.ocr; every one exists.
    services->answers = {4, 3, 3, 3, 4, 3};
    std::string log = Reload("c:\\");
    EXPECT_EQ(Read("c:\\zqx\\cad\\B.dat"), "types");
    EXPECT_EQ(Read("c:\\zqx\\cad\\B.fid"), "marks") << log;
    EXPECT_EQ(Read("c:\\zqx\\packages\\backup\\B\\B.fid"), "changed marks") << log;
    EXPECT_EQ(Read("c:\\zqx\\cad\\B.plx"), "changed program") << log;
    EXPECT_NE(log.find("c:\\zqx\\cad\\B.plx already exists and will not be overwritten. "),
              std::string::npos)
        << log;
    // The trailing "3 3" is not part of the question's text: the fake appends the type and the
    // style it was asked with.
    EXPECT_NE(services->questions[0].find("~~1500~~c:\\zqx\\cad\\B.dat? 3 3"), std::string::npos)
        << services->questions[0];

    Write("c:\\zqx\\cad\\B.fid", "changed again");
    Package();
    // 3 keeps B.dat, then 1 at B.alt cancels the reload. B.fid comes later in the archive, so it
    // is neither asked about nor touched.
    services->answers = {3, 1};
    // The first reload's questions are still recorded and would spoil the count below.
    services->questions.clear();
    log = Reload("c:\\");
    EXPECT_EQ(services->questions.size(), 2u) << "cancel ends the copies";
    EXPECT_EQ(Read("c:\\zqx\\cad\\B.fid"), "changed again");
    const std::string cancelled = " Reloading BPackage.tar.gz and copying files has been "
                                  "cancelled by user. ";
    ASSERT_NE(log.find(cancelled), std::string::npos) << log;
    // Searching again from one past the first hit shows that the cancellation is logged once, not
    // once for each remaining file.
    EXPECT_EQ(log.find(cancelled, log.find(cancelled) + 1), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(Native("c:\\zqx\\packages\\tempfiles"))) << log;
}

TEST_F(Packages, AHostileArchiveOrManifestWritesNothingOutside)
{
    const std::string out = Native("c:\\zqx\\out").string();
    // Archives made by hand: a member with "..", an absolute one, a link.
    const char* script = R"(
import io, sys, tarfile
out, kind = sys.argv[1], sys.argv[2]
manifest = b'<KyvSystemPackage><File Source="c:\\zqx\\cad" Name="x"/></KyvSystemPackage>'
with tarfile.open(out + "/" + kind + "Package.tar.gz", "w:gz") as tar:
    def add(name, data=b"bad"):
        info = tarfile.TarInfo(name); info.size = len(data); tar.addfile(info, io.BytesIO(data))
    add(kind + "Package.xml", manifest)
    if kind == "dots": add("../x")
    elif kind == "absolute": add("/tmp/kyv_package_absolute_x")
    else:
        info = tarfile.TarInfo("x"); info.type = tarfile.SYMTYPE; info.linkname = "/etc/passwd"
        tar.addfile(info)
)";
    // In each archive the manifest comes first and is well formed, and it places x in cad, a
    // folder of the installation. The odd member is thus the only cause for refusal.
    for (const char* kind : {"dots", "absolute", "link"})
    {
        ASSERT_EQ(Run("python3", {"-c", script, out, kind}).exitCode, 0);
        const std::string log = Reload("c:\\", std::string(kind) + "Package.tar.gz");
        EXPECT_NE(log.find("which is not a plain file: the package will not be loaded"),
                  std::string::npos)
            << kind << "\n"
            << log;
        // Where "../x" would land if it were unpacked from the temporary folder.
        EXPECT_FALSE(fs::exists(Native("c:\\zqx\\packages\\x"))) << kind;
        // symlink_status looks at the link itself. A plain exists would follow it and answer for
        // its target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Native("c:\\zqx\\packages\\tempfiles\\x"))))
            << kind;
        EXPECT_FALSE(fs::exists(Native("c:\\zqx\\cad\\x"))) << kind;
    }
    EXPECT_FALSE(fs::exists("/tmp/kyv_package_absolute_x"));

    // A manifest whose Source leads out of the installation.
    const char* outside = R"(
import io, sys, tarfile
out = sys.argv[1]
manifest = (b'<KyvSystemPackage><File Source="c:\\elsewhere" Name="x"/>'
            b'<File Source="c:\\zqx\\..\\up" Name="y"/></KyvSystemPackage>')
with tarfile.open(out + "/OutPackage.tar.gz", "w:gz") as tar:
    for name, data in (("OutPackage.xml", manifest), ("x", b"x"), ("y", b"y")):
        info = tarfile.TarInfo(name); info.size = len(data); tar.addfile(info, io.BytesIO(data))
)";
    ASSERT_EQ(Run("python3", {"-c", outside, out}).exitCode, 0);
    const std::string log = Reload("c:\\", "OutPackage.tar.gz");
    EXPECT_FALSE(fs::exists(Native("c:\\elsewhere\\x"))) << log;
    EXPECT_FALSE(fs::exists(Native("c:\\up\\y"))) << log;
    EXPECT_NE(log.find("is not a folder of the installation"), std::string::npos) << log;
    // The archive was unpacked before its folders were turned down, and x and y must not stay
    // behind.
    EXPECT_TRUE(fs::is_empty(Native("c:\\zqx\\packages\\tempfiles"))) << log;
}

TEST_F(Packages, WithoutItsLogThePackageIsStillBuilt)
{
    CPackage package(services);
    // The folder of the log does not exist, so Initialise returns false. The export and the report
    // are still called on the same object, the latter with an empty log path, and the archive must
    // be built regardless.
    EXPECT_FALSE(package.Initialise("c:\\zqx\\nofolder\\BPackage.log"));
    package.Export(kBoard, "c:\\zqx\\out", false);
    package.ReportResult(kBoard, "c:\\zqx\\out\\BPackage.xml", "c:\\zqx\\out", "");
    EXPECT_TRUE(fs::exists(Native("c:\\zqx\\out\\BPackage.tar.gz")));
}

} // namespace
