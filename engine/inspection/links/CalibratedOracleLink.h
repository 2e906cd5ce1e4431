#pragma once
// What the calibrated coordinate oracle needs of the board inspection run
// and the frame store: the view and board offsets, and the camera image
// height. (The table/CAD conversions are the board library's own
// cad_to_machine and machine_to_cad.) Until those subsystems install their
// link the offsets are 0 and there is no camera image.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <utility>

struct CalibratedOracleLink
{
    virtual ~CalibratedOracleLink() = default;
    // The view offsets the older code stored (x offset, y offset).
    virtual std::pair<int, int> ViewOffsets() { return {0, 0}; }
    // The board's XY offset.
    virtual std::pair<int, int> BoardOffset() { return {0, 0}; }
    // The frame store's image height in rows; none without a frame store.
    virtual std::optional<int> FrameStoreImageHeight() { return std::nullopt; }
};

CalibratedOracleLink& calibrated_oracle_link();
LinkInstallation<CalibratedOracleLink> install_calibrated_oracle_link(CalibratedOracleLink& link);
