#pragma once
// What the calibrated coordinate oracle needs of the older board code, the
// board inspection run and the frame store: the table/CAD conversions of the
// current fiducial model or panel transform, the view and board offsets, and
// the camera image height. Until those subsystems install their link the
// conversions are the older code's starting state (no fiducial model: the
// same position, in hundredths of a micron), the offsets are 0 and there is
// no camera image.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <utility>

struct CalibratedOracleLink
{
    virtual ~CalibratedOracleLink() = default;
    // Table position (whole microns) to CAD, in hundredths of a micron.
    virtual void MachineToCad(int x, int y, int& cx, int& cy)
    {
        cx = x * 100;
        cy = y * 100;
    }
    // CAD position (whole microns) to table, in hundredths of a micron.
    virtual void CadToMachine(int x, int y, int& mx, int& my)
    {
        mx = x * 100;
        my = y * 100;
    }
    // The view offsets the older code stored (x offset, y offset).
    virtual std::pair<int, int> ViewOffsets() { return {0, 0}; }
    // The board's XY offset.
    virtual std::pair<int, int> BoardOffset() { return {0, 0}; }
    // The frame store's image height in rows; none without a frame store.
    virtual std::optional<int> FrameStoreImageHeight() { return std::nullopt; }
};

CalibratedOracleLink& calibrated_oracle_link();
LinkInstallation<CalibratedOracleLink> install_calibrated_oracle_link(CalibratedOracleLink& link);
