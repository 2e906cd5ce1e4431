// Feeds one input as each outside format of the lighting: a lighting
// controller's reply, the light map, the ring-current, target and calibrated
// files, the LQC410 initialisation tables and the grey card's location file. None may crash, hang
// or keep more than its bound.

#include "engine/frame/xml/XmlDocument.h"
#include "engine/frame/xml/XmlLibrary.h"
#include "engine/lighting/device/GreyCardLocationFile.h"
#include "engine/lighting/device/LightingControllerIO.h"
#include "engine/lighting/device/Lqc410Initialisation.h"
#include "engine/lighting/device/ReplyReader.h"
#include "engine/lighting/legacy/LightMap.h"
#include "engine/lighting/legacy/LightModes.h"
#include "fuzz/common/FuzzWorkspace.h"
#include "platform/time/Clock.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace kyv::lighting;

// The light map's settle time passes on a test clock.
void UseTestClock()
{
    // The clock is static because SetClock gets its address: the object has to outlive this call
    // and stay valid for later inputs. Each input hands over the same clock again, so its time is
    // not set back to 0.0 here.
    static kyv::timing::TestClock clock(0.0);
    kyv::timing::SetClock(&clock);
}

// Feeds the reply one character at a time, as a serial reader would, and stops at the first
// character for which Feed returns true. What follows that character in the input is not looked
// at.
void Reply(const std::string& input)
{
    ReplyReader reader;
    for (char c : input)
        if (reader.Feed(c))
            break;
    // The bound is checked whether or not Feed ever returned true, so a reply that never ends may
    // not grow the payload past it either.
    if (reader.Payload().size() > ReplyReader::kLongestPayload)
        std::abort();
}

// Puts the same bytes under all three file names, runs the controller's readers over them, then
// parses the text directly for the current tables. The readers' results are dropped, since only
// the size of the current tables has a bound to check here.
void LightingFiles(const std::string& input)
{
    for (const char* file :
         {"data/LightingConfigurationValues.xml", "data/LightingControllerIntensityTargets.xml",
          "data/CalibratedLightingValues.xml"})
        WriteFuzzFile(file, input);
    // One controller and one vector serve all the calls, so each call starts from whatever the
    // calls before it left there.
    LightingController_IO controller;
    controller.GetLightValuesFromFile();
    controller.GetLightingControllerType();
    std::vector<int> values;
    controller.GetLightingControllerValues(values);
    controller.GetTargetGreyMeansFromFile(values);
    controller.GetCalibratedValuesFromFile(values);

    // Declared before the document so that it is destroyed after it: locals go in reverse order,
    // and the XML library must still be in use when the document is released.
    const XmlLibraryUse library;
    const XmlDocumentHandle document = ParseXmlText(input);
    for (const char* table : {"MaximumCurrentOutputs", "MinimumCurrentOutputs"})
        if (ReadCurrentOutputs(document, table, "Maximum").size() > kMostCurrentOutputs)
            std::abort();
}

// The location file: a position read is the one the document's texts give.
void GreyCardLocation(const std::string& input)
{
    // The result is dropped: this call takes the raw input, without any XML around it, and only
    // has to return.
    GreyCardCoordinate(input);
    WriteFuzzFile("data/GrayCardLocation.xml", input);
    LightingController_IO controller;
    int x = 0;
    int y = 0;
    // The same text now takes two ways, through the file by the controller and straight from
    // memory by ReadGreyCardLocation, so that the two answers can be compared.
    const bool located = controller.LocateCardPosition(x, y);
    const XmlLibraryUse library;
    const std::optional<GreyCardPosition> position = ReadGreyCardLocation(ParseXmlText(input));
    // Both ways must agree on whether there is a position, and the coordinates are compared only
    // if there is one. With no position in the text, located must be false and the zeros in x and
    // y do not matter.
    if (located != position.has_value() || (position && (position->x != x || position->y != y)))
        std::abort();
}

} // namespace

// The workspace and the clock are set up first, because the steps after them write files and read
// the time. Each step gets the whole input rather than a share of it, so one input tests all the
// formats.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    UseTestClock();
    // Built with an explicit size, so nul bytes inside the input are kept.
    const std::string input(reinterpret_cast<const char*>(data), size);
    Reply(input);

    // The light modes outlive a call, so they are reset before the load; otherwise modes from an
    // earlier input could affect this one.
    reset_light_modes();
    WriteFuzzFile("data/light_map.txt", input);
    if (load_light_map() > kApplicationModes)
        std::abort();

    LightingFiles(input);
    GreyCardLocation(input);
    return 0;
}

// Some pieces are halves that fit together: the LightingRing opening, a number such as -1 and the
// closing quote make one whole element. The numbers include both ends of the 32-bit int range and
// one beyond it.
const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {"@RV",
                                                    "*",
                                                    "@",
                                                    "R",
                                                    "V",
                                                    "a ",
                                                    "d ",
                                                    "l ",
                                                    "m ",
                                                    "\n",
                                                    "\r",
                                                    " ",
                                                    "-1",
                                                    "2147483647",
                                                    "-2147483648",
                                                    "99999999999",
                                                    "<PreMono>",
                                                    "</PreMono>",
                                                    "<PostColour>",
                                                    "</PostColour>",
                                                    "<LightingRing Name=\"30\" Current=\"",
                                                    "\"/>",
                                                    "<ControllerType>LQC410</ControllerType>",
                                                    "<FileRevision>Rev1COS</FileRevision>",
                                                    "<MaximumCurrentOutputs>",
                                                    "</MaximumCurrentOutputs>",
                                                    "<R Name=\"x\" Maximum=\"9\"/>",
                                                    "<AutoCalibration>",
                                                    "<CalibrationPlatePosition>",
                                                    "<PhysicalPositionX>",
                                                    "</PhysicalPositionX>",
                                                    "<PhysicalPositionY>",
                                                    "</PhysicalPositionY>",
                                                    "<!--",
                                                    "-->"};
    return pieces;
}
