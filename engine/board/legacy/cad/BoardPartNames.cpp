/*
 * Builds the upper-case name that ties a component to its board: the panel prefix is stripped from
 * the component's name, then the board file's name is added without its extension.
 */
#include "engine/board/legacy/cad/BoardPartNames.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"

#include <cctype>

namespace
{

constexpr std::size_t kStrippedLength = 19;

std::string Cut(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

} // namespace

// "12:U7" gives "U7", but "12:" has nothing after the separator and stays whole.
std::string strip_panel_prefix(const std::string& name)
{
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
        ++digits;
    if (digits == 0 || digits + 1 >= name.size() || (name[digits] != ':' && name[digits] != '-'))
        return Cut(name, kStrippedLength);
    return Cut(name.substr(digits + 1), kStrippedLength);
}

// Only a name starting with a digit passes through strip_panel_prefix, so other names are not cut
// to 19 characters.
std::string make_board_part_name(const std::string& name, const std::string& boardFile)
{
    const std::string part = !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))
                                 ? strip_panel_prefix(name)
                                 : name;
    const std::size_t dot = boardFile.find_last_of('.');
    const std::string board = dot == std::string::npos ? boardFile : boardFile.substr(0, dot);
    return legacy_text::Upper(part + "-" + board);
}

// Without a current component the name part is empty, leaving "-QA12" for "qa12.plx".
std::string current_board_part_name()
{
    const std::optional<std::string> component = inspection_run_link().CurrentComponentName();
    return make_board_part_name(component.value_or(""), get_view_file_name());
}
