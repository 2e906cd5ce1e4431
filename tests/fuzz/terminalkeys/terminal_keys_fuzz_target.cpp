// Decodes one input as the bytes of a terminal, both as a whole and through
// a pipe into the key and line readers: every call must take at least one
// byte, never more than it was given, and give only known key codes.

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/KeyReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace
{

bool KnownKey(int key)
{
    return (key >= 0 && key < 128) || (key >= 1001 && key <= 1016);
}

void DecodeAll(std::string_view bytes, bool moreMayCome)
{
    while (!bytes.empty())
    {
        const auto decoded = kyv::terminal::DecodeKey(bytes, moreMayCome);
        if (!decoded)
        {
            if (!moreMayCome)
                std::abort(); // the end of the input must always decode
            return;
        }
        if (decoded->used == 0 || decoded->used > bytes.size())
            std::abort();
        if (decoded->key && !KnownKey(*decoded->key))
            std::abort();
        bytes.remove_prefix(decoded->used);
    }
}

void ReadThroughPipe(const std::uint8_t* data, std::size_t size)
{
    int ends[2];
    if (size > 60000 || ::pipe(ends) != 0)
        return;
    if (::write(ends[1], data, size) != static_cast<ssize_t>(size))
        std::abort();
    ::close(ends[1]);
    kyv::terminal::KeyReader keys(ends[0]);
    // Ctrl-D on an empty line gives nothing too, without ending the input.
    for (;;)
    {
        const auto line = kyv::terminal::ReadLine(keys, {});
        if (line && line->size() > kyv::terminal::kLongestLine)
            std::abort();
        if (!line && keys.Ended())
            break;
    }
    if (keys.ReadKey(0) != kyv::terminal::KeyReader::kEndOfInput)
        std::abort();
    ::close(ends[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodeAll(bytes, false);
    DecodeAll(bytes, true);
    ReadThroughPipe(data, size);
    return 0;
}
