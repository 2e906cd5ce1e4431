/*
 * Turns a typed line into words and runs the table entry they select, with small helpers for
 * console options and text. A caller splits the line with split_command_arguments and passes the
 * words to dispatch_subcommand, which drops the first word and calls the handler with the rest. A
 * handler can itself dispatch on a further table, since it receives the same kind of word list.
 * The option helpers return the resulting value and leave storing it to the caller.
 */
#include "engine/frame/legacy/CommandShell.h"

#include "engine/frame/log/Console.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int dispatch_subcommand(const SubcommandEntry* table, int count, char** words)
{
    if (count < 1 || !words)
    {
        ConsolePrintf("SUBCMD - Don't know what to do?\n");
        return -1;
    }
    if (count == 1)
    {
        ConsolePrintf("\"%s\" - takes at least one argument\n", words[0] ? words[0] : "");
        return -1;
    }
    const char* word = words[1] ? words[1] : "";
    const std::size_t length = std::strlen(word);
    for (const SubcommandEntry* entry = table; entry && entry->name; ++entry)
    {
        // Comparing only the typed length allows abbreviations: "st" selects whichever of "start"
        // and "status" comes first in the table. An empty word has length 0 and so matches the
        // first entry that has a handler.
        if (std::strncmp(entry->name, word, length) != 0 || !entry->handler)
            continue;
        if (count - 1 >= entry->minimumWords)
            return entry->handler(count - 1, words + 1);
        if (entry->usage)
            ConsolePrintf("Usage: %s\n", entry->usage);
        return -1;
    }
    std::string names = "valid subcommands:";
    for (const SubcommandEntry* entry = table; entry && entry->name; ++entry)
        if (entry->handler)
            names += std::string(" ") + entry->name;
    ConsolePrintf("%s\n", names.c_str());
    return -1;
}

int split_command_arguments(char* line, char** words, int max)
{
    if (!line || !words || max <= 0)
        return -1;
    int count = 0;
    char* at = line;
    for (;;)
    {
        // The cast keeps characters above 127 from reaching isspace as negative values, which is
        // undefined behaviour.
        while (*at && (std::isspace(static_cast<unsigned char>(*at)) || *at == ','))
            ++at;
        if (!*at)
            break;
        if (*at == '"')
        {
            char* close = std::strchr(at + 1, '"');
            if (!close)
                return -1;
            // The word starts after the opening quote, and the closing quote is overwritten as its
            // terminator, so blanks inside stay part of the word.
            words[count++] = at + 1;
            *close = '\0';
            at = close + 1;
        }
        else
        {
            words[count++] = at;
            while (*at && *at != ' ' && *at != '\t' && *at != '\n')
                ++at;
            if (*at)
                *at++ = '\0';
        }
        // Keeps one place for the closing null: with max 4, three words are accepted and a fourth
        // makes the call fail.
        if (count == max)
            return -1;
    }
    words[count] = nullptr;
    return count;
}

int toggle_option(int flag, const char* name, int count, char** words)
{
    if (count < 2)
    {
        ConsolePrintf("%s: %s\n", name ? name : "", flag ? "on" : "off");
        return flag;
    }
    const std::string word = words[1] ? words[1] : "";
    if (word == "on" || word == "1")
        return 1;
    if (word == "off" || word == "0")
        return 0;
    if (word == "tog" || word == "-1")
        return !flag;
    ConsolePrintf("Valid options: on off tog 1 0 -1\n");
    return flag;
}

int show_or_set_int(int value, const char* name, int count, char** words)
{
    if (count < 2)
    {
        ConsolePrintf("%s: %d\n", name ? name : "", value);
        return value;
    }
    // Text without leading digits gives 0, and anything after the number is ignored, so "12ab"
    // gives 12.
    return words[1] ? static_cast<int>(std::strtol(words[1], nullptr, 10)) : value;
}

int con_vprintf(const char* format, ...)
{
    if (!format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vprintf(format, arguments);
    va_end(arguments);
    // Flushed so that a prompt without a line feed appears at once.
    std::fflush(stdout);
    return written;
}

char* strip_line_end(char* text)
{
    if (!text)
        return text;
    if (char* feed = std::strchr(text, '\n'))
        *feed = '\0';
    if (char* carriageReturn = std::strchr(text, '\r'))
        *carriageReturn = '\0';
    return text;
}

const char* bits_to_text(int value)
{
    thread_local char text[9];
    // Bit 7 lands in text[0] and bit 0 in text[7], so 5 gives "00000101"; higher bits of value are
    // ignored.
    for (int bit = 7; bit >= 0; --bit)
        text[7 - bit] = (value >> bit) & 1 ? '1' : '0';
    text[8] = '\0';
    return text;
}
