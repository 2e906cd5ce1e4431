#pragma once
// The paste values a device type holds in the component type library, as the
// paste measures read them for the location being measured.

#include <array>
#include <map>
#include <mutex>
#include <string>

struct PasteTypeValues
{
    int segmentationMode = 0;   // parameter 16: 0 One Blob, 1 All Blobs, 2 Labeler
    double lowerXOffsetUm = 0;  // parameter 28
    double lowerYOffsetUm = 0;  // parameter 29
    double upperXOffsetUm = 0;  // parameter 30
    double upperYOffsetUm = 0;  // parameter 31
    int copperThickness = 0;    // parameter 33, microns
    int pasteThreshold = 0;     // parameter 37, microns
    int bridgingMode = 0;       // parameter 38
    int bridgeThreshold = 0;    // parameter 39, microns
    int nominalPasteFactor = 0; // parameter 40, percent
    int areaFill = 100;         // parameter 91, percent; 79 is a round pad
    int outlierThreshold = 0;   // parameter 92, microns
    int bridgeThickness = 0;    // parameter 93, microns
    int parameter94 = 0;        // parameter 94
    int nominalHeight = 0;      // parameter 95, microns
    int volumeFill = 100;       // parameter 96, percent
    int lowerArea = 0;          // parameter 97, percent
    int lowerHeight = 0;        // parameter 98, microns
    int lowerVolume = 0;        // parameter 99, percent
    int upperArea = 0;          // parameter 100, percent
    int upperHeight = 0;        // parameter 101, microns
    int upperVolume = 0;        // parameter 102, percent
    // Parameters 123-130. The library hands them out in image units:
    // p123, p125, p127, p129 through the X conversion (microns to pixels) and
    // the others through the scan-line conversion; a quarter-turned part
    // exchanges the two roles.
    std::array<double, 8> boxAdjustments{};
    int reportPeakHeight = 0; // parameter 131
};

// Parameters 123-130 from microns to image units: p123, p125, p127 and p129
// along X (pixels), the others along the scan (scan lines); a quarter-turned
// part exchanges the two.
std::array<double, 8> BoxAdjustmentsInImageUnits(const std::array<double, 8>& microns,
                                                 bool quarterTurn);

class PasteTypeLibrary
{
public:
    virtual ~PasteTypeLibrary() = default;
    // The values of the named type (names compare without regard to case),
    // the box adjustments converted as the quarter-turn flag says. False for
    // an unknown type, which the library reports; out is then unchanged.
    virtual bool GetPasteValues(const std::string& typeName, bool quarterTurn,
                                PasteTypeValues& out) const = 0;
};

// Types held in memory; box adjustments are stored in microns and converted
// with the current scales when read.
class InMemoryPasteTypeLibrary : public PasteTypeLibrary
{
public:
    void SetType(const std::string& typeName, const PasteTypeValues& values);
    bool GetPasteValues(const std::string& typeName, bool quarterTurn,
                        PasteTypeValues& out) const override;

private:
    mutable std::mutex lock_;
    std::map<std::string, PasteTypeValues> types_; // by lower-cased name
};
