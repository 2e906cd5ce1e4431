// Skip lists, lead skip lists, per-component error masks and the
// saved-image list.

#include "engine/inspection/legacy/views/SkipLists.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace
{

// A line that reaches this size is cut, so at most 119 characters of a skip file line are kept.
constexpr std::size_t kSkipLineChars = 120;
constexpr std::size_t kServiceLineChars = 90;

std::string SkipCut(const std::string& text, std::size_t n)
{
    return text.substr(0, std::min(text.size(), n));
}

// The name part of a skip entry: "U12 SOIC8" gives "U12". An entry without a blank is taken whole,
// up to 79 characters.
std::string SkipFirstWord(const std::string& text)
{
    const std::size_t blank = text.find(' ');
    return SkipCut(text.substr(0, blank), 79);
}

// A name for the saved-image list: ':' '*' '?' become '-'.
std::string ServiceSafeName(std::string name)
{
    for (char& c : name)
        if (c == ':' || c == '*' || c == '?')
            c = '-';
    return name;
}

// Warnings and errors come through here whatever the quiet argument of add_lead_skip_list says;
// that argument holds back only the success message.
void ReportLeadList(const std::string& text)
{
    ConsolePrintf("\n%s\n", text.c_str());
    SCAN_LOG("add_lead_skip_list", "%s", text.c_str());
    legacy_files::Append("log/skip_list_errors.log", text + "\n");
}

} // namespace

// The one instance the functions here share, built at first use and kept until the program ends.
SkipListsState& skip_lists()
{
    static SkipListsState state;
    return state;
}

// Only the last extension is replaced: "main.v2.cad" becomes "main.v2.skip", and a name without a
// dot just gains ".skip".
std::string skip_file_path()
{
    std::string name = get_view_file_name();
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return std::string(cad_directory()) + "/" + name + ".skip";
}

// The first character of a line picks its kind, and a line of another kind is ignored. Lists and
// masks go through the same add functions other callers use, so their limits and duplicate rules
// hold here too. The result counts the skip entries alone.
int read_skip_text(const std::string& text)
{
    SkipListsState& s = skip_lists();
    s.skips.clear();
    s.leadLists.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        // getline reaches the end of the stream only when the last line lacks its newline, so the
        // test has to be made here, before the line is changed.
        const bool ended = !lines.eof();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= kSkipLineChars)
            line.resize(kSkipLineChars - 1);
        if (line.starts_with("s"))
        {
            // Entries beyond the limit are dropped one by one instead of ending the loop, because
            // list and mask lines may still follow.
            if (static_cast<int>(s.skips.size()) >= kMaxSkipEntries)
            {
                SCAN_LOG("load_skip_file", "skip entry beyond %d dropped: %s", kMaxSkipEntries,
                         line.c_str());
                continue;
            }
            // A last line without its newline counts but holds nothing.
            std::string entry = ended && line.size() > 2 ? line.substr(2) : std::string();
            // The line cut leaves up to 117 characters after "s ", so an entry can still be longer
            // than the 99 kept here.
            if (entry.size() >= kSkipEntryChars)
            {
                SCAN_LOG("load_skip_file", "skip entry cut to %d characters: %s",
                         kSkipEntryChars - 1, entry.c_str());
                entry.resize(kSkipEntryChars - 1);
            }
            s.skips.push_back(entry);
        }
        else if (line.starts_with("c") || line.starts_with("l"))
        {
            // Both kinds need a name and a value, as in "c U5 8"; a line with fewer words is
            // ignored, and so are words after the second.
            std::istringstream words(line.substr(1));
            std::string name;
            std::string value;
            if (!(words >> name >> value))
                continue;
            if (line[0] == 'c')
            {
                // Read as a long and clamped before the cast, so a negative mask becomes 0. A
                // value that is not a number adds no mask.
                long mask = 0;
                std::istringstream number(value);
                if (number >> mask)
                    add_comp_error_mask(name,
                                        static_cast<int>(std::clamp<long>(mask, 0, 0x7fffffff)));
            }
            else
                add_lead_skip_list(name, value, 0, 1);
        }
    }
    return static_cast<int>(s.skips.size());
}

// The old skip entries go before the file is read, so a missing file leaves none behind. An
// existing file without entries returns 0, which callers can tell from the -1 of a missing one.
int load_skip_file()
{
    const std::string path = skip_file_path();
    skip_lists().skips.clear();
    const auto lines = legacy_files::ReadLines(path, 1 << 16);
    if (!lines)
    {
        SCAN_LOG("load_skip_file", "Skip file %s not found", path.c_str());
        return -1;
    }
    ConsolePrintf("Loading Skip file %s\n", path.c_str());
    // Each line gets a newline back, so read_skip_text sees the last one as ended and keeps its
    // entry.
    std::string text;
    for (const std::string& line : *lines)
        text += line + "\n";
    const int n = read_skip_text(text);
    SCAN_LOG("load_skip_file", "%d skips found in %s", n, path.c_str());
    return n;
}

