// Feeds each line of one input, cut to the list's line room as the reader
// cuts it, to the directory list's line reader. It may not crash or hang;
// a line keeps its letter or is marked unread ('#'), its values are those
// its letter takes, and no word holds a blank or is longer than the line.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string_view>

#include "engine/inspection/legacy/savedimages/DirectoryList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        line = line.substr(0, kDirectoryListLineChars);
        const std::optional<DirectoryListLine> read = parse_directory_list_line(line);
        if (line.empty() != !read)
            FuzzFail("an empty line read, or a line not read");
        if (!read)
            continue;
        if (read->letter != line[0] && read->letter != '#')
            FuzzFail("a line read with another letter");
        if (read->numbers.size() > 4 || read->words.size() > 3)
            FuzzFail("more values than a letter takes");
        for (const std::string& word : read->words)
            if (word.empty() || word.size() > line.size() ||
                word.find_first_of(" \t\n\v\f\r") != std::string::npos)
                FuzzFail("a word that is not one word of the line");
    }
    return 0;
}
