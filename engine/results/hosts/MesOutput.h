#pragma once
// The MES interface program's answer, read from what it printed.

#include <string>
#include <string_view>
#include <vector>

namespace kyv::hosts
{

// The longest line read from the program's output.
inline constexpr std::size_t kMesLineChars = 197;

// The lines a request reads: two for 'V', one for 'P' and 'F'.
int MesLinesRead(char letter);

// The lines a request reads from the output (fewer when it ends early), each
// with its line feed; a line ends after its line feed or 197 characters.
std::vector<std::string> MesOutputLines(std::string_view output, char letter);

// The answer to a request: the first character of the last line read,
// minus '0'. A line that cannot be read leaves the previous one standing,
// so empty output gives '\0' - '0'.
int MesAnswer(std::string_view output, char letter);

} // namespace kyv::hosts