// Writes the form read_skip_text parses: a letter, one blank, then the content. The loader drops
// exactly two characters from an 's' line, so the blank must stay single. A list's text runs from
// its offset to the next NUL: offset 16 with the NUL at 21 gives five characters.
std::string skip_file_text()
{
    const SkipListsState& s = skip_lists();
    std::string out;
    for (const std::string& entry : s.skips)
        out += "s " + entry + "\n";
    for (const LeadSkipList& l : s.leadLists)
        out += "l " + l.name + " " +
               s.leadStore.substr(static_cast<std::size_t>(l.offset),
                                  s.leadStore.find('\0', static_cast<std::size_t>(l.offset)) -
                                      static_cast<std::size_t>(l.offset)) +
               "\n";
    for (const CompErrorMask& m : s.masks)
        out += "c " + m.name + " " + std::to_string(m.mask) + "\n";
    return out;
}

// The return value counts masks, or lists when there are no masks; a file holding only skip
// entries therefore returns 0, which is still a success.
int write_skip_file()
{
    SkipListsState& s = skip_lists();
    const std::string path = skip_file_path();
    SCAN_LOG("write_skip_file", "masks = %zu, skips = %zu, lists = %zu, last = %s", s.masks.size(),
             s.skips.size(), s.leadLists.size(), s.lastWritten.c_str());
    if (!legacy_files::WriteAtomic(path, skip_file_text()))
    {
        SCAN_LOG("write_skip_file", "cannot open skip file, returning -1");
        SCAN_LOG("write_skip_file", "Error: cannot write skip file %s", path.c_str());
        return -1;
    }
    SCAN_LOG("write_skip_file", "Writing Skip file %s for %zu skips, %zu lists", path.c_str(),
             s.skips.size(), s.leadLists.size());
    // Reached only after a successful write, so a failed one leaves the masks marked as changed
    // and the last path as it was.
    s.masksChanged = false;
    s.lastWritten = path;
    return static_cast<int>(s.masks.empty() ? s.leadLists.size() : s.masks.size());
}

// Compares whole first words, case included: "U1" does not find "U12 SOIC8". The first match wins.
int find_skip_entry(const std::string& name)
{
    const auto& skips = skip_lists().skips;
    for (std::size_t i = 0; i < skips.size(); ++i)
        if (SkipFirstWord(skips[i]) == name)
            return static_cast<int>(i);
    return -1;
}

// Takes the index find_skip_entry returns; its -1, like an index past the end, gives an empty
// name.
std::string get_skip_entry_name(int index)
{
    const auto& skips = skip_lists().skips;
    if (index < 0 || index >= static_cast<int>(skips.size()))
        return {};
    return SkipFirstWord(skips[static_cast<std::size_t>(index)]);
}

// The duplicate test comes before the capacity test, so a name already held returns -1 even when
// the list is full.
int add_skip_point(const std::string& name, const std::string& deviceLine)
{
    SkipListsState& s = skip_lists();
    if (find_skip_entry(name) >= 0)
    {
        ConsolePrintf("\n%s Is already Skipped \n\n", name.c_str());
        SCAN_LOG("add_skip_point", "%s Is already skipped", name.c_str());
        legacy_files::Append("log/skips.log", "skip file " + std::string(get_view_file_name()) +
                                                  " already holds " + name + "\n");
        return -1;
    }
    if (static_cast<int>(s.skips.size()) >= kMaxSkipEntries)
    {
        ConsolePrintf("skip file %s full for %s\n", get_view_file_name(), name.c_str());
        return 0;
    }
    // The entry is cut to 99 characters, the loader's own limit. With "s " in front it makes a
    // line of 101, below the 119 the loader keeps, so it reads back unchanged.
    s.skips.push_back(SkipCut(name + " " + deviceLine, kSkipEntryChars - 1));
    ConsolePrintf("\nAdding skip Point %s: No [%3d] \n", name.c_str(),
                  static_cast<int>(s.skips.size()));
    SCAN_LOG("add_skip_point", "Adding skip Point %s: No [%3d]", name.c_str(),
             static_cast<int>(s.skips.size()));
    return 1;
}

