// Reading the PAS layout file. Only lines ended by a line feed count (a last
// line without one is not read); a file that ends inside a scan block closes
// the block there.

#include "engine/inspection/plan/PasLayoutFile.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/utilities/SystemUtilities.h"

#include <optional>

namespace
{

// Turns a layout stream into a PasLayoutFile, line by line. LayoutReader pulls bounded lines,
// splits them into words and acts on the first word: "Layout" sets the current count and pitch,
// "s" opens a block whose following lines give names until "end_scan". Lines with another first
// word outside a block are passed over. The reader's m_file carries the current Layout values from
// one line to the next, and its refused flag stops the reading.
enum class LineState
{
    Read,
    TooLong,
    End
};

// One line ended by a line feed, at most kPasLayoutMaxLine characters kept;
// a longer line is consumed whole and reported too long.
LineState ReadBoundedLine(std::istream& in, std::string& line)
{
    line.clear();
    bool tooLong = false;
    char c = 0;
    while (in.get(c))
    {
        if (c == '\n')
            return tooLong ? LineState::TooLong : LineState::Read;
        // A line of exactly 1023 characters is still accepted; the 1024th sets tooLong, and the
        // rest is consumed so that the next call starts on a fresh line.
        if (line.size() < kPasLayoutMaxLine)
            line.push_back(c);
        else
            tooLong = true;
    }
    return LineState::End;
}

// Any exception from the conversion becomes an empty result, so a malformed number cannot escape
// the parser as a throw.
std::optional<int> StrictInt(const std::string& text)
{
    try
    {
        return StringToIntStrict(text);
    }
    catch (...)
    {
        return std::nullopt;
    }
}

class LayoutReader
{
public:
    LayoutReader(std::istream& in, const char* stem) : m_in(in), m_stem(stem) {}

    PasLayoutFile Read()
    {
        std::vector<std::string> words;
        while (!m_file.refused && NextWords(words))
        {
            if (words[0] == "Layout")
                ReadLayoutLine(words);
            else if (words[0] == "s")
                ReadBlock(words);
        }
        // The result is moved out of the member, so a reader serves for one Read.
        return std::move(m_file);
    }

private:
    // The next line with at least one word; false at the end of the file.
    bool NextWords(std::vector<std::string>& words)
    {
        std::string line;
        for (;;)
        {
            const LineState state = ReadBoundedLine(m_in, line);
            // Counted before the state is tested, so skipped lines count too and the logged
            // numbers start at 1.
            ++m_lineNumber;
            if (state == LineState::End)
                return false;
            if (state == LineState::TooLong)
            {
                UnitLogInfo(m_stem, "Layout line " + std::to_string(m_lineNumber) +
                                        " is longer than 1023 characters: skipped");
                continue;
            }
            words.clear();
            // Carriage return is a separator, so lines ending in CR LF give the same words as
            // lines ending in LF.
            SplitText(line, " \t\r", words);
            if (!words.empty())
                return true;
            UnitLogInfo(m_stem,
                        "Layout line " + std::to_string(m_lineNumber) + " has no word: skipped");
        }
    }

    void ReadLayoutLine(const std::vector<std::string>& words)
    {
        if (words.size() < 3)
        {
            UnitLogError(m_stem, "Layout line " + std::to_string(m_lineNumber) +
                                     " needs a count and a pitch: no copies");
            m_file.copyCount = 0;
            return;
        }
        const std::optional<int> count = StrictInt(words[1]);
        const std::optional<int> pitch = StrictInt(words[2]);
        // Only the count has a range; the pitch may be zero or negative.
        if (!count || !pitch || *count < 0 || *count > kPasLayoutMaxCopies)
        {
            UnitLogError(m_stem, "Layout line " + std::to_string(m_lineNumber) +
                                     " is not a copy count (0 to " +
                                     std::to_string(kPasLayoutMaxCopies) +
                                     ") and a pitch: no plan");
            m_file.refused = true;
            return;
        }
        m_file.copyCount = *count;
        m_file.pitch = *pitch;
    }

    void ReadBlock(std::vector<std::string>& words)
    {
        PasLayoutBlock block;
        bool ended = false;
        while (NextWords(words))
        {
            if (words[0] == "end_scan")
            {
                ended = true;
                break;
            }
            if (words.size() < 2)
                continue;
            // The limit runs over the blocks of the whole file. Reading goes on past it, so
            // "end_scan" is still recognised and later blocks still get their entry.
            if (m_names >= kPasLayoutMaxNames)
            {
                UnitLogError(m_stem, "Layout file names more than " +
                                         std::to_string(kPasLayoutMaxNames) +
                                         " locations: the rest is skipped");
                continue;
            }
            ++m_names;
            block.names.push_back(std::move(words[1]));
        }
        if (!ended)
            UnitLogInfo(m_stem, "Layout file ends inside a scan block: the block ends there");
        // Taken by value: with "Layout 3 100", a block, then "Layout 5 200", the finished block
        // keeps 3 and 100.
        block.copyCount = m_file.copyCount;
        block.pitch = m_file.pitch;
        m_file.blocks.push_back(std::move(block));
    }

    std::istream& m_in;
    const char* m_stem;
    PasLayoutFile m_file;
    std::size_t m_names = 0;
    int m_lineNumber = 0;
};

} // namespace

PasLayoutFile ParsePasLayout(std::istream& in, const char* logStem)
{
    return LayoutReader(in, logStem).Read();
}
