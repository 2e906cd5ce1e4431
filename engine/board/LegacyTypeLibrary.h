#pragma once
// The board loaders' component type library over the older library: the
// process-wide tables and functions of engine/board/legacy/.
//
// Type names are looked up lower-cased, as the library stores them. The older
// library has no lock of its own; every adapter over it holds
// legacy_type_library_mutex() for the length of one call, so the board load
// and the inspector threads never use its current type and caches at once.

#include "engine/board/ComponentTypeLibrary.h"

#include <mutex>

std::mutex& legacy_type_library_mutex();

class LegacyTypeLibrary : public ComponentTypeLibrary
{
public:
    int find_dev_type(const std::string& name) override;
    void set_cur_dev_type(const std::string& name) override;
    std::string GetCurDevType() override;
    int lookup_location_type(const std::string& locationName) override;
    std::string type_of_part_number(const std::string& partNumber) override;
    bool select_dev_type(const std::string& type, const std::string& component) override;

    void get_cur_dev_search_raw(int& search1, int& search2) override;
    void get_dev_type_body(const std::string& name, int& body1, int& body2) override;
    void get_dev_type_paste(const std::string& name, Paste& values) override;
    void set_dev_type_paste(const std::string& name, const Paste& values) override;
    void get_cur_dev_camdata(CamData& values) override;
    void set_cur_dev_camdata(const CamData& values) override;
    // Parameters 11 to 16, unconverted.
    void get_cur_dev_leads(Leads& values) override;
    void set_cur_dev_leads_mode(int value) override;
    void get_cur_dev_alocation_general_raw(GeneralParameters& values) override;

    void add_automatic_paste_type(const std::string& type, const std::string& partNumber,
                                  const std::string& shape) override;
    int add_automatic_bridge_type(const std::string& type, const std::string& partNumber) override;

    void get_dev_type_search_size(const std::string& type, const std::string& deviceName, int angle,
                                  int& dx, int& dy) override;

    // Allocates the tables on first use, then loads by the library's fallback
    // order (which ends the process when no database exists at all).
    bool load_board_database() override;
    // Restarts the library's counted messages (errors that wait for a key,
    // "Converting to n0000") for the next placement read.
    void reset_lookup_counters() override;

    void set_library_changed(bool changed) override;
    // End of an edit. With flag 1 the library is written to its file; any
    // other flag leaves the changes unsaved in memory. The modes are unused.
    void close_component_database(int mode1, int mode2, int flag) override;
};
