#pragma once
// The applications of the unified light map ("data/unified_light_map.txt"):
// per application (a lighting set-up such as paste or component mode) its
// light lines with ring codes and intensities, read into the colour and mono
// application tables and the light-line table of the lighting code
// (UnifiedLightMap.h), and the chosen application mode checked against them.
// Runs on the start-up's or a lighting request's thread, as the lighting
// code that owns the tables.

#include "engine/lighting/links/InspectionRunLightingLink.h"

#include <string>

inline constexpr const char* kUnifiedLightMapFile = "data/unified_light_map.txt";
// The label every light line of the map gets.
inline constexpr const char* kApplicationLineLabel = "Pre Reflow";
// The caller's room: light lines handed out per application.
inline constexpr int kMostApplicationLines = 10;

// What the last load found beside the tables.
struct ApplicationLinesState
{
    int colourApplications = 0; // highest number read + 1
    int monoApplications = 0;
    int lightLines = 0;
    int h80 = 0; // a light line with R code 1
};
const ApplicationLinesState& application_lines_state();

// -1 when the file cannot be opened (the tables stay as they were); else the
// number of light lines read.
int load_application_lines(const std::string& path);

// The name and light lines of application `app` (-1: the current mode) in
// the colour table when do_colour is set, else the mono table: the number of
// lines handed out (at most kMostApplicationLines), -1 when it has none.
int get_application_lines(int app, UnifiedApplicationEntries& entries);

// 0 when application `app` (-1: the current mode) has light lines in the
// table do_colour chooses, else -1.
int check_application_mode(int app);
