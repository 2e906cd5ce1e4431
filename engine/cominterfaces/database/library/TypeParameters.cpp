#include "engine/cominterfaces/database/library/TypeParameters.h"

#include <algorithm>

namespace kyv::cominterfaces
{
namespace
{

// A value of -1 from a client leaves the parameter as it is.
constexpr std::int32_t kKeepValue = -1;

std::array<int, kInterfaceTypeParameters> BuildMap()
{
    using namespace dev_param;
    std::array<int, kInterfaceTypeParameters> map{};
    int k = 0;
    // Search, bound, body, leads, pads and pin counts keep the record's order.
    for (int p = kSearchW; p <= 26; ++p)
        map[static_cast<std::size_t>(k++)] = p;
    map[static_cast<std::size_t>(k++)] = kPresence;
    map[static_cast<std::size_t>(k++)] = kHorizontal;
    map[static_cast<std::size_t>(k++)] = kVertical;
    map[static_cast<std::size_t>(k++)] = kSkew;
    for (int i = 0; i < 4; ++i)
        map[static_cast<std::size_t>(k++)] = kFilter + i;
    for (int i = 0; i < 4; ++i)
        map[static_cast<std::size_t>(k++)] = kCamData + i;
    // The orientation check: values 1 to 12 of the first orientation record.
    for (int value = 1; value <= 12; ++value)
        map[static_cast<std::size_t>(k++)] = OrientValue(0, value);
    // The print check has no group of its own: values 1 to 6 of the second
    // orientation record hold it.
    for (int value = 1; value <= 6; ++value)
        map[static_cast<std::size_t>(k++)] = OrientValue(1, value);
    for (int i = 0; i < 8; ++i)
        map[static_cast<std::size_t>(k++)] = kPaste + i;
    for (int p : {kLower1, kLower2, kLower3, kUpper1, kUpper2, kUpper3})
        map[static_cast<std::size_t>(k++)] = p;
    map[static_cast<std::size_t>(k++)] = kExtra + 3;
    return map;
}

} // namespace

const std::array<int, kInterfaceTypeParameters>& InterfaceParameterMap()
{
    static const std::array<int, kInterfaceTypeParameters> map = BuildMap();
    return map;
}

std::vector<std::int32_t> InterfaceParameters(const DeviceTypeRecord& record)
{
    std::vector<std::int32_t> values;
    values.reserve(kInterfaceTypeParameters);
    for (int p : InterfaceParameterMap())
        values.push_back(record.params[p]);
    return values;
}

void ApplyInterfaceParameters(DeviceTypeRecord& record, const std::vector<std::int32_t>& values)
{
    const std::size_t count =
        std::min(values.size(), static_cast<std::size_t>(kInterfaceTypeParameters));
    for (std::size_t k = 0; k < count; ++k)
        if (values[k] != kKeepValue)
            record.params[InterfaceParameterMap()[k]] = values[k];
}

} // namespace kyv::cominterfaces
