// The colour entry ('v'): a 5 x 5 grid of the box trained into the colour
// pick list, or the box's colour named and matched to the component name.

#include "engine/inspection/legacy/padpin/PadPinEntries.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/links/ColourPickLink.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"

#include <cstdlib>

namespace
{

constexpr int kGridCells = 5;
constexpr int kTrainingRun = 1;
constexpr int kNoColour = 100;

bool& Trained()
{
    static bool trained = false;
    return trained;
}

// Whether the named colour is the one the component's name asks for.
bool ColourMatches(int colourClass, const std::string& name)
{
    const char first = name.empty() ? '\0' : name[0];
    switch (colourClass)
    {
    case 1:
        return first == 'l';
    case 2:
        return first == 'p';
    case 3:
        return first == 'b';
    case 4:
        return name == "silverlime";
    case 5:
        return name == "silverpink";
    default:
        return false;
    }
}

} // namespace

void reset_colour_inspect_training()
{
    Trained() = false;
}

int colour_inspect_entry(int x1, int y1, int x2, int y2, int /*dsp*/, const std::string& /*type*/,
                         const std::string& name, AlgResults& results)
{
    results[kColourErrorResult] = 1;
    results[kResultPresence] = kNoColour;
    const int w = std::abs(x2 - x1);
    const int h = std::abs(y2 - y1);
    ColourPickLink& picks = colour_pick_link();
    if (scan_context().road.dispatch.geometry.camdata[0] == kTrainingRun)
    {
        timestamp_event("start training", 0);
        const int cellW = w / kGridCells;
        const int cellH = h / kGridCells;
        for (int row = 0; row < kGridCells; ++row)
            for (int column = 0; column < kGridCells; ++column)
                picks.TrainColourPickEntry(x1 + w / 10 + column * cellW, y1 + h / 10 + row * cellH,
                                           cellW, cellH);
        Trained() = true;
        ConsolePrintf("\nTrained\n");
        timestamp_event("end training", 0);
        return 0;
    }
    if (!Trained())
        return 0;
    timestamp_event("start colour inspect", 0);
    // Without the pick list no colour is named: a colour error.
    const int colourClass = picks.NameBoxColour(x1 + w / 2, y1 + h / 2, w, h).value_or(-1);
    timestamp_event("end of colour function", 0);
    results[kResultSkew] = colourClass;
    if (colourClass <= 0)
    {
        results[kResultPresence] = 0;
        return 0;
    }
    if (!ColourMatches(colourClass, name))
        return 0;
    results[kColourErrorResult] = 0;
    timestamp_event("end of colour inspect", 0);
    return 0;
}
