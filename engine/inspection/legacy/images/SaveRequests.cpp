/*
 * Keeps a list of image save requests, counts them down as components are saved, and packs the
 * images of a completed request into an archive. insert_command_value adds requests,
 * take_save_request uses them up and marks completion, and build_taz_archive acts on that mark.
 * All three share the image save state under its lock, and wantTotalSave in the scan context tells
 * the scan whether requests are waiting.
 */
#include "engine/inspection/legacy/images/SaveRequests.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/images/ComponentImageNames.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fnmatch.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kMinRequestCount = 1;
constexpr int kMaxRequestCount = 10;
constexpr std::chrono::seconds kArchiveProgramTimeout{120};

void TazLog(const std::string& text)
{
    ConsolePrintf("%s", text.c_str());
    const std::string line = std::string(current_date_time()) + " " + text;
    append_text_to_file("log/auto_taz_image.log", line.c_str());
}

// Moves the files the pattern names (wildcards in its last part) into
// img_tmp, emptied first; their paths relative to the working folder, sorted.
std::vector<std::string> MoveRequestImages(const std::string& pattern)
{
    std::error_code failure;
    const fs::path temporary = kyv::paths::ToNative("img_tmp");
    fs::create_directories(temporary, failure);
    // Files left from an earlier request would otherwise share the folder with the new ones.
    // Subfolders are left alone.
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary, failure))
        if (!entry.is_directory())
            fs::remove(entry.path(), failure);
    // Splits at the last slash of either kind: "a/b/x*.pgm" gives the folder "a/b" and the file
    // pattern "x*.pgm". A pattern without a slash searches the working folder.
    const std::size_t slash = pattern.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
    const std::string files = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> moved;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(kyv::paths::ToNative(folder), failure))
    {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || ::fnmatch(files.c_str(), file.c_str(), 0) != 0)
            continue;
        // Each move has its own error code, so a file that cannot be moved is logged and left out
        // of the archive while the rest go on.
        std::error_code moveFailure;
        fs::rename(entry.path(), temporary / file, moveFailure);
        if (moveFailure)
            SCAN_LOG("build_taz_archive", "cannot move %s: %s", file.c_str(),
                     moveFailure.message().c_str());
        else
            moved.push_back("img_tmp/" + file);
    }
    // Directory order is unspecified; sorting gives the archive a steady order.
    std::sort(moved.begin(), moved.end());
    return moved;
}

// Waits for the program to end, within the timeout. A failure is only logged, with the captured
// error output at hand for the description, and the caller carries on.
void RunArchiveProgram(const std::string& program, std::vector<std::string> arguments)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.timeout = kArchiveProgramTimeout;
    request.output = kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Capture;
    const kyv::process::RunResult result = image_save_state().runProgram(request);
    if (!result.started || !result.finished || result.exitCode != 0)
        SCAN_LOG("build_taz_archive", "%s", kyv::process::DescribeResult(request, result).c_str());
}

} // namespace

int insert_command_value(const std::string& name, int value)
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    // A count of 0 becomes 1 and a count of 50 becomes 10.
    value = std::clamp(value, kMinRequestCount, kMaxRequestCount);
    // A name already in the list is added again as a separate request. An empty name changes
    // neither the list nor the filter.
    if (name.size() >= 2)
    {
        if (s.requests.size() < kMaxSaveRequests)
        {
            s.requests.push_back({name.substr(0, kSaveRequestNameChars), value});
            SCAN_LOG("insert_command_value", "Inserted %-12s %d at position %2d",
                     s.requests.back().name.c_str(), value,
                     static_cast<int>(s.requests.size()) - 1);
        }
        else
            SCAN_LOG("insert_command_value", "%d requests already: %s ignored",
                     static_cast<int>(kMaxSaveRequests), name.c_str());
    }
    else if (name.size() == 1)
    {
        s.typeFilter = name;
        s.saveCount = value;
    }
    // Set whenever requests are waiting, even if this call only changed the type filter.
    // take_save_request sets it back to 0 when the list runs empty.
    if (!s.requests.empty())
        scan_context().entry.wantTotalSave = 4;
    return static_cast<int>(s.requests.size());
}

int take_save_request(const std::string& text, char kind)
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    // The kind and the completion mark are overwritten even when no request matches.
    // build_taz_archive must therefore run after the call that completes a request and before the
    // next call here.
    s.servedKind = kind;
    s.requestCompleted = false;
    // Equal names are served in the order they were added, each used up before the next.
    const auto request =
        std::find_if(s.requests.begin(), s.requests.end(),
                     [&](const SaveRequest& r) { return r.remaining > 0 && r.name == text; });
    if (request == s.requests.end())
        return 0;
    s.servedRequest = text;
    // With a count of 2, the first call leaves 1 and the second removes the request and marks it
    // completed.
    request->remaining -= 1;
    if (request->remaining == 0)
    {
        s.requests.erase(request);
        s.requestCompleted = true;
        if (s.requests.empty())
            scan_context().entry.wantTotalSave = 0;
    }
    return 1;
}

void build_taz_archive()
{
    ImageSaveState& s = image_save_state();
    std::string request;
    char kind = 't';
    {
        // The lock covers only the copying of the request, since moving and packing can take
        // minutes and would hold up every other user of the state.
        const std::lock_guard hold(s.lock);
        if (!s.requestCompleted)
            return;
        // One archive for one completed request.
        s.requestCompleted = false;
        request = s.servedRequest;
        kind = s.servedKind;
    }
    // The wildcard stands for the part that was not asked for: a type request takes every name of
    // that type, any other kind every type of that name.
    const std::string pattern = kind == 't' ? make_component_image_name(request, "*")
                                            : make_component_image_name("*", request);
    const std::string tar = "out_box/img_" + image_name_part(request) + ".tar";
    const std::string taz = "out_box/img_" + image_name_part(request) + ".taz";
    TazLog(" Automatically Building Saved Image Taz file " + taz +
           " - this will take a minute or so\n");
    const std::vector<std::string> files = MoveRequestImages(pattern);
    std::error_code failure;
    fs::create_directories(kyv::paths::ToNative("out_box"), failure);
    const fs::path tarFile = kyv::paths::ToNative(tar);
    // An earlier archive of the same name is removed before tar writes a new one.
    fs::remove(tarFile, failure);
    // The "--" ends the options, so what follows is taken as file names even if it begins with a
    // dash.
    std::vector<std::string> tarArguments = {"-cf", tarFile.string(), "--"};
    tarArguments.insert(tarArguments.end(), files.begin(), files.end());
    RunArchiveProgram("tar", std::move(tarArguments));
    // On success gzip replaces the .tar file with .tar.gz, and -f lets it overwrite an older one.
    // The rename below relies on that name, and fails with a log line if gzip produced nothing.
    RunArchiveProgram("gzip", {"-f", "--", tarFile.string()});
    fs::rename(tarFile.string() + ".gz", kyv::paths::ToNative(taz), failure);
    if (failure)
        SCAN_LOG("build_taz_archive", "cannot name the archive %s: %s", taz.c_str(),
                 failure.message().c_str());
    ConsolePrintf("\nFinished Building TAZ file: Note that this is in the %s directory\n",
                  MakeRootedPath("out_box").c_str());
}
