#pragma once
// The XY table's reference points: the system home parameters in
// data/xyhome.dat and each board program's origin in <cad>/<program>.home.

struct HomeParameters
{
    int origin_x_phys = 0;
    int origin_y_phys = 0;
    int origin_x_log = 0;
    int origin_y_log = 0;
    int load_x = 0;
    int load_y = 0;
};

extern HomeParameters home_parms;

int read_home_parms();
int write_home_parms();
int reset_home_position();
int reset_load_position();
int move_to_load_position();
int set_origin(const char* program);
int get_origin(const char* program, int* x, int* y, int* third);
