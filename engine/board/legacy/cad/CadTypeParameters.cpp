/*
 * Answers the CAD pipeline's questions about component types from the older type library, through
 * an object that can be exchanged. Callers go through cad_type_parameters(), which gives the
 * installed object or else the one library-backed instance. That instance takes the library mutex
 * for the length of each call and copies results into the caller's variables, so no pointer into
 * the library leaves the lock.
 */
#include "engine/board/legacy/cad/CadTypeParameters.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "engine/board/legacy/library/LibraryLookup.h"

#include <mutex>
#include <vector>

namespace kyv::cad
{
namespace
{

constexpr int kSplitValueParameter = 10; // BODY value 6

// The older accessors take writable names.
std::vector<char> Writable(const std::string& text)
{
    // The extra character is the terminating zero, which the accessors need to find the end of the
    // name.
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

class LibraryTypeParameters : public CadTypeParameters
{
public:
    bool BodyRotated(const std::string& type, int angle, int& x, int& y) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        auto name = Writable(legacy_text::Lower(type));
        return get_dev_type_body_rotated(name.data(), angle, &x, &y, nullptr, nullptr) == 0;
    }
    bool Leads(const std::string& type, TypeLeads& leads) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        auto name = Writable(legacy_text::Lower(type));
        // The name must match a library type exactly before its leads are read; otherwise the
        // caller's values stay as they were.
        if (find_type_index_exact(name.data()) < 0)
            return false;
        return get_dev_type_leads(name.data(), 0, &leads.width, &leads.length, nullptr, nullptr,
                                  &leads.pitch) == 0;
    }
    bool SidePins(const std::string& type, std::array<int, 4>& pins) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        auto name = Writable(legacy_text::Lower(type));
        return get_dev_type_num_pins(name.data(), pins.data()) == 0;
    }
    bool CameraData(const std::string& type, std::array<int, 4>& values) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        auto name = Writable(legacy_text::Lower(type));
        return get_dev_type_camdata(name.data(), values.data()) == 0;
    }
    bool Filter(const std::string& type, std::array<int, 4>& values) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        auto name = Writable(legacy_text::Lower(type));
        // Success is any result from 0 up here, while the accessors above report it with exactly
        // 0.
        return get_dev_type_filter(name.data(), values.data(), 0xf) >= 0;
    }
    int SplitValue(const std::string& type) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        auto name = Writable(legacy_text::Lower(type));
        const int index = find_type_index_exact(name.data());
        // The table and the index are both checked before the direct access, so an unknown type
        // gives 0.
        if (dev_types == nullptr || index < 0 || index >= n_dev_types)
            return 0;
        // The split value is the body colour parameter, beside the body size.
        return dev_types[index].params[kSplitValueParameter];
    }
    std::string TypeOfPartNumber(const std::string& partNumber) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        // The part number goes in as written, without the lower-casing that type names get above.
        return type_of_part_number(partNumber.c_str());
    }
    void SearchSize(const std::string& type, const std::string& name, int angle, int& dx,
                    int& dy) override
    {
        std::lock_guard lock(legacy_type_library_mutex());
        // Type and name are passed on unchanged, so their case is left to the caller.
        get_dev_type_search_size(type.c_str(), name.c_str(), angle, &dx, &dy);
    }
};

LibraryTypeParameters& LibraryParameters()
{
    static LibraryTypeParameters parameters;
    return parameters;
}

CadTypeParameters* g_installed = nullptr;

} // namespace

CadTypeParameters& cad_type_parameters()
{
    // Decided on each call, so an installed object counts from the next call on; a reference
    // fetched earlier still points to the old one.
    return g_installed != nullptr ? *g_installed : LibraryParameters();
}

void set_cad_type_parameters(CadTypeParameters* parameters)
{
    // The pointer is not owned: the object must outlive its installation.
    g_installed = parameters;
}

} // namespace kyv::cad
