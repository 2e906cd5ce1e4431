// IColour: the engineer's colour training over the engine's 3-D colour
// tables. The six categories train the classes 1-6, which are also the
// overlay colours their pixels are marked in.

#include "engine/cominterfaces/colour/CIColour.h"

#include "Veskor/VeskorTypes.h"
#include "engine/cominterfaces/display/DisplaySnap.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "platform/com/Conversions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <numeric>
#include <vector>

namespace
{

// Trains colour classes from boxes the engineer picks and paints the classified result over the
// picture. A pick is turned into image coordinates, checked against the sample store's limit and
// trained into the tables; a refresh then classifies the whole picture with them. Tables and
// samples are shared engine state, so the methods that reach into them directly hold
// lock_colour_3d_luts meanwhile. Clearing empties both, then redraws the picture before
// classifying it again.
struct Category
{
    const char* name;
    int colour; // KyvColour
};

// In list order; the class code is the place + 1.
constexpr std::array<Category, 6> kCategories{{{"Paste", kyvRED},
                                               {"CutBackPad", kyvGREEN},
                                               {"Lead", kyvBLUE},
                                               {"Substrate", kyvYELLOW},
                                               {"Body", kyvMAGENTA},
                                               {"DarkBody", kyvCYAN}}};

constexpr int kFirstClass = 1;
constexpr int kPickSmoothed = 1;
constexpr int kRawTableMode = 0;
constexpr int kOneLine = 1;
constexpr int kDrawOnly = 0;

// Must pass before a category indexes kCategories: cast to size_t, -1 would become a huge index.
bool IsCategory(int category)
{
    return category >= 0 && category < static_cast<int>(kCategories.size());
}

void Repaint()
{
    refresh_screen();
}

} // namespace

int CIColour::IsColourEnabled(bool* Enabled)
{
    if (Enabled != nullptr)
        *Enabled = do_colour != 0;
    return 0;
}

int CIColour::GetCategories(kyv::com::Variant* categories)
{
    std::vector<std::string> names;
    for (const Category& category : kCategories)
        names.emplace_back(category.name);
    VariantFromStringVector(names, categories);
    return 0;
}

int CIColour::ColourPicker(int x, int y, int Width, int Height, int category, int /*imageMode*/)
{
    if (!IsCategory(category) || Width <= 0 || Height <= 0)
        return 0;
    CGlobalInfo* info = TheGlobalInfo();
    // Changes the local x and y from view to image coordinates. Without a display they are used as
    // given.
    if (const CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr)
        display->ViewToImage(x, y);
    {
        const auto held = lock_colour_3d_luts();
        // Room is tested for one row, its width capped at the picture's: Width 2000 with XS 1024
        // counts as 1024. Reaching kColour3dMaxSamples exactly already refuses the pick. The lock
        // ends with this block, before the training call.
        const std::size_t stored = colour_3d_luts().sampleRed.size();
        // A row is taken only while the store keeps room for it.
        if (stored + static_cast<std::size_t>(std::min(Width, XS > 0 ? XS : Width)) >=
            static_cast<std::size_t>(kColour3dMaxSamples))
        {
            ConsolePrintf("\nColour sample store full (%zu pixels): nothing trained; Clear to "
                          "start again\n",
                          stored);
            return 0;
        }
    }
    const Category& picked = kCategories[static_cast<std::size_t>(category)];
    // The category becomes its class here: 0 ("Paste") trains class 1 and 5 ("DarkBody") class 6.
    train_colour_3d_lut(x, y, Width, Height, category + kFirstClass, kPickSmoothed, picked.name);
    Repaint();
    return 0;
}

