#pragma once
// Where the crash log's system variables come from: the older code answers
// once it is loaded; until then each is not available and written empty.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct CrashLogLink
{
    virtual ~CrashLogLink() = default;
    virtual std::optional<std::string> SoftwareRevision() { return std::nullopt; }
    virtual std::optional<std::string> BoardName() { return std::nullopt; }
    virtual std::optional<std::string> DatabaseName() { return std::nullopt; }
};

CrashLogLink& crash_log_link();
LinkInstallation<CrashLogLink> install_crash_log_link(CrashLogLink& link);
