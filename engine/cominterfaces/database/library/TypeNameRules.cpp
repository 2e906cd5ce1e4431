/*
 * Picks device types out of name lists purely by the text of their names; no library table is read
 * and no lock is taken here. Small parsers find the variant base and the stencil height, and the
 * list functions combine them with prefix tests. Most simple selections pass a test to
 * SelectNames, which keeps the input order and drops repeats. Comparisons are case-sensitive, so
 * the names must come in lower case to be recognised.
 */
#include "engine/cominterfaces/database/library/TypeNameRules.h"

#include "engine/cominterfaces/database/board/BoardNames.h"

#include <algorithm>
#include <optional>

namespace kyv::cominterfaces
{
namespace
{

bool NameStartsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

bool IsPasteType(const std::string& name)
{
    return NameStartsWith(name, "pa");
}

bool IsUniqueFamily(const std::string& name)
{
    return NameStartsWith(name, "e") || IsPasteType(name);
}

bool ListHolds(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The part of a variant's name before its "a" after the first "f"; none for
// a name without one, or with a "_" after that "f".
std::optional<std::string> VariantBase(const std::string& name)
{
    // Searching only after the "f" keeps the "a" of the "pa" prefix from being taken as the
    // variant mark. "pa_10x20f50a2" gives "pa_10x20f50".
    const std::size_t f = name.find('f');
    if (f == std::string::npos || name.find('_', f + 1) != std::string::npos)
        return std::nullopt;
    const std::size_t a = name.find('a', f + 1);
    if (a == std::string::npos)
        return std::nullopt;
    return name.substr(0, a);
}

// The stencil height of a paste type: from the first "x" at the 17th
// character or later up to the next "_" or the end.
std::optional<std::string> StencilHeight(const std::string& name)
{
    // Index 16 is where a suffix starts after a name as long as kPasteTemplateType, so the "x"
    // between the two dimensions is passed over. "pa_1000x2000f100x150_so8" has its second "x" at
    // index 16 and gives "150".
    constexpr std::size_t kHeightSearchFrom = 16;
    if (!IsPasteType(name) || name.size() <= kHeightSearchFrom)
        return std::nullopt;
    const std::size_t x = name.find('x', kHeightSearchFrom);
    if (x == std::string::npos)
        return std::nullopt;
    const std::size_t end = name.find('_', x + 1);
    return name.substr(x + 1, end == std::string::npos ? std::string::npos : end - x - 1);
}

template <class Keep>
std::vector<std::string> SelectNames(const std::vector<std::string>& names, Keep keep)
{
    std::vector<std::string> list;
    for (const std::string& name : names)
        if (keep(name))
            AppendOnce(list, name);
    return list;
}

} // namespace

std::vector<std::string> UniqueDeviceTypes(const std::vector<std::string>& boardTypes,
                                           const std::vector<std::string>& libraryNames)
{
    std::vector<std::string> list;
    for (const std::string& type : boardTypes)
        if (IsUniqueFamily(type))
            AppendOnce(list, type);
    for (const std::string& name : libraryNames)
    {
        if (!IsUniqueFamily(name) || ListHolds(list, name))
            continue;
        const std::optional<std::string> base = VariantBase(name);
        // A variant is accepted if its base or the base's "a1" form is listed. A board with only
        // "pa_10x20f50a1" therefore brings in "pa_10x20f50a2" from the library, but one with only
        // "pa_10x20f50a3" does not.
        if (base && (ListHolds(list, *base) || ListHolds(list, *base + "a1")))
            list.push_back(name);
    }
    return list;
}

std::vector<std::string> StencilThicknessGlobals(const std::vector<std::string>& libraryNames)
{
    const std::string nominal = std::string(kPasteTemplateType) + "x999";
    std::vector<std::string> list;
    for (const std::string& name : libraryNames)
    {
        const std::optional<std::string> height = StencilHeight(name);
        if (!height)
            continue;
        const std::string global = std::string(kPasteTemplateType) + "x" + *height;
        // A height alone is not enough: "pa_1000x2000f100x150" leads to "pa_9999x9999f999x150",
        // which is listed only if the library holds that name. The nominal global is held back
        // here so that it can be added last.
        if (global != nominal && ListHolds(libraryNames, global))
            AppendOnce(list, global);
    }
    if (ListHolds(libraryNames, nominal))
        list.push_back(nominal);
    return list;
}

std::vector<std::string> TypesWithStencilThickness(const std::vector<std::string>& libraryNames,
                                                   const std::string& height, bool nominalHeight)
{
    return SelectNames(libraryNames,
                       [&](const std::string& name)
                       {
                           if (!IsPasteType(name))
                               return false;
                           // The "x" is looked for after the "f", because the one between the
                           // dimensions comes earlier. "pa_1000x2000f100" thus counts as having no
                           // height and is kept only with nominalHeight. All the text after the
                           // "x" must equal the height, so a name ending in "x150_so8" does not
                           // match "150".
                           const std::size_t f = name.find('f');
                           const std::size_t x =
                               f == std::string::npos ? std::string::npos : name.find('x', f + 1);
                           if (x == std::string::npos)
                               return nominalHeight;
                           return name.substr(x + 1) == height;
                       });
}

std::vector<std::string> PackageAlgorithms(const std::vector<std::string>& libraryNames)
{
    return SelectNames(libraryNames,
                       [](const std::string& name) { return NameStartsWith(name, "pa_9999_"); });
}

std::vector<std::string> PackagePartNumAlgs(const std::vector<std::string>& libraryNames)
{
    return SelectNames(libraryNames,
                       [](const std::string& name)
                       {
                           // Only a "_" after the first "f" marks a package; the one in "pa_" does
                           // not count. "pa_1000x2000f100_so8" is kept, while the global
                           // "pa_9999_so8" has no "f" and is left out.
                           const std::size_t f = name.find('f');
                           return IsPasteType(name) && f != std::string::npos &&
                                  name.find('_', f + 1) != std::string::npos;
                       });
}

std::vector<std::string> AlgsGivenPackage(const std::vector<std::string>& libraryNames,
                                          const std::string& package)
{
    return SelectNames(libraryNames,
                       [&](const std::string& name)
                       {
                           const std::size_t f = name.find('f');
                           const std::size_t u =
                               f == std::string::npos ? std::string::npos : name.find('_', f + 1);
                           // Everything after that "_" must equal the package, so
                           // "pa_1000x2000f100_so8" is found for "so8" but not for "so". The test
                           // on u comes before substr, since u + 1 is a position in the name only
                           // when a "_" was found.
                           return IsPasteType(name) && u != std::string::npos &&
                                  name.substr(u + 1) == package;
                       });
}

std::vector<std::string> TypesOfLetter(const std::vector<std::string>& libraryNames, char letter)
{
    // Letter 0 is refused outright, so an algorithm number without a letter gives an empty list,
    // and the empty test comes before the first character is read.
    return SelectNames(libraryNames, [&](const std::string& name)
                       { return letter != 0 && !name.empty() && name[0] == letter; });
}

} // namespace kyv::cominterfaces
