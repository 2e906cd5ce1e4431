/*
 * Turns the text of a study script into groups of checked settings. NextGroup draws lines through
 * ReadLine and always holds one line ahead, so the line that ends a group is still there for the
 * next call. The machine settings live in the reader and carry over from group to group, while
 * camera values belong to one group only. Reading of a line's fields stops at the first bad one,
 * and the values before it are kept.
 */
#include "engine/results/repeatability/RrScript.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A whole decimal word within the int range; INT_MIN is refused so that its
// magnitude stays an int.
std::optional<int> ReadInt(const std::string& word)
{
    // strtoll sets errno only on failure, so it is cleared first. The tests below then refuse an
    // overflow, a word without digits, and leftovers such as the x in "12x".
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || value <= INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Up to `count` integers of the words in turn; stops at the first invalid one.
std::vector<int> ReadInts(const std::string& text, std::size_t count)
{
    std::vector<int> values;
    for (const std::string& word : Words(text))
    {
        if (values.size() == count)
            break;
        const std::optional<int> value = ReadInt(word);
        if (!value)
            break;
        values.push_back(*value);
    }
    return values;
}

std::string From3rd(const std::string& line)
{
    // Drops the line's two leading characters: "r 10 20" leaves "10 20", and "c1 5" leaves " 5". A
    // shorter line leaves nothing to read.
    return line.size() > 2 ? line.substr(2) : std::string();
}

} // namespace

int ReadRrSettingsFields(const std::string& text, RrSettings& settings)
{
    const std::vector<std::string> words = Words(text);
    // The order here is the order of the fields in the script after the two acceleration texts.
    // Field 2 goes to runs and field 8 to scanResolution, so the seven entries and the two texts
    // must add up to kRrSettingsFields.
    int* const numbers[] = {&settings.runs,          &settings.stickyFast, &settings.d,
                            &settings.value1,        &settings.value2,     &settings.scanSpeed,
                            &settings.scanResolution};
    int read = 0;
    for (const std::string& word : words)
    {
        if (read == kRrSettingsFields)
            break;
        if (read < 2)
        {
            if (word.size() > kRrScriptTextChars)
                break;
            (read == 0 ? settings.xAcceleration : settings.yAcceleration) = word;
        }
        else
        {
            const std::optional<int> value = ReadInt(word);
            if (!value)
                break;
            *numbers[read - 2] = *value;
        }
        ++read;
    }
    return read;
}

RrScriptReader::RrScriptReader(std::istream& in) : in_(in) {}

bool RrScriptReader::ReadLine()
{
    line_.clear();
    haveLine_ = false;
    char c = 0;
    while (in_.get(c))
    {
        // Set for an empty line too, which tells it apart from the end of the script. Characters
        // past the limit are still consumed, so the tail of a long line can't turn up as a line of
        // its own.
        haveLine_ = true;
        if (c == '\n')
            break;
        if (line_.size() < kRrScriptLineChars)
            line_ += c;
    }
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    return haveLine_;
}

std::optional<RrScriptGroup> RrScriptReader::NextGroup()
{
    // Only the first call, or one after the end, finds no line waiting; otherwise the line left by
    // the previous group is used.
    if (!haveLine_)
        ReadLine();
    while (haveLine_ && !line_.starts_with('r') && !line_.starts_with('c'))
        ReadLine();
    if (!haveLine_)
        return std::nullopt;

    RrScriptGroup group;
    if (line_.starts_with('r'))
    {
        // These three start from 0 on each settings line, unlike the other fields, which keep
        // their earlier values. "r 10 20 5" therefore selects the XY speeds with both values 0,
        // whatever the group before it asked for.
        settings_.d = 0;
        settings_.value1 = 0;
        settings_.value2 = 0;
        group.hasSettingsLine = true;
        group.fieldsRead = ReadRrSettingsFields(From3rd(line_), settings_);
        settingsKnown_ = true;
        ReadLine();
    }
    std::vector<int> camera;
    // "c1" also starts with 'c' and must be excluded here, or its six values would be taken for
    // the first seven.
    if (haveLine_ && line_.starts_with('c') && !line_.starts_with("c1"))
    {
        camera = ReadInts(From3rd(line_), 7);
        ReadLine();
    }
    if (haveLine_ && line_.starts_with("c1"))
    {
        const std::vector<int> more = ReadInts(From3rd(line_), 6);
        camera.insert(camera.end(), more.begin(), more.end());
        ReadLine();
    }
    // The two lines give at most 7 and 6 values, so 13 are reached only when both are complete.
    // Otherwise the group has no camera settings at all, not a partial set.
    if (camera.size() == 13)
    {
        group.camera.emplace();
        std::copy(camera.begin(), camera.end(), group.camera->begin());
    }
    group.settings = settings_;
    group.settingsKnown = settingsKnown_;
    return group;
}
