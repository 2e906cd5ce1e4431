// The settings summary on the console and the about file
// "log\about_ktz.txt": the same facts in two wordings.

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/legacy/config/OlderConfigInternal.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace
{

// The facts of other subsystems that the summary shows; 0 where a
// subsystem does not answer.
struct SummaryFacts
{
    // The zeros, the empty name and false stand for "no answer", so a summary made before a
    // subsystem is ready still prints, only with these values in it.
    double fieldOfViewMm = 0;
    int imageWidth = 0;
    double pixelMicrons = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    int snaps = 0;
    std::string stageFile;
    bool tablePresent = false;
};

// Each link returns an optional value, and value_or turns a missing one into the neutral default.
// Both wordings take their facts from here, so a fact added here is available to the console and
// to the file.
SummaryFacts GatherFacts()
{
    SummaryFacts facts;
    const int viewMicrons = older_paste_startup().ViewWidthMicrons().value_or(0);
    // The width comes in microns and is shown in millimetres: 20000 becomes 20.0 mm.
    facts.fieldOfViewMm = viewMicrons * 0.001;
    facts.imageWidth = older_image_startup().ImageWidth().value_or(0);
    // The pixel size is the view width divided by the image width: 20000 microns over 1000 pixels
    // gives 20.0. The test avoids a division by zero when the image width is unknown, and the size
    // is then shown as 0.0.
    facts.pixelMicrons =
        facts.imageWidth > 0 ? viewMicrons / static_cast<double>(facts.imageWidth) : 0;
    facts.viewportWidth = older_image_startup().ViewportWidth().value_or(0);
    facts.viewportHeight = older_image_startup().ViewportHeight().value_or(0);
    facts.snaps = older_inspection_startup().SnapsPerView().value_or(0);
    facts.stageFile = older_stage_startup().StageParameterFile().value_or("");
    facts.tablePresent = older_stage_startup().TablePresent().value_or(false);
    return facts;
}

const char* YesNo(int flag)
{
    // Any value other than 0 counts as yes, negative ones included.
    return flag ? "yes" : "no";
}

// The conditional lines shared by both wordings (only the set ones).
void AppendConditionalLines(std::string& out, bool forFile)
{
    // Each setting adds its line only when it is not zero, so a machine with the defaults gets few
    // of them. The two wordings of a line receive the same arguments; a placeholder changed in one
    // format must be changed in the other as well.
    const OlderConfigSettings& s = older_config();
    if (s.importEnabled)
        out += forFile ? FormatText("Import Disk Cad files from      : %s\n", floppy_path())
                       : FormatText(" Import Disk Cad files from      : %s \n", floppy_path());
    if (s.onlyOneComponentInView)
        out += forFile ? "Only one component in a View.\n" : " Only one component in a View    :\n";
    if (s.allDistancesInMicrons)
        out += forFile ? "All Distances in microns.\n" : " All Distances in microns        :\n";
    // Printed in hexadecimal, the same base the "X" line is read in: a stored 31 appears as 1f.
    if (s.xyStopInputBits)
        out += FormatText(forFile ? "Stop XY Table on input bit      : %02x\n"
                                  : " Stop XY Table on input bit      : %02x\n",
                          s.xyStopInputBits);
    if (s.dualFileProcessing)
        out += forFile ? "Dual File processing Enabled    :\n"
                       : " Dual File processing Enabled    :\n";
    if (s.recurringErrorInterval)
        out += FormatText(forFile ? "Recurring Error Check Every   : %d Boards\n"
                                  : " Reoccurring Error Check Every   : %d Boards\n",
                          s.recurringErrorInterval);
    // The line hangs on the percentage alone; the automatic flag and the two sizes are shown with
    // it but cannot bring it up by themselves.
    if (s.badPanelPercent)
        out += FormatText(
            forFile ? "Bad Panel detect at             : %d Percent, (Auto =%d, w=%d, g=%d)\n"
                    : " Bad Panel detect at             : %d Percent, [Auto =%d, w=%d, g=%d]\n",
            s.badPanelPercent, s.autoBadPanel, s.badPanelW, s.badPanelG);
    if (s.vScaling)
        out += FormatText(forFile ? "V Scaling is %d over 10 for Routing Optimiser\n"
                                  : " V Scaling is %d over 10 for Routing Optimiser\n",
                          s.vScaling);
    if (s.printerLevel)
        out += FormatText(forFile ? "Printer level                 : %d\n"
                                  : " Printer level                 : %d\n",
                          s.printerLevel);
    if (s.mmsMode)
        out += forFile ? "System Running in MMS Mode\n" : " System Running in MMS Mode\n";
    if (s.rotateCadDegrees)
        out += FormatText(forFile ? "Rotate CAD by %3d degrees\n" : " Rotate CAD by %3d degrees\n",
                          s.rotateCadDegrees);
    // The save mode lives in the error image record, not in the settings record used by the other
    // lines.
    if (error_image_settings().saveMode)
        out += FormatText(forFile ? "Save Images on Failure, Mode %d\n"
                                  : " Save Images on Failure, Mode %d\n",
                          error_image_settings().saveMode);
    if (s.multipleBackgroundLevel)
        out += FormatText(forFile ? "Multiple Background procesing is at level %d\n"
                                  : " Multiple Background procesing is at level %d\n",
                          s.multipleBackgroundLevel);
    if (s.hourOffset)
        out += FormatText(forFile ? "Hour offset is %d\n" : " Hour offset is %d\n", s.hourOffset);
}

// The lines after the reversible-PLC line, shared by both wordings.
void AppendClosingLines(std::string& out, bool forFile, const SummaryFacts& facts)
{
    const OlderConfigSettings& s = older_config();
    // Most closing lines differ between the wordings only by a leading blank, so one format serves
    // both and the blank is passed in as text.
    const char* lead = forFile ? "" : " ";
    if (s.dualLineLevel)
        out += FormatText("%sDual Line Processing is Enabled at level %d\n", lead, s.dualLineLevel);
    if (s.noImmediateActionOnFailure)
        out += FormatText("%sNo Immediate Action on Failure (%d)\n", lead,
                          s.noImmediateActionOnFailure);
    // This line is always written. The word NOT depends on the stage's table-present fact and not
    // on xyLimitSetting, so a stage that gives no answer is reported as not enabled.
    out += FormatText(
        "%sSoftware XY Table Limits are %sEnabled, LEDS delay = %d msec, BG= %d, DF= %d "
        "%d\n",
        lead, facts.tablePresent ? "" : "NOT ", s.ledsDelayMs, s.background, s.df[0], s.df[1]);
    // A result of 1 for the null argument is taken as logging being on. The about file states
    // either case, while the console mentions logging only when it is on.
    const bool logging = log_open(nullptr) == 1;
    if (forFile)
        out += logging ? "Detailed Runtime Logging is ENABLED\n"
                       : "Detailed Runtime Logging is DISABLED\n";
    else if (logging)
        out += " Detailed Runtime Logging is ENABLED\n";
    if (s.falseFailLevel)
        out +=
            FormatText("%sFalse fail Processing is enabled at level %d\n", lead, s.falseFailLevel);
}

void AppendBoardLines(std::string& out)
{
    // The board sentence needs both the device counts and the view file name; if either is
    // missing, both of its lines are left out. The type offset line below does not depend on them.
    const auto counts = older_board_startup().CountPlacementDevices();
    const auto view = older_board_access().ViewFileName();
    if (counts && view)
    {
        out += FormatText("Board type %s contains %d devices, of which %d are inspected\n",
                          view->c_str(), counts->total, counts->inspected);
        out += FormatText("%d are dark components, and has %d shadow components\n", counts->dark,
                          counts->shadow);
    }
    // No answer counts as 0, and the line appears only for a count above 0.
    if (const int offsets = older_board_startup().TypeOffsetCount().value_or(0); offsets > 0)
        out += FormatText("Type offset correction is enabled for %d types\n", offsets);
}

std::string AboutText()
{
    // The text is put together in a fixed order: the lines that always appear, then the
    // conditional ones, the PLC line, the closing lines and last the board lines. The whole text
    // is returned in one string, so nothing is written to disk while the other subsystems are
    // still being asked.
    const OlderConfigSettings& s = older_config();
    const SummaryFacts facts = GatherFacts();
    std::string out;
    out +=
        FormatText(" %s  Code version %s: %s\n", s.machineName, get_version_text(), build_stamp());
    out += FormatText("Field of View= %4.1fmm, As= %d, TD= %2d\n", facts.fieldOfViewMm,
                      s.asynchronousAcquireDelay, s.td);
    out +=
        FormatText("X View Has %4d pixels, of size %3.1f microns, Viewport = %4d x %d Pixels, %d "
                   "Snaps\n",
                   facts.imageWidth, facts.pixelMicrons, facts.viewportWidth, facts.viewportHeight,
                   facts.snaps);
    out += FormatText("XY Table parameter File: %s, (%5d Components)\n", facts.stageFile.c_str(),
                      s.maxComponents);
    out += FormatText("Placement Machine CAD Interface : %s (%d), UF=%d\n", default_machine_type(),
                      s.placementMachineNumber, s.uf);
    out +=
        FormatText("Digital I/O Installed           : %s  (End delay %d msec, %d seconds start)\n",
                   YesNo(s.digitalIoInstalled), s.digitalIoEndDelayMs, s.startDelaySeconds);
    out += FormatText("Calibration Plate Installed     : %s %3d %3d %3d\n",
                      YesNo(s.calibrationPlate), s.cameraOffsetA, s.cameraOffsetB, s.globalTheta);
    out += FormatText("Audio Alarm Installed           : %s  (Auto Shadow= %d)\n",
                      YesNo(s.audioAlarm), s.autoShadow);
    out += FormatText("SECS GEM Comms Installed        : %d, (Security Host = %s)\n",
                      s.gemInstalled, s.securityHost);
    out += FormatText("User Program File Extension     : %s\n", report_extension());
    AppendConditionalLines(out, true);
    // Unlike the console, the file also says when the control is disabled.
    out += s.reversiblePlcControl ? "Reversable PLC Control is ENABLED\n"
                                  : "Reversable PLC Control is DISABLED\n";
    AppendClosingLines(out, true, facts);
    // Board details go to the about file only; the console summary ends with the closing lines.
    AppendBoardLines(out);
    return out;
}

} // namespace