// An exact comparison with the stored names, which hold at most 19 characters; add_lead_skip_list
// passes its name already cut.
int find_lead_skip_list(const std::string& name)
{
    const auto& lists = skip_lists().leadLists;
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Texts lie one after another in leadStore, and each table entry holds the offset and length of
// its own. A known name keeps its index and is pointed at text newly appended to the store.
// Returns the index, -1 when the name table is full, or -2 when the store is.
int add_lead_skip_list(const std::string& nameText, const std::string& text, int length, int quiet)
{
    SkipListsState& s = skip_lists();
    const std::string name = SkipCut(nameText, kSkipNameChars);
    // Without a given length the text gets ten spare characters: "1,3,5" has 5, so length is 15
    // and 16 bytes are stored with the final NUL.
    if (length < 1)
        length = static_cast<int>(std::min<std::size_t>(text.size(), kLeadSkipStoreChars)) + 10;
    int index = find_lead_skip_list(name);
    if (index >= 0)
        ReportLeadList("Warning: Skip List Name Table Duplication for " + std::to_string(index) +
                       " " + name);
    else if (static_cast<int>(s.leadLists.size()) >= kMaxLeadSkipLists)
    {
        ReportLeadList("Error: Skip List Name Table Overflow at Entry for -1 " + name);
        return -1;
    }
    // One byte is held back for the NUL added below, so the store never passes 20000 bytes. The
    // test must precede the push_back, or a refused text would leave a name without a list.
    if (static_cast<int>(s.leadStore.size()) + length > kLeadSkipStoreChars - 1)
    {
        ReportLeadList("Error: Skip List String Table Overflow at Entry for " +
                       std::to_string(index) + " " + name);
        return -2;
    }
    if (index < 0)
    {
        s.leadLists.push_back({name, 0, 0});
        index = static_cast<int>(s.leadLists.size()) - 1;
    }
    LeadSkipList& l = s.leadLists[static_cast<std::size_t>(index)];
    l.offset = static_cast<int>(s.leadStore.size());
    l.length = length;
    // Longer text is cut to length and shorter text padded with NULs. The extra byte guarantees a
    // terminator, on which get_lead_skip_list and skip_file_text rely to find the end.
    std::string stored = SkipCut(text, static_cast<std::size_t>(length));
    stored.resize(static_cast<std::size_t>(length) + 1, '\0');
    s.leadStore += stored;
    if (quiet == 0)
        ReportLeadList("Success: Skip List Entry added at " + std::to_string(index) + " for " +
                       name);
    return index;
}

// n matters only when the name is unknown. A list that is found is returned up to its NUL, at most
// 128 characters.
int get_lead_skip_list(const std::string& name, std::string& leads, int n)
{
    const SkipListsState& s = skip_lists();
    const int index = find_lead_skip_list(name);
    if (index < 0)
    {
        // The clamp turns a negative n into an empty string and an n of 200 into 128 characters.
        leads.assign(static_cast<std::size_t>(std::clamp(n, 0, 128)), '@');
        return -1;
    }
    const LeadSkipList& l = s.leadLists[static_cast<std::size_t>(index)];
    const std::size_t start = static_cast<std::size_t>(l.offset);
    const std::size_t end = s.leadStore.find('\0', start);
    leads = s.leadStore.substr(start, std::min<std::size_t>(end - start, 128));
    return index;
}

// Adds a mask or overwrites the one of the same name, and returns the number of masks held. Names
// are compared after the cut to 19 characters, so two that differ only beyond that share one mask.
int add_comp_error_mask(const std::string& nameText, int mask)
{
    SkipListsState& s = skip_lists();
    const std::string name = SkipCut(nameText, kSkipNameChars);
    bool found = false;
    for (CompErrorMask& m : s.masks)
        if (m.name == name)
        {
            if (m.mask != mask)
                SCAN_LOG("add_comp_error_mask",
                         "add_comp_error_mask: overwriting error mask for %-12s. Old: %d, New %d",
                         name.c_str(), m.mask, mask);
            m.mask = mask;
            found = true;
        }
    if (!found)
    {
        // The limit applies to new names only; a known component can still be changed when the
        // table is full. A refused name returns the unchanged count and leaves masksChanged alone.
        if (static_cast<int>(s.masks.size()) >= kMaxCompErrorMasks)
        {
            SCAN_LOG("add_comp_error_mask",
                     "add_comp_error_mask: Buffer overflow. Tried to fit %zu error masks into %d "
                     "spaces",
                     s.masks.size() + 1, kMaxCompErrorMasks);
            return static_cast<int>(s.masks.size());
        }
        s.masks.push_back({name, mask});
    }
    // Set even when the new value equals the old one; write_skip_file clears it.
    s.masksChanged = true;
    return static_cast<int>(s.masks.size());
}

// Cuts the name as add_comp_error_mask does, so long names still match. An unknown component gives
// 0, a mask with which clear_results_by_mask clears nothing.
int get_comp_error_mask(const std::string& nameText)
{
    const std::string name = SkipCut(nameText, kSkipNameChars);
    for (const CompErrorMask& m : skip_lists().masks)
        if (m.name == name)
            return m.mask;
    return 0;
}

// Bits combine: mask 0x21 zeroes words 9 and 15. A bit without a pair in the table, such as 0x10,
// has no effect.
void clear_results_by_mask(int mask, AlgResults& results)
{
    constexpr std::pair<int, int> kCleared[] = {
        {0x1, 9}, {0x2, 18}, {0x4, 17}, {0x8, 11}, {0x20, 15}};
    for (const auto& [bit, word] : kCleared)
        if ((mask & bit) != 0)
            results[static_cast<std::size_t>(word)] = 0;
}

// The tests run on the name after its extension is cut, because the cut can produce a refused
// name: ".brd" becomes empty and ".." becomes ".".
std::string service_list_path(const std::string& boardFile)
{
    std::string name = ServiceSafeName(boardFile);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // The name is a file of the board program folder, nothing more.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == "..")
        return {};
    return std::string(cad_directory()) + "/" + name + ".svc";
}

// Replaces the whole list and starts each image's saved count at 0. Reading stops at 64 images.
int read_service_list_text(const std::string& text)
{
    SkipListsState& s = skip_lists();
    s.serviceImages.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) &&
           static_cast<int>(s.serviceImages.size()) < kMaxServiceImages)
    {
        if (line.size() >= kServiceLineChars)
            line.resize(kServiceLineChars - 1);
        if (!line.starts_with("s"))
            continue;
        std::istringstream words(line.substr(1));
        ServiceImage image;
        if (!(words >> image.name))
            continue;
        // Both numbers are optional: "s U12" keeps the limit of 500, and "s U12 50" changes only
        // the limit.
        words >> image.limit >> image.second;
        image.name = ServiceSafeName(SkipCut(image.name, kSkipNameChars));
        s.serviceImages.push_back(image);
    }
    // Set for an empty list too, so a board without a list file is not looked up again for each
    // component.
    s.serviceLoaded = true;
    return static_cast<int>(s.serviceImages.size());
}

