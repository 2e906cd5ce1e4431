#pragma once
// Component images of the older road with their header: the saver of the
// last box, the save filter, the dispatch's component image save and the
// selection a loaded image is inspected with.

#include <string>

// Saves the last box with its header: mode -2 a colour image (extension
// ".ppm"), otherwise a grey image of the plane the mode and application
// choose. The writer's result (negative on failure).
int save_component_image_as(const std::string& path, const std::string& name,
                            const std::string& type, const std::string& text, int mode);

// 1 when the component's image is to be saved: the filters with save bits
// 0 or 1, else a save request it serves (bit 2).
int want_image_saved(const std::string& type, const std::string& name);

// The dispatch's save of a component's image (the last box, before or after
// its algorithm): when saving is wanted and disk space allows, the image
// with the dispatch header, then the archive of a completed request.
void save_dispatch_component_image(int x1, int y1, int x2, int y2, int ori, const std::string& name,
                                   const std::string& type);

void set_selected_box(int dx, int dy, int rotation);
// Clears the use-original-type flag and the selection.
void clear_selected_box();
// flag: use the original type; a type beginning above a blank becomes the
// current type name.
void set_selected_type(int flag, const std::string& type);

// Makes the folders of an image path (relative to the working folder) when
// missing; false when they cannot be made.
bool make_image_folder(const std::string& path);
