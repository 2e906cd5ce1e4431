/*
 * Runs a text file of one-letter commands that drive saved-image inspection. Each line is read and
 * cut to length, parsed by a table that says which numbers and words its letter takes, and then
 * carried out by RunLine. A ListRun passes through the whole run, counting opened directories and
 * carrying the flag that stops both the outer list and a nested folder list. Presences and results
 * gather in the shared saved-image run state, which is emptied at the start and summarised at the
 * end. The colour machine setting and the application are saved before the first line and put back
 * after the last.
 */
#include "engine/inspection/legacy/savedimages/DirectoryList.h"

#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"
#include "engine/inspection/legacy/savedimages/TrainingSets.h"

#include "engine/frame/legacy/DebugLogToggle.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/links/SavedImageRunNeighbours.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/results/commands/CommandFile.h"
#include "platform/paths/Files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace
{

// Holds the name of the last list run, written at the end of a run and offered as the default at
// the next prompt.
constexpr const char* kLastListFile = "data/last_tyt_file.txt";

// The values each letter reads: numbers first, then words.
struct Layout
{
    char letter;
    int numbers;
    int words;
};
// A letter that is not in this table takes no values, and the parser passes it on with both
// vectors empty. With the entry for L, the line "L 3 R0603" gives the number 3 and the word R0603.
constexpr Layout kLayouts[] = {{'C', 4, 0}, {'L', 1, 1}, {'a', 1, 0}, {'b', 0, 3}, {'d', 0, 2},
                               {'e', 1, 0}, {'f', 1, 0}, {'l', 0, 1}, {'t', 1, 0}};

// Reading stops at the first character that is not part of the number, so "12ab" gives 12. A word
// with no leading number, a leading plus sign or a value too large for an int gives nothing.
std::optional<int> ReadNumber(const std::string& word)
{
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || stop == word.data())
        return std::nullopt;
    return value;
}

// Reads the next line, cut to the line room (logged).
bool ReadListLine(std::istream& in, std::string& line, const std::string& file)
{
    if (!std::getline(in, line))
        return false;
    // The carriage return of a Windows line ending goes before the length is tested, so it neither
    // counts towards the limit nor ends up in the last word.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kDirectoryListLineChars)
    {
        log_printf("%s: a line of %zu characters cut to %zu", file.c_str(), line.size(),
                   kDirectoryListLineChars);
        line.resize(kDirectoryListLineChars);
    }
    return true;
}

// One object lives for a whole run and is passed by reference, so that setting ended inside a
// nested folder list also stops the outer list.
struct ListRun
{
    int directories = 0;
    int total = 0;
    bool ended = false;
};

// Inspects folder/part.p* when the folder lies inside the installation.
void InspectFolder(ListRun& r, const std::string& folder, const std::string& part)
{
    // A folder that does not resolve inside the installation is skipped before the image folder
    // setting or the directory count changes.
    if (resolve_inside_installation(folder, "directory list").empty())
        return;
    error_image_settings().imageFolder = folder;
    r.directories += 1;
    ConsolePrintf("About to open directory <%s>\n", folder.c_str());
    // The pattern is built with slashes and then turned to backslashes, while the folder itself is
    // passed on unchanged. Folder "img/saved/b1" with part "R1" gives the pattern
    // img\saved\b1\R1.p*.
    std::string pattern = folder + "/" + part + ".p*";
    std::replace(pattern.begin(), pattern.end(), '/', '\\');
    log_printf("about to execute files in %s %s", folder.c_str(), part.c_str());
    // A result of -3 ends the whole list, not just this folder.
    if (inspect_listed_images(pattern, folder, nullptr, nullptr, r.total) == -3)
        r.ended = true;
}

// The first word is the root put before each listed folder and the second is the list file, which
// must resolve inside the installation. With root "img/saved", a listed line "b1 R1" inspects part
// R1 in img/saved/b1.
void InspectFolderList(ListRun& r, const DirectoryListLine& line)
{
    const std::string& root = line.words[0];
    const std::string listed = resolve_inside_installation(line.words[1], "folder list");
    std::ifstream in(listed);
    if (listed.empty() || !in)
    {
        ConsolePrintf("\nError: Cannot Open <%s>\n", line.words[1].c_str());
        return;
    }
    std::string text;
    // The flag is tested before reading, so once a folder ends the run no further line is taken.
    while (!r.ended && ReadListLine(in, text, line.words[1]))
    {
        std::istringstream words(text);
        std::string folder, part;
        // Lines with fewer than two words, blank ones included, are passed over, and words after
        // the second are ignored.
        if (!(words >> folder >> part))
            continue;
        InspectFolder(r, root + "/" + folder, part);
    }
}

void SaveTypeThresholds()
{
    const int saved = save_type_thresholds();
    if (saved < 0)
        log_printf("directory list: the type thresholds were not written (%d)", saved);
}

