/*
 * Reads and writes the defect priority order and the flag that applies it. The order crosses as a
 * variant array in which position carries the priority, so {4, 2} puts kind 4 first and kind 2
 * second.
 */
#include "gui/preferences/client/PreferencesClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include <cstdint>

namespace gui
{

bool PreferencesClient::GetInspectDefectPriority() const
{
    VARIANT_BOOL apply = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect).GetInspectDefectPriority(&apply));
    return apply != VARIANT_FALSE;
}

void PreferencesClient::SetInspectDefectPriority(bool apply) const
{
    Check(Need(&EngineInterfaces::inspect).SetInspectDefectPriority(ToEngineBool(apply)));
}

std::vector<int> PreferencesClient::GetAllDefectPriority() const
{
    kyv::com::Variant list;
    Check(Need(&EngineInterfaces::inspect).GetAllDefectPriority(&list));
    std::vector<int> order;
    for (const kyv::com::Variant& element : Elements(list))
    {
        const QVariant value = ValueOf(element);
        // A bad element becomes -1 instead of being dropped, since dropping it would move every
        // later kind up one priority. Get2DPassFailGlobalThresholds raises an error in the same
        // case.
        order.push_back(value.typeId() == QMetaType::Int ? value.toInt() : -1);
    }
    return order;
}

void PreferencesClient::SetAllDefectPriority(const std::vector<int>& order, bool apply) const
{
    const std::vector<std::int32_t> values(order.begin(), order.end());
    // Order and flag go in one call; SetInspectDefectPriority changes the flag alone.
    Check(Need(&EngineInterfaces::inspect)
              .SetAllDefectPriority(kyv::com::Variant(kyv::com::SafeArray::OfI4(values)),
                                    ToEngineBool(apply)));
}

} // namespace gui
