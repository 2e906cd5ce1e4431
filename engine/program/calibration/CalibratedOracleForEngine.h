#pragma once
// What the calibrated coordinate oracle corrects for: the view offsets the
// board program's view placement stored, the board line's offset and the
// frame store's image height (the laser line's row is measured against its
// middle row).

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/inspection/links/CalibratedOracleLink.h"

class CalibratedOracleForEngine final : public CalibratedOracleLink
{
public:
    std::pair<int, int> ViewOffsets() override
    {
        int x = 0;
        int y = 0;
        get_board_view_ofs(&x, &y);
        return {x, y};
    }
    std::pair<int, int> BoardOffset() override
    {
        const BoardLineOffset& offset = board_line_offset();
        return {offset.x.load(), offset.y.load()};
    }
    std::optional<int> FrameStoreImageHeight() override
    {
        const CBaseFS* frameStore = TheFrameStore();
        if (frameStore == nullptr || !frameStore->IsInitialised() || frameStore->GetHeight() <= 0)
            return std::nullopt;
        return frameStore->GetHeight();
    }
};
