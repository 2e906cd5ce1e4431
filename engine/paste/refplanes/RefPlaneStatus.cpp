// The reference-plane keys of the board's ".pro.xml", read afresh on every
// call (the preference pages and the client may change the file at any
// time).

#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "engine/paste/settings/XmlValueWriter.h"

#include <mutex>

namespace
{

// An empty path, a failed load and an invalid document all give a null pointer, so callers need
// only one test.
ConfigSectionPtr LoadBoardSettings(const std::string& path)
{
    if (path.empty())
        return {};
    ConfigSectionPtr root = XMLConfig::Load(path);
    return root && root->IsValid() ? root : ConfigSectionPtr();
}

const char* TrueFalse(int value)
{
    return value != 0 ? "True" : "False";
}

} // namespace

std::string RefPlaneManager::ProXmlPath() const
{
    std::shared_lock lock(mutex_);
    if (boardPath_.empty())
        return {};
    // A path with a colon counts as absolute and is kept; others are placed under the engine's
    // root. "cad\b1" thus becomes the rooted path of "cad\b1.pro.xml".
    const std::string rooted =
        boardPath_.find(':') != std::string::npos ? boardPath_ : MakeRootedPath(boardPath_);
    return rooted + ".pro.xml";
}

std::optional<RefPlaneManager::Status>
RefPlaneManager::ReadStatusFile(const std::string& path) const
{
    // No value means that the file could not be read, which callers can tell apart from settings
    // that are all off.
    const ConfigSectionPtr root = LoadBoardSettings(path);
    if (!root)
        return std::nullopt;
    Status status;
    status.enabled = root->GetBoolValue("RefPlaneEnabled", false);
    status.refFromPad = root->GetBoolValue("RefFromPAD", false);
    status.forced = root->GetBoolValue("ForceUseOfSpecificRefPlane", false);
    status.chosenPlane = root->GetStringValue("RefPlaneOverride");
    return status;
}

// Refreshes the members that SelectForPanel works from. The file is read before locking, since
// ProXmlPath takes mutex_ itself, and the four members change under one lock so that readers see a
// matching set. On failure neither they nor the caller's status change.
bool RefPlaneManager::ReadStatus(Status& status)
{
    const std::optional<Status> read = ReadStatusFile(ProXmlPath());
    if (!read)
        return false;
    status = *read;
    std::unique_lock lock(mutex_);
    enabled_ = read->enabled;
    refFromPad_ = read->refFromPad;
    forced_ = read->forced;
    override_ = read->chosenPlane;
    return true;
}

bool RefPlaneManager::GetStatus(int* refFromPad, int* enable, int* forced, std::string* plane)
{
    Status status;
    if (!ReadStatus(status))
        return false;
    // Null pointers are skipped, so a caller may ask for single values.
    if (refFromPad)
        *refFromPad = status.refFromPad ? 1 : 0;
    if (enable)
        *enable = status.enabled ? 1 : 0;
    if (forced)
        *forced = status.forced ? 1 : 0;
    if (plane)
        *plane = status.chosenPlane;
    return true;
}

bool RefPlaneManager::SetStatus(int refFromPad, int enable, int forced, const std::string& plane)
{
    kyv::paste::XmlValueLists lists;
    // Tags and values are paired by position, so both lists must keep the same order.
    lists.tags = {"RefFromPAD", "RefPlaneEnabled", "RefPlaneOverride",
                  "ForceUseOfSpecificRefPlane"};
    lists.values = {TrueFalse(refFromPad), TrueFalse(enable),
                    plane.empty() ? std::string(kNoPlaneSelected) : plane, TrueFalse(forced)};
    const std::string path = ProXmlPath();
    const bool written = !path.empty() && kyv::paste::SetXmlValues(path, lists);
    Status status;
    // Read back even after a failed write, so the members follow what the file really holds. The
    // return value reports only the write.
    ReadStatus(status);
    return written;
}

int RefPlaneManager::GetRefThreshold() const
{
    const ConfigSectionPtr root = LoadBoardSettings(ProXmlPath());
    // The default serves both a missing key and an unreadable file.
    return root ? root->GetIntValue("RefThreshold", kDefaultThreshold) : kDefaultThreshold;
}

bool RefPlaneManager::EnabledInBoardSettings() const
{
    // Leaves the cached enabled_ as it is, unlike ReadStatus.
    const std::optional<Status> status = ReadStatusFile(ProXmlPath());
    return status && status->enabled;
}
