/*
 * Lets the operator pick a component of the current board from a list and shows its saved images
 * in turn. The board name comes from the view file name and leads to a folder under img/saved,
 * whose entries fill the list. While the list is open its key handler can delete a component's
 * grey images or the board's service list. The handler has no parameter for the folder, so that is
 * passed through a file-level variable set before the list opens. The folder is read again on each
 * round, so changes to it appear the next time the list is shown.
 */
#include "engine/inspection/legacy/savedimages/ImageAnimation.h"

#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/images/SavedImageFiles.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <vector>

namespace
{

// Entries beyond this number are left out of the list without a message; the log then shows 509.
constexpr std::size_t kMostComponents = 509;
constexpr int kLastChoice = 510;
constexpr int kDeleteImagesKey = 1001;
constexpr int kDeleteServiceListKey = 1002;

// The folder the list's key handler works in (sels takes a plain function).
std::string theFolder;

// Only the last extension goes: a view file "views/b12.v1.txt" gives the board name "b12.v1".
std::string BoardName()
{
    std::string name = std::filesystem::path(get_view_file_name()).filename().string();
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

void DeleteComponentImages(const char* component)
{
    // The component name becomes part of a path whose files are deleted, so a null name or one
    // that IsSafeName refuses is logged and nothing is touched.
    if (component == nullptr || !kyv::paths::IsSafeName(component))
    {
        log_printf("animate: refused to delete the images of <%s>", component ? component : "");
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(theFolder) / component;
    // Only files matching *.pgm go. Other images, subfolders and the component folder itself stay.
    for (const kyv::files::Entry& entry : kyv::files::List(folder, "*.pgm", error))
        if (!entry.isDirectory)
            kyv::files::RemoveFile(folder / entry.name, error);
}

void DeleteServiceList()
{
    const std::string path = service_list_path(get_view_file_name());
    // With no list path for this board, neither the file nor the service position is touched.
    if (path.empty())
        return;
    std::error_code error;
    kyv::files::RemoveFile(path, error);
    ConsolePrintf("deleted %s\n", path.c_str());
    reset_svc_position();
}

// Called by the list for a key, with the name of the entry it applies to. Only the image deletion
// uses that name. The return is 0 for both known keys and for any other.
int ListKey(int key, const char* name)
{
    if (key == kDeleteImagesKey)
        DeleteComponentImages(name);
    else if (key == kDeleteServiceListKey)
        DeleteServiceList();
    return 0;
}

// Goes through the files in the order the listing gives them, with no wait between images in this
// loop. Subfolders are skipped.
void ShowImages(const std::string& folder, const std::string& component)
{
    std::error_code error;
    const std::filesystem::path images = std::filesystem::path(folder) / component;
    for (const kyv::files::Entry& entry : kyv::files::List(images, "*", error))
    {
        if (entry.isDirectory)
            continue;
        const std::string path = (images / entry.name).string();
        clear_screen();
        // A status other than 0 means the image did not load; it is reported and the next file is
        // tried.
        if (load_image_file(path, {}).status != 0)
        {
            ConsolePrintf("\nError: Cannot Open <%s>\n", path.c_str());
            continue;
        }
        dsp_str_centred(20, entry.name.c_str());
        refresh_screen();
        ConsolePrintf(".");
    }
}

} // namespace

int animate_component_images()
{
    const std::string board = BoardName();
    const std::string folder = "img/saved/" + board;
    clear_screen();
    while (true)
    {
        std::vector<std::string> components;
        std::error_code error;
        // A board name that IsSafeName refuses leaves the path empty. The list then stays empty
        // too and ends in the same message and -1 as an empty folder.
        const std::string native = kyv::paths::IsSafeName(board)
                                       ? resolve_inside_installation(folder, "animate")
                                       : std::string();
        if (!native.empty())
            for (const kyv::files::Entry& entry : kyv::files::List(native, "*", error))
                if (components.size() < kMostComponents)
                    components.push_back(entry.name);
        log_printf("animate: got %zu files from <%s>", components.size(), folder.c_str());
        if (components.empty())
        {
            ConsolePrintf("\nCan't find any files in %s\n", folder.c_str());
            wait_for_console_key();
            return -1;
        }
        // Must be set before sels runs, because DeleteComponentImages reads it from within the
        // list's key handler.
        theFolder = native;
        // These pointers lead into the strings of components, which must not be changed or resized
        // until sels has returned. The null pointer closes the array and is not counted in the
        // size passed.
        std::vector<char*> names;
        for (std::string& name : components)
            names.push_back(name.data());
        names.push_back(nullptr);
        ConsolePrintf("Image Animation Menu Rel 1.0\n");
        char picked[64] = "";
        const int choice = sels(4, 6, names.data(), static_cast<int>(components.size()), 30, 20,
                                picked, &ListKey, nullptr);
        // Any choice outside the list means leaving. With 3 components, 0 to 2 show images while
        // -1 or 3 returns 0.
        if (choice < 0 || choice > kLastChoice || choice >= static_cast<int>(components.size()))
            return 0;
        const std::string& component = components[static_cast<std::size_t>(choice)];
        log_printf("animate: got component [%s] - check <%s/%s>", component.c_str(), folder.c_str(),
                   component.c_str());
        ShowImages(native, component);
        ConsolePrintf("\a");
    }
}
