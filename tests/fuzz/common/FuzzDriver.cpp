// Runs a fuzz target without libFuzzer: every file of the corpus folders
// given on the command line, then -runs=N inputs made by a fixed-seed
// generator that splices, repeats, cuts and flips the corpus lines and
// inserts the target's own pieces (FuzzPieces).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Texts worth inserting into the target's inputs (keywords, numbers at the
// edges of their range, separators).
const std::vector<std::string>& FuzzPieces();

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

std::string Mutate(std::mt19937& random, const std::vector<std::string>& lines)
{
    const std::vector<std::string>& pieces = FuzzPieces();
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    std::string out;
    const size_t count = 1 + pick(40);
    for (size_t i = 0; i < count; ++i)
    {
        std::string line = lines.empty() ? std::string() : lines[pick(lines.size())];
        switch (pick(6))
        {
        case 0: // insert a piece
            line.insert(line.empty() ? 0 : pick(line.size() + 1), pieces[pick(pieces.size())]);
            break;
        case 1: // flip a byte
            if (!line.empty())
            {
                line[pick(line.size())] = static_cast<char>(pick(256));
            }
            break;
        case 2: // cut
            if (!line.empty())
            {
                line.resize(pick(line.size()));
            }
            break;
        case 3: // stretch
            if (!line.empty() && pick(20) == 0)
            {
                line.insert(pick(line.size()), std::string(pick(3000), 'x'));
            }
            break;
        default:
            break;
        }
        out += line;
    }
    return out;
}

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
        {
            continue; // options meant for libFuzzer
        }
        for (const auto& entry : std::filesystem::directory_iterator(argument))
        {
            std::ifstream stream(entry.path(), std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(stream),
                                std::istreambuf_iterator<char>());
        }
    }
    std::vector<std::string> lines;
    for (const std::string& input : corpus)
    {
        Run(input);
        for (std::string& line : SplitLines(input))
        {
            lines.push_back(std::move(line));
        }
    }
    std::mt19937 random(20240601);
    for (long i = 0; i < runs; ++i)
    {
        Run(Mutate(random, lines));
    }
    std::printf("fuzz driver: %zu corpus inputs and %ld generated inputs, no fault\n",
                corpus.size(), runs);
    return 0;
}
