#pragma once
// The board description loader for placement (.plx) files. Reads the file,
// builds locations with their search areas, fiducials, panels, shapes and
// part numbers, and links them; applies the AutoBridge rule to the component
// type library on the way.
//
// A file is refused (Load returns false, with an error line in the log) when
// it cannot be opened, has a line longer than 2046 characters, has both
// panel offset (O) and local fiducial (L) lines, or has no device, offset or
// local fiducial line at all. Single malformed lines are reported and skipped.

#include <cstdint>
#include <deque>
#include <string>

#include "engine/board/BoardInfo.h"

class BoardLoadServices;
class ComponentTypeLibrary;

class PLXBoardInfoSource : public BoardInfoSource
{
public:
    // cadPath is the board path without extension (Windows-style); the file
    // read is cadPath + ".plx".
    PLXBoardInfoSource(std::string cadPath, std::int32_t padExtraPercentX,
                       std::int32_t padExtraPercentY, std::int32_t padBorderX,
                       std::int32_t padBorderY, bool useExtraImageDataForBridging,
                       std::int32_t scanWidthReductionLeft, std::int32_t scanWidthReductionRight,
                       ComponentTypeLibrary& library, BoardLoadServices& services);

    bool Load(BoardInfo& board, bool forceAutoBridge) override;
    bool ComputeSearchAreas(std::deque<Location>& locations, const std::string& typeName,
                            int mode) override;
    bool IsAutoBridgeActive() const override { return AutoBridgeActive; }
    bool IsAutoBridgeLocation(Location location) override;

    // Creates "data\AutoBridgeConfig.xml" when it cannot be read, then reads it.
    bool ReadAutoBridgeConfig(bool forceAutoBridge);
    // Adds the current type's lead extents to two bridging extras.
    bool AddBridgingLeadExtents(const Location& location, std::int32_t& extraX,
                                std::int32_t& extraY);

    std::int32_t PadExtraPercentX;
    std::int32_t PadExtraPercentY;
    std::int32_t PadBorderX;
    std::int32_t PadBorderY;
    bool UseExtraImageDataForBridging;
    std::int32_t ScanWidthReductionLeft;
    std::int32_t ScanWidthReductionRight;
    bool AutoBridgeFileActive = false;
    bool AutoBridgeActive = false;
    double MinLongSideToShortSideRatio = 250;
    double MaxLongSideMicrons = 3175;
    double MaxBGASizeMicrons = 750;
    std::string CadPath;

private:
    friend class PlxLoad;
    friend class LocationAreas;

    // Both rectangles of a location being loaded (W, H already at least 1).
    void ComputeLocationAreas(Location& location, bool isCType);
    // Scan field width in microns.
    double ScanFieldMicrons();
    // 8 camera pixels in microns: the right-hand widening of search areas.
    double RightWidening();

    ComponentTypeLibrary& m_library;
    BoardLoadServices& m_services;
};