// The indexing into numbers and words has no checks of its own. It relies on
// parse_directory_list_line, which hands over a letter from the table only with all its values
// present. A new case that reads values therefore needs a matching entry in kLayouts.
void RunLine(ListRun& r, const DirectoryListLine& line)
{
    SavedImageRunState& s = saved_image_run_state();
    const std::vector<int>& n = line.numbers;
    switch (line.letter)
    {
    case 'C':
        older_config().colourMachine = n[0];
        older_config().colourPresence = n[1];
        older_config().multiModeClassifier = {n[2], n[3]};
        break;
    case 'L':
        set_selected_type(n[0], line.words[0]);
        break;
    case 'S':
        SaveTypeThresholds();
        close_log_files();
        break;
    case 'Z':
        clear_and_toggle_debug_log();
        break;
    case 'a':
        set_current_application(n[0]);
        break;
    case 'b':
        InspectFolderList(r, line);
        break;
    case 'd':
        InspectFolder(r, line.words[0], line.words[1]);
        break;
    case 'f':
        set_auto_image_run(n[0] != 0);
        break;
    case 'l':
        // The board load refuses a name that is not a plain relative one.
        switch_template(line.words[0]);
        break;
    case 't':
        saved_image_run_neighbours().ChangeMvcTrainingMode(n[0]);
        break;
    case 'w':
        wait_for_console_key();
        break;
    case 'x':
        // Sets the same flag as a -3 from the inspection, and the loop in
        // multiple_directory_inspection stops before the next line.
        r.ended = true;
        break;
    case 'z':
        s.components = 0;
        break;
    default:
        break;
    }
}

// Takes the first line of the remembered file, cut to the line limit so that it fits the caller's
// answer buffer. A missing file or an empty first line gives the fixed default name.
std::string LastListFile()
{
    std::ifstream in(kLastListFile);
    std::string name;
    if (in && std::getline(in, name) && !name.empty())
        return name.substr(0, kDirectoryListLineChars);
    return "image_dir_list.txt";
}

} // namespace

std::optional<DirectoryListLine> parse_directory_list_line(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    DirectoryListLine line;
    // The letter is the very first character, so an indented line gets a space as its letter and
    // does nothing in RunLine. The rest of the first word is dropped: "dir a b" reads the same as
    // "d a b".
    line.letter = text[0];
    std::istringstream words{std::string(text)};
    std::string word;
    words >> word; // the letter's own word
    for (const Layout& layout : kLayouts)
    {
        if (layout.letter != line.letter)
            continue;
        for (int i = 0; i < layout.numbers; ++i)
        {
            const std::optional<int> value = words >> word ? ReadNumber(word) : std::nullopt;
            // A missing or unreadable value turns the line into '#', which has no case in RunLine,
            // so the line is skipped as a comment would be. Numbers already read are discarded
            // with it.
            if (!value)
                return DirectoryListLine{'#', {}, {}};
            line.numbers.push_back(*value);
        }
        for (int i = 0; i < layout.words; ++i)
        {
            if (!(words >> word))
                return DirectoryListLine{'#', {}, {}};
            line.words.push_back(word);
        }
    }
    return line;
}

int multiple_directory_inspection(const std::string& listFile)
{
    SavedImageRunState& s = saved_image_run_state();
    ConsolePrintf("Multiple Directory Saved Image File Inspection\n");
    ConsolePrintf("\nFormat: d <image_directory> <part_string> / x(exit)\n");
    char answer[kDirectoryListLineChars + 1];
    std::snprintf(answer, sizeof answer, "%s", LastListFile().c_str());
    char prompt[160];
    // The prompt fits its buffer: 27 characters of fixed text, at most 100 of file name and the
    // terminator make 128 of 160.
    std::snprintf(prompt, sizeof prompt, "\nType Image File Name [%s] : ", answer);
    get_request_name(prompt, answer);
    const std::string file = listFile.empty() ? std::string(answer) : listFile;
    s.directoryList = file;
    const std::string native = resolve_inside_installation(file, "directory list");
    std::ifstream in(native);
    if (native.empty() || !in)
    {
        ConsolePrintf("\nError: Cannot Open <%s>\n", file.c_str());
        return 0;
    }
    // Lines with C or a may change these two during the run, so they are kept here and restored
    // below. The return above comes before any change.
    const int colourMachine = older_config().colourMachine;
    const int application = get_current_application();
    // Emptied so that the plot, the summary and the failure count cover this list alone.
    s.presences.clear();
    s.results.clear();
    ListRun r;
    std::string text;
    while (!r.ended && ReadListLine(in, text, file))
    {
        // The interrupt is tested between lines. Breaking out still goes through the summary and
        // the restoring of the settings.
        if (check_wait_interrupted() != 0)
            break;
        if (const std::optional<DirectoryListLine> line = parse_directory_list_line(text))
            RunLine(r, *line);
    }
    plot_presence_statistics(0, 400);
    write_good_bad_summary(1, nullptr, "a");
    older_config().colourMachine = colourMachine;
    set_current_application(application);
    // Any result other than 0 counts as a failed device: results 0, 2, 0, 1 print 4 images and 2
    // failed.
    const int failed = static_cast<int>(
        std::count_if(s.results.begin(), s.results.end(), [](int result) { return result != 0; }));
    ConsolePrintf("\n\n%d Images Inspected, %d directories opened, %d devices failed\n",
                  static_cast<int>(s.results.size()), r.directories, failed);
    ConsolePrintf("Report Written to log/auto_image_inspect.log\n\n");
    std::error_code error;
    // Reached only when the list could be opened, so a mistyped name does not replace the
    // remembered one.
    if (!kyv::files::WriteFileAtomic(kLastListFile, file + "\n", error))
        log_printf("could not write %s: %s", kLastListFile, error.message().c_str());
    wait_for_console_key();
    return r.directories;
}
