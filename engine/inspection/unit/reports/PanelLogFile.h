#pragma once
// The inspection unit's key lines in a panel log (the fiducial-model log of
// saved scans, PanelLogName.h): each written as the key, a tab, ": ", the
// value and a line end; read back as the third word of the line whose first
// word is the key, the last such line winning. Other lines (the fiducial
// model's) are passed over.
//
// A panel log is a file from outside on an off-line station: the reader
// bounds what it takes (a line of kPanelLogLineLimit characters or more ends
// the reading, as the older readers' line buffer did) and takes numbers only
// when they are whole and in range.

#include <iosfwd>
#include <optional>
#include <string>

inline constexpr std::size_t kPanelLogLineLimit = 99;

inline constexpr const char* kLaserNominalYKey = "LaserNominalY";
inline constexpr const char* kReferencePlaneKey = "ReferencePlane";

// What a panel log gives back, with the defaults of a log without the key.
struct PanelLogSettings
{
    std::optional<double> laserNominalY;
    std::optional<int> bandYStart;
    std::optional<int> bandYHeight;
    int scanRunIn = 20;
    int scanRunOut = 20;
    int cadBorder = 0;
    int useExtraImageDataForBridging = 1;
    int scanWidthReductionLeft = 0;
    int scanWidthReductionRight = 0;
    // The last "ReferencePlane" word; empty when there is none.
    std::string referencePlane;
};

PanelLogSettings ReadPanelLog(std::istream& log);
// The file read; a missing file reads as an empty log.
PanelLogSettings ReadPanelLogFile(const std::string& enginePath);

// The lines the unit appends after a panel run, in their order.
struct PanelSetupLines
{
    int bandYStart = 0;
    int bandYHeight = 0;
    int scanRunIn = 0;
    int scanRunOut = 0;
    int cadBorder = 0;
    int useExtraImageDataForBridging = 0;
    int scanWidthReductionLeft = 0;
    int scanWidthReductionRight = 0;
};

// Text of one key line ("Key\t: value\n").
std::string PanelLogLine(const std::string& key, const std::string& value);
std::string PanelLogLine(const std::string& key, double value);
std::string PanelSetupText(const PanelSetupLines& lines);

// Appends the text to the log (created when missing, never its folder);
// false when the file cannot be written.
bool AppendToPanelLog(const std::string& enginePath, const std::string& text);
