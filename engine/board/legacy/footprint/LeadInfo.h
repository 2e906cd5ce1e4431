#pragma once
// One component's lead record in the package library: the same five names
// and fifteen values as its pad record, measured on the body's leads (SizeX
// is the lead size X, NPins the number of leads in the north row, and so on).

#include "engine/board/legacy/footprint/PadInfo.h"

class LeadInfo : public PadInfo
{
public:
    using PadInfo::PadInfo;
};
