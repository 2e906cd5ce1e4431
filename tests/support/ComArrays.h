#pragma once
// Array variables for tests of the interface conversions: integers with a
// lower bound of choice, and texts.

#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kyv::testing
{

inline kyv::com::Variant Ints(std::vector<std::int32_t> values, std::int32_t lowerBound = 0)
{
    kyv::com::SafeArray array(kyv::com::VT_I4, values.size(), lowerBound);
    for (std::size_t i = 0; i < values.size(); ++i)
        array.Set(i, kyv::com::Variant::I4(values[i]));
    return kyv::com::Variant(array);
}

inline kyv::com::Variant Texts(std::vector<std::string> values)
{
    kyv::com::SafeArray array(kyv::com::VT_BSTR, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        array.Set(i, kyv::com::Variant(kyv::com::Bstr(values[i])));
    return kyv::com::Variant(array);
}

} // namespace kyv::testing
