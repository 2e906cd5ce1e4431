// Feeds one input to the readers of saved component images: as the comment
// of a saved image (the header reader), as the image file itself (its
// header read back), and line by line as save requests ("<name> <count>")
// that are then served. None may crash or hang; every word read stays
// within its bound and the requests within theirs.

#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/images/SaveRequests.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "fuzz/driver/FuzzWorkspace.h"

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
