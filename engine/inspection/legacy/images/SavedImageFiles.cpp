/*
 * Loads a saved grey or colour image into the current image and brings the two loaders' results to
 * one status, and swaps the paste scales for those of the image within a scope.
 */
#include "engine/inspection/legacy/images/SavedImageFiles.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/PpmFiles.h"

#include <algorithm>

namespace
{

constexpr std::size_t kCommentRoom = 4096;

} // namespace

LoadedImageFile load_image_file(const std::string& path, const ImagePlacement& where)
{
    LoadedImageFile loaded;
    std::string comment(kCommentRoom, '\0');
    // A position counts only when both values are non-zero; with ox 0 and oy 50 the image goes to
    // its default place.
    const bool both = where.ox != 0 && where.oy != 0;
    if (!both && where.clearScreen)
        clear_screen();
    if (!path.ends_with(".pgm"))
    {
        const int r =
            load_ppm_image(path.c_str(), comment.data(), comment.size(), both ? where.ox : XS / 2,
                           both ? where.oy : YS / 2, &loaded.width, &loaded.height);
        loaded.status = r < 0 ? -1 : 0;
    }
    else
    {
        const int x = both ? where.ox : where.freeX;
        const int y = both ? where.oy : where.freeY;
        const int r = load_pgm_image(path.c_str(), comment.data(), comment.size(), x, y,
                                     &loaded.width, &loaded.height, 0);
        // The too-big answer -2 is passed on only without a given position; otherwise any negative
        // answer becomes -1.
        loaded.status = r == -2 && !both ? -2 : (r < 0 ? -1 : 0);
    }
    // Cuts the buffer at its first zero byte, or keeps all of it if there is none.
    comment.resize(std::min(comment.find('\0'), comment.size()));
    loaded.comment = comment;
    return loaded;
}

// The scales in force are stored before the body changes them. A pair containing a zero is
// skipped, so the machine's own scale stays for that axis.
ScopedImageScales::ScopedImageScales(const SavedImageHeader& h)
    : x_(older_paste_scales().XScale()), y_(older_paste_scales().YScale())
{
    if (h.scales[0] != 0 && h.scales[1] != 0)
        older_paste_scales().SetXScale({h.scales[0], h.scales[1]});
    if (h.scales[2] != 0 && h.scales[3] != 0)
        older_paste_scales().SetYScale({h.scales[2], h.scales[3]});
}

ScopedImageScales::~ScopedImageScales()
{
    older_paste_scales().SetXScale(x_);
    older_paste_scales().SetYScale(y_);
}
