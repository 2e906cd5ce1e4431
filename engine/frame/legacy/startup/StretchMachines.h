#pragma once
// The list of stretch machines: up to 20 machine names of at most 19
// characters, read from data/stretch_machines.txt.

// Reads the list; the count, or -1 (count unchanged) when the file cannot be
// opened. Lines up to 100 characters; each line starting with "m" names one
// machine ("%*s %s"); a name longer than 19 characters is skipped and logged.
int load_stretch_machines();
// 1 when the list is empty, or when the part of name before its first "-"
// (at most 20 characters) equals a listed name; else 0.
int is_stretch_machine(const char* name);
// An empty list (tests).
void reset_stretch_machines();
