#pragma once
// The preview copy of an inspected saved image for an outside image viewer:
// the saved image copied to "img\QDV_tmp.pgm" under the installation folder,
// its contrast stretched by the level and gain its header recorded, and
// smoothed. Only a binary PGM whose header comment holds "QM72" and two
// numbers gets a preview; for any other file none is made (logged).

#include <optional>
#include <string>
#include <string_view>

// The installation-rooted path of the preview copy.
std::string saved_image_preview_path();

struct PreviewLevels
{
    double level = 0.0;
    int gain = 0;
};

// The level and gain of a saved image's header comment (the text after its
// "#", whose first character is dropped): the two words that follow "QM72"
// and one separator. None when "QM72" is missing or either word is not a
// finite number (the gain a whole one in int range once truncated).
std::optional<PreviewLevels> preview_levels_of_comment(std::string_view comment);

// Makes the preview of the saved image at sourcePath (a Windows-style or
// relative path, read as written); false when no preview was made.
bool make_saved_image_preview(const std::string& sourcePath);
