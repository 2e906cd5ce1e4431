/*
 * Fixes the profile's folder as one absolute, normalised path and makes the folder tree derived
 * from it.
 */
#include "tools/simmachine/lib/ProfileLayout.h"

#include "platform/sim/plc/BoardOfferText.h"

#include <system_error>

namespace kyv::simmachine
{

namespace fs = std::filesystem;

ProfileLayout::ProfileLayout(const fs::path& folder)
{
    std::error_code error;
    // The forms with an error code do not throw. The spelling must be uniform because the display
    // namespace is a hash of this text: "/tmp/m/" and "/tmp/x/../m" both end as "/tmp/m", while
    // the root "/" is kept as it is.
    folder_ = fs::absolute(folder, error).lexically_normal();
    if (error)
        folder_ = folder.lexically_normal();
    // "a/b/" normalises to "a/b/" with an empty last part: drop it.
    if (!folder_.has_filename() && folder_.has_parent_path() && folder_ != folder_.root_path())
        folder_ = folder_.parent_path();
}

bool ProfileLayout::MakeFolders(std::string& error) const
{
    for (const fs::path& made :
         {Installation(), Registry(), XdgData(), XdgConfig(), XdgRuntime(), Run()})
    {
        std::error_code failure;
        fs::create_directories(made, failure);
        // Only the error code counts: for a folder that exists already, create_directories returns
        // false without an error.
        if (failure)
        {
            error = "cannot make " + made.string() + ": " + failure.message();
            return false;
        }
    }
    std::error_code failure;
    // Replaces the mode rather than adding to it, so a runtime folder left from an earlier run
    // with wider rights becomes 0700 as well.
    fs::permissions(XdgRuntime(), fs::perms::owner_all, fs::perm_options::replace, failure);
    if (failure)
    {
        error = "cannot make " + XdgRuntime().string() + " private: " + failure.message();
        return false;
    }
    return true;
}

bool IsBoardName(std::string_view name)
{
    return kyv::sim::IsOfferedBoardName(name);
}

} // namespace kyv::simmachine
