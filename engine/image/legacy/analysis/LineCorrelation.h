#pragma once
// The line correlation tool: a grey profile along a short line (or the grey
// histogram of a box), resampled, scaled, smoothed and correlated with the
// current device type's sparse four-tap edge kernel; the strength of the
// strongest response and its sub-pixel position are kept for the callers.
// Its settings are the "c" and "C" lines of the scales file.

#include <cstdio>

struct l_vect;

// Line info recorded by corr_get_line_profile.
struct CorrLineInfo
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int diagonal = 0;
    int reversed = 0;
    const l_vect* profile = nullptr;
};

// The "c" line: fields 6 and 7 are the number of averaged lines and their
// spacing, the rest is carried through the file.
inline constexpr int CORR_C_FIELDS = 10;
// The "C" line: 1 mode, 2 box-filter width, 3 presence limit, 5 smoothing
// rounds of the work vector; the rest is carried.
inline constexpr int CORR_CAPITAL_C_FIELDS = 13;

// Display flags: bit 0 draws the graphs, bit 1 prints the result.
extern int corr_display_flags;
// Hundredths of a pixel along the profile of the last measurement's peak.
extern int corr_peak_position;
// The last result value and position.
extern int corr_last_value;
extern int corr_last_position;
// Three XS-long vectors published for other code (null before corr_init).
extern int* corr_shared_vectors[3];

// Once: allocates the vectors (0), or logs the failure (-1).
int corr_init();
// One measurement; the response strength, -1 for the unset line
// (x1, y1) = (710, 510).
int corr_line(int x0, int y0, int x1, int y1, int profileKind, int source, int reverse);
void corr_get_line_profile(int x0, int y0, int x1, int y1, l_vect* profile, CorrLineInfo* info);
void corr_line_profile_wide(int x0, int y0, int x1, int y1, l_vect* profile);
void corr_apply_kernel(const l_vect* in, l_vect* out, const l_vect* kernel);
void corr_convolve(const l_vect* in, l_vect* out, const l_vect* kernel);
void box_filter_l_vect(const l_vect* in, int width, l_vect* out);
// Graph 0 (A), 1 (B), 2 (C), 3 or 4: erases its last curve and draws the
// vector again.
void corr_draw_profile(int graph, int mode);

// The scales-file lines: the number of fields read; the line written.
int read_corr_params_c(const char* text);
void write_corr_params_c(std::FILE* file);
int read_corr_params_C(const char* text);
void write_corr_params_C(std::FILE* file);
void get_corr_params(int* c10, int* capitalC13);

// Mode 2 and the current device's kernel.
void corr_reset_mode();
void corr_save_flags();
void corr_restore_flags();
// The box-filter width: the largest odd number not above w, 1 for w <= 2.
void corr_set_smoothing(int w);
// The current kernel's four offsets (for callers and tests).
void get_corr_kernel(int* offsets4);
