#pragma once
// Accessors that hand one parameter group of the current or of a named
// device type to the inspection code, raw in microns or converted to image
// units for the part's orientation. Named accessors return -999 (error 7)
// for an absent type; converted accessors return -999 when the scales are
// not available; outputs that are null are skipped.

bool angle_is_0_or_180(int angle);
bool angle_is_90_or_270(int angle);
bool angle_is_flipped(int angle);

// Orientation (degrees) of the component being inspected.
extern int cur_orientation;

// Current type, converted.
int get_cur_dev_search(int* w, int* h);
int get_cur_dev_bound(int* a, int* b);
int get_cur_dev_body_pixels(double* w, double* l, double* ox, double* oy, int* a, int* b);
int get_cur_dev_leads(int* a, int* b, int* c, int* d, int* e, int* f);
int get_cur_dev_pads(int* a, int* b, int* c, int* d, int* e, int* f);
int get_cur_dev_pres_ofs_skew(int* pres, int* vert, int* horiz, int* skew);
int get_cur_dev_pad_size(int* w, int* h);
int get_cur_dev_alocation_general(int flag, double* values8);
int get_cur_dev_filter_values(int* a, int* b, int* c, int* w4);

// Named types.
int get_dev_type_body_px(char* name, int* w, int* l, int* ox, int* oy, int* a, int* b);
int get_dev_type_body_rotated(char* name, int angle, int* w, int* l, int* ox, int* oy);
int get_dev_type_body(char* name, int* p5, int* p6, int* p7, int* p8);
int get_dev_type_leads_rotated(char* name, int* a, int* b, int* c, int* d, int* e, int* f, int* g);
int get_dev_type_leads(char* name, int angle, int* p11, int* p12, int* p13, int* p14, int* p15);
int get_dev_type_pads(char* name, int angle, int* p17, int* p18, int* p19, int* p20, int* p21);
int get_dev_type_num_pins(char* name, int* pins4);
int get_dev_type_paste(char* name, int* values8);
int get_dev_type_pres_ofs_skew(char* name, int* pres, int* vert, int* horiz, int* skew);
int get_dev_type_filter(char* name, int* values4, int mask);
int get_dev_type_camdata(char* name, int* values4);
int* get_dev_type_leads_location(char* name);

// Current type, raw.
int get_cur_dev_search_raw(int* w, int* h);
int get_cur_dev_thresh_set1(int* p97, int* p98, int* p99, int* p28, int* p29);
int get_cur_dev_thresh_set2(int* p100, int* p101, int* p102);
int get_cur_dev_thresh_set3(int* p30, int* p31);
int get_cur_dev_num_pins(int* n, int* s, int* e, int* w);
int get_cur_dev_skew_limit(int* skew);
int get_cur_dev_extra(int* values8, int mask);
int get_cur_raw_filt_data_mask(int* values4, int mask);
int get_cur_dev_colour(int* a, int* b, int* values6);
int get_cur_dev_camdata(int* a, int* b, int* c, int* d);
int get_cur_dev_general_values(int* values6);
int get_cur_dev_general(int* values6);
int get_cur_dev_alocation(int* values3);
int get_cur_dev_alocation_general_raw(int flag, double* values8);
int get_cur_dev_body_dim(int flag);
// The current type's BODY value n (1 to 6) as stored; 0 without a type or
// for another n.
int get_cur_dev_body_value(int n);
bool cur_dev_orient_unset();

// Setters.
int set_dev_type_paste(char* name, const int* values8);
int set_cur_dev_camdata(int a, int b, int c, int d);
int set_cur_dev_leads_value(int value);
int set_cur_dev_filter(int n, int value);
int set_dev_type_alocation(char* name, int v, int w);
int set_dev_type_lead_param(char* name, int v, int w);
int set_dev_type_pad_size(char* name, int a, int b, int c);
int set_cur_dev_pad_size(int w, int h);
// The current type's solder joint windows in microns: the reference depth
// and the lead window's length (PADS values 3 and 4) and the reference
// window's offset from the lead end (EXTRA value 2).
int set_cur_dev_joint_windows(int depth, int length, int offset);
int adjust_cur_dev_body(int dx, int dy);
int adjust_cur_dev_search(int dx, int dy);

// Search size of a placed component.
int get_dev_type_search_size(const char* type, const char* placementName, int angle, int* w,
                             int* h);
bool is_split_type_name(const char* name);
// Suffix letters (lower case) and number of a split component name; -1 when
// nothing follows the "_".
int parse_split_suffix(const char* name, char* letters3, int* number);
int barcode_split_size(const char* name, int angle);

// Takes a type or component name from the console; -1 when refused.
int prompt_for_name(const char* message, char* buffer80);
bool is_name_char(char c);
