#pragma once
// Where a simulated-machine profile keeps everything, all inside its one
// folder:
//
//   <folder>/drives/c/zqx     the installation (c:\zqx\ to the engine)
//   <folder>/registry         the registry hives (KYV_REGISTRY)
//   <folder>/xdg/data|config|runtime   the XDG folders of the bus and engine
//   <folder>/run              pid files and the peers' output and logs
//
// The board's scene file is <installation>/<board>.scene, where the board
// synthesiser writes it. When boards arrive on the line, the camera looks at
// <folder>/run/table.scene instead: the scene of the board the conveyor has
// carried in, none while the table is empty.

#include <filesystem>
#include <string>
#include <string_view>

namespace kyv::simmachine
{

// The installation folder's name on drive c:.
inline constexpr const char* kInstallationName = "zqx";

class ProfileLayout
{
public:
    // `folder` is made absolute.
    explicit ProfileLayout(const std::filesystem::path& folder);

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path Drives() const { return folder_ / "drives"; }
    std::filesystem::path Installation() const { return Drives() / "c" / kInstallationName; }
    std::filesystem::path Registry() const { return folder_ / "registry"; }
    std::filesystem::path XdgData() const { return folder_ / "xdg" / "data"; }
    std::filesystem::path XdgConfig() const { return folder_ / "xdg" / "config"; }
    std::filesystem::path XdgRuntime() const { return folder_ / "xdg" / "runtime"; }
    std::filesystem::path Run() const { return folder_ / "run"; }
    std::filesystem::path Scene(const std::string& board) const
    {
        return Installation() / (board + ".scene");
    }
    std::filesystem::path TableScene() const { return Run() / "table.scene"; }

    // Makes every folder above (the runtime folder private to the user);
    // false with `error` when one cannot be made.
    bool MakeFolders(std::string& error) const;

private:
    std::filesystem::path folder_;
};

// A board name the profile accepts: 1 to 64 letters, digits, '_' or '-'
// (it becomes file names and a line of the names file).
bool IsBoardName(std::string_view name);

} // namespace kyv::simmachine
