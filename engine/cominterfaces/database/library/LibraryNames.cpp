/*
 * Copies names and type links out of the component library while holding its lock, and maps
 * algorithm numbers to type letters. The returned strings are copies and stay valid after the lock
 * is released. A library whose tables are not there gives an empty list or the untrained name.
 */
#include "engine/cominterfaces/database/library/LibraryNames.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"

#include <array>
#include <mutex>

namespace kyv::cominterfaces
{

std::vector<std::string> LibraryTypeNames()
{
    std::lock_guard lock(legacy_type_library_mutex());
    std::vector<std::string> names;
    if (dev_types == nullptr)
        return names;
    // The count is also bounded by kMaxDevTypes, and a slot with an empty name is skipped, so a
    // position in the result is not a library index.
    for (int i = 0; i < n_dev_types && i < kMaxDevTypes; ++i)
        if (dev_types[i].name[0] != '\0')
            names.emplace_back(legacy_text::View(dev_types[i].name));
    return names;
}

std::string PartNumberType(const std::string& partNumber)
{
    std::lock_guard lock(legacy_type_library_mutex());
    if (dev_types == nullptr || part_number_table == nullptr)
        return "n0000";
    return type_of_part_number(partNumber.c_str());
}

char AlgorithmTypeLetter(int algorithmType)
{
    // The position is the algorithm number: 7 gives 't', while 6 gives 0, the letter for which
    // TypesOfLetter lists nothing.
    static constexpr std::array<char, 11> letters = {'c', 'r', 'b', 'd', 'a', 'e',
                                                     0,   't', 'x', 's', 'q'};
    if (algorithmType < 0 || algorithmType >= static_cast<int>(letters.size()))
        return 0;
    return letters[static_cast<std::size_t>(algorithmType)];
}

} // namespace kyv::cominterfaces
