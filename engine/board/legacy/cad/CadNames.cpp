#include "engine/board/legacy/cad/CadNames.h"

#include "engine/frame/legacy/OlderLog.h"
#include "platform/paths/Paths.h"

#include <algorithm>

namespace kyv::cad
{

bool AcceptFileName(const std::string& name, const char* operation)
{
    if (kyv::paths::IsSafeName(name))
        return true;
    log_printf("%s: <%s> is not a file name, refused", operation, name.c_str());
    return false;
}

bool HasFAfterUnderscore(const std::string& name)
{
    const std::size_t underscore = name.find('_');
    return underscore != std::string::npos && underscore + 1 < name.size() &&
           name[underscore + 1] == 'f';
}

// The duplicate suffix of the n-th duplicate of one name (from 0): a .. z,
// then the first letter runs and the second counts the passes (aa, ba, ..,
// za, ab, ..); past zz three letters, the first counting again.
std::string DuplicateSuffix(int n)
{
    const auto letter = [](int value) { return static_cast<char>('a' + value % 26); };
    if (n < 26)
        return std::string(1, letter(n));
    const int two = n - 26;
    if (two < 26 * 26)
        return {letter(two), letter(two / 26)};
    const int three = two - 26 * 26;
    return {letter(three), letter(three / 26), letter(std::min(three / (26 * 26), 25))};
}

} // namespace kyv::cad

namespace kyv::cad
{

void MakePieceNamesUnique(std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        int repeats = 0;
        for (std::size_t j = i + 1; j < names.size(); ++j)
        {
            if (names[j] == names[i])
                names[j] += DuplicateSuffix(repeats++);
        }
    }
}

} // namespace kyv::cad
