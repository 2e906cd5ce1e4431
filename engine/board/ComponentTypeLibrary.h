#pragma once
// What the board description's loaders need of the component type library:
// type look-up, the library's single current type and its parameter groups
// (SEARCH, BODY, PASTE, CAMDATA, LEADS, parameters 123-130), automatic
// paste and bridge types, and saving. The engine wires the older library
// behind it; tests use a fake.
//
// Parameter groups are passed as fixed arrays; a read of an unknown type (or
// with no current type) leaves the array as the caller filled it.

#include <array>
#include <string>

class ComponentTypeLibrary
{
public:
    using Paste = std::array<int, 8>;
    using CamData = std::array<int, 4>;
    using Leads = std::array<int, 6>;
    using GeneralParameters = std::array<double, 8>;

    virtual ~ComponentTypeLibrary() = default;

    // Index of the type, negative when there is none.
    virtual int find_dev_type(const std::string& name) = 0;
    // Makes the type current; an unknown name is reported by the library and
    // the current type stays.
    virtual void set_cur_dev_type(const std::string& name) = 0;
    virtual std::string GetCurDevType() = 0;
    // Index of the location's entry in the part-number table (the current
    // view file's board), -999 when absent; a hit makes its type current.
    virtual int lookup_location_type(const std::string& locationName) = 0;

    // The type the part-number table gives a part number (empty or "n0000"
    // when none).
    virtual std::string type_of_part_number(const std::string& /*partNumber*/)
    {
        return std::string();
    }
    // Makes the type current for the named component; false when the type is
    // missing.
    virtual bool select_dev_type(const std::string& type, const std::string& /*component*/)
    {
        if (find_dev_type(type) < 0)
            return false;
        set_cur_dev_type(type);
        return true;
    }

    // SEARCH values 1 and 2 of the current type, in microns.
    virtual void get_cur_dev_search_raw(int& search1, int& search2) = 0;
    // BODY values 1 and 2 of a named type.
    virtual void get_dev_type_body(const std::string& name, int& body1, int& body2) = 0;
    virtual void get_dev_type_paste(const std::string& name, Paste& values) = 0;
    // A zero value leaves that parameter unchanged.
    virtual void set_dev_type_paste(const std::string& name, const Paste& values) = 0;
    virtual void get_cur_dev_camdata(CamData& values) = 0;
    virtual void set_cur_dev_camdata(const CamData& values) = 0;
    virtual void get_cur_dev_leads(Leads& values) = 0;
    // The sixth LEADS value of the current type.
    virtual void set_cur_dev_leads_mode(int value) = 0;
    // Parameters 123 to 130 of the current type, unconverted.
    virtual void get_cur_dev_alocation_general_raw(GeneralParameters& values) = 0;

    // Creates the type from the automatic paste template when it is absent.
    virtual void add_automatic_paste_type(const std::string& type, const std::string& partNumber,
                                          const std::string& shape) = 0;
    // Makes a "wbr_<w>x<h>" type known; -1 when the name holds no size.
    virtual int add_automatic_bridge_type(const std::string& type,
                                          const std::string& partNumber) = 0;

    // Search width and height of a type at an angle for a named device
    // (unknown types fall back to "n0000").
    virtual void get_dev_type_search_size(const std::string& type, const std::string& deviceName,
                                          int angle, int& dx, int& dy) = 0;

    // Loads the board's component database; false when none can be loaded.
    virtual bool load_board_database() = 0;
    virtual void reset_lookup_counters() = 0;

    // Marks the library changed (or not) and saves it (end of an edit).
    virtual void set_library_changed(bool changed) = 0;
    virtual void close_component_database(int mode1, int mode2, int flag) = 0;
};
