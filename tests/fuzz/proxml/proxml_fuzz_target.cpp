// Feeds one input as a board's inspection settings file and plans the board
// with it: reading, completing the file with the groups it lacks and
// planning must neither crash nor hang, and a plan must come back.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/paste/calibration/PasteScales.h"
#include "fuzz/driver/FuzzWorkspace.h"
#include "support/scans/PlanWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file's stem has to stay the same as the board's name set below, FUZZ, since the input is
    // meant as that board's settings.
    kyv::fuzz::WriteInput("cad/FUZZ.pro.xml", data, size);
    static plan_world::CadIsTable geometry;
    // Installed once per process. As a later static it is destroyed before geometry, so the table
    // outlives what the installation returned.
    static const auto installed = install_board_camera_geometry(geometry);
    plan_world::DefaultPlanServices services;
    QM72InspPlanGenerator generator{services.Services()};
    generator.MutableSettings().ScanSpeed = 100000;
    generator.MutableSettings().BoardProfilingActive = true;

    // The channels point at this sensor, the methods at the channels and the table at the methods.
    // Declaring them in this order keeps each one alive longer than whatever points at it.
    Sensor sensor;
    sensor.Width = 1000;
    Channel scanChannel("Scan", nullptr, &sensor, true);
    Channel frameChannel("Frame", nullptr, &sensor, false);
    AcquisitionMethod scan("3DPaste", {&scanChannel});
    AcquisitionMethod frame("2DPreScan", {&frameChannel});
    plan_world::MethodTable acquisition;
    acquisition.methods = {{"3DPaste", &scan}, {"2DPreScan", &frame}};

    BoardInfo board;
    board.Name = "FUZZ";
    board.Panels.emplace_back("1", 0, 0);
    // Gives three separate boxes of 500 by 300 on a diagonal: i = 1 spans X 8000 to 8500 and Y
    // 1000 to 1300. The panel is added before the loop because every location keeps a pointer to
    // it.
    for (int i = 0; i < 3; ++i)
    {
        Location location;
        location.name = "1:L" + std::to_string(i);
        location.X1 = 1000 + 7000 * i;
        location.Y1 = 1000 * i;
        location.X2 = location.X1 + 500;
        location.Y2 = location.Y1 + 300;
        location.ContainingPanel = &board.Panels.front();
        board.Locations.push_back(location);
    }
    board.AddLocations({});
    board.SamplingPending = true;
    // The parity of the input's length picks the flag, so a given input always replays the same
    // way, and inserting a piece of odd length switches it.
    AcquisitionPlan* plan = generator.GeneratePlan(&board, {}, &acquisition, size % 2 == 1, "");
    // Even an empty or malformed settings file must yield a plan, so null counts as a failure
    // here.
    if (plan == nullptr)
        std::abort();
    // The caller owns the plan. It is freed while the board, methods and sensor still exist, and
    // keeping it would leak memory on every input.
    delete plan;
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    // Several opening tags have no closing partner here, so insertions readily unbalance the file.
    // The entity reference is only declared if the DOCTYPE piece precedes it, and the \x01
    // character is not allowed in XML 1.0.
    static const std::vector<std::string> pieces = {"<Config>",
                                                    "</Config>",
                                                    "<Active>true</Active>",
                                                    "<Points>",
                                                    "</Points>",
                                                    "<ZAxisProfiling>",
                                                    "</ZAxisProfiling>",
                                                    "<ZProfileRange/>",
                                                    "<ScanResolution>",
                                                    "</ScanResolution>",
                                                    "<ImageRectification>",
                                                    "</ImageRectification>",
                                                    "<Motion>",
                                                    "<InspectionSampling>",
                                                    "<SampleEveryN>",
                                                    "-2147483648",
                                                    "2147483647",
                                                    "0",
                                                    "1",
                                                    "<!DOCTYPE x [<!ENTITY a \"b\">]>",
                                                    "&a;",
                                                    "\x01",
                                                    " "};
    return pieces;
}
