/*
 * Answers requests about error images by passing them on to the older road's functions and
 * settings. The queries return board, barcode, report, database and criteria values; the other
 * methods inspect a saved tile, set the current component or ask for a name.
 * SetCurrentLocationAndType writes to the same scan context that the image savers read.
 */
#include "engine/inspection/legacy/images/ErrorImagesForEngine.h"

#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/verdict/Criteria.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

// Room for the image names the error-image prompts ask for.
constexpr std::size_t kRequestAnswerRoom = 260;

} // namespace

std::string ErrorImagesForEngine::BoardName()
{
    // Without a unit, or without a name from it, the answer is an empty string.
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr ? unit->BoardName().value_or("") : std::string();
}

std::string ErrorImagesForEngine::BoardBarcode()
{
    return get_current_barcode();
}

int ErrorImagesForEngine::ReportFileNumber()
{
    return get_rep_file_number();
}

std::string ErrorImagesForEngine::ComponentDatabaseName()
{
    return get_database_name();
}

bool ErrorImagesForEngine::IsColourMachine()
{
    return older_config().colourMachine != 0;
}

std::string ErrorImagesForEngine::AnnounceBoardBarcode()
{
    return announce_board_barcode();
}

std::optional<int> ErrorImagesForEngine::CheckLocationAgainstCriteria(const std::string& location)
{
    // No value means that the criteria are off, which a caller can tell apart from any number the
    // check returns.
    if (!criteria_enabled())
        return std::nullopt;
    return check_location_criteria(location);
}

void ErrorImagesForEngine::InspectSavedTile(const std::string& path, int x, int y)
{
    load_saved_component_image(path, 0, x, y);
}

void ErrorImagesForEngine::SetCurrentLocationAndType(const std::string& location,
                                                     const std::string& type)
{
    CurrentComponent& component = scan_context().road.component;
    component.name = location;
    component.type = type;
}

void ErrorImagesForEngine::RequestName(const std::string& prompt, std::string& answer)
{
    std::array<char, kRequestAnswerRoom> buffer{};
    // One byte stays free for the ending zero, so at most 259 characters of the default are
    // copied.
    const std::size_t kept = std::min(answer.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), answer.data(), kept);
    // The prompt works on the buffer in place. The length is compared as well as the bytes,
    // because memcmp sees only the kept part and "R1" extended to "R12" would pass for unchanged.
    // An untouched default of 300 characters is thus not cut to 259.
    get_request_name(prompt.c_str(), buffer.data(), buffer.size());
    // A default longer than the room stays whole unless something replaced it.
    if (std::strlen(buffer.data()) != kept || std::memcmp(buffer.data(), answer.data(), kept) != 0)
        answer = buffer.data();
}
