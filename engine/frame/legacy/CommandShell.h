#pragma once
// The older code's command interpreter: a line is split into words, the first
// word selects an entry of a subcommand table, and the entry's handler gets
// the word count and the words. Handlers return 0 or 1 for success and -1
// for failure. Commands only ever reach the handlers of a table: nothing is
// passed to a system shell.

// Takes the word count and the words (words[0] is the word that selected the
// handler, a null entry follows the last word).
using SubcommandHandler = int (*)(int count, char** words);

struct SubcommandEntry
{
    const char* name; // null ends the table
    SubcommandHandler handler;
    int reserved;      // always 0
    int minimumWords;  // words after the selecting word
    const char* usage; // shown when too few words follow; may be null
};

// Selects the first entry whose name begins with words[1] (case-sensitive)
// and returns its handler's result for the words from words[1] on; -1 (with a
// console message) for too few words, no matching entry, or no word at all.
int dispatch_subcommand(const SubcommandEntry* table, int count, char** words);

// Splits `line` in place into words: blanks and commas separate words; a word
// starting with a double quote runs to the next double quote. At most `max`
// words; words[count] is set to null. -1 for a null line, an unclosed quote,
// or when `max` words were taken.
int split_command_arguments(char* line, char** words, int max);

// A console on/off switch: without an argument shows "name: on|off";
// "on"/"1" sets, "off"/"0" clears, "tog"/"-1" inverts. The new value.
int toggle_option(int flag, const char* name, int count, char** words);
// Without an argument shows "name: value"; otherwise the decimal argument.
int show_or_set_int(int value, const char* name, int count, char** words);

// Formatted text to standard output (the stage drivers' console).
int con_vprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Cuts the text at its first line feed, then at its first carriage return.
char* strip_line_end(char* text);
// The eight bits of value as "0"/"1", bit 7 first. The text belongs to the
// calling thread and is overwritten by its next call.
const char* bits_to_text(int value);
