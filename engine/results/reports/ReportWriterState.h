#pragma once
// What the report writer and its board-layout writer share: the progress
// log, the layout file the reports name in "CadFile", and the engine's kill
// request that ends their work between panels and rows. Held by both
// writers (shared), so either may go first at release.

#include "engine/results/reports/ReportLog.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class ReportCadFile
{
public:
    std::string Get() const
    {
        std::lock_guard lock(mutex_);
        return text_;
    }
    void Set(const std::string& text)
    {
        std::lock_guard lock(mutex_);
        text_ = text;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

struct ReportWriterShared
{
    std::shared_ptr<const ReportProgressLog> log = std::make_shared<ReportProgressLog>();
    std::shared_ptr<ReportCadFile> cadFile = std::make_shared<ReportCadFile>();
    // True once the engine's kill request is set (asked without waiting).
    std::function<bool()> killRequested;
};

// The engine's kill request, asked without waiting; false without a control
// object.
bool EngineKillRequested();
