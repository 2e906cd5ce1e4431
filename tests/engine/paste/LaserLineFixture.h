#pragma once
// Shared set-up of the laser-line check's tests: a display that records
// every drawing operation as text, a frame store that answers camera model
// and integration time, round scales (20 um per row) and the check's
// configuration.

#include "engine/frame/config/ConfigSection.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/laserline/LaserValues.h"
#include "engine/paste/links/CalibrationWindowLink.h"
#include "tools/roadworld/PasteWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lasertest
{

class LaserRecordingDisplay final : public CDirectDisplay
{
public:
    LaserRecordingDisplay() : CDirectDisplay(4000, 4000, 4000, 4000, 0, pixels_, 0) {}
    int SetColour(int index) override
    {
        calls.push_back("colour " + std::to_string(index));
        return CDirectDisplay::SetColour(index);
    }
    int DrawLine(int x0, int y0, int x1, int y1) override
    {
        calls.push_back("line " + Pair(x0, y0) + " " + Pair(x1, y1));
        return 1;
    }
    int DrawBox(int x0, int y0, int x1, int y1) override
    {
        calls.push_back("box " + Pair(x0, y0) + " " + Pair(x1, y1));
        return 1;
    }
    int DrawPolyline(const std::vector<int>& xs, const std::vector<int>& ys, bool) override
    {
        std::string text = "poly";
        for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i)
            text += " " + Pair(xs[i], ys[i]);
        calls.push_back(text);
        return 1;
    }
    int DrawText(int x, int y, const char* text) override
    {
        calls.push_back("text " + Pair(x, y) + " " + text);
        return 1;
    }
    int SetTextSize(int size) override
    {
        calls.push_back("size " + std::to_string(size));
        return 1;
    }
    bool Has(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // The colour in force when the call was made (-1 when never made).
    int ColourOf(const std::string& call) const
    {
        int colour = -1;
        for (const std::string& c : calls)
        {
            if (c.rfind("colour ", 0) == 0)
                colour = std::stoi(c.substr(7));
            else if (c == call)
                return colour;
        }
        return -1;
    }
    std::vector<std::string> calls;

private:
    static std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    unsigned char pixels_[1] = {};
};

class FakeLaserFrameStore final : public CalibrationWindowLink
{
public:
    int CameraModel() override { return model; }
    std::optional<int> IntegrationTime() override { return time; }
    void SetIntegrationTime(int t) override { time = t; }
    int model = 1;
    int time = 40;
};

ConfigSectionPtr LaserConfig(const std::string& name, const std::string& calibrationSection);

// An image of `width` x `height` whose every column has a one-row line of
// grey `peak` at `row`, with the left and right sample strips' columns
// moved to rows `left` and `right` (negative: dark).
std::vector<unsigned char> StripImage(int width, int height, int left, int middle, int right,
                                      int peak = 200);

} // namespace lasertest
