// The engine calls of the crawl tests.

#include "gui/setup/client/SetupClient.h"

#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

void SetupClient::DoCrawlTest(const SavedImageCrawl& crawl) const
{
    // The five numbers after the image set are told apart by position alone, so keep the order of
    // SavedImageCrawl's fields.
    Check(Need(&EngineInterfaces::inspect)
              .DoCrawlTest(ToEngineText(crawl.imageSet), crawl.shiftX, crawl.shiftY,
                           crawl.iterations, crawl.seconds, crawl.degrees));
}

void SetupClient::MultiInspectBox(const std::array<std::int32_t, 31>& parameters) const
{
    // The std::array type fixes the count at 31 when compiling. The values are copied into a
    // vector for OfI4, with each parameter known to the engine by its position.
    const kyv::com::Variant list(
        kyv::com::SafeArray::OfI4(std::vector<std::int32_t>(parameters.begin(), parameters.end())));
    Check(Need(&EngineInterfaces::calibration).MultiInspectBox(list));
}

} // namespace gui
