#pragma once
// What the simulated grabber's camera looks at: the height of the board under
// each column of the laser line at a stage position (3-D lines), the picture
// a 2-D snap takes, and what makes a 3-D line be taken (a trigger pulse of the
// simulated motion controller, or a fixed line rate).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kyv::sim
{

class HeightProvider
{
public:
    virtual ~HeightProvider() = default;
    // Height in microns under camera column `column` at stage position
    // `stageY` (microns).
    virtual double HeightAt(int column, double stageY) const = 0;
    // Height under `column` with the stage's cross axis at `stageX`
    // (microns) as well; a provider that does not follow the cross axis
    // gives HeightAt.
    virtual double HeightAtStage(int column, double stageX, double stageY) const
    {
        (void)stageX;
        return HeightAt(column, stageY);
    }
};

// A height given by a function.
class FunctionHeightMap final : public HeightProvider
{
public:
    explicit FunctionHeightMap(std::function<double(int, double)> height)
        : m_height(std::move(height))
    {
    }
    double HeightAt(int column, double stageY) const override { return m_height(column, stageY); }

private:
    std::function<double(int, double)> m_height;
};

// A height map stored as a binary grey PGM: one pixel per camera column and
// one row per `rowPitch` microns of stage travel, each grey level
// `micronsPerGrey` microns high. Outside the map the height is 0.
class PgmHeightMap final : public HeightProvider
{
public:
    // nullopt when the file is not a binary grey PGM of at most 255 grey.
    static std::optional<PgmHeightMap> Load(const std::string& path, double rowPitch,
                                            double micronsPerGrey);
    double HeightAt(int column, double stageY) const override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    PgmHeightMap() = default;
    int m_width = 0;
    int m_height = 0;
    double m_rowPitch = 1;
    double m_micronsPerGrey = 1;
    std::vector<std::uint8_t> m_pixels;
};

class LineTrigger
{
public:
    virtual ~LineTrigger() = default;
    // A scan starts: lines are counted from here.
    virtual void Arm() = 0;
    // Lines triggered since Arm.
    virtual long long LinesAvailable() = 0;
    // Stage position (microns) of line `line` since Arm.
    virtual double StageY(long long line) = 0;
    // The stage's cross-axis position (microns) during the lines of this
    // scan; 0 for a trigger that does not know it.
    virtual double StageX() { return 0; }
};

// Lines at a fixed rate in real time (0: every line at once), `pitch`
// microns apart from `startY`.
class FixedRateTrigger final : public LineTrigger
{
public:
    explicit FixedRateTrigger(double linesPerSecond, double startY = 0, double pitch = 20);
    void Arm() override;
    long long LinesAvailable() override;
    double StageY(long long line) override
    {
        return m_startY + static_cast<double>(line) * m_pitch;
    }

private:
    double m_rate;
    double m_startY;
    double m_pitch;
    std::int64_t m_armedAtNs = 0;
};

// One line per trigger pulse of the simulated motion controller's pulse
// channel while its compare output runs; the stage position of a line lies
// between the positions of the first and last pulse. The cross axis is where
// the controller's record of the channel found it at the first pulse: a
// swath's lines keep their swath even when the grabber writes them after the
// stage has moved on.
class MotionPulseTrigger final : public LineTrigger
{
public:
    explicit MotionPulseTrigger(int pulseChannel = 0) : m_channel(pulseChannel) {}
    void Arm() override;
    long long LinesAvailable() override;
    double StageY(long long line) override;
    double StageX() override;

private:
    int m_channel;
    long long m_baseline = 0;
};

} // namespace kyv::sim
