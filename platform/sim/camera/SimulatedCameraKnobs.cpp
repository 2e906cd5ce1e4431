// The simulated camera's fault knobs.

#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/knobs/KnobRows.h"

#include <charconv>
#include <cstdio>

namespace kyv::sim
{

// The table is a function-local static, so the returned span stays valid after the call. A row's
// setter returns false for text it cannot use and leaves the camera unchanged.
std::span<const FaultKnobRow<SimulatedCamera>> SimulatedCamera::FaultKnobRows()
{
    using Row = FaultKnobRow<SimulatedCamera>;
    static const Row rows[] = {
        {"reply",
         "\"normal\" (0x06 for a good frame, 0x15 otherwise), \"silent\" (no reply: the reader "
         "times out) or a byte (\"0x15\") answered to every frame",
         [](SimulatedCamera& camera, std::string_view value)
         {
             if (value == "normal" || value == "silent")
             {
                 camera.SetReplyMode(value == "normal" ? ReplyMode::Normal : ReplyMode::Silent);
                 return true;
             }
             const bool hex = value.starts_with("0x") || value.starts_with("0X");
             std::optional<long long> byte;
             if (hex)
             {
                 unsigned parsed = 0;
                 // from_chars takes no 0x prefix in base 16, so parsing starts after it. The
                 // checks below refuse a bare "0x", trailing characters as in "0x15z", and values
                 // over one byte such as "0x1FF"; "0x15" gives 21.
                 const char* first = value.data() + 2;
                 const char* last = value.data() + value.size();
                 const auto [end, error] = std::from_chars(first, last, parsed, 16);
                 if (first != last && error == std::errc() && end == last && parsed <= 0xFF)
                     byte = parsed;
             }
             else
             {
                 byte = ParseWhole(value, 0, 0xFF);
             }
             if (byte)
                 camera.SetReplyMode(ReplyMode::FixedByte, static_cast<std::uint8_t>(*byte));
             return byte.has_value();
         },
         [](SimulatedCamera& camera)
         {
             // Mode and byte are read under one lock so that they belong to the same SetReplyMode
             // call.
             std::lock_guard<std::mutex> lock(camera.m_mutex);
             if (camera.m_replyMode == ReplyMode::Normal)
                 return std::string("normal");
             if (camera.m_replyMode == ReplyMode::Silent)
                 return std::string("silent");
             char text[8];
             // A byte prints as four characters and a terminator, which fits the buffer, and the
             // setter above accepts the text again.
             std::snprintf(text, sizeof text, "0x%02x", camera.m_fixedByte);
             return std::string(text);
         }},
        {"library-present", "0: the serial library \"clseremc\" cannot be loaded",
         &SetFlag<SimulatedCamera, &SimulatedCamera::SetLibraryPresent>,
         [](SimulatedCamera& camera) { return FlagText(camera.LibraryPresent()); }},
    };
    return rows;
}

} // namespace kyv::sim
