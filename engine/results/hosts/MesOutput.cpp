/*
 * Cuts the printed text into the lines a request may read and takes the answer from the last of
 * them.
 */
#include "engine/results/hosts/MesOutput.h"

#include <algorithm>

namespace kyv::hosts
{

int MesLinesRead(char letter)
{
    return letter == 'V' ? 2 : 1;
}

std::vector<std::string> MesOutputLines(std::string_view output, char letter)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (int line = 0; line < MesLinesRead(letter) && at < output.size(); ++line)
    {
        // A 200-character line without a feed is read as 197 characters, then 3, so 'V' spends
        // both reads on it.
        const std::size_t room = std::min(kMesLineChars, output.size() - at);
        const std::size_t feed = output.substr(at, room).find('\n');
        const std::size_t length = feed == std::string_view::npos ? room : feed + 1;
        lines.emplace_back(output.substr(at, length));
        at += length;
    }
    return lines;
}

int MesAnswer(std::string_view output, char letter)
{
    const std::vector<std::string> lines = MesOutputLines(output, letter);
    // Each line holds at least one character, so front() is valid.
    const char first = lines.empty() ? '\0' : lines.back().front();
    return first - '0';
}

} // namespace kyv::hosts
