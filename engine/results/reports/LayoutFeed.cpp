/*
 * Parses the text feed of a board's layout into LayoutRows. ReadLayoutFeed takes bounded lines one
 * at a time, chooses by the first letter, d for a device, f for a fiducial and o for a panel
 * origin, and sends the words to ReadDevice or ReadPoint. Sizes and parent placements are not read
 * from the feed but come from the caller's board queries. A row that cannot be read goes to the
 * skipped callback and reading goes on.
 */
#include "engine/results/reports/LayoutFeed.h"

#include "platform/text/WholeNumbers.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace
{

constexpr std::size_t kLayoutLineRoom = 200;
// No board has more rows than the largest CAD table.
constexpr std::size_t kMostLayoutRows = 300000;

std::vector<std::string> LayoutWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

std::optional<int> LayoutNumber(const std::string& text)
{
    return kyv::text::WholeInt(text);
}

// Reads one line of at most kLayoutLineRoom characters; the rest of a longer
// line is dropped. False at the end of the input.
bool ReadBoundedLine(std::istream& input, std::string& line)
{
    line.clear();
    char c = 0;
    // Tells an empty line from the end of the input, as line is empty in both cases.
    bool any = false;
    while (input.get(c))
    {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kLayoutLineRoom)
            line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

bool ReadPoint(const std::vector<std::string>& words, LayoutPoint& point)
{
    if (words.size() < 3)
        return false;
    const std::optional<int> x = LayoutNumber(words[1]);
    const std::optional<int> y = LayoutNumber(words[2]);
    if (!x || !y)
        return false;
    point = {*x, *y};
    return true;
}

bool ReadDevice(const std::vector<std::string>& words, const LayoutBoardQueries& board,
                LayoutRows& rows)
{
    if (words.size() < 6)
        return false;
    const std::optional<int> x = LayoutNumber(words[1]);
    const std::optional<int> y = LayoutNumber(words[2]);
    const std::optional<int> angle = LayoutNumber(words[5]);
    // Tested before anything is stored, so a bad line leaves no parent row behind.
    if (!x || !y || !angle)
        return false;
    const std::string& name = words[3];
    const std::string& type = words[4];
    // In "d 100 200 U1_2 SO8 90 a b U1" the name has an underscore and the ninth word is the
    // parent, U1. With fewer than nine words the device is stored without a parent.
    if (name.find('_') != std::string::npos && words.size() >= 9)
    {
        const std::string& parent = words[8];
        const LayoutBoardQueries::Placement placed = board.parentPlacement(parent);
        const LayoutBoardQueries::Size size = board.typeSize(type, parent, placed.angle);
        rows.AddParent({parent, placed.x, placed.y, size.width, size.height});
    }
    const LayoutBoardQueries::Size size = board.typeSize(type, name, *angle);
    rows.components.push_back({name, *x, *y, size.width, size.height});
    return true;
}

} // namespace

void LayoutRows::AddParent(LayoutComponent parent)
{
    // The first row of a name wins: devices U1_1 and U1_2 that both name U1 give one parent.
    if (parentNames_.insert(parent.name).second)
        parents.push_back(std::move(parent));
}

LayoutRows ReadLayoutFeed(std::istream& input, const LayoutBoardQueries& board,
                          const std::function<void(const std::string&)>& skipped)
{
    LayoutRows rows;
    std::string line;
    std::size_t count = 0;
    while (ReadBoundedLine(input, line))
    {
        if (line.empty() || (line[0] != 'd' && line[0] != 'f' && line[0] != 'o'))
            continue;
        // Counts unreadable rows too, but not lines with other first letters. Row 300001 ends the
        // reading with one message.
        if (++count > kMostLayoutRows)
        {
            skipped("more than " + std::to_string(kMostLayoutRows) + " rows; the rest ignored");
            break;
        }
        const std::vector<std::string> words = LayoutWords(line);
        LayoutPoint point;
        bool read = false;
        if (line[0] == 'd')
            read = ReadDevice(words, board, rows);
        else if ((read = ReadPoint(words, point)))
            (line[0] == 'f' ? rows.fiducials : rows.panels).push_back(point);
        if (!read)
            skipped(line);
    }
    return rows;
}
