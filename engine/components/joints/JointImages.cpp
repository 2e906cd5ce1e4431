// The joint images: a joint's box saved under the board's joint image
// folder, and the row joint checks' joints inspected, saved and counted.

#include "engine/components/joints/JointInspection.h"
#include "engine/components/links/ComponentLinks.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{

constexpr int kFreeDiskNeeded = 8;

// Without a space find gives npos and substr returns the whole line. A line that starts with a
// space gives an empty word.
std::string FirstWord(const std::string& line)
{
    const std::size_t end = line.find(' ');
    return line.substr(0, end);
}

} // namespace

bool save_joint_box_image(const std::string& joint, const std::string& resultLine, int ori, int a,
                          const JointLimits& limits, int result, int x1, int y1, int x2, int y2)
{
    const char* boardName = get_board_name();
    // A null board name becomes an empty string here, because building a std::string from a null
    // pointer is undefined.
    const std::string board = boardName != nullptr ? boardName : "";
    const std::string first = FirstWord(resultLine);
    // The board, joint and component names come from the CAD data: each
    // must be one safe file name part, or nothing is written.
    if (!kyv::paths::IsSafeName(board) || !kyv::paths::IsSafeName(joint) ||
        !kyv::paths::IsSafeName(first))
    {
        log_printf("joint image of <%.40s> <%.40s> on board <%.40s> not saved: no safe file name",
                   joint.c_str(), first.c_str(), board.c_str());
        return false;
    }
    // Relative engine paths, as the image writer takes them.
    const std::string folder = "data\\Mv\\mvc_" + board + "\\" + board + "_joint_img";
    std::error_code error;
    std::filesystem::create_directories(kyv::paths::ToNative(folder), error);
    if (error)
    {
        log_printf("joint image folder %s not made: %s", folder.c_str(), error.message().c_str());
        return false;
    }
    // When no board count is available the file name carries 0, and the image is still written.
    const int count = board_run_link().BoardCount().value_or(0);
    char name[256];
    // For joint R, a result line starting with U7-1-4 and board count 12 the name is
    // J_R_U7-1-4_12_, then the date stamp and .ppm.
    std::snprintf(name, sizeof name, "J_%s_%s_%d_%s.ppm", joint.c_str(), first.c_str(), count,
                  kyv::paths::SafeNamePart(file_date_stamp()).c_str());
    const std::string path = folder + "\\" + name;
    char description[320];
    // A result line from the fillet inspection ends in '!', so the numbers added here stand behind
    // it. parse_joint_line reads the first five back as ori, a and the d, c and f limits, so their
    // order must match there. The result comes last and is not read back.
    std::snprintf(description, sizeof description, "%s %d %d %d %d %d %d", resultLine.c_str(), ori,
                  a, limits.d, limits.c, limits.f, result);
    // The saved box is 4 pixels larger on each side than the inspected one.
    // inspect_joint_from_line takes the same 4 off again, so both margins must change together.
    return save_ppm_image(path.c_str(), description, x1 - 4, y1 - 4, x2 + 4, y2 + 4) == 1;
}

int save_joint_image(const std::string& type, int x1, int y1, int x2, int y2, int side, int joint)
{
    const JointLimits l = read_joint_limits();
    std::string text;
    const std::string& component = scan_context().road.component.name;
    const int result = inspect_actual_fillet(type, component, x1, y1, x2, y2, side, joint, l.d, l.c,
                                             l.f, text, l.w, nullptr);
    // In the recording pass there is no verdict, so the joint counts as passed and no image is
    // written.
    if (result == -1)
        return 1;
    // An unknown disk space counts as 0 and so prevents saving. Whether the save succeeds does not
    // change the verdict returned.
    if (fiducial_run_link().DiskSpaceAvailable().value_or(0) > kFreeDiskNeeded)
        save_joint_box_image(type, text, side, joint, l, result, x1, y1, x2, y2);
    return result;
}
