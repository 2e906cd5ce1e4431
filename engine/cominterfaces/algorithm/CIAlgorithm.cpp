/*
 * Answers a bus client's questions about algorithms and device types, and reads and writes the
 * type records of the shared library. A type name is reduced to key letters, these select a row of
 * a freshly built algorithm table, and the row tells which values of the record to read or write.
 * The library array dev_types and its count are shared state, so they are used only under
 * legacy_type_library_mutex. Display points are turned into image points before anything is
 * measured. The methods return 0 even when nothing is found, so a caller learns that only from the
 * output.
 */
#include "engine/cominterfaces/algorithm/CIAlgorithm.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/cominterfaces/algorithm/AlgorithmTable.h"
#include "engine/cominterfaces/algorithm/TwoTerminalTypes.h"
#include "engine/cominterfaces/algorithm/TypeParameterValues.h"
#include "engine/comobject/Forwarding.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/paste/calibration/PasteScales.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

using kyv::cominterfaces::algorithm_table;
using kyv::cominterfaces::AlgorithmRow;
using kyv::cominterfaces::current_algorithm_mode;
using kyv::cominterfaces::key_letters_of;

namespace
{

// The most type names AlgorithmHelper asks for.
constexpr std::size_t kMostLikelyTypes = 5;

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The library's record of a type name (library names are lower case); the
// caller holds the library's lock. Null when there is no such type.
DeviceTypeRecord* LockedLibraryType(const std::string& name)
{
    // A name that does not fit the record's name field cannot be in the library, so it is turned
    // away before the lookup.
    if (dev_types == nullptr || name.empty() || name.size() >= kTypeNameLength)
        return nullptr;
    const int index = find_dev_type(LowerCase(name).c_str());
    if (index < 0 || index >= n_dev_types)
        return nullptr;
    // Points into the shared array, so it may be used only while the caller still holds the lock.
    return &dev_types[index];
}

// The primary algorithm a type name's first key letter selects.
std::optional<AlgorithmRow> AlgorithmOfType(const std::string& name)
{
    const std::vector<AlgorithmRow> table = algorithm_table();
    const AlgorithmRow* row = kyv::cominterfaces::row_by_first_letter(table, key_letters_of(name));
    // The row is copied out because the table it points into ends with this function.
    return row != nullptr ? std::optional<AlgorithmRow>(*row) : std::nullopt;
}

// The primary algorithm whose key letters are a type name's.
std::optional<AlgorithmRow> AlgorithmOfKeyLetters(const std::string& name)
{
    const std::vector<AlgorithmRow> table = algorithm_table();
    // Stricter than AlgorithmOfType: "p1" has the key letters "p", which do not equal "pa", while
    // the search by first letter accepts them.
    const AlgorithmRow* row = kyv::cominterfaces::row_by_key_letters(table, key_letters_of(name));
    return row != nullptr ? std::optional<AlgorithmRow>(*row) : std::nullopt;
}

// One of the ";"-separated patterns occurs in text.
bool AnyPatternIn(const std::string& patterns, const std::string& text)
{
    std::size_t start = 0;
    // Traced with "ab;;cd": the pieces are "ab", an empty one and "cd", then start becomes 7, past
    // the size of 6, and the loop ends.
    while (start <= patterns.size())
    {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        const std::string pattern = patterns.substr(start, end - start);
        // An empty pattern would be found in every text, so a doubled or trailing ";" must not
        // count as a match.
        if (!pattern.empty() && text.find(pattern) != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

CBaseDisplay* EngineDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDisplay() : nullptr;
}

// A display point as an image point; without a display the point is taken
// as an image point already.
void ToImage(int& x, int& y)
{
    if (CBaseDisplay* display = EngineDisplay())
        display->ViewToImage(x, y);
}

// Microns of a side, 0 when the scales give no finite length.
int SideMicrons(double microns)
{
    // Clamping does not remove a NaN, and lround has no defined result for one, so this test has
    // to come first.
    if (!std::isfinite(microns))
        return 0;
    // The clamp keeps the rounded length within int: 1250.6 becomes 1251, a negative length 0.
    return static_cast<int>(std::lround(std::clamp(microns, 0.0, double{INT32_MAX})));
}

bool StandsAtZeroOr180(int angle)
{
    // The remainder of a negative angle is negative in C++, so a full turn is added: -180 becomes
    // 180 and -90 becomes 270.
    const int normal = ((angle % 360) + 360) % 360;
    return normal == 0 || normal == 180;
}

} // namespace

int CIAlgorithm::GetPrimaryAlgorithms(kyv::com::Variant* algorithms)
{
    std::vector<AlgorithmDescription> list;
    for (const AlgorithmRow& row : algorithm_table())
        list.push_back(row.description);
    StoreAlgorithmRecords(list, algorithms);
    return 0;
}

// Lists the library's type names that begin with the first of the key letters, in library order.
// Further key letters are not looked at, and the letter is compared as written.
int CIAlgorithm::GetAlgorithms(const std::string& keyLetters, std::vector<std::string>* algorithms)
{
    algorithms->clear();
    // An empty name marks a deleted slot, so empty key letters find nothing.
    if (keyLetters.empty())
        return 0;
    std::lock_guard lock(legacy_type_library_mutex());
    for (int i = 0; dev_types != nullptr && i < n_dev_types; ++i)
        if (dev_types[i].name[0] == keyLetters.front())
            algorithms->emplace_back(dev_types[i].name,
                                     ::strnlen(dev_types[i].name, kTypeNameLength));
    return 0;
}

// An unknown name still stores a list, an empty one, so the output is set in every case.
int CIAlgorithm::GetAlgorithmProperties(const std::string& AlgorithmName,
                                        kyv::com::Variant* properties)
{
    std::vector<ParameterDescription> list;
    if (const std::optional<AlgorithmRow> row = AlgorithmOfType(AlgorithmName))
        list = kyv::cominterfaces::enabled_descriptions(row->parameters, current_algorithm_mode());
    StoreParameterRecords(list, properties);
    return 0;
}

int CIAlgorithm::GetAlgorithmValues(const std::string& AlgorithmName, kyv::com::Variant* values,
                                    kyv::com::Variant* indices)
{
    std::vector<AlgorithmValue> list;
    if (const std::optional<AlgorithmRow> row = AlgorithmOfType(AlgorithmName))
    {
        std::lock_guard lock(legacy_type_library_mutex());
        // A name can select an algorithm by its first letter and yet have no library record; the
        // values then stay empty.
        if (const DeviceTypeRecord* record = LockedLibraryType(AlgorithmName))
            list =
                kyv::cominterfaces::read_parameter_values(*record, *row, current_algorithm_mode());
    }
    // Stored after the inner block has ended, so the library is not locked while the output
    // variants are built.
    StoreAlgorithmValues(list, values, indices);
    return 0;
}

int CIAlgorithm::SetAlgorithmValues(const std::string& AlgorithmName,
                                    const kyv::com::Variant& values,
                                    const kyv::com::Variant& indices)
{
    const std::optional<AlgorithmRow> row = AlgorithmOfType(AlgorithmName);
    if (!row)
        return 0;
    // Decoded before the lock is taken, which keeps the library locked only for the search and the
    // write.
    const std::vector<AlgorithmValue> list = ReadAlgorithmValues(values, indices);
    std::lock_guard lock(legacy_type_library_mutex());
    if (DeviceTypeRecord* record = LockedLibraryType(AlgorithmName))
        kyv::cominterfaces::write_parameter_values(*record, *row, list);
    return 0;
}

// Guesses the algorithm for a board location in two passes: first the designator patterns of all
// rows, then the shape patterns against the shape of the device placed there. A designator match
// in a later row therefore beats a shape match in an earlier one, and within a pass table order
// decides. Empty key letters mean that neither pass matched.
int CIAlgorithm::GetMostLikelyPrimaryAlgorithm(const std::string& location, std::string* keyLetters)
{
    keyLetters->clear();
    const std::vector<AlgorithmRow> table = algorithm_table();
    for (const AlgorithmRow& row : table)
        if (AnyPatternIn(row.designatorPatterns, location))
        {
            *keyLetters = row.description.keyLetters;
            return 0;
        }
    const bool anyShapePatterns =
        std::any_of(table.begin(), table.end(),
                    [](const AlgorithmRow& row) { return !row.shapePatterns.empty(); });
    // Without shape patterns the second pass cannot match, so the placement lookup is spared.
    if (!anyShapePatterns)
        return 0;
    const PlacementTable& placements = Services().placements;
    const int device = find_plx_device(LowerCase(location).c_str());
    // Covers a location that is not on the board as well as an index beyond the table.
    if (device < 0 || device >= placements.d_count)
        return 0;
    // The shape is lowered but the patterns are not, so only patterns written in lower case can
    // match letters here.
    const std::string shape = LowerCase(placements.devs[static_cast<std::size_t>(device)].shape);
    for (const AlgorithmRow& row : table)
        if (AnyPatternIn(row.shapePatterns, shape))
        {
            *keyLetters = row.description.keyLetters;
            return 0;
        }
    return 0;
}

// Works from the spelling alone; that letters come back does not mean an algorithm has them.
int CIAlgorithm::GetKeyLettersForAlgorithm(const std::string& algorithm, std::string* keyLetters)
{
    *keyLetters = key_letters_of(algorithm);
    return 0;
}

int CIAlgorithm::IsValidAlgorithmName(const std::string& AlgorithmName, bool* isValid)
{
    *isValid = AlgorithmOfKeyLetters(AlgorithmName).has_value();
    return 0;
}

int CIAlgorithm::GetAlgorithmName(const std::string& type, std::string* name)
{
    const std::optional<AlgorithmRow> row = AlgorithmOfKeyLetters(type);
    *name = row ? row->description.name : std::string();
    return 0;
}

// Takes a search area drawn as centre and top left corner and writes its full width and height
// into the type's record. Centre (100, 80) and corner (70, 60) in image points give 60 across and
// 40 down; at 0 or 180 degrees 40 is written first and then 60, at other angles 60 and then 40.
int CIAlgorithm::GetSearchComponentArea(const std::string& location, const std::string& type,
                                        int centerX, int centerY, int topLeftX, int topLeftY)
{
    const std::optional<AlgorithmRow> row = AlgorithmOfType(type);
    if (!row)
        return 0;
    ToImage(centerX, centerY);
    ToImage(topLeftX, topLeftY);
    // Widened before subtracting, since the difference of two ints, and its double, can exceed
    // int. The results are cut to INT32_MAX below.
    const long long twiceX = 2LL * std::llabs(static_cast<long long>(centerX) - topLeftX);
    const long long twiceY = 2LL * std::llabs(static_cast<long long>(centerY) - topLeftY);
    // The angle starts at 0, so if the lookup leaves it alone the sides are swapped as for an
    // unrotated device.
    int x = 0, y = 0, angle = 0;
    get_plx_device_position(LowerCase(location).c_str(), &x, &y, &angle);
    const bool swap = StandsAtZeroOr180(angle);

    // The two values go to neighbouring positions of the full parameter list: 3 and 4 when the
    // location contains an underscore, otherwise 2 and 3.
    const int first = location.find('_') != std::string::npos ? 3 : 2;
    std::vector<AlgorithmValue> list(2);
    list[0].index = first;
    list[0].value =
        static_cast<std::int32_t>(std::min<long long>(swap ? twiceY : twiceX, INT32_MAX));
    list[1].index = first + 1;
    list[1].value =
        static_cast<std::int32_t>(std::min<long long>(swap ? twiceX : twiceY, INT32_MAX));
    // Only integer descriptions take the distances.
    for (const AlgorithmValue& value : list)
    {
        const auto position = static_cast<std::size_t>(value.index);
        // Both positions are checked before the write below, so an unsuitable one leaves the
        // record unchanged instead of half updated.
        if (position >= row->parameters.size() ||
            row->parameters[position].description.type != kyvInteger)
            return 0;
    }
    std::lock_guard lock(legacy_type_library_mutex());
    if (DeviceTypeRecord* record = LockedLibraryType(type))
        kyv::cominterfaces::write_parameter_values(*record, *row, list);
    return 0;
}

int CIAlgorithm::ParameterHelper(const std::string&, int, int, int, int)
{
    return 0;
}

int CIAlgorithm::PolarityHelper(const std::string&, int, int, int, int)
{
    return 0;
}

// Suggests library types whose size fits a rectangle drawn on the display. The corners may come in
// any order, because only the absolute side lengths count.
int CIAlgorithm::AlgorithmHelper(const std::string& keyLetters, int x1, int y1, int x2, int y2,
                                 std::vector<std::string>* algorithms)
{
    algorithms->clear();
    if (keyLetters.empty())
        return 0;
    ToImage(x1, y1);
    ToImage(x2, y2);
    const PasteScales& scales = older_paste_scales();
    // Each axis has its own scale, so the sides are converted separately; subtracting as doubles
    // avoids integer overflow.
    const int sideA = SideMicrons(scales.PixelsToMicronsX(std::abs(static_cast<double>(x2) - x1)));
    const int sideB = SideMicrons(scales.PixelsToMicronsY(std::abs(static_cast<double>(y2) - y1)));
    const char letter =
        static_cast<char>(std::tolower(static_cast<unsigned char>(keyLetters.front())));
    // Taken before dev_types and n_dev_types are read as arguments and held through the search, so
    // the array and its count belong together.
    std::lock_guard lock(legacy_type_library_mutex());
    *algorithms = kyv::cominterfaces::best_fitting_two_terminal_types(
        dev_types, n_dev_types, letter, sideA, sideB, kMostLikelyTypes);
    return 0;
}
