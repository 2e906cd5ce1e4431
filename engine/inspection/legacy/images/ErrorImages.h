#pragma once
// The older road's error and component image saving, under the limits that
// keep a production run from filling the disk: error images of failed
// components, the error images of the inspection unit's inspectors (in the
// folder Raw, counted with the road's), per-component archives under
// "img/saved" (a budget of failed writes), one brochure imagelet per part
// number, the box images of a view's rows and frames from the table menu.

#include "engine/inspection/links/InspectorLinks.h"

#include <string>

// The error-image limits of a box of the current board: saving on, fewer
// than the limit saved, no classifier training, no repeatability run, the
// box's area under the size limit and disk space above 8.
bool error_image_may_be_saved(int x1, int y1, int x2, int y2);

// The error image of the current component (the caller checked the limits).
void save_error_image(int x1, int y1, int x2, int y2, const std::string& name,
                      const std::string& type);

// The result header and error-image decision of one location the
// inspection unit measured: a passing location's image is always wanted and
// not counted; a failing one's only within the limits, counted and copied to
// the report.
BoxResultAnswer save_box_result_and_image(const BoxResult& result);

// Command 10 of inspect_box: the brochure image of the current part number,
// once per part number on a board.
void save_imagelet_if_new();
// Offset of the first line of list whose key (the text before its comma) is
// key; -1 when none.
int find_line_in_list(const std::string& list, const std::string& key);
// -1 key listed already, 0 no room within maxLength, 1 "key,value\n" added.
int add_to_list(std::string& list, std::size_t maxLength, const std::string& key,
                const std::string& value);
void clear_saved_imagelets();

// The component's box into "img/saved/<board>/<name>/<start time>.pgm";
// 0 once the budget of failed writes is used up, else 1.
int save_component_to_saved_images(const std::string& name, const std::string& boardFile, int x1,
                                   int y1, int x2, int y2);
void reset_saved_images_budget();

// The boxes of every row of the view as images, listed in "img/xxx.pgl";
// 0, or -1 when the list cannot be written.
int write_all_row_images(int view);

// A frame from the table menu ("img/frame_NN.pgm"); 0, or -1 when neither
// folder takes it.
int save_frame_image(int mode, int colourFlag);

// The save settings of the component images; with a non-zero mode the
// per-type folders are built (their result), else count.
int set_image_save_settings(int mode, const std::string& typeFilter, const std::string& nameFilter,
                            int folderArg, int count);
