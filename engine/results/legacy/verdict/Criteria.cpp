/*
 * Decides which error flags of a failed record count against the board. load_criteria_file parses
 * the board's own file, or the default one, into entries held in the module state, and
 * check_criteria runs a record's names and flags through them in file order. Loading has to come
 * first, because the checks use whatever entries are stored. If neither file can be read, criteria
 * are marked off for the current configuration generation, and criteria_enabled reports that to
 * callers.
 */
#include "engine/results/legacy/verdict/Criteria.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"

#include <cstdlib>

using namespace kyv::results;

namespace
{

constexpr std::size_t kLineRoom = 100;
constexpr std::size_t kMaxLines = 100000;

// "H1F" gives 31 and "12" gives 12. An empty word gives 0, which CheckCriteria takes as no mask.
int MaskOf(const std::string& word)
{
    if (word.empty())
        return 0;
    if (word.front() == 'H' || word.front() == 'h')
    {
        const unsigned long value = std::strtoul(word.c_str() + 1, nullptr, 16);
        return static_cast<int>(static_cast<unsigned int>(value));
    }
    return LeadingInt(word);
}

// Without a star the whole text must be equal. With one, just the part before the first star is
// compared: "R1*" matches "R1" and "R10" but not "R2", "*" matches everything, and characters
// after the star have no effect.
bool PatternMatches(const std::string& pattern, const std::string& text)
{
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos)
        return pattern == text;
    return text.compare(0, star, pattern, 0, star) == 0 && text.size() >= star;
}

std::string CandidateName()
{
    const char* view = get_view_file_name();
    std::string name = view != nullptr ? view : "";
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // The path is removed first, so a dot in a directory name cannot cut the name short. A view
    // file "views/abc.v" leads to "cad\abc.crit".
    const std::size_t dot = name.rfind('.');
    return "cad\\" + (dot == std::string::npos ? name : name.substr(0, dot)) + ".crit";
}

bool ConfigurationWantsCriteria()
{
    return error_image_settings().criteriaCheck != 0;
}

} // namespace

namespace kyv::results
{

std::vector<CriteriaEntry> ParseCriteria(const std::vector<std::string>& lines)
{
    std::vector<CriteriaEntry> entries;
    for (const std::string& raw : lines)
    {
        const std::string line = raw.substr(0, kLineRoom);
        // The second character must be a blank or tab, so a comment such as "type list" is skipped
        // although it starts with 't'.
        if (line.size() < 2 || (line[1] != ' ' && line[1] != '\t'))
            continue;
        const int kind = line[0] == 't' ? 1 : line[0] == 'p' ? 2 : line[0] == 'd' ? 3 : 0;
        if (kind == 0)
            continue;
        const std::vector<std::string> words = Words(line);
        if (words.size() < 2)
            continue;
        if (words[1].size() > kCriteriaPatternRoom)
        {
            LogMessage("load_criteria_file", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "criteria pattern of %d characters refused (at most %d)",
                       static_cast<int>(words[1].size()), static_cast<int>(kCriteriaPatternRoom));
            continue;
        }
        // "t RES* H4" becomes kind 1, pattern "RES*" and mask 4. Without a third word the mask is
        // 0 and all flags count.
        entries.push_back({kind, words[1], words.size() > 2 ? MaskOf(words[2]) : 0});
    }
    return entries;
}

int CheckCriteria(const std::vector<CriteriaEntry>& entries, const std::string& designator,
                  const std::string& type, const std::string& partNumber, int flags)
{
    for (const CriteriaEntry& entry : entries)
    {
        const std::string& text = entry.kind == 1   ? type
                                  : entry.kind == 2 ? partNumber
                                                    : designator;
        if (!PatternMatches(entry.pattern, text))
            continue;
        // A match whose mask leaves nothing does not end the search. With flags 6, a first entry
        // with mask H1 gives 0 and the loop goes on, and a later match with mask H4 returns 4.
        // When no entry yields a flag the result is 0 and the failure does not count.
        const int result = entry.mask == 0 ? flags : (flags & entry.mask);
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace kyv::results

// Criteria switched off by a failed load stay off just for that configuration generation; once the
// generation changes, loading is tried again.
bool criteria_enabled()
{
    const int generation = older_config_generation();
    return ConfigurationWantsCriteria() &&
           older_results_module().With([&](ResultsModuleState& s)
                                       { return s.criteria.disabledAtGeneration != generation; });
}

int load_criteria_file()
{
    const std::string candidate = CandidateName();
    const int generation = older_config_generation();
    const bool wanted = ConfigurationWantsCriteria();
    // Decides in one step whether to load, and takes the present entry count as the answer if not.
    // The files are then read outside With, between this call and the one that stores the result.
    const auto current = older_results_module().With(
        [&](ResultsModuleState& s)
        {
            const bool enabled = wanted && s.criteria.disabledAtGeneration != generation;
            return std::pair<bool, int>{enabled && s.criteria.loadedName != candidate,
                                        static_cast<int>(s.criteria.entries.size())};
        });
    if (!current.first)
        return current.second;
    std::optional<std::vector<std::string>> lines = ReadLines(candidate, kLineRoom, kMaxLines);
    if (!lines)
        lines = ReadLines("data\\default.crit", kLineRoom, kMaxLines);
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            if (!lines)
            {
                s.criteria.loadedName.clear();
                // Remembering the generation keeps later calls from looking for the files again
                // until the configuration changes. Clearing the name makes sure the next enabled
                // call does load.
                s.criteria.disabledAtGeneration = generation;
                return 0;
            }
            // A file without entries leaves none (the previous board's
            // entries do not carry over to this one).
            s.criteria.loadedName = candidate;
            // The candidate name is stored even when the lines came from the default file, so the
            // default is not read again for the same board. It also means that edits to the file
            // are not picked up while the name stays the same.
            s.criteria.entries = ParseCriteria(*lines);
            return static_cast<int>(s.criteria.entries.size());
        });
}

int check_criteria(const std::string& designator, const std::string& type,
                   const std::string& partNumber, int flags)
{
    return older_results_module().With(
        [&](ResultsModuleState& s)
        { return CheckCriteria(s.criteria.entries, designator, type, partNumber, flags); });
}

int check_location_criteria(const std::string& name)
{
    // The first record with this name decides, even if a later one has the same name and other
    // flags.
    for (const ResultRecord& r : CommittedRecords())
        if (LocationName(r) == name)
            return check_criteria(LocationName(r), DeviceType(r), PartNumberName(r),
                                  IntOf(r, OlderColumn::Errors));
    return 0;
}
