// The scene file: our own text format, written by the board synthesiser and
// read by the simulated grabber at power-on. The reader takes nothing on
// trust: every line is bounded, every number checked before it is used.

#include "platform/sim/scene/BoardScene.h"

#include "platform/paths/Files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kyv::sim
{

namespace
{

// Counted in bytes without the newline but with any carriage return. ParseScene checks it before
// stripping comments, so an over-long comment line is refused as well.
constexpr std::size_t kMaxLineLength = 1024;
// The widest record is the lit fillet: tag, kind, eight common values, ramp grey and side make 12
// words, then the word "lights" and six greys make 19. A longer record needs this raised first.
constexpr std::size_t kMaxWords = 19; // a fillet with its greys under the three lights
constexpr int kFormatVersion = 1;
// The part kinds by their record words, in ScenePartKind's order.
constexpr std::array<std::string_view, 6> kPartKindNames = {"body", "lead",   "termination",
                                                            "pad",  "bridge", "fillet"};

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line)
{
    // The words are views into the caller's text and hold only as long as it does. The loop stops
    // at kMaxWords + 1 words, one too many on purpose: the bound stays small, yet Line can still
    // tell a line of 19 words from a longer one.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size() && words.size() <= kMaxWords)
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        // Blanks at the end of the line leave at equal to start, and no empty word is added.
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// A whole word as a finite number within [-limit, limit].
bool Number(std::string_view word, double limit, double& value)
{
    // The cap of 40 characters leaves room for what Format writes, at most 24.
    if (word.empty() || word.size() > 40)
        return false;
    // strtod needs a terminated string, which a view into the middle of a line is not, hence the
    // copy.
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // Each test catches something else: errno a number out of double's range such as 1e999, the
    // end pointer a tail as in "12x", isfinite the words "nan" and "inf", which strtod accepts.
    // Note that value has been overwritten even when the result is false.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value) &&
           std::fabs(value) <= limit;
}

// A whole word as an unsigned decimal number. from_chars takes no sign and no leading blank, so
// "-1" and "+5" fail instead of wrapping round; "12x" fails on the end pointer, and a number
// beyond 64 bits on the error code.
bool Unsigned(std::string_view word, std::uint64_t& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// Exact comparison is right here, because 1 and -1 have exact doubles and nothing is computed on
// the way from the text.
bool Sign(double value)
{
    return value == 1.0 || value == -1.0;
}

constexpr double kMaxAxisScale = 1000;
// Bounds both values of the laser record, the row and the rows per micron.
constexpr double kMaxCameraRow = 10000;

// A negative scale passes, so an axis may run backwards; only 0 and sizes beyond the limit are
// refused.
bool AxisScale(double value)
{
    return value != 0 && std::fabs(value) <= kMaxAxisScale;
}

// One record of the file; false with `error` set.
class SceneReader
{
public:
    // Takes the lines in file order and returns false at the first fault, whose message stays in
    // m_error for Finish. The caller must stop then, since a later fault would overwrite the
    // message. Blank and comment-only lines succeed, even ahead of the version line.
    bool Line(std::string_view line, std::size_t number)
    {
        m_number = number;
        // A '#' starts a comment wherever it stands, as there is no quoting: "scene 1 # test"
        // reads as "scene 1". Cutting before the split keeps comment words out of the word count.
        const std::size_t hash = line.find('#');
        if (hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty())
            return true;
        if (words.size() > kMaxWords)
            return Fail("too many words");
        const std::string_view tag = words.front();
        // Until the version is accepted, every record goes to Version, so nothing is read under an
        // unknown format. Afterwards "scene" is no longer a known tag, and a second such line ends
        // as an unknown record.
        if (!m_versionSeen)
            return Version(tag, words);
        if (tag == "deposit")
            return Deposit(words);
        // The tests run left to right and stop at the first failure, so just one message is set,
        // and words[1] is touched only once Count has proved it exists.
        if (tag == "board_level")
            return Once(m_levelSeen, tag) && Count(words, 2) &&
                   Value(words[1], kMaxSceneHeight, m_scene.boardLevel);
        if (tag == "noise")
            return Noise(words);
        if (tag == "mapping")
            return Mapping(words);
        if (tag == "laser")
            return Laser(words);
        if (tag == "fiducial")
            return Fiducial(words);
        if (tag == "placement")
            return Placement(words);
        if (tag == "rectangle")
            return Rectangle(words);
        if (tag == "part")
            return Part(words);
        if (tag == "grey_card")
            return GreyCard(words);
        if (tag == "snap_pixel")
            return SnapPixel(words);
        // This and snap_offset fill mapping fields that the "mapping" record leaves alone, so they
        // may come before or after it.
        if (tag == "snap_skew")
            return Once(m_snapSkewSeen, tag) && Count(words, 2) &&
                   Value(words[1], kMaxSnapSkewDegrees, m_scene.mapping.snapSkewDegrees);
        if (tag == "snap_offset")
            return Once(m_snapOffsetSeen, tag) && Count(words, 3) &&
                   Value(words[1], kMaxSceneCoordinate, m_scene.mapping.snapOffsetX) &&
                   Value(words[2], kMaxSceneCoordinate, m_scene.mapping.snapOffsetY);
        return Fail("unknown record \"" + std::string(tag.substr(0, 40)) + "\"");
    }

    // Call it once, after the last line: it moves the scene out of the reader. The error argument
    // is written only on failure, and an earlier fault wins over the missing version line. An
    // empty text, or one of comments alone, ends with the "not a scene file" message.
    std::optional<SceneDescription> Finish(std::string& error)
    {
        if (m_error.empty() && !m_versionSeen)
            m_error = "not a scene file: no \"scene 1\" line";
        if (!m_error.empty())
        {
            error = m_error;
            return std::nullopt;
        }
        return std::move(m_scene);
    }

    const std::string& Error() const { return m_error; }

private:
    // Returns false always, so that a check can end in "|| Fail(...)" or "return Fail(...)".
    bool Fail(const std::string& what)
    {
        m_error = "line " + std::to_string(m_number) + ": " + what;
        return false;
    }

    // expected counts the tag too, while the message does not: a deposit is checked with 6 and
    // reported as taking 5 values.
    bool Count(const std::vector<std::string_view>& words, std::size_t expected)
    {
        return words.size() == expected || Fail("\"" + std::string(words.front()) + "\" takes " +
                                                std::to_string(expected - 1) + " values");
    }

    // The limit is symmetric. Where a negative number makes no sense the caller tests the sign
    // itself afterwards, by which time value is already stored.
    bool Value(std::string_view word, double limit, double& value)
    {
        return Number(word, limit, value) ||
               Fail("\"" + std::string(word.substr(0, 40)) + "\" is not a number within +-" +
                    std::to_string(static_cast<long long>(limit)));
    }

    // Marks the record as seen before its values are checked. That is enough because a bad value
    // ends the reading anyway.
    bool Once(bool& seen, std::string_view tag)
    {
        if (seen)
            return Fail("a second \"" + std::string(tag) + "\" line");
        seen = true;
        return true;
    }

    bool Version(std::string_view tag, const std::vector<std::string_view>& words)
    {
        if (tag != "scene")
            return Fail("not a scene file: the first record must be \"scene 1\"");
        std::uint64_t version = 0;
        // The version must be a whole number: "1" passes, "1.0" does not. The word count is tested
        // first, which keeps words[1] within the line.
        if (words.size() != 2 || !Unsigned(words[1], version) || version != kFormatVersion)
            return Fail("unknown scene file version");
        m_versionSeen = true;
        return true;
    }

    bool Noise(const std::vector<std::string_view>& words)
    {
        if (!Once(m_noiseSeen, words.front()) || !Count(words, 3) ||
            !Value(words[1], kMaxSceneHeight, m_scene.noiseSigma))
            return false;
        if (m_scene.noiseSigma < 0)
            return Fail("the noise sigma is negative");
        // The seed is read as an integer, not through Value, since a double would lose the low
        // digits of seeds above 2^53.
        return Unsigned(words[2], m_scene.noiseSeed) || Fail("the noise seed is not a number");
    }

    bool Mapping(const std::vector<std::string_view>& words)
    {
        if (!Once(m_mappingSeen, words.front()) || !Count(words, 10))
            return false;
        StageMapping& m = m_scene.mapping;
        // The order of these pointers is the order of the values in the file. It must stay equal
        // to the list in SceneText, or scenes would read back with their fields exchanged.
        std::array<double*, 9> fields = {
            &m.centreColumn, &m.micronsPerColumn, &m.micronsPerLine,
            &m.columnSign,   &m.crossOffset,      &m.crossScale,
            &m.scanOffset,   &m.scanScale,        &m.snapMicronsPerPixel};
        // All nine share the wide coordinate limit here; the narrower rules for scales and sign
        // follow once every value is in.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!Value(words[i + 1], kMaxSceneCoordinate, *fields[i]))
                return false;
        if (!(m.micronsPerColumn > 0) || !(m.micronsPerLine > 0) || !(m.snapMicronsPerPixel > 0))
            return Fail("the mapping's scales must be positive");
        if (!Sign(m.columnSign))
            return Fail("the mapping's column sign must be 1 or -1");
        if (!AxisScale(m.crossScale) || !AxisScale(m.scanScale))
            return Fail("the mapping's axis scales must be within +-1000 and not 0");
        return true;
    }

    bool Laser(const std::vector<std::string_view>& words)
    {
        // The optional itself tells whether the record was seen, so no flag is needed. It is set
        // only after all checks, from a local copy.
        if (m_scene.laser)
            return Fail("a second \"laser\" line");
        SceneLaser laser;
        if (!Count(words, 3) || !Value(words[1], kMaxCameraRow, laser.zeroHeightRow) ||
            !Value(words[2], kMaxCameraRow, laser.rowsPerMicron))
            return false;
        // Row 0 is allowed, but 0 rows per micron is not.
        if (laser.zeroHeightRow < 0 || !(laser.rowsPerMicron > 0))
            return Fail("the laser row must not be negative and its rows a micron positive");
        m_scene.laser = laser;
        return true;
    }

    bool Deposit(const std::vector<std::string_view>& words)
    {
        if (!Count(words, 6))
            return false;
        // Tested before the new one is added, so exactly kMaxSceneDeposits are accepted and the
        // next is refused. The other lists work the same way.
        if (m_scene.deposits.size() >= kMaxSceneDeposits)
            return Fail("more than " + std::to_string(kMaxSceneDeposits) + " deposits");
        SceneDeposit d;
        if (!Value(words[1], kMaxSceneCoordinate, d.x1) ||
            !Value(words[2], kMaxSceneCoordinate, d.y1) ||
            !Value(words[3], kMaxSceneCoordinate, d.x2) ||
            !Value(words[4], kMaxSceneCoordinate, d.y2) ||
            !Value(words[5], kMaxSceneHeight, d.height))
            return false;
        // Strict comparisons refuse an empty deposit as well as swapped corners. The height has no
        // sign test, so it may be negative.
        if (!(d.x1 < d.x2) || !(d.y1 < d.y2))
            return Fail("a deposit's corners must be x1 < x2 and y1 < y2");
        m_scene.deposits.push_back(d);
        return true;
    }

    bool Fiducial(const std::vector<std::string_view>& words)
    {
        if (!Count(words, 5))
            return false;
        if (m_scene.fiducials.size() >= kMaxSceneFiducials)
            return Fail("more than " + std::to_string(kMaxSceneFiducials) + " fiducials");
        SceneFiducial f;
        if (!Value(words[1], kMaxSceneCoordinate, f.x) ||
            !Value(words[2], kMaxSceneCoordinate, f.y) ||
            !Value(words[3], kMaxSceneFiducialHalf, f.halfX) ||
            !Value(words[4], kMaxSceneFiducialHalf, f.halfY))
            return false;
        if (!(f.halfX > 0) || !(f.halfY > 0))
            return Fail("a fiducial's half-axes must be positive");
        m_scene.fiducials.push_back(f);
        return true;
    }

    bool Rectangle(const std::vector<std::string_view>& words)
    {
        if (!Count(words, 6))
            return false;
        if (m_scene.rectangles.size() >= kMaxSceneRectangles)
            return Fail("more than " + std::to_string(kMaxSceneRectangles) + " rectangles");
        SceneRectangle r;
        if (!Value(words[1], kMaxSceneCoordinate, r.x1) ||
            !Value(words[2], kMaxSceneCoordinate, r.y1) ||
            !Value(words[3], kMaxSceneCoordinate, r.x2) ||
            !Value(words[4], kMaxSceneCoordinate, r.y2) || !Value(words[5], 255, r.grey))
            return false;
        if (!(r.x1 < r.x2) || !(r.y1 < r.y2))
            return Fail("a rectangle's corners must be x1 < x2 and y1 < y2");
        // Value has already held the grey to within +-255, so only the sign is left to test.
        if (r.grey < 0)
            return Fail("a rectangle's grey must lie within 0 to 255");
        m_scene.rectangles.push_back(r);
        return true;
    }

    bool Part(const std::vector<std::string_view>& words)
    {
        // The number of values depends on the kind, so the kind word must be known to exist before
        // Count can be called.
        if (words.size() < 2)
            return Fail("\"part\" takes a kind and its values");
        std::optional<ScenePartKind> kind;
        // The position in kPartKindNames is the enum's value. A new kind must take the same place
        // in both lists, or parts would be read as another kind.
        for (std::size_t k = 0; k < kPartKindNames.size(); ++k)
            if (words[1] == kPartKindNames[k])
                kind = static_cast<ScenePartKind>(k);
        if (!kind)
            return Fail("unknown part kind \"" + std::string(words[1].substr(0, 40)) + "\"");
        const bool fillet = *kind == ScenePartKind::Fillet;
        // Word counts with tag and kind: 12 for a fillet, which adds ramp grey and side, and 10
        // for the rest. The lights add the word itself and three greys, for a fillet also three
        // ramp greys, giving 19 or 14.
        const std::size_t plain = fillet ? 12 : 10;
        const std::size_t lit = plain + (fillet ? 7 : 4);
        // "lights" counts only directly after the plain values. With anything else there, Count
        // compares against plain and refuses the line for its extra words.
        const bool lights = words.size() > plain && words[plain] == "lights";
        if (!Count(words, lights ? lit : plain))
            return false;
        if (m_scene.parts.size() >= kMaxSceneParts)
            return Fail("more than " + std::to_string(kMaxSceneParts) + " parts");
        ScenePart p;
        p.kind = *kind;
        // Read as a double like its neighbours; it becomes an int only after the test for a whole
        // number below.
        double towards = 0;
        // Words 10 and 11 are read only for a fillet, where Count has made sure of them; on a
        // plain lead words[10] would lie past the end.
        if (!Value(words[2], kMaxSceneCoordinate, p.x) ||
            !Value(words[3], kMaxSceneCoordinate, p.y) ||
            !Value(words[4], kMaxScenePartSize, p.width) ||
            !Value(words[5], kMaxScenePartSize, p.length) ||
            !Value(words[6], kMaxSceneCoordinate, p.pivotX) ||
            !Value(words[7], kMaxSceneCoordinate, p.pivotY) ||
            !Value(words[8], kMaxScenePartTurn, p.degrees) || !Value(words[9], 255, p.grey) ||
            (fillet && (!Value(words[10], 255, p.rampGrey) || !Value(words[11], 3, towards))))
            return false;
        if (!(p.width > 0) || !(p.length > 0))
            return Fail("a part's width and length must be positive");
        if (lights)
        {
            ScenePartLights l;
            // With plain at 12, a fillet's greys are words 13 to 15 and its ramp greys 16 to 18.
            // For the other kinds plain is 10 and the greys are words 11 to 13.
            for (std::size_t i = 0; i < 3; ++i)
                if (!Value(words[plain + 1 + i], 255, l.grey[i]) ||
                    (fillet && !Value(words[plain + 4 + i], 255, l.rampGrey[i])))
                    return false;
            if (std::ranges::any_of(l.grey, [](double g) { return g < 0; }) ||
                std::ranges::any_of(l.rampGrey, [](double g) { return g < 0; }))
                return Fail("a part's grey must lie within 0 to 255");
            p.lights = l;
        }
        if (p.grey < 0 || p.rampGrey < 0)
            return Fail("a part's grey must lie within 0 to 255");
        // Value has capped the side at 3, so this leaves exactly 0, 1, 2 and 3: -1 fails the first
        // test and 1.5 the second.
        if (towards < 0 || towards != std::floor(towards))
            return Fail("a fillet's side must be 0, 1, 2 or 3");
        p.towards = static_cast<int>(towards);
        m_scene.parts.push_back(p);
        return true;
    }

    // Shift and turn may have either sign, and all zeros is a valid placement. As with the laser,
    // the optional marks the record as seen.
    bool Placement(const std::vector<std::string_view>& words)
    {
        if (m_scene.placement)
            return Fail("a second \"placement\" line");
        ScenePlacement p;
        if (!Count(words, 4) || !Value(words[1], kMaxScenePlacementShift, p.dx) ||
            !Value(words[2], kMaxScenePlacementShift, p.dy) ||
            !Value(words[3], kMaxScenePlacementTurn, p.degrees))
            return false;
        m_scene.placement = p;
        return true;
    }

    // Sets snapMicronsPerPixel, which the "mapping" record sets too, so the later of the two lines
    // decides. The writer puts this one after the mapping, with the same value in both.
    bool SnapPixel(const std::vector<std::string_view>& words)
    {
        StageMapping& m = m_scene.mapping;
        if (!Once(m_snapPixelSeen, words.front()) || !Count(words, 3) ||
            !Value(words[1], kMaxSnapMicronsPerPixel, m.snapMicronsPerPixel) ||
            !Value(words[2], kMaxSnapMicronsPerPixel, m.snapMicronsPerRow))
            return false;
        if (!(m.snapMicronsPerPixel > 0) || !(m.snapMicronsPerRow > 0))
            return Fail("the snap's pixel sizes must be positive");
        return true;
    }

    bool GreyCard(const std::vector<std::string_view>& words)
    {
        if (!Once(m_greyCardSeen, words.front()) || !Count(words, 9))
            return false;
        SceneGreyCard card;
        if (!Value(words[1], kMaxSceneCoordinate, card.x1) ||
            !Value(words[2], kMaxSceneCoordinate, card.y1) ||
            !Value(words[3], kMaxSceneCoordinate, card.x2) ||
            !Value(words[4], kMaxSceneCoordinate, card.y2) || !Value(words[5], 255, card.ambient))
            return false;
        // The gains are words 6 to 8 of the nine counted above. A larger gains array would need a
        // larger count, or this would read past the end.
        for (std::size_t ring = 0; ring < card.gains.size(); ++ring)
            if (!Value(words[6 + ring], kMaxGreyCardGain, card.gains[ring]))
                return false;
        if (!(card.x1 < card.x2) || !(card.y1 < card.y2))
            return Fail("the grey card's corners must be x1 < x2 and y1 < y2");
        if (card.ambient < 0 || std::ranges::any_of(card.gains, [](double g) { return g < 0; }))
            return Fail("the grey card's ambient grey and gains must not be negative");
        m_scene.greyCard = card;
        return true;
    }

    // Filled as the lines are read, so after a fault it may hold half a record; Finish hands it
    // out only when there was no error.
    SceneDescription m_scene;
    std::size_t m_number = 0;
    // These flags serve records that fill plain fields, where the value alone cannot show whether
    // its line has been read.
    bool m_snapOffsetSeen = false;
    bool m_greyCardSeen = false;
    bool m_snapSkewSeen = false;
    bool m_snapPixelSeen = false;
    bool m_versionSeen = false;
    bool m_levelSeen = false;
    bool m_noiseSeen = false;
    bool m_mappingSeen = false;
    // Empty means no fault so far; Finish decides by it.
    std::string m_error;
};

// 17 significant digits bring any finite double back bit for bit through strtod, at the price of
// texts such as 0.10000000000000001 for 0.1. The longest result, sign and exponent included, has
// 24 characters.
std::string Format(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

// The counterpart of SceneReader: each record must have the words, in the order, that its reader
// method expects. The version line must stay first, and its number must follow kFormatVersion. The
// '#' lines are for people; the reader drops them.
std::string SceneText(const SceneDescription& description)
{
    const StageMapping& m = description.mapping;
    std::string text = "scene 1\n";
    text += "board_level " + Format(description.boardLevel) + "\n";
    text += "noise " + Format(description.noiseSigma) + " " +
            std::to_string(description.noiseSeed) + "\n";
    text += "# centre_column microns_per_column microns_per_line column_sign cross_offset "
            "cross_scale scan_offset scan_scale snap_microns_per_pixel\n";
    text += "mapping";
    for (const double value :
         {m.centreColumn, m.micronsPerColumn, m.micronsPerLine, m.columnSign, m.crossOffset,
          m.crossScale, m.scanOffset, m.scanScale, m.snapMicronsPerPixel})
        text += " " + Format(value);
    text += "\n";
    if (description.laser)
        text += "# zero_height_row rows_per_micron\nlaser " +
                Format(description.laser->zeroHeightRow) + " " +
                Format(description.laser->rowsPerMicron) + "\n";
    // 0 stands for no row size of its own. The line is then left out, because the reader would
    // refuse a 0.
    if (m.snapMicronsPerRow > 0)
        text += "# microns_per_column microns_per_row\nsnap_pixel " +
                Format(m.snapMicronsPerPixel) + " " + Format(m.snapMicronsPerRow) + "\n";
    if (m.snapSkewDegrees != 0)
        text += "# degrees (2-D camera against the table)\nsnap_skew " + Format(m.snapSkewDegrees) +
                "\n";
    // Both values are written when either differs from 0, as the record always takes two.
    if (m.snapOffsetX != 0 || m.snapOffsetY != 0)
        text += "snap_offset " + Format(m.snapOffsetX) + " " + Format(m.snapOffsetY) + "\n";
    if (const auto& p = description.placement)
        text += "# dx dy degrees\nplacement " + Format(p->dx) + " " + Format(p->dy) + " " +
                Format(p->degrees) + "\n";
    for (const SceneFiducial& f : description.fiducials)
        text += "fiducial " + Format(f.x) + " " + Format(f.y) + " " + Format(f.halfX) + " " +
                Format(f.halfY) + "\n";
    if (!description.rectangles.empty())
        text += "# x1 y1 x2 y2 grey (board microns, 2-D snaps only)\n";
    for (const SceneRectangle& r : description.rectangles)
        text += "rectangle " + Format(r.x1) + " " + Format(r.y1) + " " + Format(r.x2) + " " +
                Format(r.y2) + " " + Format(r.grey) + "\n";
    if (const auto& card = description.greyCard)
    {
        text += "# x1 y1 x2 y2 ambient gain1 gain2 gain3 (2-D snaps only)\ngrey_card";
        for (const double value : {card->x1, card->y1, card->x2, card->y2, card->ambient})
            text += " " + Format(value);
        for (const double gain : card->gains)
            text += " " + Format(gain);
        text += "\n";
    }
    if (!description.parts.empty())
        text += "# kind x y width length pivot_x pivot_y degrees grey [ramp_grey towards] [lights "
                "grey0 "
                "grey1 grey2 [ramp0 ramp1 ramp2]] (board microns, 2-D snaps only)\n";
    for (const ScenePart& p : description.parts)
    {
        // The reverse of the reader's lookup: the kind is used directly as an index, so each kind
        // must have its name in the table.
        text += "part " + std::string(kPartKindNames[static_cast<std::size_t>(p.kind)]);
        for (const double value :
             {p.x, p.y, p.width, p.length, p.pivotX, p.pivotY, p.degrees, p.grey})
            text += " " + Format(value);
        // Only a fillet may have these two words; on another kind the reader would refuse the line
        // for its count.
        if (p.kind == ScenePartKind::Fillet)
            text += " " + Format(p.rampGrey) + " " + std::to_string(p.towards);
        if (p.lights)
        {
            text += " lights";
            for (const double grey : p.lights->grey)
                text += " " + Format(grey);
            if (p.kind == ScenePartKind::Fillet)
                for (const double grey : p.lights->rampGrey)
                    text += " " + Format(grey);
        }
        text += "\n";
    }
    text += "# x1 y1 x2 y2 height (board microns)\n";
    for (const SceneDeposit& d : description.deposits)
        text += "deposit " + Format(d.x1) + " " + Format(d.y1) + " " + Format(d.x2) + " " +
                Format(d.y2) + " " + Format(d.height) + "\n";
    return text;
}

// Splits the text into lines and feeds them to one reader, whose state carries over from line to
// line. The size is checked here as well as in ReadSceneFile, since a text can come from elsewhere
// or the file can grow while it is read.
std::optional<SceneDescription> ParseScene(std::string_view text, std::string& error)
{
    if (text.size() > kMaxSceneFileBytes)
    {
        error = "the scene is larger than " + std::to_string(kMaxSceneFileBytes) + " bytes";
        return std::nullopt;
    }
    SceneReader reader;
    std::size_t number = 0;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        // Without a newline end is npos and substr takes all that is left, so a last line needs no
        // newline. A newline at the very end leaves the text empty and adds no further line.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (line.size() > kMaxLineLength)
        {
            error = "line " + std::to_string(number) + ": longer than " +
                    std::to_string(kMaxLineLength) + " characters";
            return std::nullopt;
        }
        // The reader has kept the message, and Finish below returns it.
        if (!reader.Line(line, number))
            break;
    }
    return reader.Finish(error);
}

std::optional<SceneDescription> ReadSceneFile(const std::filesystem::path& file, std::string& error)
{
    std::error_code code;
    // With an error code this does not throw. On failure it returns the largest value of its type,
    // so code must be tested before size is used.
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    std::ifstream in(file, std::ios::binary);
    if (code || !in)
    {
        error = "cannot open the scene file " + file.string();
        return std::nullopt;
    }
    if (size > kMaxSceneFileBytes)
    {
        error = file.string() + ": larger than " + std::to_string(kMaxSceneFileBytes) + " bytes";
        return std::nullopt;
    }
    // Read to the end, never more than the bound, whatever the size said.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    // The buffer is one byte longer than the reported size, so a file at the limit that has grown
    // since gives a text over the limit, which ParseScene refuses.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the buffer to the bytes that arrived. The read normally hits the end of the file and
    // sets the stream's fail state, so gcount is what counts; without the cut, zero bytes would
    // follow the last line.
    text.resize(static_cast<std::size_t>(in.gcount()));
    auto scene = ParseScene(text, error);
    if (!scene)
        error = file.string() + ": " + error;
    return scene;
}

// Returns true once the file is written and leaves error untouched then. The counts are checked
// before anything is formatted, so a refused scene leaves an existing file as it was.
bool WriteSceneFile(const std::filesystem::path& file, const SceneDescription& description,
                    std::string& error)
{
    // No scene the reader would refuse: a machine given it would see no board.
    if (description.fiducials.size() > kMaxSceneFiducials ||
        description.deposits.size() > kMaxSceneDeposits)
    {
        error = "the scene holds more than " + std::to_string(kMaxSceneFiducials) +
                " fiducials or " + std::to_string(kMaxSceneDeposits) + " deposits";
        return false;
    }
    std::error_code code;
    if (kyv::files::WriteFileAtomic(file, SceneText(description), code))
        return true;
    error = "cannot write the scene file " + file.string() + ": " + code.message();
    return false;
}

} // namespace kyv::sim
