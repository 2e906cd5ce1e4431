/*
 * Loads the labels, help texts and display names of component type fields from a text file and
 * answers lookups by type letter and field number. get_typename_file picks the file for the
 * current application, and load_typename_file parses it into tables indexed by family and field.
 * Family 0, the letter '*', holds generic texts that the field lookups fall back to. helpTextState
 * guards the tables: a nonzero value makes another load return at once, and the lookups answer -1
 * until it is positive. A fresh read therefore needs clear_help_text_count first, as
 * reload_type_name_files does.
 */
#include "engine/board/legacy/library/TypeNameFile.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/links/LightingLink.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace
{

// The position of a letter is its family index in the tables below, so '*' is 0 and 'c' is 3. The
// length must stay equal to kTypeFamilies.
constexpr const char kFamilies[] = "*abcdefgjklmnpqrsStyPuvwxz";
// The order fixes the field numbers that callers pass to the lookups. There are 36 keywords for 38
// slots, so the loader never fills slots 36 and 37.
constexpr std::array<const char*, kTypeFieldCount> kFields = {
    "dt",  "uc",  "sax", "say", "bh",  "bsx", "bsy", "box", "boy", "bc",  "lsx", "lsy",
    "lp",  "lox", "loy", "lh",  "psx", "psy", "pp",  "pox", "poy", "ph",  "spn", "sps",
    "spe", "spw", "fp1", "fp2", "fp3", "fp4", "pp1", "pp2", "pp3", "pp4", "jxl", "jxw"};

using FieldTable =
    std::array<std::array<std::optional<std::string>, kTypeFieldSlots>, kTypeFamilies>;
// An empty optional means the file gave no text, which lets a lookup fall back to family 0. A
// label that is present but blank does not fall back.
FieldTable typeFieldNames;
FieldTable typeFieldHelp;
std::array<std::string, kTypeFamilies> typeDisplayNames;
// 0 means not loaded, -1 means no file could be read, and a positive value is the number of labels
// loaded.
int helpTextState = 0;
int typeNameCount = 0;

// Returns the text after the given number of words with its inner spacing kept. For "f dt Device
// type" and 2 words the scan stops after "dt", skips the blank and returns "Device type".
std::string RestAfterWords(const std::string& line, int words)
{
    std::size_t i = 0;
    for (int w = 0; w < words; ++w)
    {
        while (i < line.size() && line[i] == ' ')
            ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.substr(i);
}

} // namespace

int type_family_index(char letter)
{
    // 'r' shares the entries of 'c', both when loading and when looking up, so the slot at the
    // position of 'r' stays empty.
    if (letter == 'r')
        letter = 'c';
    // strchr also finds the terminating zero, which would give index 26, one past the last family.
    if (letter == '\0')
        return -1;
    const char* at = std::strchr(kFamilies, letter);
    return at == nullptr ? -1 : static_cast<int>(at - kFamilies);
}

int type_field_index(const std::string& keyword)
{
    for (int i = 0; i < kTypeFieldCount; ++i)
        if (keyword == kFields[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

int get_typename_file(std::string* name, int quiet, int load)
{
    // An unknown application compares unequal to both numbers and keeps the default file.
    const std::optional<int> application = lighting_link().CurrentApplication();
    std::string file = "data/typename.txt";
    if (application == 9)
        file = "data/typename_post.txt";
    else if (application == 12)
        file = "data/typename_wave.txt";
    // This is the file asked for; the loader may fall back to another one without reporting it
    // here.
    if (name != nullptr)
        *name = file;
    return load == 1 ? load_typename_file(file, quiet) : 0;
}

void clear_help_text_count()
{
    helpTextState = 0;
}

int load_typename_file(const std::string& fileName, int quiet)
{
    if (helpTextState != 0)
        return typeNameCount;
    for (auto& family : typeFieldNames)
        family.fill(std::nullopt);
    for (auto& family : typeFieldHelp)
        family.fill(std::nullopt);
    typeDisplayNames.fill(std::string());

    // The fallbacks run in sequence, so a missing wave file leads to the post file and then to the
    // general one.
    std::string file = fileName;
    auto lines = legacy_files::ReadLines(file, 200);
    if (!lines && file == "data/typename_wave.txt")
    {
        file = "data/typename_post.txt";
        lines = legacy_files::ReadLines(file, 200);
    }
    if (!lines && file == "data/typename_post.txt")
    {
        file = "data/typename.txt";
        lines = legacy_files::ReadLines(file, 200);
    }
    if (!lines)
    {
        helpTextState = -1;
        return -1;
    }

    typeNameCount = 0;
    int debugLevel = 0;
    // Entries ahead of the first 't' line go to the generic family.
    int family = 0;
    int field = -1;
    std::string help;
    // Help lines are gathered first and stored under the family and field current at that time.
    // Text without a valid family or field is dropped.
    auto storeHelp = [&]()
    {
        if (family >= 0 && field >= 0 && !help.empty())
            typeFieldHelp[static_cast<std::size_t>(family)][static_cast<std::size_t>(field)] = help;
        help.clear();
    };
    for (const std::string& line : *lines)
    {
        if (line.empty())
            continue;
        if (debugLevel > 1)
            legacy_output::Console("%s\n", line.c_str());
        const char command = line[0];
        if (command == 'e')
            break;
        // The gathered help must be stored before the keyword below changes the field, or it would
        // land under the next field. Consecutive 'h' lines skip this and so build one text.
        const std::vector<std::string> words = legacy_text::Words(line);
        if (command != 'h')
            storeHelp();
        if (words.size() >= 2)
        {
            const int keyword = type_field_index(words[1]);
            if (keyword >= 0)
                field = keyword;
        }
        switch (command)
        {
        case 'd':
            if (quiet == 0 && words.size() >= 2)
                debugLevel = legacy_text::LeadingInt(words[1]);
            break;
        case 'f':
            if (family >= 0 && words.size() >= 2 && type_field_index(words[1]) >= 0)
            {
                typeFieldNames[static_cast<std::size_t>(family)][static_cast<std::size_t>(field)] =
                    RestAfterWords(line, 2);
                // Counts label lines, so a field labelled twice counts twice while the later label
                // replaces the earlier one.
                ++typeNameCount;
            }
            break;
        case 'h':
            if (help.size() < kHelpBufferSize)
            {
                help += line.size() > 2 ? line.substr(2) : std::string();
                help += "\n";
                // Holds the text to 3999 characters, one less than the buffer size.
                if (help.size() > kHelpBufferSize - 1)
                    help.resize(kHelpBufferSize - 1);
            }
            break;
        case 'n':
            if (family >= 0)
                typeDisplayNames[static_cast<std::size_t>(family)] =
                    (line.size() > 2 ? line.substr(2) : "").substr(0, 79);
            break;
        case 't':
        {
            const std::string letter = words.size() >= 2 ? words[1] : std::string();
            // An unknown letter gives -1, and the labels, names and help that follow are ignored
            // until the next valid 't' line.
            family = letter.empty() ? -1 : type_family_index(letter[0]);
            if (family >= 0)
                legacy_output::Log("DBE: Component %s has index %d", letter.c_str(), family);
            else
                legacy_output::Log("Help File Error: no type for %s", letter.c_str());
            break;
        }
        default:
            break;
        }
    }
    // The last help text has no following command to store it, and an 'e' line leaves the loop
    // before storing.
    storeHelp();
    helpTextState = typeNameCount;
    if (debugLevel != 0)
        legacy_output::Console("\n%d names loaded\n", typeNameCount);
    return typeNameCount;
}

int get_type_display_name(char letter, std::string* name)
{
    const int family = type_family_index(letter);
    if (helpTextState <= 0 || family < 0)
        return -1;
    if (name != nullptr)
        *name = typeDisplayNames[static_cast<std::size_t>(family)];
    return family;
}

// Returns the family whose label was used. 0 stands for the generic label, a field out of range or
// no label at all; in the last two cases the label is left unchanged.
int get_type_field_name(int field, char letter, std::string* label)
{
    if (helpTextState <= 0)
        return -1;
    if (field < 0 || field >= kTypeFieldSlots)
        return 0;
    const int family = type_family_index(letter);
    if (family >= 0)
    {
        if (const auto& text =
                typeFieldNames[static_cast<std::size_t>(family)][static_cast<std::size_t>(field)])
        {
            if (label != nullptr)
                *label = *text;
            return family;
        }
    }
    if (const auto& text = typeFieldNames[0][static_cast<std::size_t>(field)])
    {
        if (label != nullptr)
            *label = *text;
    }
    return 0;
}

// Unlike the label lookup, an unknown letter gives -1 here. Otherwise the letter's own family is
// returned, even when the text is generic or the "No Help" message.
int get_type_field_help(int field, char letter, std::string* help)
{
    const int family = type_family_index(letter);
    if (helpTextState <= 0 || family < 0)
        return -1;
    const bool inRange = field >= 0 && field < kTypeFieldSlots;
    const std::optional<std::string>* text = nullptr;
    if (inRange)
    {
        const auto& own =
            typeFieldHelp[static_cast<std::size_t>(family)][static_cast<std::size_t>(field)];
        const auto& generic = typeFieldHelp[0][static_cast<std::size_t>(field)];
        text = own ? &own : (generic ? &generic : nullptr);
    }
    if (help != nullptr)
        *help = text != nullptr ? **text
                                : legacy_text::Format("No Help On this subject TI= %d %c %d\n",
                                                      family, letter, field);
    return family;
}

void reload_type_name_files()
{
    clear_help_text_count();
    get_typename_file(nullptr, 1, 1);
}
