#pragma once
// What the IInspect methods keep between calls, one copy for the engine (not
// per client): the tiling and display-all values that the image-display
// requests hand to the older tiling and display-all routines and get back
// from them. (Whether saved images are being inspected is the services
// record's SavedImageFlag.)

#include <array>
#include <atomic>
#include <cstdint>

inline constexpr std::size_t kDisplayAllOptions = 5;

// Written by an asynchronous method just before it asks for its admission
// and by its request body; one asynchronous request runs at a time.
struct InspectTilingState
{
    std::atomic<std::int32_t> imagePlane{0};
    std::array<std::atomic<std::int32_t>, kDisplayAllOptions> displayAllOptions{};
    // Shared by TileImages and DisplayAllImages: the user's choice, and the
    // position the older routine answered last, handed back on the next call.
    std::atomic<std::int32_t> choice{0};
    std::atomic<std::int32_t> position{0};
};

InspectTilingState& inspect_tiling_state();
