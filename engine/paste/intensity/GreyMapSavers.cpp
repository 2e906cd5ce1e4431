/*
 * Saves sets of grey maps as text files and flips light rings in the light-mode number. The savers
 * that replace a whole file use GreyMapFile in a fixed order: Opens before any measuring, Measure
 * once per map, then Write, with the text held in memory in between. Both savers of the paste file
 * end with load_paste_grey_map, so the grids in use follow the new file at once. Light modes and
 * the current application are shared settings, so what is changed for one measurement is put back
 * before the next step that depends on it.
 */
#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/paste/intensity/GreyGridMeasure.h"
#include "engine/paste/intensity/IntensityCalibration.h"

#include <array>
#include <atomic>

namespace
{

struct LightRing
{
    const char* name;
    int bit;
};
// The bits are distinct powers of two, so passing one entry's bit to set_lights selects that ring
// by itself.
constexpr std::array<LightRing, 7> kLightRings{{{"hor2d-15", 1},
                                                {"yring30", 2},
                                                {"xring45", 4},
                                                {"Cring45", 8},
                                                {"zring60", 16},
                                                {"ver2d-70", 32},
                                                {"leds-80", 64}}};

std::atomic<int>& LastToggledBit()
{
    static std::atomic<int> bit{0};
    return bit;
}

// The maps of one file, measured in turn and written together, so that a
// failure leaves the file as it was rather than half replaced.
class GreyMapFile
{
public:
    // Only the pointer is kept, so the path must outlive the object; the callers pass constants.
    explicit GreyMapFile(const char* path) : path_(path) {}

    bool Opens() const
    {
        if (grey_map_file_opens(path_, "w"))
            return true;
        legacy_output::Log("grey maps: %s cannot be opened", path_);
        return false;
    }
    void Measure(const char* name, int subMode, int plane)
    {
        // The last argument is true until some text has been gathered, which marks the first map
        // of the file. The gain is read through the pointer anew for each map.
        text_ += measure_grey_map(name, *aperture_gain(), subMode, plane, text_.empty()).text;
    }
    bool Write() const
    {
        if (legacy_files::WriteAtomic(path_, text_))
            return true;
        legacy_output::Log("grey maps: %s could not be written", path_);
        return false;
    }

private:
    const char* path_;
    std::string text_;
};

// The current application for the length of a measurement.
class ApplicationDuring
{
public:
    // The application in force is stored before the body replaces it, and the destructor puts it
    // back on every way out, early returns included. Copying is deleted because a second
    // destructor would restore a second time.
    explicit ApplicationDuring(int application) : kept_(get_current_application())
    {
        set_current_application(application);
    }
    ~ApplicationDuring() { set_current_application(kept_); }
    ApplicationDuring(const ApplicationDuring&) = delete;
    ApplicationDuring& operator=(const ApplicationDuring&) = delete;

private:
    int kept_;
};

} // namespace

int save_paste_grey_maps()
{
    GreyMapFile file(kPasteGreyMapFile);
    if (!file.Opens())
        return 0;
    const int application = get_current_application();
    // This lives to the end of the function, so the reload below also runs under the switched
    // application. Only the general application is replaced by paste; another one is set again
    // unchanged.
    ApplicationDuring paste(application == kApplicationGeneral ? kApplicationPaste : application);
    older_inspection_startup().SetNormalGain();
    file.Measure("low", 0, 0);
    file.Measure("top", 1, 0);
    // The test uses the application read before the switch. The "extra" rows do not reach the
    // contrast grids, as the reader skips lines that begin with "e".
    const bool third = application == kApplicationPost || application == kApplicationWave ||
                       acquisition_link().ColourDisplay();
    if (third)
        file.Measure("extra", 2, 0);
    if (!file.Write())
        return 0;
    if (third)
        legacy_output::Console("\n3rd level Data saved to %s\n", kPasteGreyMapFile);
    legacy_output::Console("\nData saved to %s\n", kPasteGreyMapFile);
    load_paste_grey_map();
    return 1;
}

int save_colour_grey_maps(int withPaste)
{
    GreyMapFile file(kPasteGreyMapFile);
    if (!file.Opens())
        return 0;
    older_inspection_startup().SetNormalGain();
    set_light_mode(get_current_application(), 0);
    const int lightMode = get_current_light_mode_number();
    // The number is read after set_light_mode, so it belongs to the mode just set. Where it is 24,
    // the red map alone is measured under 8, and the number is back before green.
    if (lightMode == 24)
        set_current_light_mode_number(8);
    file.Measure("red", -1, 1);
    set_current_light_mode_number(lightMode);
    file.Measure("green", 1, 2);
    file.Measure("blue", 2, 3);
    if (withPaste)
    {
        ApplicationDuring paste(kApplicationPaste);
        file.Measure("low", 0, 4);
        file.Measure("top", 1, 5);
    }
    if (!file.Write())
        return 0;
    legacy_output::Console("\nData saved to %s and Plane1-5.pgm\n", kPasteGreyMapFile);
    return load_paste_grey_map();
}

int append_grey_map_with_comment()
{
    if (!grey_map_file_opens(kRegionalGreyMapFile, "a"))
        return 0;
    // The console takes no input: the comment stays empty.
    legacy_output::Console("\nType Comment : ");
    const std::string comment;
    const GreyMapMeasured measured = measure_grey_map("map", *aperture_gain(), -1, 0, false);
    if (!legacy_files::Append(kRegionalGreyMapFile, "\nComment: " + comment + "\n" + measured.text))
        return 0;
    legacy_output::Console("\n\n2D Intensity Data Appended to file <%s>\n", kRegionalGreyMapFile);
    return 1;
}

int measure_light_rings(int askOperator)
{
    if (askOperator)
    {
        // The console takes no input: no ring images are saved.
        legacy_output::Console("\n\nDo you want to save images of all the light rings ? (y/n) : ");
        legacy_output::Console("\n\nDo you want to save The whole field of view       ? (y/n) : ");
    }
    GreyMapFile file(kRingGreyMapFile);
    if (!file.Opens())
        return 0;
    const int kept = get_current_light_mode_number();
    for (const LightRing& ring : kLightRings)
    {
        set_lights(ring.bit);
        file.Measure(ring.name, -1, 0);
    }
    // The lights are restored before the write, so a failed write does not leave the last ring
    // lit. A negative number from before becomes 0.
    set_lights(kept < 0 ? 0 : kept);
    if (!file.Write())
        return 0;
    legacy_output::Console("\nAll light data saved to %s\n", kRingGreyMapFile);
    return 1;
}

int toggle_light_ring(int ring)
{
    if (ring < 0 || ring > 7)
        return 0;
    const int bit = 1 << ring;
    LastToggledBit().store(bit);
    // The exclusive or changes one ring and leaves the others: number 5 with ring 2 (bit 4) gives
    // 1, and a second call gives 5 again. A result of 0 can mean that no bit is left or that the
    // ring was refused.
    set_current_light_mode_number(get_current_light_mode_number() ^ bit);
    return get_current_light_mode_number();
}
