// parse_config_line: one line of data/config.txt. The first character picks
// the key family; within a family the second or third character (or a fixed
// keyword prefix) picks the key. Values follow the first word and are read
// with a scan format; a value that is not there leaves its setting as it is.
// Texts are read bounded to their fields.

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/legacy/config/OlderConfigInternal.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/utilities/FixedText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{

// A line whose first character is not in this set is left alone and parse_config_line gives -1.
// The capitals J, K, Q, T, U and Y and the small letters k, o, q, v and x are not in it. A new
// family needs its character here as well as a case in a switch, or its lines never reach the
// switch.
constexpr std::string_view kFamilies = "!09ABCDEFGHILMNOPRSVWXZabcdefghijlmnprstuwyz";

// The i-th character (0-based), or 0 past the end.
char At(const char* line, std::size_t i)
{
    // Walking up from the start stops at the terminator, so asking for a position beyond a short
    // line is allowed: At("ro", 5) ends at k = 2 and gives 0. The key tests below count on this
    // and check no length first.
    for (std::size_t k = 0; k <= i; ++k)
        if (line[k] == '\0')
            return '\0';
    return line[i];
}

bool StartsWith(const char* line, const char* keyword)
{
    // Only the length of the keyword is compared, so a longer word that begins with it matches
    // too, and case matters. A line shorter than the keyword differs at its terminator and does
    // not match.
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

int ForceFlag(int value)
{
    // Out-of-range numbers become 0 and are not rounded to 1: 2 and -1 both give 0.
    return value == 0 || value == 1 ? value : 0;
}

void ParseUpperA(const char* line, OlderConfigSettings& s)
{
    // The %*s in these formats skips the key word and is not counted in the result of sscanf, so a
    // result of 1 means one value was stored. A value the program does not keep still needs a
    // variable to hold its place: "A 5 2 0 1" gives a start delay of 5, a two-fiducial value of 2,
    // drops the 0 and stores 1 as the splitter value.
    int unused = 0;
    if (At(line, 1) == 'l')
        std::sscanf(line, "%*s %d %d", &s.alarmSettings[0], &s.alarmSettings[1]);
    else
        std::sscanf(line, "%*s %d %d %d %d", &s.startDelaySeconds, &s.twoFiducialValue, &unused,
                    &s.plxSplitterValue);
}

void ParseUpperC(const char* line, OlderConfigSettings& s)
{
    switch (At(line, 1))
    {
    case 'a':
        std::sscanf(line, "%*s %d %d %d %d", &s.calibrationPlate, &s.cameraOffsetA,
                    &s.cameraOffsetB, &s.globalTheta);
        // The links are called whether or not the line held values. A short line therefore sends
        // the settings already in force once more, and the other subsystems stay in step with the
        // record.
        older_paste_startup().SetIntensitySetting(s.calibrationPlate);
        older_inspection_startup().SetCameraOffsets(s.cameraOffsetB, s.cameraOffsetA);
        older_inspection_startup().SetGlobalTheta(s.globalTheta);
        break;
    case 'o':
        std::sscanf(line, "%*s %d %d %d %d", &s.colourMachine, &s.colourPresence,
                    &s.multiModeClassifier[0], &s.multiModeClassifier[1]);
        break;
    case 'r':
        // This value belongs to the error image record and not to OlderConfigSettings, so it is
        // reached through its own accessor.
        std::sscanf(line, "%*s %d", &error_image_settings().criteriaCheck);
        break;
    default:
        break;
    }
}

void ParseUpperF(const char* line, OlderConfigSettings& s)
{
    // "Fo" and "FF" have one value each. Any other second character, a blank included, means the
    // false-fail line, whose middle value is dropped: "F 2 7 0" sets the level to 2 and the
    // results setting to 0.
    int unused = 0;
    if (At(line, 1) == 'o')
        std::sscanf(line, "%*s %d", &s.uf);
    else if (At(line, 1) == 'F')
        std::sscanf(line, "%*s %d", &s.falseFailImage);
    else
        std::sscanf(line, "%*s %d %d %d", &s.falseFailLevel, &unused, &s.falseFailResultsSetting);
}

void ParseUpperI(const char* line, OlderConfigSettings& s)
{
    // One line fills two records, and the order of the values decides which. "I 4 20 50000 1 1 0
    // 3" puts 4, 20 and the fifth value 1 into the image settings, and 50000, the fourth value 1,
    // 0 and 3 into the general ones. Values missing at the end leave their fields alone.
    ErrorImageSettings& images = error_image_settings();
    std::sscanf(line, "%*s %d %d %d %d %d %d %d", &images.saveMode, &images.maxSavedImages,
                &s.savedImageSizeLimit, &s.fiducialImageSetting, &images.deletionBits,
                &s.savedImageSetting, &s.savedImageSeventh);
}

void ParseUpperM(const char* line, OlderConfigSettings& s)
{
    int unused = 0;
    switch (At(line, 1))
    {
    case 'B':
        std::sscanf(line, "%*s %d %d", &s.mbSetting, &unused);
        break;
    case 'M':
        std::sscanf(line, "%*s %d", &s.mmsMode);
        break;
    case 'e':
        std::sscanf(line, "%*s %d %d", &s.resultOutputMe[0], &s.resultOutputMe[1]);
        break;
    case 'u':
        std::sscanf(line, "%*s %d %d %d", &s.multipleBackgroundLevel, &s.blackWhiteBackground[0],
                    &s.blackWhiteBackground[1]);
        break;
    default:
        break;
    }
}

void ParseUpperP(const char* line, OlderConfigSettings& s)
{
    switch (At(line, 1))
    {
    case 'A':
    {
        // Up to five numbers are accepted but only the first is kept. The count is tested because
        // the array starts at zero; without the test a line with no number would overwrite the
        // setting with 0.
        int values[5] = {};
        if (std::sscanf(line, "%*s %d %d %d %d %d", &values[0], &values[1], &values[2], &values[3],
                        &values[4]) >= 1)
            s.pasCalibration = values[0];
        older_paste_startup().SetPasCalibration(s.pasCalibration);
        break;
    }
    case 'i':
    {
        // The current marks are fetched first so that a short line changes only what it names: "Pi
        // 8" offers mask 8 together with the minimum already in force. The setter, not this code,
        // applies the upper limits to both numbers.
        int mask = 0, minimum = 0;
        get_pgm_save_marks(&mask, &minimum);
        std::sscanf(line, "%*s %d %d", &mask, &minimum);
        set_pgm_save_marks(mask, minimum);
        break;
    }
    case 'o':
        std::sscanf(line, "%*s %d", &s.commandFilePolling);
        break;
    case 'r':
        std::sscanf(line, "%*s %d %d %d %d", &s.printerLevel, &s.resultOutputPr[0],
                    &s.resultOutputPr[1], &s.resultOutputPr[2]);
        break;
    default:
        break;
    }
}

void ParseUpperS(const char* line, OlderConfigSettings& s)
{
    int unused = 0;
    // The keyword has to be tested before the switch. Its second character is 'l', which would
    // fall to the default case, where the number is read and dropped.
    if (StartsWith(line, "Slocation"))
    {
        std::sscanf(line, "%*s %d", &s.soicTwoSided);
        return;
    }
    switch (At(line, 1))
    {
    case 'a':
    {
        // Nothing from an "Sa" line is stored; the two numbers and five words only go to the log.
        // The width 63 leaves room for the terminator in each 64-byte text, so the two must change
        // together.
        int a = 0, b = 0;
        char t[5][64] = {};
        std::sscanf(line, "%*s %d %d %63s %63s %63s %63s %63s", &a, &b, t[0], t[1], t[2], t[3],
                    t[4]);
        log_printf("extract_img_save_info (%d %d %s %s %s %s %s)", a, b, t[0], t[1], t[2], t[3],
                   t[4]);
        break;
    }
    case 'c':
        std::sscanf(line, "%*s %d", &s.resultOutputSc);
        break;
    case 'w':
        std::sscanf(line, "%*s %d %d", &s.sweetSpotPercent, &s.swSecond);
        break;
    default:
        // The number of an unlisted "S" key is read into a throw-away variable, so such a line
        // changes no setting.
        std::sscanf(line, "%*s %d", &unused);
        break;
    }
}

void ParseLowerA(const char* line, OlderConfigSettings& s)
{
    // This keyword must come before the switch: its second character 'u' would lead to the default
    // case and its first number would land in autoShadow.
    if (StartsWith(line, "autoplimb"))
    {
        std::sscanf(line, "%*s %d %d %d", &s.mesBarcodeChecks[0], &s.mesBarcodeChecks[1],
                    &s.mesBarcodeChecks[2]);
        // All three flags are normalised after the scan, also those the line did not give.
        // "autoplimb 1 2 0" ends as 1, 0, 0.
        for (int& flag : s.mesBarcodeChecks)
            flag = ForceFlag(flag);
        return;
    }
    switch (At(line, 1))
    {
    case 'c':
        // The flag has to be stored before the call, because read_fail_table acts on it. The table
        // is read again at each "ac" line, and the flag may be 0 afterwards although the line said
        // otherwise.
        std::sscanf(line, "%*s %d", &s.failTableEnabled);
        read_fail_table();
        break;
    case 'l':
        std::sscanf(line, "%*s %d", &s.audioAlarm);
        older_stage_startup().SetStateOutputsEnabled(s.audioAlarm);
        break;
    case 's':
        std::sscanf(line, "%*s %d %d %d", &s.asynchronousAcquireDelay, &s.td, &s.acquisitionTiming);
        break;
    default:
        std::sscanf(line, "%*s %d", &s.autoShadow);
        break;
    }
}

void ParseLowerB(const char* line, OlderConfigSettings& s)
{
    // The order of the tests matters: "bad" has 'a' as its second character too, and only its
    // third keeps it out of the background branch. A "b" line that fits no branch changes nothing,
    // yet parse_config_line still returns 'b' for it.
    const char second = At(line, 1);
    const char third = At(line, 2);
    if (second == 'l')
        older_inspection_startup().SetupBlobAnalysis(line);
    else if (second == 'u' && third == 'l')
    {
        // The "Z" line writes zFourth too, so of a "bul" and a "Z" line that both give the value,
        // the one parsed last decides.
        std::sscanf(line, "%*s %d %d", &s.zFourth, &s.bulSecond);
    }
    else if (second == 'a' && (third == ' ' || third == 'r' || third == 'z'))
    {
        std::sscanf(line, "%*s %d", &s.background);
    }
    else if (third == 'd')
    {
        std::sscanf(line, "%*s %d %d %d %d %d", &s.badPanelPercent, &s.autoBadPanel, &s.badPanelW,
                    &s.badPanelG, &s.badPanelValue);
        // Of the five values only the percentage is passed on; the other four are just kept in the
        // record.
        older_results_startup().SetMachineEntryValue(s.badPanelPercent);
    }
}

void ParseLowerC(const char* line, OlderConfigSettings& s)
{
    // Words beginning with "cad" or "co" belong to this family but leave the mode as it is; their
    // number is dropped. The optimiser is still told the current mode after them. Any other "c"
    // word sets it, so "c 3" gives mode 3.
    int unused = 0;
    if ((At(line, 1) == 'a' && At(line, 2) == 'd') || At(line, 1) == 'o')
        std::sscanf(line, "%*s %d", &unused);
    else
        std::sscanf(line, "%*s %d", &s.routeOptimiserMode);
    older_board_startup().SetRouteOptimiserMode(s.routeOptimiserMode);
}

void ParseLowerD(const char* line, OlderConfigSettings& s)
{
    int unused = 0;
    switch (At(line, 1))
    {
    case 'a':
        std::sscanf(line, "%*s %d", &s.checkAndLoadOptions);
        set_check_and_load_options(s.checkAndLoadOptions);
        break;
    case 'e':
        std::sscanf(line, "%*s %d", &unused);
        break;
    case 'i':
        std::sscanf(line, "%*s %d %d", &s.digitalIoInstalled, &s.digitalIoEndDelayMs);
        older_stage_startup().SetOptoPresent(s.digitalIoInstalled);
        break;
    default:
        break;
    }
}

void ParseLowerF(const char* line, OlderConfigSettings& s)
{
    // Without this test first, "fid_model 2" would reach the last branch, since its second
    // character is 'i', and the text "2" would become the report extension.
    if (StartsWith(line, "fid_model"))
    {
        int level = 0;
        // The link is called only when a level was read, so a bare keyword does not send level 0.
        if (std::sscanf(line, "%*s %d", &level) == 1)
            older_board_startup().SetFidModel(level, 1);
    }
    else if (At(line, 1) == 'a')
    {
        std::sscanf(line, "%*s %d", &s.chipClassifierSetting);
    }
    else
    {
        std::sscanf(line, "%*s %99s", theDataFileNames.reportExtension);
    }
}

void ParseLowerJ(const char* line, OlderConfigSettings& s)
{
    // The sixth character must be 'M', as in "jointM 1 1 5"; other "j" lines read no value.
    if (At(line, 1) == 'o' && At(line, 5) == 'M')
        std::sscanf(line, "%*s %d %d %d", &s.jointClassifierMode, &s.jointClassifierPermission,
                    &s.jointClassifierValue);
    // The checks run after every "j" line and keep the mode within -1 to 1 and the permission at 0
    // or 1. "jointM 2 3 7" is stored as -1, 0 and 7: an unknown mode falls back to the default,
    // and the third value is not checked.
    if (s.jointClassifierMode < -1 || s.jointClassifierMode > 1)
        s.jointClassifierMode = -1;
    s.jointClassifierPermission = ForceFlag(s.jointClassifierPermission);
}

void ParseLowerL(const char* line, OlderConfigSettings& s)
{
    // Tested ahead of the switch because its second character 'a' would otherwise send the number
    // to reportFileSetting.
    if (StartsWith(line, "laser_array"))
    {
        std::sscanf(line, "%*s %d", &s.laserArray);
        older_paste_startup().ResetLaserLineMeasures();
        return;
    }
    switch (At(line, 1))
    {
    case 'a':
        std::sscanf(line, "%*s %d", &s.reportFileSetting);
        break;
    case 'e':
        std::sscanf(line, "%*s %d", &s.ledsDelayMs);
        break;
    case 'i':
        std::sscanf(line, "%*s %d", &s.xyLimitSetting);
        break;
    case 'o':
        std::sscanf(line, "%*s %d", &s.locationFileMode);
        older_board_startup().SetLocFileMode(s.locationFileMode);
        break;
    default:
        break;
    }
}

void ParseLowerM(const char* line, OlderConfigSettings& s)
{
    // The keyword shares its second character with the "mo" key, so it must be tested first or its
    // value would go to fiducialLocationSetting.
    if (StartsWith(line, "morvathBrdValid"))
        std::sscanf(line, "%*s %d", &s.hostLinkBoardValid);
    else if (At(line, 1) == 'u')
        std::sscanf(line, "%*s %d", &s.colourBoxStatistics);
    else if (At(line, 1) == 'o')
        std::sscanf(line, "%*s %d", &s.fiducialLocationSetting);
    else
    {
        std::sscanf(line, "%*s %d", &s.allDistancesInMicrons);
        older_paste_startup().SetScaleUnitsMicrons(s.allDistancesInMicrons);
    }
}

void ParseLowerN(const char* line, OlderConfigSettings& s)
{
    int unused = 0;
    if (At(line, 1) != 'o')
    {
        // The default name goes in before the scan so that a third word on the line can replace
        // it. With fewer words the default stays, and when the link gives no default the earlier
        // name is kept.
        if (const auto typeNames = older_board_startup().DefaultTypeNameFile())
            copy_bounded(s.typeNameFile, *typeNames);
        std::sscanf(line, "%*s %99s %99s %99s", s.machineName, s.componentLibraryFile,
                    s.typeNameFile);
        // The second and fourth characters of the name decide: "KW-3" matches and the default
        // "KT-4" does not. The second "Me" output is then switched off, overriding an earlier "Me"
        // line, while a later one with two values sets it again.
        if (At(s.machineName, 1) == 'W' && At(s.machineName, 3) == '3')
            s.resultOutputMe[1] = 0;
    }
    else if (At(line, 3) == 'r')
    {
        std::sscanf(line, "%*s %d %d", &s.resultOutputNor[0], &s.resultOutputNor[1]);
    }
    else
    {
        std::sscanf(line, "%*s %d %d %d", &s.noImmediateActionOnFailure, &unused, &unused);
        // Set by the mere presence of the line, even when its first value is 0 or absent.
        s.noImmediateActionRelated = 1;
    }
}

void ParseLowerP(const char* line, OlderConfigSettings& s)
{
    switch (At(line, 1))
    {
    case 'o':
        std::sscanf(line, "%*s %d %d", &s.postPlacementJoint[0], &s.postPlacementJoint[1]);
        break;
    case 'r':
    {
        int a = 0, b = 0;
        // Both sizes are needed; with only one number the link is not called and nothing changes.
        if (std::sscanf(line, "%*s %d %d", &a, &b) == 2)
            older_inspection_startup().SetPadWindowSizes(a, b);
        break;
    }
    case 'y':
        // The whole line goes to the inspection code, which reads the values itself. Only the fact
        // that such a line was met is recorded here.
        older_inspection_startup().ParsePyramidConfigLine(line);
        s.pyramidSet = 1;
        break;
    default:
        std::sscanf(line, "%*s %99s %d", theDataFileNames.defaultMachineType,
                    &s.placementMachineNumber);
        break;
    }
}

void ParseLowerR(const char* line, OlderConfigSettings& s)
{
    if (At(line, 1) == 'o')
    {
        int value = 0;
        // A number outside 2000 to 300000 is ignored and not pulled to the nearest limit: "ro
        // 1500" leaves the default 5000 in place.
        if (std::sscanf(line, "%*s %d", &value) == 1 && value >= 2000 && value <= 300000)
            s.maxComponents = value;
    }
    else if (At(line, 1) == 'e' && At(line, 2) == 'o')
    {
        std::sscanf(line, "%*s %d", &s.recurringErrorInterval);
        older_results_startup().SetRecurringErrorInterval(s.recurringErrorInterval);
    }
    else if (At(line, 1) == 'e' && At(line, 2) == 't')
    {
        std::sscanf(line, "%*s %d %d", &s.df[0], &s.df[1]);
    }
    else if (StartsWith(line, "remotehostcontrol"))
    {
        std::sscanf(line, "%*s %d", &s.remoteHostControl);
    }
}

void ParseLowerS(const char* line, OlderConfigSettings& s)
{
    // Case separates "sk" from "sK". The third test looks at the sixth and thirteenth characters,
    // so it needs a line of at least 13 characters, and it comes before "soi" and "slo", which a
    // long word could fit as well.
    if (At(line, 1) == 'k')
        std::sscanf(line, "%*s %d %d %d %d", &s.skewValues[0], &s.skewValues[1], &s.skewPrecision,
                    &s.skewCorrection);
    else if (At(line, 1) == 'K')
        std::sscanf(line, "%*s %d %d", &s.skewSettings[0], &s.skewSettings[1]);
    else if (At(line, 5) == 'd' && At(line, 12) == 'a')
        std::sscanf(line, "%*s %d", &s.skipFileSetting);
    else if (At(line, 1) == 'o' && At(line, 2) == 'i')
        std::sscanf(line, "%*s %d", &s.soicSetting);
    else if (At(line, 1) == 'l' && At(line, 2) == 'o')
        older_board_startup().ReadSlopeConfig(line);
    // Runs after every "s" line, whichever key it held, so the inspection code is sent the current
    // precision and correction again even when they did not change.
    older_inspection_startup().SetSkewPrecision(s.skewPrecision, s.skewCorrection);
}

void ParseLowerW(const char* line, OlderConfigSettings& s)
{
    std::sscanf(line, "%*s %d %d %d %d", &s.resultOutputW[0], &s.resultOutputW[1],
                &s.maxReportFiles, &s.reportLines);
    // Limits are applied after the scan, so they also cover values the line left out. "w 0 1 100
    // 0" ends with 512 files and 1 line, and "w 0 1 9000 4" with 5120 files and 4 lines.
    s.maxReportFiles = std::clamp(s.maxReportFiles, 512, 5120);
    s.reportLines = std::max(s.reportLines, 1);
}

// Families whose rules depend on the first character only or on a keyword.
void ParseOtherUpper(const char* line, OlderConfigSettings& s)
{
    int unused = 0;
    switch (line[0])
    {
    case '0':
        std::sscanf(line, "%*s %d %d %d", &s.transformShear, &s.transformControl,
                    &s.transformThird);
        older_board_startup().CorrRot(s.transformShear, s.transformControl, s.transformThird);
        break;
    case '9':
        older_paste_startup().Parse090LimitsLine(line);
        break;
    case 'B':
        std::sscanf(line, "%*s %d %d %d %d", &s.barcodeReaderPresent, &unused, &unused,
                    &s.stickyBarcode);
        older_results_startup().SetBarcodeOptionFlag(s.barcodeReaderPresent);
        break;
    case 'D':
        older_board_startup().ReadUseDualFile(line);
        // Any "D" line switches dual file processing on, whatever follows the key.
        s.dualFileProcessing = 1;
        break;
    case 'G':
        // The host is one word of at most 99 characters, which fits kTextRoom with its terminator;
        // a blank ends it. "G 1" alone keeps the host that was set before.
        std::sscanf(line, "%*s %d %99s", &s.gemInstalled, s.securityHost);
        break;
    case 'H':
        std::sscanf(line, "%*s %d", &s.boardLoadingSetting);
        break;
    case 'L':
        if (At(line, 1) == 'o')
            std::sscanf(line, "%*s %d %d %d", &s.eventLogging, &s.databaseEditorLog, &unused);
        break;
    case 'N':
        // The two "NoFid" keywords take no value: their presence is the setting, so
        // "NoFiducialsNeeded 0" switches the need for fiducials off just the same.
        if (StartsWith(line, "Never_Fail_Downstream"))
            std::sscanf(line, "%*s %d", &s.neverFailDownstream);
        else if (StartsWith(line, "NoFidFailForOperators"))
            s.noFiducialFailForOperators = 1;
        else if (StartsWith(line, "NoFiducialsNeeded"))
            s.fiducialsNeeded = 0;
        break;
    case 'O':
        if (At(line, 1) == 'C')
            std::sscanf(line, "%*s %d %d", &s.ocrEnabled, &s.ocrSetting);
        else if (At(line, 1) == 'n')
        {
            std::sscanf(line, "%*s %d", &s.onlyOneComponentInView);
            older_board_startup().SetPlxLoadMode(s.onlyOneComponentInView);
        }
        break;
    case 'R':
        // The capital 'E' of REMAP does not match the 'e' test below, so without this branch the
        // line would be read as a CAD rotation.
        if (StartsWith(line, "REMAP"))
            older_inspection_startup().SetCopperLevel(line);
        else if (At(line, 1) == 'e')
            std::sscanf(line, "%*s %d", &s.reversiblePlcControl);
        else
            std::sscanf(line, "%*s %d", &s.rotateCadDegrees);
        break;
    case 'V':
        std::sscanf(line, "%*s %d", &s.vScaling);
        older_board_startup().SetRouteYWeight(s.vScaling);
        break;
    case 'W':
        if (StartsWith(line, "WantHighBarcode"))
            std::sscanf(line, "%*s %d", &s.wantHighBarcode);
        else
        {
            std::sscanf(line, "%*s %d", &s.autoWidthAdjust);
            older_board_startup().SetAwaEnabled(s.autoWidthAdjust);
        }
        break;
    case 'X':
    {
        // The value is hexadecimal: "X 1F" stores 31. %x needs an unsigned variable, hence the
        // copy, and it starts from the current bits so that a line without a value keeps them.
        unsigned bits = static_cast<unsigned>(s.xyStopInputBits);
        std::sscanf(line, "%*s %x", &bits);
        s.xyStopInputBits = static_cast<int>(bits);
        older_stage_startup().SetXyStopCheck(s.xyStopInputBits);
        break;
    }
    case 'Z':
        std::sscanf(line, "%*s %d %d %d %d %d", &unused, &s.boardMapDisplay[0],
                    &s.boardMapDisplay[1], &s.zFourth, &s.zFifth);
        break;
    default:
        break;
    }
}

void ParseOtherLower(const char* line, OlderConfigSettings& s)
{
    int unused = 0;
    switch (line[0])
    {
    case 'e':
        // The flag goes up only when a folder was really read, so it tells a configured folder
        // from the built-in default.
        if (std::sscanf(line, "%*s %99s", s.otherFolder) == 1)
            s.otherFolderSet = 1;
        break;
    case 'g':
        if (At(line, 1) == 'o' && At(line, 3) == 'V')
            std::sscanf(line, "%*s %d %d %d %d", &s.multiVariateClassifier[0],
                        &s.multiVariateClassifier[1], &s.multiVariateClassifier[2],
                        &s.multiVariateClassifier[3]);
        break;
    case 'h':
        std::sscanf(line, "%*s %d %d", &s.hourOffset, &s.dateFormatFlags);
        set_date_format(s.hourOffset, s.dateFormatFlags);
        break;
    case 'i':
        if (At(line, 2) == 't')
            std::sscanf(line, "%*s %d", &s.colourPresenceTable);
        else if (std::sscanf(line, "%*s %99s", theDataFileNames.floppyPath) == 1)
            s.importEnabled = 1;
        break;
    case 't':
    {
        // The second number and the letter are read and dropped; only the level is kept.
        char letter = 0;
        std::sscanf(line, "%*s %d %d %c", &s.dualLineLevel, &unused, &letter);
        break;
    }
    case 'u':
        std::sscanf(line, "%*s %99s", s.unknownPartNumberFile);
        break;
    case 'y':
        std::sscanf(line, "%*s %d %d", &s.yFirst, &s.reverseRotate);
        break;
    case 'z':
        std::sscanf(line, "%*s %d", &unused);
        break;
    default:
        break;
    }
}

} // namespace

int parse_config_line(const char* text)
{
    if (!text)
        return -1;
    // The handlers work on a bounded, terminated copy. A value that lies beyond the cut is treated
    // like a missing one and its setting stays.
    char line[kConfigLineRoom];
    copy_bounded(line, text);
    // Logged before the family check, so the log also shows the lines that are then turned down.
    log_printf("config.txt line = %s", line);
    if (line[0] == '\0' || kFamilies.find(line[0]) == std::string_view::npos)
        return -1;
    OlderConfigSettings& s = older_config();
    int unused = 0;
    switch (line[0])
    {
    // Lines starting with '!' are accepted but change nothing, which makes them usable as remarks;
    // the result is 33, not -1.
    case '!':
        break;
    case 'A':
        ParseUpperA(line, s);
        break;
    case 'C':
        ParseUpperC(line, s);
        break;
    case 'E':
        std::sscanf(line, "%*s %d", &unused);
        break;
    case 'F':
        ParseUpperF(line, s);
        break;
    case 'I':
        ParseUpperI(line, s);
        break;
    case 'M':
        ParseUpperM(line, s);
        break;
    case 'P':
        ParseUpperP(line, s);
        break;
    case 'S':
        ParseUpperS(line, s);
        break;
    case 'a':
        ParseLowerA(line, s);
        break;
    case 'b':
        ParseLowerB(line, s);
        break;
    case 'c':
        ParseLowerC(line, s);
        break;
    case 'd':
        ParseLowerD(line, s);
        break;
    case 'f':
        ParseLowerF(line, s);
        break;
    case 'j':
        ParseLowerJ(line, s);
        break;
    case 'l':
        ParseLowerL(line, s);
        break;
    case 'm':
        ParseLowerM(line, s);
        break;
    case 'n':
        ParseLowerN(line, s);
        break;
    case 'p':
        ParseLowerP(line, s);
        break;
    case 'r':
        ParseLowerR(line, s);
        break;
    case 's':
        ParseLowerS(line, s);
        break;
    case 'w':
        ParseLowerW(line, s);
        break;
    // The families left here are the small letters e, g, h, i, t, u, y and z, and the capitals and
    // digits handled by ParseOtherUpper. The set test above has already kept out everything else.
    default:
        if (line[0] >= 'a' && line[0] <= 'z')
            ParseOtherLower(line, s);
        else
            ParseOtherUpper(line, s);
        break;
    }
    // The result names the family only: 'A' gives 65 even when the rest of the line matched no key
    // or held no value.
    return static_cast<unsigned char>(line[0]);
}