// Answers 1 when this component's image should be saved now, and counts that save at once, so a
// caller should ask once per image. The list is loaded on first use and again when the board file
// changes.
int service_image_due(const std::string& name, const std::string& boardFile, int boardNumber)
{
    SkipListsState& s = skip_lists();
    // Another board's list names other components: the board's own list
    // is read, with its own counters.
    if (s.serviceLoaded && s.serviceBoard != boardFile)
    {
        SCAN_LOG("service_image_due", "board %s follows %s: its own list is loaded",
                 boardFile.c_str(), s.serviceBoard.c_str());
        s.serviceLoaded = false;
    }
    if (!s.serviceLoaded)
    {
        s.serviceBoard = boardFile;
        const std::string path = service_list_path(boardFile);
        const auto lines = path.empty() ? std::nullopt : legacy_files::ReadLines(path, 4096);
        std::string text;
        if (lines)
            for (const std::string& line : *lines)
                text += line + "\n";
        const int n = read_service_list_text(text);
        if (lines)
            SCAN_LOG("service_image_due", "load_list success: Loaded %d from <%s>", n,
                     path.c_str());
        else
            SCAN_LOG("service_image_due", "load_list error: Cannot Open <%s>", path.c_str());
    }
    // The period is tested before the remainder is taken, which avoids a division by zero. With a
    // period of 5, boards 5, 10 and 15 qualify.
    if (s.serviceImages.empty() || s.servicePeriod < 1 || boardNumber % s.servicePeriod != 0)
        return 0;
    // The name gets the same cut and character changes as the names in the list; otherwise "R1:2"
    // would never match the stored "R1-2".
    const std::string safe = ServiceSafeName(SkipCut(name, kSkipNameChars));
    for (std::size_t i = 0; i < s.serviceImages.size(); ++i)
    {
        ServiceImage& image = s.serviceImages[i];
        if (image.name != safe)
            continue;
        s.lastServiceFound = static_cast<int>(i);
        // With a limit of 2 the answers are 1, 1, then 0 until the list is read again.
        if (image.saved >= image.limit)
            return 0;
        image.saved += 1;
        return 1;
    }
    return 0;
}

// Only drops the loaded mark: the next service_image_due reads the file again, which also restarts
// the saved counts.
void reset_svc_position()
{
    skip_lists().serviceLoaded = false;
}
