/*
 * Turns the board scan's settings line into numbers and back. Parsing walks the words in a fixed
 * order and stops at the first one that does not fit, and the text is printed in that same order.
 * For the board scan, the command type, snap count and inspection mode belong to the scan flags,
 * while the other settings live in one static record. Both line functions therefore copy the flags
 * into the record before using it, and parsing copies them back afterwards.
 */
#include "engine/inspection/legacy/views/SnapSettingsLine.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "platform/text/WholeNumbers.h"

#include <cstdio>
#include <cstring>

namespace
{

// Words a record can hold: a scales record is at most 79 characters.
constexpr std::size_t kMaxSnapWords = 16;
constexpr int kApplyAtOnceTrainingMode = 3;
// The training mode is the line's ninth value.
constexpr int kTrainingModeValue = 9;

bool SnapBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Returns a view into the caller's text and moves that text past the word; an empty result means
// nothing but blanks was left.
std::string_view NextSnapWord(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() && SnapBlank(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !SnapBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

bool WholeNumber(std::string_view word, int& value)
{
    return kyv::text::ReadWholeInt(word, value, kyv::text::PlusSign::Allowed);
}

// The snap settings the board scan keeps outside its flags.
SnapSettings& StoredSnapSettings()
{
    // Kept between calls, so a short line leaves the settings it does not reach at their earlier
    // values.
    static SnapSettings settings;
    return settings;
}

} // namespace

int ParseSnapSettings(std::string_view text, SnapSettings& s)
{
    // The order must match the format in SnapSettingsText. The null place stands for the "(snaps)"
    // word, which is passed over unchecked and not counted.
    int* const places[] = {&s.stored[0],     &s.stored[1],    &s.stored[2],   &s.cmdType,
                           &s.fourthStored,  &s.multiSnap,    nullptr,        &s.inspectMode,
                           &s.reportSetting, &s.trainingMode, &s.displaySpeed};
    int read = 0;
    std::size_t words = 0;
    for (int* place : places)
    {
        if (++words > kMaxSnapWords)
            break;
        const std::string_view word = NextSnapWord(text);
        if (word.empty())
            break;
        if (place == nullptr)
            continue; // the "(snaps)" word
        int value = 0;
        // Values before the bad word stay stored: "128 60 60 5 x" sets four and returns 4.
        if (!WholeNumber(word, value))
            break;
        *place = value;
        ++read;
    }
    return read;
}

std::string SnapSettingsText(const SnapSettings& s)
{
    // Ten numbers of at most 11 characters, the word and ten blanks make 127, so the buffer holds
    // any values.
    char text[160];
    std::snprintf(text, sizeof text, "%3d %3d %3d %3d %3d %3d (snaps) %d %d %d %d", s.stored[0],
                  s.stored[1], s.stored[2], s.cmdType, s.fourthStored, s.multiSnap, s.inspectMode,
                  s.reportSetting, s.trainingMode, s.displaySpeed);
    return text;
}

int parse_snap_settings_line(const char* text)
{
    ScanFlags& scan = scan_context().scan;
    SnapSettings& settings = StoredSnapSettings();
    // Loaded first so that values the line lacks are copied back to the flags unchanged. A null
    // text reads as an empty line.
    settings.cmdType = scan.cmdType;
    settings.multiSnap = scan.multiSnap;
    settings.inspectMode = scan.inspectMode;
    const int read =
        ParseSnapSettings(text ? std::string_view(text) : std::string_view(), settings);
    scan.cmdType = settings.cmdType;
    scan.multiSnap = settings.multiSnap;
    scan.inspectMode = settings.inspectMode;
    scan.fast = settings.displaySpeed;
    scan.fast = 0;
    settings.displaySpeed = 0;
    // Only a line that holds the training mode switches the classifier: a
    // shorter one keeps the stored value and must not rebuild again.
    if (read >= kTrainingModeValue && settings.trainingMode == kApplyAtOnceTrainingMode)
        older_classifier_link().SetMvcTrainingMode(kApplyAtOnceTrainingMode);
    return read;
}

std::string write_snap_settings_line()
{
    ScanFlags& scan = scan_context().scan;
    // This also changes the running scan, not just the text: the flag is cleared before it is
    // copied, so the line ends in 0.
    scan.fast = 0;
    SnapSettings& settings = StoredSnapSettings();
    settings.cmdType = scan.cmdType;
    settings.multiSnap = scan.multiSnap;
    settings.inspectMode = scan.inspectMode;
    settings.displaySpeed = scan.fast;
    return SnapSettingsText(settings);
}
