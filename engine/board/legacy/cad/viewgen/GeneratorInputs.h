#pragma once
// The view generator's inputs read from their texts: the camera view size
// (scale file), the component type library's sizes, the skip list, the
// odd-part list and the placement file's devices, fiducials, panel origins
// and block-skip marks. Every text is cut to the field the generator keeps
// for it; what a reader leaves out is said in the generator's messages.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kyv::viewgen
{

// Where the generator's messages go: the generator's own log (log/greedy.log)
// and the engine log (the lines the older generator put on standard error).
struct GeneratorMessages
{
    std::string greedy;
    std::vector<std::string> engine;
    void Greedy(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Engine(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

struct CameraView
{
    int XV = 0;
    int YV = 0;
};

// The camera view size from the scale file's lines; nothing (with the
// failure's message) when it cannot be had. A missing file is nullopt lines.
std::optional<CameraView> ReadCameraView(const std::optional<std::vector<std::string>>& lines,
                                         const std::string& fileName, GeneratorMessages& log);

struct LibraryEntry
{
    std::string name; // at most 19 characters
    int searchX = 0;
    int searchY = 0;
    int lead1 = 0;
    int lead2 = 0;
    int lead3 = 0;
    int filterCount = 1; // 1-15
    int filterRows = 1;  // 1-5
};

// Sorted by name (byte-wise); Find is a binary search over the whole name.
struct TypeSizes
{
    std::vector<LibraryEntry> entries;
    const LibraryEntry* Find(const std::string& name) const;
};

// Empty when the library holds no types (the message is logged).
TypeSizes ReadTypeSizes(const std::vector<std::string>& lines, GeneratorMessages& log);

// Designators of the skip file's "s" lines (each at most 48 characters).
std::set<std::string> ReadSkipList(const std::optional<std::vector<std::string>>& lines,
                                   const std::string& fileName, GeneratorMessages& log);

// The odd-part file: the type names listed (whole names, at most 1024
// characters of list with their blanks) and the lines for the rulers.
struct OddPartRulers
{
    std::vector<std::string> listed;
    std::vector<std::string> lines;
    bool Listed(const std::string& type) const;
    // The ruler sizes (a, b) and the odd angle of a listed type; nothing when
    // the file holds no ruler for it.
    struct Ruler
    {
        int a = 0;
        int b = 0;
        int oddAngle = 0;
    };
    std::optional<Ruler> Find(const std::string& type) const;
};
OddPartRulers ReadOddParts(const std::optional<std::vector<std::string>>& lines,
                           GeneratorMessages& log);

struct Device
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    int width = 0;
    int height = 0;
    int angle = 0;
    std::string designator; // at most 48 characters
    std::string type;       // at most 49
    std::string partNumber; // seventh word, at most 127
    std::string base;       // designator cut at its first "_"
    std::string eighth;
    std::string tenth;
};

struct Point
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    int number = 0; // a local fiducial's number; 0 for a board fiducial
    bool local = false;
};

struct BlockSkipMark
{
    int x = 0;
    int y = 0;
    std::string name; // at most 31 characters
};

struct BoardData
{
    std::vector<Device> devices;
    std::vector<Point> fiducials;
    std::vector<Point> panelOrigins;
    std::vector<BlockSkipMark> blockSkips;
    int linesRead = 0;
};

// The placement file's records; nothing when it could not be opened or held
// no lines (the messages logged). Devices are made by MakeDevice.
std::optional<BoardData> ReadBoardData(const std::optional<std::vector<std::string>>& lines,
                                       const std::string& fileName, const TypeSizes& types,
                                       const std::set<std::string>& skip, GeneratorMessages& log);

} // namespace kyv::viewgen
