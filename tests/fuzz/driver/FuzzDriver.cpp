// Runs a fuzz target without libFuzzer: every file of the corpus folders
// given on the command line, then -runs=N inputs made by a fixed-seed
// generator from them. Text formats are mutated by lines and words (the
// corpus's own words are the pieces spliced in, so every format gets its own
// dictionary); binary ones by bytes and by 32-bit values written over them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A target may name texts of its format that its corpus lacks (keywords,
// separators); they join the corpus's words.
__attribute__((weak)) const std::vector<std::string>& FuzzPieces();

namespace
{

void Run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The distinct words of the corpus (up to 40 characters), the target's own
// pieces, and values that find the edges of integer arithmetic.
std::vector<std::string> Pieces(const std::vector<std::string>& corpus)
{
    std::set<std::string> words = {
        "2147483647", "-2147483648", "4294967295", "99999999999", "0",  "-1", "65536", " ",
        "\t",         "\r",          "\n",         "\\",          "\"", "#",  "..",    "/"};
    if (FuzzPieces)
        words.insert(FuzzPieces().begin(), FuzzPieces().end());
    for (const std::string& input : corpus)
    {
        std::string word;
        for (char c : input + ' ')
        {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            {
                if (!word.empty() && word.size() <= 40)
                    words.insert(word);
                word.clear();
            }
            else
                word += c;
        }
    }
    return {words.begin(), words.end()};
}

class Mutator
{
public:
    Mutator(const std::vector<std::string>& corpus) : m_corpus(corpus), m_pieces(Pieces(corpus))
    {
        for (const std::string& input : corpus)
            for (std::string& line : SplitLines(input))
                m_lines.push_back(std::move(line));
    }

    std::string Next()
    {
        if (m_corpus.empty())
            return ByLines();
        switch (Pick(3))
        {
        case 0:
            return ByLines();
        case 1:
            return LinesOfOne();
        default:
            return ByBytes();
        }
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

    const std::string& Piece() { return m_pieces[Pick(m_pieces.size())]; }

    std::string ByLines()
    {
        std::string out;
        const size_t count = 1 + Pick(40);
        for (size_t i = 0; i < count; ++i)
        {
            std::string line = m_lines.empty() ? std::string() : m_lines[Pick(m_lines.size())];
            switch (Pick(6))
            {
            case 0: // insert a piece
                line.insert(line.empty() ? 0 : Pick(line.size() + 1), Piece());
                break;
            case 1: // flip a byte
                if (!line.empty())
                    line[Pick(line.size())] = static_cast<char>(Pick(256));
                break;
            case 2: // cut
                if (!line.empty())
                    line.resize(Pick(line.size()));
                break;
            case 3: // stretch
                if (!line.empty() && Pick(20) == 0)
                    line.insert(Pick(line.size()), std::string(Pick(3000), 'x'));
                break;
            default:
                break;
            }
            out += line;
        }
        return out;
    }

    // One corpus input kept in shape (its first line, its order) with a few
    // of its lines dropped, repeated, swapped, replaced or edited.
    std::string LinesOfOne()
    {
        std::vector<std::string> lines = SplitLines(m_corpus[Pick(m_corpus.size())]);
        const size_t edits = 1 + Pick(6);
        for (size_t i = 0; i < edits && !lines.empty(); ++i)
        {
            const size_t at = Pick(lines.size());
            switch (Pick(6))
            {
            case 0:
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 1:
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                             std::string(lines[at]));
                break;
            case 2:
                std::swap(lines[at], lines[Pick(lines.size())]);
                break;
            case 3:
                lines[at] = m_lines[Pick(m_lines.size())];
                break;
            case 4: // a piece in place of a word
            {
                const size_t start = Pick(lines[at].size() + 1);
                const size_t end = std::min(lines[at].find(' ', start), lines[at].size());
                lines[at].replace(start, end - start, Piece());
                break;
            }
            default:
                if (!lines[at].empty())
                    lines[at][Pick(lines[at].size())] = static_cast<char>(Pick(256));
                break;
            }
        }
        std::string out;
        for (const std::string& line : lines)
            out += line;
        return out;
    }

    std::string ByBytes()
    {
        std::string out = m_corpus[Pick(m_corpus.size())];
        const size_t edits = 1 + Pick(8);
        for (size_t i = 0; i < edits && !out.empty(); ++i)
        {
            const size_t at = Pick(out.size());
            switch (Pick(5))
            {
            case 0: // flip a byte
                out[at] = static_cast<char>(Pick(256));
                break;
            case 1: // an edge value over four bytes
            {
                static const std::uint32_t edges[] = {
                    0, 1, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0x10000u, 0xffffu, 0x7fffu};
                const std::uint32_t value = edges[Pick(std::size(edges))];
                for (size_t k = 0; k < 4 && at + k < out.size(); ++k)
                    out[at + k] = static_cast<char>(value >> (8 * k));
                break;
            }
            case 2: // cut
                out.resize(at);
                break;
            case 3: // a piece of text
                out.insert(at, Piece());
                break;
            default: // repeat a part
                out.insert(at, out.substr(at, Pick(64)));
                break;
            }
        }
        return out;
    }

    const std::vector<std::string>& m_corpus;
    std::vector<std::string> m_pieces;
    std::vector<std::string> m_lines;
    std::mt19937 m_random{20240601};
};

} // namespace

int main(int argc, char** argv)
{
    long runs = 1000;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.rfind("-runs=", 0) == 0)
        {
            runs = std::strtol(argument.c_str() + 6, nullptr, 10);
            continue;
        }
        if (!argument.empty() && argument[0] == '-')
            continue; // options meant for libFuzzer
        for (const auto& entry : std::filesystem::directory_iterator(argument))
        {
            std::ifstream stream(entry.path(), std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(stream),
                                std::istreambuf_iterator<char>());
        }
    }
    for (const std::string& input : corpus)
        Run(input);
    Mutator mutator(corpus);
    for (long i = 0; i < runs; ++i)
        Run(mutator.Next());
    const char* slash = std::strrchr(argv[0], '/');
    std::printf("%s: %zu corpus inputs and %ld generated inputs, no fault\n",
                slash != nullptr ? slash + 1 : argv[0], corpus.size(), runs);
    return 0;
}
