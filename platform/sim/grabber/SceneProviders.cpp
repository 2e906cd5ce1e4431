/*
 * Supplies the heights a scan sees and the triggers that decide how many of its lines are due.
 * PgmHeightMap loads a grey picture and looks heights up in it. The triggers take a starting point
 * in Arm, which must come before LinesAvailable, and then count from it by the clock or by the
 * motion controller's pulses.
 */
#include "platform/sim/grabber/SceneProviders.h"

#include "platform/sim/motion/MotionSimulator.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace kyv::sim
{

namespace
{

// The next header token after blanks and "#" comment lines.
bool ReadToken(std::istream& in, long long& value)
{
    // Peeking leaves the character after the number in the stream, which Load relies on to skip
    // exactly one blank before the pixels.
    int c = in.peek();
    while (c != EOF && (std::isspace(c) || c == '#'))
    {
        if (c == '#')
            while (c != EOF && c != '\n')
                c = in.get();
        else
            in.get();
        c = in.peek();
    }
    value = 0;
    int digits = 0;
    // At most nine digits are taken, and a tenth makes the token fail. The product of two such
    // numbers still fits a long long, so Load can multiply before it checks the size.
    while (c != EOF && std::isdigit(c) && digits < 9)
    {
        value = value * 10 + (in.get() - '0');
        ++digits;
        c = in.peek();
    }
    return digits > 0 && !(c != EOF && std::isdigit(c));
}

std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::optional<PgmHeightMap> PgmHeightMap::Load(const std::string& path, double rowPitch,
                                               double micronsPerGrey)
{
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '5')
        return std::nullopt;
    long long width = 0, height = 0, maximum = 0;
    if (!ReadToken(in, width) || !ReadToken(in, height) || !ReadToken(in, maximum))
        return std::nullopt;
    if (width <= 0 || height <= 0 || maximum <= 0 || maximum > 255 || width * height > (1LL << 30))
        return std::nullopt;
    in.get(); // the one blank after the header
    PgmHeightMap map;
    map.m_width = static_cast<int>(width);
    map.m_height = static_cast<int>(height);
    // HeightAt divides by the pitch, so one that is not positive becomes 1.
    map.m_rowPitch = rowPitch > 0 ? rowPitch : 1;
    map.m_micronsPerGrey = micronsPerGrey;
    map.m_pixels.resize(static_cast<std::size_t>(width * height));
    // A file with fewer pixels than its header promises is refused.
    if (!in.read(reinterpret_cast<char*>(map.m_pixels.data()),
                 static_cast<std::streamsize>(map.m_pixels.size())))
        return std::nullopt;
    return map;
}

double PgmHeightMap::HeightAt(int column, double stageY) const
{
    // floor puts a position just below 0 in row -1, outside the map, where a cast would give row
    // 0. At a pitch of 20, stageY 45 is row 2. The negated test below also catches NaN.
    const double row = std::floor(stageY / m_rowPitch);
    if (column < 0 || column >= m_width || !(row >= 0) || row >= m_height)
        return 0;
    return m_pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(column)] *
           m_micronsPerGrey;
}

FixedRateTrigger::FixedRateTrigger(double linesPerSecond, double startY, double pitch)
    : m_rate(linesPerSecond), m_startY(startY), m_pitch(pitch)
{
}

void FixedRateTrigger::Arm()
{
    m_armedAtNs = SteadyNs();
}

long long FixedRateTrigger::LinesAvailable()
{
    if (m_rate <= 0)
        return std::numeric_limits<long long>::max() / 2;
    const double seconds = static_cast<double>(SteadyNs() - m_armedAtNs) / 1e9;
    return static_cast<long long>(seconds * m_rate);
}

void MotionPulseTrigger::Arm()
{
    m_baseline = Controller().Pulses(m_channel).count;
}

long long MotionPulseTrigger::LinesAvailable()
{
    const long long count = Controller().Pulses(m_channel).count;
    // A new pulse configuration restarts the count.
    if (count < m_baseline)
        m_baseline = 0;
    return count - m_baseline;
}

double MotionPulseTrigger::StageY(long long line)
{
    const PulseRecord record = Controller().Pulses(m_channel);
    // Two pulses are needed for a spacing; with fewer, the division below would be by zero or
    // less.
    if (record.count < 2)
        return record.first;
    const double step = (record.last - record.first) / static_cast<double>(record.count - 1);
    return record.first + static_cast<double>(line + m_baseline) * step;
}

double MotionPulseTrigger::StageX()
{
    return Controller().Pulses(m_channel).cross;
}

} // namespace kyv::sim
