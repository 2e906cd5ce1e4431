#pragma once
// The start-up shell of the older code: runs the commands of the command file
// "asalrc" in the working folder once, through the zode command table. The
// table holds the shell's own commands and, at fixed places, the command
// tables of the frame store and display ("screen") and of the stage drivers
// ("u500", "MEI", "stage"), which those subsystems install when they are
// built. A command whose handler is not installed is not in the table: it is
// reported as unknown, like any other unknown word.

#include "engine/frame/legacy/CommandShell.h"

// Runs "asalrc". Lines of at least two characters are split into at most ten
// words; lines whose first word begins with "#" are comments. 0, or -1 when
// the file cannot be opened (reported on the console).
int zode_main();

// Dispatches words through the zode table (words[0] is the word that chose
// the table, the command word follows).
int zode_command(int count, char** words);

// Installs the handler of one of the subsystem commands "screen", "u500",
// "MEI" or "stage" (a null handler removes it). 0, or -1 for any other name.
int install_zode_command(const char* name, SubcommandHandler handler);
