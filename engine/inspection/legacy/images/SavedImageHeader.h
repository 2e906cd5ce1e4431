#pragma once
// The one-line header a saved component image carries in its comment: where
// the component was in the camera image, its orientation, the camera scales
// and the complete parameter line of its device type, and the reader that
// takes it back. Headers come from files anybody may write: the reader
// bounds every word and refuses what it cannot hold.

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Longest name, type or part number a header may carry.
inline constexpr std::size_t kHeaderWordChars = 63;

struct SavedImageHeader
{
    std::string name;
    std::string type;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int orientation = 0;
    // X field width (microns), X pixels, Y field width (microns), Y pixels.
    std::array<int, 4> scales{};
    int further1 = 0, further2 = 0; // 999 and -999 as written
    std::string partNumber;
    // The type's parameter line after the first '^'; none without '^'.
    std::optional<std::string> parameters;
};

// Reads the header's leading words ("%s %s" and eleven integers, then the
// part number); none when a word is missing, too long or not a number.
std::optional<SavedImageHeader> parse_saved_image_header(std::string_view comment);

// The values the header writers share.
struct ComponentHeaderValues
{
    std::string name;
    std::string type;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int orientation = 0;
    std::string partNumber;
    std::string text; // control characters become blanks
};

// "%s %s %d %d %d %d %d %d %d %d %d %d %d %s ! %s ^ " with the camera scales,
// then the type's parameter line (empty for a type the library lacks).
std::string component_header_line(const ComponentHeaderValues& v);

// The measured values format_saved_image_header adds after the parameters.
struct MeasuredHeaderValues
{
    double a = 0.0, b = 0.0, c = 0.0;
    int f = 0, g = 0, h = 0, l = 0, m = 0, o = 0;
};

// The header of an image saved for the inspection unit: the component line,
// " QM72 %lf %lf %lf %lf %lf %lf | %d %d %d %d %d" and the joint header
// record; the result of the joint record's append.
int format_saved_image_header(std::string& out, const ComponentHeaderValues& v,
                              const MeasuredHeaderValues& m);

// The header of an image the dispatch saves before (or after) a component's
// algorithm: box, orientation, scales, "!Measured OK", 29 blanks, "^" and the
// type's parameter line.
std::string dispatch_image_header(const std::string& name, const std::string& type, int x1, int y1,
                                  int x2, int y2, int ori, int ledsOn);

// The joint header record of the last component appended to text (the
// component classifiers' record; nothing while they keep none): the count of
// records appended.
int append_classifier_header_records(std::string& text);

// Line ends of a header become blanks (a PNM comment holds one line).
std::string one_line_header(std::string text);
