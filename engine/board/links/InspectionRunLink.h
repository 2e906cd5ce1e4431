#pragma once
// What the board code needs of the board inspection run (alternative types,
// colour tables, free-floating polarity boxes, the current component, host
// aware waits, viewport). Until that subsystem installs its link every
// operation reports that it is not available (negative result or nullopt);
// waits sleep for real.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

constexpr int kLinkNotAvailable = -1000;

struct InspectionRunLink
{
    virtual ~InspectionRunLink() = default;
    virtual int RequestRedoLighting() { return kLinkNotAvailable; }
    virtual int LoadAlternativeTypes() { return kLinkNotAvailable; }
    virtual std::optional<std::string> AlternativeTypesFileName() { return std::nullopt; }
    virtual int DeleteAlternative(const std::string& /*type*/) { return kLinkNotAvailable; }
    // 0 or more when the type has alternatives, negative otherwise.
    virtual int FindPrimaryAlternative(const std::string& /*type*/) { return kLinkNotAvailable; }
    virtual std::optional<bool> IsInAlternativeTable(const std::string& /*type*/)
    {
        return std::nullopt;
    }
    virtual int CopyColourLut(const std::string& /*from*/, const std::string& /*to*/)
    {
        return kLinkNotAvailable;
    }
    virtual int RenameColourLut(const std::string& /*from*/, const std::string& /*to*/)
    {
        return kLinkNotAvailable;
    }
    virtual int DeleteColourLut(const std::string& /*type*/) { return kLinkNotAvailable; }
    // The current component's type name (the inspection run's buffer).
    virtual int SetCurrentComponentType(const std::string& /*type*/) { return kLinkNotAvailable; }
    virtual std::optional<bool> LocalFiducialsActive() { return std::nullopt; }
    virtual std::optional<bool> IsFfpComponent(const std::string& /*name*/) { return std::nullopt; }
    virtual int FfpComponentSize(const std::string& /*name*/, int /*angle*/, int* /*w*/, int* /*h*/)
    {
        return kLinkNotAvailable;
    }
    virtual int SetTopside(int /*flag*/) { return kLinkNotAvailable; }
    virtual int SetViewportByMode(int /*mode*/) { return kLinkNotAvailable; }
    // Adds the board offset to a position (board coordinates, microns).
    virtual int AddBoardOffset(int* /*x*/, int* /*y*/) { return kLinkNotAvailable; }
    // Waits, through the host library when the host link is installed.
    virtual void SleepSeconds(int seconds);
};

InspectionRunLink& inspection_run_link();
LinkInstallation<InspectionRunLink> install_inspection_run_link(InspectionRunLink& link);