void print_config_summary()
{
    const OlderConfigSettings& s = older_config();
    const SummaryFacts facts = GatherFacts();
    // The summary is collected as one text first and sent to the console at the end, which lets
    // the shared Append functions serve both outputs. A line added here must end in a newline,
    // because the loop below prints only up to the last one.
    std::string out;
    out += FormatText(" %s  Code version %s: %s  Field of View= %4.1fmm, As= %d, TD= %2d\n",
                      s.machineName, get_version_text(), build_stamp(), facts.fieldOfViewMm,
                      s.asynchronousAcquireDelay, s.td);
    out +=
        FormatText(" X View Has %4d pixels, of size %3.1f microns, Viewport = %4d x %d Pixels, %d "
                   "Snaps\n",
                   facts.imageWidth, facts.pixelMicrons, facts.viewportWidth, facts.viewportHeight,
                   facts.snaps);
    out += FormatText(" XY Table parameter File: %s, %5d Components\n", facts.stageFile.c_str(),
                      s.maxComponents);
    // The newline in front ends an empty line, which sets this block apart on the console.
    out += FormatText("\n Placement Machine CAD Interface : %s %d, UF=%d\n", default_machine_type(),
                      s.placementMachineNumber, s.uf);
    out +=
        FormatText(" Digital I/O Installed           : %s  End delay %d msec, %d seconds start\n",
                   YesNo(s.digitalIoInstalled), s.digitalIoEndDelayMs, s.startDelaySeconds);
    out += FormatText(" Calibration Plate Installed     : %s %3d %3d %3d\n",
                      YesNo(s.calibrationPlate), s.cameraOffsetA, s.cameraOffsetB, s.globalTheta);
    out += FormatText(" Audio Alarm Installed           : %s  Auto Shadow= %d\n",
                      YesNo(s.audioAlarm), s.autoShadow);
    out += FormatText(" SECS GEM Comms Installed        : %d, Security Host = %s\n", s.gemInstalled,
                      s.securityHost);
    out += FormatText(" User Program File Extension     : (%s)\n", report_extension());
    AppendConditionalLines(out, false);
    if (s.reversiblePlcControl)
        out += " Reversable PLC Control is   ENABLED\n";
    AppendClosingLines(out, false, facts);
    std::size_t start = 0;
    // Each piece between two newlines is passed on without its newline. The body moves start past
    // the newline before the loop searches again, so "a\n\nb\n" gives "a", an empty text and "b".
    for (std::size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start))
    {
        ConsolePuts(out.substr(start, end - start).c_str());
        start = end + 1;
    }
}

int write_about_file()
{
    std::error_code error;
    // The text is complete before the write begins, and the path is built under the root folder
    // and converted to the platform's form. The call reports failure through its result and the
    // error code.
    const bool written = kyv::files::WriteFileAtomic(
        kyv::paths::ToNative(MakeRootedPath("log\\about_ktz.txt")), AboutText(), error);
    // A failure is logged with the system's reason and passed to the caller; it does not stop the
    // program here.
    if (!written)
        log_printf("write_about_file: cannot write log\\about_ktz.txt (%s)",
                   error.message().c_str());
    // The result is 0 when the file was written and -1 when it was not, so a caller must not take
    // 0 as a failure.
    return written ? 0 : -1;
}
