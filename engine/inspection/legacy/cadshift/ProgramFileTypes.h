#pragma once
// A component's type changed in the board program's placement or view file:
// the component's placement lines ('d') or row records ('R') of that name
// get the type, every other line is copied as it was, and the file is
// replaced whole (temp-then-rename), so a failed write leaves the old file.

#include <functional>
#include <string>
#include <string_view>

// The longest program line that is read as a record; a longer one is
// copied unchanged (logged).
inline constexpr std::size_t kProgramLineChars = 4096;

// The program text with the type of every 'R' and 'd' record named `name`
// replaced (those lines written with single blanks); *changed counts them.
std::string change_type_in_program_text(std::string_view text, const std::string& name,
                                        const std::string& type, int* changed);

// kind 0 the placement file (".plx"), 1 the view file (".vew") of the
// loaded board in the cad folder: the number of lines changed, or -1 (an
// unknown kind, a file that cannot be read or written).
int change_type_in_program_file(const std::string& name, const std::string& type, int kind);

// How the new file replaces the old one (tests fail it): true when written.
using ProgramFileWriter = std::function<bool(const std::string& path, const std::string& text)>;
void set_program_file_writer(ProgramFileWriter writer);
