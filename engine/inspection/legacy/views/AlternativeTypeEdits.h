#pragma once
// The engineer's edits of the alternative-type table: alternatives inserted
// (with the failure mode chosen from a menu when none is given) and deleted,
// primary records added and removed, the table listed and a primary's
// alternatives copied into another type library. The engine has no console
// of its own: a pick or a menu that gets no answer ends as aborted (-1) at
// once, and nothing changes.

#include <string>
#include <vector>

// The failure mode the engineer picks from the menu for the alternative:
// 0..7, -1 when no digit came.
int choose_failure_mode(const std::string& alternative);
// 1 placed, 0 all four positions taken, -1 no record for the primary or the
// pick or the menu aborted. An empty alternative is picked from the library;
// mode -1 is chosen from the menu.
int insert_alternative_type(const std::string& primary, const std::string& alternative, int mode);
// 1 deleted (the later names move up), -1 no record or no such alternative.
// An empty alternative is picked from the record.
int delete_alternative_type(const std::string& primary, const std::string& alternative);
// The record's former index, -1 when the primary has none.
int delete_primary_alternative(const std::string& primary);
// A record holding only a type picked from the library: its index, -1
// aborted or already there, -2 the table full.
int insert_primary_alternative(const std::string& defaultType);
// One line per record, "-" alone when there are none.
std::vector<std::string> list_alternatives();
// Copies the primary's alternative types from the source library file into
// the target library file, each offered to the library's replace question;
// the number copied, -1 when a library could not be read or written.
int copy_alternative_types_to_library(const std::string& target, const std::string& source,
                                      const std::string& primary);
// 1 placed, 0 no room, -1 refused or aborted, -2 table full.
int add_primary_alternative(const std::string& primary, const std::string& alternative, int mode);
// A command file's line: the alternative deleted from the primary's record,
// or (alternative empty) the record; 0 when the primary has none.
int apply_alternative_command(const std::string& primary, const std::string& alternative);
