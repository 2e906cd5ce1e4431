/*
 * Builds pieces of SECS-II text; the item functions close their braces and end with a space, so
 * that items can be joined directly.
 */
#include "engine/results/gem/GemSecsItems.h"

#include "engine/frame/legacy/OlderLog.h"

std::string gem_safe_name(const std::string& name)
{
    std::string safe = name;
    bool changed = false;
    for (char& c : safe)
        if (c == '"' || c == '{' || c == '}')
        {
            c = '_';
            changed = true;
        }
    if (changed)
        log_printf("[GEM] name <%s> sent as <%s>: quotes and braces are not allowed", name.c_str(),
                   safe.c_str());
    return safe;
}

std::string gem_ascii_item(const std::string& text, std::size_t room)
{
    constexpr std::size_t kFrame = 7; // {A "" and "} "
    // Room 10 leaves 3 characters, so "ABCDE" is cut to "ABC" and the item is 10 long with its
    // trailing space. Quotes are not replaced here; gem_safe_name does that.
    const std::size_t textRoom = room > kFrame ? room - kFrame : 0;
    return "{A \"" + text.substr(0, textRoom) + "\"} ";
}

std::string gem_number_item(const char* format, int value)
{
    return "{" + std::string(format) + " " + std::to_string(value) + "} ";
}

std::string gem_cut(const std::string& text, std::size_t room)
{
    return text.substr(0, room);
}
