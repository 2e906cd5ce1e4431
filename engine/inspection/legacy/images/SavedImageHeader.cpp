/*
 * Writes and reads the one-line text header kept in a saved image's comment. Both writers begin
 * with fourteen blank-separated words (name, type, four box values, orientation, four scales, 999,
 * -999 and a closing word), so a change to that order has to be made in the parser too. Free text
 * follows, then '^' and the type's parameter line, which the parser finds by looking for the first
 * '^'. The scales, the type library and the classifier link supply the values that callers do not
 * pass in.
 */
#include "engine/inspection/legacy/images/SavedImageHeader.h"

#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/paste/calibration/Scales.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <vector>

namespace
{

// The first `count` blank-separated words (fewer when the text ends).
std::vector<std::string> HeaderWords(std::string_view text, std::size_t count)
{
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    // The size test stands before the read, so no word past `count` is taken. The >> operator
    // clears the moved-from string before filling it again.
    for (std::string word; words.size() < count && stream >> word;)
        words.push_back(std::move(word));
    return words;
}

// As "%d" reads: an optional sign and digits at the start of the word.
bool HeaderInteger(std::string_view word, int& value)
{
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // from_chars takes a minus sign but no plus, so a plus is stepped over: "+45" reads as 45.
    // "12x" reads as 12, and a number beyond the int range is refused.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc{} && end != first;
}

std::string ScalesText()
{
    const PasteScales& scales = older_paste_scales();
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d", scales.XScale().unit, scales.XScale().pixel,
                  scales.YScale().unit, scales.YScale().pixel);
    return text;
}

std::string TypeParameters(const std::string& type)
{
    // The inspectors ask from their threads: the library is read as every
    // adapter over it reads it.
    const std::lock_guard hold(legacy_type_library_mutex());
    std::string parameters;
    if (format_dev_type_params(type.c_str(), &parameters) < 0)
        parameters.clear();
    return parameters;
}

} // namespace

std::optional<SavedImageHeader> parse_saved_image_header(std::string_view comment)
{
    const std::vector<std::string> words = HeaderWords(comment, 14);
    if (words.size() < 14)
        return std::nullopt;
    // These are the free-text words; the eleven between them are bounded by the integer parse.
    for (const std::size_t i : {0, 1, 13})
        if (words[i].size() > kHeaderWordChars)
            return std::nullopt;
    SavedImageHeader h;
    h.name = words[0];
    h.type = words[1];
    // The order matches words 2 to 12: words[6] goes to orientation, words[7] to scales[0] and
    // words[12] to further2.
    int* const integers[] = {&h.x1,          &h.y1,        &h.x2,        &h.y2,
                             &h.orientation, &h.scales[0], &h.scales[1], &h.scales[2],
                             &h.scales[3],   &h.further1,  &h.further2};
    for (std::size_t i = 0; i < std::size(integers); ++i)
        if (!HeaderInteger(words[i + 2], *integers[i]))
            return std::nullopt;
    h.partNumber = words[13];
    if (const std::size_t caret = comment.find('^'); caret != std::string_view::npos)
    {
        std::string_view rest = comment.substr(caret + 1);
        const std::size_t first = rest.find_first_not_of(' ');
        // A '^' with nothing but blanks after it gives an empty string, which differs from having
        // no '^' at all. Whatever was appended behind the parameter line, such as the QM72 values,
        // is part of this string.
        h.parameters = std::string(first == std::string_view::npos ? "" : rest.substr(first));
    }
    return h;
}

std::string one_line_header(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

std::string component_header_line(const ComponentHeaderValues& v)
{
    std::string text = v.text;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    char head[512];
    std::snprintf(head, sizeof head, "%s %s %d %d %d %d %d %s %d %d %s ! ", v.name.c_str(),
                  v.type.c_str(), v.x1, v.y1, v.x2, v.y2, v.orientation, ScalesText().c_str(), 999,
                  -999, v.partNumber.c_str());
    return one_line_header(head + text + " ^ " + TypeParameters(v.type));
}

int format_saved_image_header(std::string& out, const ComponentHeaderValues& v,
                              const MeasuredHeaderValues& m)
{
    const PasteScales& scales = older_paste_scales();
    char measured[512];
    // The last four divisions are on ints and drop the remainder: m.h = 57 is written as 5.
    std::snprintf(measured, sizeof measured, " QM72 %lf %lf %lf %lf %lf %lf | %d %d %d %d %d", m.a,
                  m.b, m.c, static_cast<double>(m.f), scales.PixelsToMicronsX(100.0) / 100.0,
                  scales.ScanLinesToMicrons(1.0), m.g, m.h / 10, m.l / 10, m.m / 100, m.o / 100);
    out = component_header_line(v) + measured;
    return append_classifier_header_records(out);
}

std::string dispatch_image_header(const std::string& name, const std::string& type, int x1, int y1,
                                  int x2, int y2, int ori, int ledsOn)
{
    char head[512];
    std::snprintf(head, sizeof head, "%s %s %d %d %d %d %d %s %d %d %d!Measured OK", name.c_str(),
                  type.c_str(), x1, y1, x2, y2, ori, ScalesText().c_str(), 999, -999, ledsOn);
    return one_line_header(std::string(head) + std::string(29, ' ') + "^" + TypeParameters(type));
}

int append_classifier_header_records(std::string& text)
{
    const std::size_t before = text.size();
    const int records = older_classifier_link().AppendCompHeader(text);
    // Without a record the text goes back to its old length, and a negative result is reported as
    // 0.
    if (records <= 0)
        text.resize(before);
    return std::max(records, 0);
}
