/*
 * Finishes an editing session by logging the current type, converting its paste deposit when its
 * flag asks for that, and saving the library. A conversion takes the current type as parent, makes
 * a sibling whose name carries the other suffix, then removes the derived CAD files and renames
 * the type in the board's .plx file. The new type has to exist before the placement lines name it,
 * because rewriting the file ends in a reload of the board. Both name changes go through
 * swap_name_suffix, so the library and the placement file get the same names.
 */
#include "engine/board/legacy/editor/EditorClosing.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/editor/EditorLog.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/legacy/config/DataFileNames.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace
{

// Limit handed to ReadLines; a line may hold one character less, 4095.
constexpr std::size_t kPlxLineLength = 4096;
constexpr int kRectPasteValue = 100;
constexpr int kHomePasteValue = 74;
// The type's lead pitch serves paste types as their conversion flag.
constexpr int kConversionFlag = 15;

// Cuts at the first occurrence, not the last: "pa12f074" with "f100" becomes "pa12f100", but
// "paf2f074" becomes "paf100". A text without the letter is kept whole and only gains the suffix.
std::string Cut(const std::string& text, char at, const std::string& suffix)
{
    const std::size_t pos = text.find(at);
    return (pos == std::string::npos ? text : text.substr(0, pos)) + suffix;
}

// The whole word has to be a number that fits an int: "12" passes, while "12a", "+5" and an empty
// word fail.
bool IsInteger(const std::string& word)
{
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

// The first part number linked to the type; empty when none.
std::string PartNumberOf(int typeIndex)
{
    for (int i = 0; i < kPartNumberEntries; ++i)
    {
        const PartNumberEntry& entry = part_number_table[i];
        // Names of a single character are passed over like empty ones, and the search goes on to
        // the next entry of the type.
        if (entry.type_index == typeIndex && std::strlen(entry.name) > 1)
            return entry.name;
    }
    return {};
}

std::string CadPath(const std::string& name)
{
    return std::string(cad_directory()) + "/" + name;
}

} // namespace

SwappedNames swap_name_suffix(const std::string& type, const std::string& partNumber,
                              const std::string& suffix, const std::string& partSuffix)
{
    return {Cut(type, 'f', suffix), Cut(partNumber, 'F', partSuffix)};
}

void delete_derived_cad_files()
{
    for (const char* extension : {".vew", ".scn", ".scl", ".pls"})
    {
        const std::string path =
            CadPath(legacy_text::ReplaceNameExtension(get_view_file_name(), extension));
        if (legacy_files::Exists(path))
            legacy_files::Remove(path);
    }
}

bool rewrite_plx_paste_line(const std::string& line, const std::string& type,
                            const std::string& suffix, const std::string& partSuffix,
                            std::string* rewritten)
{
    if (line.empty() || line[0] != 'd')
        return false;
    // "%d %d %s %s %d %s %s %s %s" after the tag.
    const std::vector<std::string> w = legacy_text::Words(std::string_view(line).substr(1));
    // Word 3 is the type and word 5 the part number. With "f100" and "F100", "d 10 20 U1 pa1f074 0
    // PNF074 a b c" becomes "d 10 20 U1 pa1f100 0 PNF100 a b c". Exactly nine words are written
    // back, joined by single blanks.
    if (w.size() < 9 || !IsInteger(w[0]) || !IsInteger(w[1]) || !IsInteger(w[4]) || w[3] != type)
        return false;
    const SwappedNames names = swap_name_suffix(w[3], w[5], suffix, partSuffix);
    if (rewritten != nullptr)
        *rewritten = "d " + w[0] + " " + w[1] + " " + w[2] + " " + names.type + " " + w[4] + " " +
                     names.partNumber + " " + w[6] + " " + w[7] + " " + w[8] + "\n";
    return true;
}

int update_plx_paste_types(const std::string& suffix, const std::string& partSuffix)
{
    // The view file name stays as it is: the placement name is built apart.
    const std::string plx =
        CadPath(legacy_text::ReplaceNameExtension(get_view_file_name(), ".plx"));
    std::size_t cut = 0;
    const std::optional<std::vector<std::string>> lines =
        legacy_files::ReadLines(plx, kPlxLineLength, &cut);
    if (!lines.has_value())
    {
        legacy_output::Console("No plx file for this board!!!\n");
        return -1;
    }
    if (cut != 0)
    {
        // A cut line would be written back cut: the file is left alone.
        legacy_output::Log("update_plx_paste_types: %zu lines of %s over %zu characters, not "
                           "updated",
                           cut, plx.c_str(), kPlxLineLength - 1);
        return -1;
    }
    // Lines are matched against the name of the current type, which is the old name they still
    // carry.
    const std::string type = cur_dev_addr >= 0 ? dev_types[cur_dev_addr].name : "";
    std::string out;
    int changed = 0;
    for (const std::string& line : *lines)
    {
        std::string rewritten;
        if (rewrite_plx_paste_line(line, type, suffix, partSuffix, &rewritten))
        {
            out += rewritten;
            ++changed;
        }
        else
            out += line + "\n";
    }
    // The new text is collected in full before this one write, so a failure up to here leaves the
    // old placement file in place.
    if (!legacy_files::WriteAtomic(plx, out))
    {
        legacy_output::Console("Error creating tempplxfile.plx!!\n");
        return -1;
    }
    legacy_output::Console("Updating CAD template with Home Base Deposits\n");
    // The board in memory still has the old type names until the rewritten file is loaded.
    load_all_data(0, 0, nullptr);
    if (!in_action_on_failure())
        inspection_run_link().GotoFid(1);
    return changed;
}

int convert_paste_deposit()
{
    const int index = cur_dev_addr;
    if (index < 0 || index >= n_dev_types)
        return 0;
    DeviceTypeRecord& record = dev_types[index];
    const std::string name = record.name;
    if (!name.starts_with("pa"))
        return 0;
    // The name tells what the type is now and the flag what it should be. Only a disagreement
    // converts: flag 0 on an "f074" name makes the "f100" type, flag 1 on a name without "f074"
    // makes the "f074" type.
    const bool home = name.find("f074") != std::string::npos;
    const int flag = record.params[kConversionFlag];
    std::string suffix;
    std::string partSuffix;
    const char* shape = nullptr;
    int pasteValue = 0;
    int leadValue = 0;
    if (flag == 0 && home)
    {
        suffix = "f100";
        partSuffix = "F100";
        shape = "SHrect";
        pasteValue = kRectPasteValue;
    }
    else if (flag == 1 && !home)
    {
        suffix = "f074";
        partSuffix = "F074";
        shape = "SHhome";
        pasteValue = kHomePasteValue;
        leadValue = 1;
    }
    else
        return 0;
    // A type without a linked part number gives an empty name here, so the new part number is the
    // bare suffix.
    const SwappedNames names = swap_name_suffix(name, PartNumberOf(index), suffix, partSuffix);
    if (add_paste_type_from_parent(names.type.c_str(), names.partNumber.c_str(), shape, index,
                                   pasteValue, leadValue) == -1)
    {
        legacy_output::Log("convert_paste_deposit: type %s not made", names.type.c_str());
        return -1;
    }
    // The parent gets back the flag that agrees with its own name, for example 1 for an "f074"
    // type, so closing it again does not convert it again.
    dev_types[index].params[kConversionFlag] = flag == 0 ? 1 : 0;
    save_component_library();
    delete_derived_cad_files();
    update_plx_paste_types(suffix, partSuffix);
    return 1;
}

int close_editor()
{
    inspection_run_link().MarkAlternativesWithOffsets();
    // Logged ahead of the conversion, so the record still shows the flag as it was edited.
    database_log("Closing", "s", cur_dev_addr);
    convert_paste_deposit();
    return save_component_library();
}
