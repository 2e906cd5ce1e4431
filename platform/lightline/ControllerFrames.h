#pragma once
// The frames the engine sent its serial lighting controller, for a camera in
// the same process that must paint what those frames light (the simulated
// grabber's grey card; a real camera sees the light itself). The engine
// records each frame as it writes it, before it snaps, so a snap that reads
// the frames recorded so far sees the light the engine set.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::lightline
{

// The newest frames kept; a reader further behind gets these only.
inline constexpr std::size_t kKeptControllerFrames = 512;

void RecordControllerFrame(std::string_view frame);
// The frames recorded after the first `seen` ones (at most the newest
// kKeptControllerFrames), in order; `seen` becomes the count recorded so far.
std::vector<std::string> ControllerFramesAfter(std::uint64_t& seen);

} // namespace kyv::lightline
