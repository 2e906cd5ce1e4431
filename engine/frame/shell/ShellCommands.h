#pragma once
// The older code's shell command lines, run without any shell.
//
// A command line is split at ";" into commands (a ";" inside double quotes
// stays in its word). Each command is a verb and its words, read as a
// program reads its command line (blanks separate words, double quotes
// group, see SplitCommandLine). Known verbs only:
//   md / mkdir PATH...            make folders (and their parents)
//   del / rm [-f] [/q] PATTERN... remove files ('*' and '?' in the last part)
//   cp / copy SOURCE... TARGET    copy files (TARGET a folder for several)
//   mv / move SOURCE... TARGET    move files
//   touch PATH...                 make a file or renew its time
//   ls [-l] [-1] [-t] [PATTERN...] list files
//   tar, gzip, gunzip             the archive programs, started by argument list
//                                 with the options the engine uses only (tar:
//                                 -c -x -t -r -z -f -v; gzip: -c -d -f -k -v),
//                                 "--" before the operands, and tar's archive
//                                 names never taken as remote hosts
//   the site's programs the engine names (AllowShellProgram), started by
//   argument list from the working folder or PATH; a word with a control
//   character or a ".." step is refused
// Words may end with "> FILE" (output to FILE), "2> FILE", "2>nul" or
// "2>/dev/null". Paths are Windows-style texts mapped through
// kyv::paths::ToNative; a path with a ".." part, or one that leads through a
// symbolic link (an unpacked archive may hold any) outside the working folder
// and the drive folders, is refused, so no word can reach outside them; del
// removes a link itself, never what it points at. A verb that is not
// known is refused, logged and reported with exit code 9009, as the command
// interpreter reports an unknown command. A program still running after 10 s
// is left running and reported with exit code 259.
//
// Text from outside (barcodes, type and board names) goes into a command
// line only through ShellQuote, so it stays one word whatever it holds.

#include <cstdio>
#include <string>
#include <string_view>

// The exit code of a command that is not known or cannot be started.
inline constexpr int kUnknownCommandExitCode = 9009;
// Exit code reported for a program still running at the end of the wait.
inline constexpr int kCommandStillRunning = 259;

// Runs every command of `commands`; skips empty ones, those starting with
// "2>" and "sync". The exit code of the last command run, 1 when none ran.
int run_shell_command(const char* commands);
// Runs one command with its error output captured; `text` receives up to
// 1023 bytes of it when there is any (otherwise it stays as it was). The
// exit code, 1 when it did not start.
int run_shell_command_output(const char* command, std::string& text);
// Runs "<command> > tmp.xxx" and opens tmp.xxx of the working folder with
// `mode`; null when it cannot be opened. `exitCode`, when given, receives the
// command's exit code (1 when it did not run).
std::FILE* run_command_to_file(const char* command, const char* mode, int* exitCode = nullptr);
int close_command_file(std::FILE* file);

// `text` as one quoted word of a command line: never a verb, option,
// redirection, wildcard or a second command, whatever it holds.
std::string ShellQuote(std::string_view text);
// Lets the site program `name` (a file name, no folder) run as a verb.
void AllowShellProgram(std::string_view name);
