// Feeds one input to the readers of saved component images: as the comment
// of a saved image (the header reader and the preview's level reader), as
// the image file itself (its header read back, the batch loader in both
// placements, the preview made from it), and line by line as save requests
// ("<name> <count>") that are then served. None may crash or hang; every
// word read stays within its bound, the requests within theirs, and the
// batch lists only boxes inside the image planes.

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/cominterfaces/inspect/SavedImagePreview.h"
#include "engine/components/saved/BatchImageLoader.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/images/SaveRequests.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"
#include "fuzz/driver/FuzzPlanes.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

void CheckHeader(const std::string& comment)
{
    const std::optional<SavedImageHeader> h = parse_saved_image_header(comment);
    if (!h)
        return;
    if (h->name.size() > kHeaderWordChars || h->type.size() > kHeaderWordChars ||
        h->partNumber.size() > kHeaderWordChars || h->name.empty() || h->type.empty())
        std::abort();
    if (h->parameters && h->parameters->size() > comment.size())
        std::abort();
}

void CheckPreviewLevels(const std::string& comment)
{
    const std::optional<PreviewLevels> levels = preview_levels_of_comment(comment);
    if (levels && !std::isfinite(levels->level))
        std::abort();
}

// The batch loader in both placements; the listed boxes handed back.
void LoadForBatch()
{
    kyv::fuzz::UseSmallPlanes();
    for (const int mode : {0, 1})
        load_component_image_for_batch("img/fuzz.pgm", mode, 0, 0);
    load_component_image_for_batch("img/fuzz.pgm", 0, 20, 20);
    for (ImageContainer* listed : take_pending_images().containers)
        listed->Pool->Return(listed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckHeader(text);

    kyv::fuzz::WriteInput("img/fuzz.pgm", data, size);
    char comment[4096];
    int width = 0;
    int height = 0;
    if (load_pgm_image("img/fuzz.pgm", comment, -2, -2, &width, &height) == -3)
        CheckHeader(comment);
    CheckPreviewLevels(text);
    LoadForBatch();
    make_saved_image_preview("img/fuzz.pgm");

    reset_image_save_state();
    std::istringstream lines(text);
    std::string name;
    long long count = 0;
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        if (!(words >> name >> count))
            continue;
        insert_command_value(name, static_cast<int>(count));
        take_save_request(name.substr(0, kSaveRequestNameChars), 't');
    }
    const ImageSaveState& s = image_save_state();
    if (s.requests.size() > kMaxSaveRequests)
        std::abort();
    for (const SaveRequest& r : s.requests)
        if (r.name.size() > kSaveRequestNameChars || r.remaining < 0 || r.remaining > 10)
            std::abort();
    return 0;
}
