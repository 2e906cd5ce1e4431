#pragma once
// The layouts of character images and the image composition they use log
// the entry and exit of every operation under one tag.

#include "engine/frame/log/Logger.h"

namespace kyv::image
{

inline constexpr kyv::log::Logger kLayoutLog("OCV/OCR Layout", LOG_LEVEL_GENERAL);

class LayoutScope
{
public:
    explicit LayoutScope(const char* operation) : operation_(operation)
    {
        kLayoutLog.Entering(operation_);
    }
    ~LayoutScope() { kLayoutLog.Exiting(operation_); }
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;

private:
    const char* operation_;
};

} // namespace kyv::image