int CIColour::ClearColour()
{
    zero_colour_3d_luts();
    {
        const auto held = lock_colour_3d_luts();
        Colour3dLutState& s = colour_3d_luts();
        // The four lists are cleared under one lock so that they stay the same length; sampleRed's
        // size stands for the whole store elsewhere in this class.
        for (std::vector<int>* samples :
             {&s.sampleRed, &s.sampleGreen, &s.sampleBlue, &s.sampleClass})
            samples->clear();
    }
    // The fresh picture must come first, as the classification is drawn on top of it.
    RefreshImage();
    RefreshColourMode();
    return 0;
}

int CIColour::SaveColour()
{
    // The argument, 0 here and 1 in LocalSaveColour, is the only difference between the two
    // methods.
    save_colour_3d_luts(0);
    Repaint();
    return 0;
}

int CIColour::LocalSaveColour()
{
    save_colour_3d_luts(1);
    Repaint();
    return 0;
}

int CIColour::RefreshColourMode()
{
    {
        const auto held = lock_colour_3d_luts();
        // Loads only when the tables are not marked loaded, so a refresh otherwise shows the
        // tables as they stand in memory, with training not yet saved.
        if (!colour_3d_luts().loaded)
            load_colour_3d_luts();
    }
    // The box is the whole picture, and the class bounds passed are 1 and 1 + 6 = 7, one past the
    // last class.
    classify_colour_box(0, 0, XS, YS, kRawTableMode, kOneLine, kFirstClass,
                        kFirstClass + static_cast<int>(kCategories.size()), kDrawOnly);
    Repaint();
    return 0;
}

int CIColour::RefreshImage()
{
    kyv::cominterfaces::ShowNewColourPicture(Control());
    return 0;
}

int CIColour::GetColourForCategory(int category, int* Colour)
{
    // An unknown category answers kyvRED, which is also the colour of category 0, so the caller
    // cannot tell the two apart.
    if (Colour != nullptr)
        *Colour =
            IsCategory(category) ? kCategories[static_cast<std::size_t>(category)].colour : kyvRED;
    return 0;
}

int CIColour::RedisplayColours(int Colour)
{
    // Only red, green and blue have an image plane. Another colour, such as kyvYELLOW, leaves the
    // pointer null and the method just repaints.
    const unsigned char* plane = Colour == kyvRED     ? vram
                                 : Colour == kyvGREEN ? vram2
                                 : Colour == kyvBLUE  ? vram3
                                                      : nullptr;
    // Rows lie image_pitch bytes apart, not XS: with a pitch of 1024 and XS 1000, row 2 starts at
    // byte 2048. A pitch below XS is turned away, as a row would run into the next and the last
    // one past the plane.
    if (plane != nullptr && XS > 0 && YS > 0 && image_pitch >= XS)
        for (int y = 0; y < YS; ++y)
            display_put_row(0, y, XS,
                            plane + static_cast<std::size_t>(y) *
                                        static_cast<std::size_t>(image_pitch));
    Repaint();
    return 0;
}

int CIColour::SetRGBOrHSIMode(int mode)
{
    const auto held = lock_colour_3d_luts();
    // Stores any non-zero mode as 1. Nothing is retrained or redrawn here.
    colour_3d_luts().hueFlag = mode != 0 ? 1 : 0;
    return 0;
}

int CIColour::GetTrainingStatus(std::string* status)
{
    if (status == nullptr)
        return 0;
    const auto held = lock_colour_3d_luts();
    const Colour3dLutState& s = colour_3d_luts();
    // No samples gives an empty text, not "0 Points, 0 Clashes".
    if (s.sampleRed.empty())
    {
        status->clear();
        return 0;
    }
    const std::vector<int>& clashes = s.tables[kColour3dClash];
    // The 0LL makes the sum run in long long; a plain 0 would add in int and could overflow.
    const long long clashCount = std::accumulate(clashes.begin(), clashes.end(), 0LL);
    // Long enough for the extremes: two numbers of up to 20 characters, 17 of fixed text and the
    // end mark make 58.
    char text[64];
    std::snprintf(text, sizeof text, "%zu Points, %lld Clashes", s.sampleRed.size(), clashCount);
    *status = text;
    return 0;
}
