#pragma once
// Special devices: single components of a board (by reference designator)
// with their own presence, offset and skew limits, kept in a 101-slot hash
// table and in the board's file cad/<board>.thr.

#include <string>

constexpr int kSpecialDeviceSlots = 101;
constexpr int kSpecialDeviceFileLimit = 60;
constexpr int kSpecialDeviceMax = 100;

struct SpecialDevice
{
    char name[52];
    int presence;
    int vertical;
    int horizontal;
    int skew;
};

extern SpecialDevice* special_devices;
extern int special_device_count;

int clear_special_devices();
// Slot of a name: mode 1 the entry with that name or -1; mode 0 the first
// free slot of its chain, or -999 (error 5) when the name is present.
int special_device_slot(const char* name, int mode);
std::string special_device_file_name();
int load_special_devices();
int save_special_devices();
int find_special_device(const char* name);
void apply_special_device(const char* component);
int add_special_device();
int add_special_device_named(const char* name);
int remove_special_device(int slot);
