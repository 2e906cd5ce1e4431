/*
 * Serves type look-ups, parameter reads and edits from one set of process-wide library tables.
 * Each method takes the shared mutex, adapts its arguments to the older C-style functions and
 * hands results back by value or into the caller's variables. The object holds no state of its
 * own: the current type lives in the library, so a selection made by one call decides what later
 * current-type reads and writes touch. The lock ends with each call, so another holder of the
 * mutex may change that selection in between.
 */
#include "engine/board/LegacyTypeLibrary.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"

#include <algorithm>

namespace
{

using Lock = std::lock_guard<std::mutex>;

// The older accessors take a name they may lower-case in place.
std::string TypeName(const std::string& name)
{
    // Returns a fresh string, so whatever an accessor writes lands in the copy and not in the
    // caller's name.
    return legacy_text::Lower(name);
}

// Parameters of the current type after the library's resynchronisation;
// null when no type is current.
const int* CurrentParams()
{
    // Resynchronise first, so that the checks below see the index as it stands afterwards. The
    // caller must already hold the library mutex, as nothing is locked here. With 3 types, indexes
    // 0 to 2 pass, while -1 and 3 give null.
    resync_current_type();
    if (dev_types == nullptr || cur_dev_addr < 0 || cur_dev_addr >= n_dev_types)
        return nullptr;
    return dev_types[cur_dev_addr].params;
}

} // namespace

std::mutex& legacy_type_library_mutex()
{
    // Built on the first call, which the language makes thread-safe. The mutex is not recursive:
    // code that holds it must not call a LegacyTypeLibrary method.
    static std::mutex mutex;
    return mutex;
}

int LegacyTypeLibrary::find_dev_type(const std::string& name)
{
    Lock lock(legacy_type_library_mutex());
    // The :: picks the library's function; without it the text would convert back to a string and
    // this method would call itself with the mutex held.
    return ::find_dev_type(TypeName(name).c_str());
}

void LegacyTypeLibrary::set_cur_dev_type(const std::string& name)
{
    Lock lock(legacy_type_library_mutex());
    ::select_type(TypeName(name).c_str());
}

std::string LegacyTypeLibrary::GetCurDevType()
{
    Lock lock(legacy_type_library_mutex());
    // The returned string is complete before the lock is released.
    return ::GetCurDevType();
}

int LegacyTypeLibrary::lookup_location_type(const std::string& locationName)
{
    Lock lock(legacy_type_library_mutex());
    return ::select_type_by_part_number(locationName.c_str());
}

std::string LegacyTypeLibrary::type_of_part_number(const std::string& partNumber)
{
    Lock lock(legacy_type_library_mutex());
    return ::type_of_part_number(partNumber.c_str());
}

bool LegacyTypeLibrary::select_dev_type(const std::string& type, const std::string& component)
{
    Lock lock(legacy_type_library_mutex());
    // The library answers with a number of which 0 is still a hit; negative values mean failure.
    return ::select_dev_type(type.c_str(), component.c_str()) >= 0;
}

void LegacyTypeLibrary::get_cur_dev_search_raw(int& search1, int& search2)
{
    Lock lock(legacy_type_library_mutex());
    ::get_cur_dev_search_raw(&search1, &search2);
}

void LegacyTypeLibrary::get_dev_type_body(const std::string& name, int& body1, int& body2)
{
    Lock lock(legacy_type_library_mutex());
    // The accessor gets a writable buffer, so it works on this local copy.
    std::string type = TypeName(name);
    ::get_dev_type_body(type.data(), &body1, &body2, nullptr, nullptr);
}

void LegacyTypeLibrary::get_dev_type_paste(const std::string& name, Paste& values)
{
    Lock lock(legacy_type_library_mutex());
    std::string type = TypeName(name);
    ::get_dev_type_paste(type.data(), values.data());
}

void LegacyTypeLibrary::set_dev_type_paste(const std::string& name, const Paste& values)
{
    Lock lock(legacy_type_library_mutex());
    std::string type = TypeName(name);
    ::set_dev_type_paste(type.data(), values.data());
}

void LegacyTypeLibrary::get_cur_dev_camdata(CamData& values)
{
    Lock lock(legacy_type_library_mutex());
    ::get_cur_dev_camdata(&values[0], &values[1], &values[2], &values[3]);
}

void LegacyTypeLibrary::set_cur_dev_camdata(const CamData& values)
{
    Lock lock(legacy_type_library_mutex());
    ::set_cur_dev_camdata(values[0], values[1], values[2], values[3]);
}

// Copies the stored range from kLeadW through kLeadValue; the + 1 is there because the end of a
// copy is exclusive. Parameters 11 to 16 make six values, exactly what Leads holds, so widening
// the range would overrun the array. With no current type the caller's values stay.
void LegacyTypeLibrary::get_cur_dev_leads(Leads& values)
{
    Lock lock(legacy_type_library_mutex());
    // The older getter converts the lead sizes to image units; the loader
    // wants the stored values, which need no scales.
    if (const int* p = CurrentParams())
        std::copy(p + dev_param::kLeadW, p + dev_param::kLeadValue + 1, values.begin());
}

void LegacyTypeLibrary::set_cur_dev_leads_mode(int value)
{
    Lock lock(legacy_type_library_mutex());
    ::set_cur_dev_leads_value(value);
}

void LegacyTypeLibrary::get_cur_dev_alocation_general_raw(GeneralParameters& values)
{
    Lock lock(legacy_type_library_mutex());
    ::get_cur_dev_alocation_general_raw(0, values.data());
}

void LegacyTypeLibrary::add_automatic_paste_type(const std::string& type,
                                                 const std::string& partNumber,
                                                 const std::string& shape)
{
    Lock lock(legacy_type_library_mutex());
    ::add_automatic_paste_type(TypeName(type).c_str(), partNumber.c_str(), shape.c_str());
}

int LegacyTypeLibrary::add_automatic_bridge_type(const std::string& type,
                                                 const std::string& partNumber)
{
    Lock lock(legacy_type_library_mutex());
    return ::add_bridge_type(TypeName(type).c_str(), partNumber.c_str());
}

void LegacyTypeLibrary::get_dev_type_search_size(const std::string& type,
                                                 const std::string& deviceName, int angle, int& dx,
                                                 int& dy)
{
    Lock lock(legacy_type_library_mutex());
    ::get_dev_type_search_size(type.c_str(), deviceName.c_str(), angle, &dx, &dy);
}

bool LegacyTypeLibrary::load_board_database()
{
    Lock lock(legacy_type_library_mutex());
    // The tables must exist before the load fills them; if they can't be allocated, no load is
    // tried.
    if (!allocate_library_tables())
        return false;
    return ::load_board_database() > 0;
}

void LegacyTypeLibrary::reset_lookup_counters()
{
    Lock lock(legacy_type_library_mutex());
    reset_library_error_counts();
}

void LegacyTypeLibrary::set_library_changed(bool changed)
{
    Lock lock(legacy_type_library_mutex());
    // Setting the mark keeps a higher value already there: 0 becomes 1, 2 stays 2. Clearing gives
    // 0 from any value.
    library_changed = changed ? std::max(library_changed, 1) : 0;
}

void LegacyTypeLibrary::close_component_database(int /*mode1*/, int /*mode2*/, int flag)
{
    // Held through the file write too, so other library calls wait until the save is done.
    Lock lock(legacy_type_library_mutex());
    if (flag == 1)
        save_component_library();
}
