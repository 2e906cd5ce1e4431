/*
 * Decides whether a component's image is wanted and writes it with a header line as a grey or
 * colour file. The dispatch's save passes the save bits and filters, gets its path from
 * make_component_image_name, makes the folder, writes the box and then calls the archive step.
 * save_component_image_as takes its box from the dispatch state instead of arguments, so that
 * state must hold the wanted box before the call. The selection setters change the shared
 * image-save state under its lock.
 */
#include "engine/inspection/legacy/images/ComponentImages.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/images/ComponentImageNames.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/images/SaveRequests.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/links/FiducialRunLink.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/image/legacy/files/ErrorImageNames.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/paths/Paths.h"

#include <filesystem>

namespace
{

// The plane selector of a grey component image.
int GreyPlaneFor(const std::string& path, int mode, int ledsOn)
{
    // A path such as "img/E_R1.pgm" has 'E' at index 4 and still chooses by mode in colour work,
    // while "img/D_..." and paths shorter than five characters get 3. A negative mode gets 3
    // whatever the path.
    if (mode < 0 || (do_colour != 0 && (path.size() < 5 || path[4] != 'E')))
        return 3;
    if (mode == 0)
        return 0;
    switch (get_current_application())
    {
    case 12:
        return 3;
    case 3:
        return ledsOn;
    case 9:
    case 6:
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool make_image_folder(const std::string& path)
{
    // As the older image writers name the file.
    const std::filesystem::path folder =
        kyv::paths::ToNative(sanitised_path(path.c_str())).parent_path();
    // A bare file name has no parent folder, so there is nothing to make and that counts as
    // success.
    if (folder.empty())
        return true;
    // create_directories also returns false for a folder that exists already, so success is read
    // from the error code instead.
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    return !failure;
}

int save_component_image_as(const std::string& path, const std::string& name,
                            const std::string& type, const std::string& text, int mode)
{
    const DispatchState& d = scan_context().road.dispatch;
    ComponentHeaderValues v{
        name,     type,     d.lastX1,        d.lastY1,
        d.lastX2, d.lastY2, cur_orientation, scan_context().road.component.partNumber,
        text};
    std::string header = component_header_line(v);
    // The classifier records are added before one_line_header runs, so that they go through it
    // with the rest of the header.
    append_classifier_header_records(header);
    header = one_line_header(header);
    if (mode == -2)
    {
        const std::string colour = path_with_extension(path, ".ppm");
        make_image_folder(colour);
        return save_ppm_image(colour.c_str(), header.c_str(), d.lastX1, d.lastY1, d.lastX2,
                              d.lastY2);
    }
    make_image_folder(path);
    return save_mono_image(path.c_str(), header.c_str(), d.lastX1, d.lastY1, d.lastX2, d.lastY2,
                           GreyPlaneFor(path, mode, d.geometry.ledsOn));
}

int want_image_saved(const std::string& type, const std::string& name)
{
    ImageSaveState& s = image_save_state();
    const int want = scan_context().entry.wantTotalSave;
    if ((want & 3) != 0)
    {
        const std::lock_guard hold(s.lock);
        // The type filter is a set of first letters: "rc" accepts type "r0603". The name filter is
        // a substring, so an empty one accepts any name.
        const bool typeWanted = s.typeFilter == "*" ||
                                (!type.empty() && s.typeFilter.find(type[0]) != std::string::npos);
        const bool nameWanted = s.nameFilter == "*" || name.find(s.nameFilter) != std::string::npos;
        if (typeWanted && nameWanted)
            return 1;
    }
    // Also reached when the filters refused. The type request is asked first, and if it answers 1
    // the name request is not asked.
    if ((want & 4) != 0)
        return take_save_request(type, 't') == 1 || take_save_request(name, 'n') == 1 ? 1 : 0;
    return 0;
}

void save_dispatch_component_image(int x1, int y1, int x2, int y2, int ori, const std::string& name,
                                   const std::string& type)
{
    const int want = scan_context().entry.wantTotalSave;
    // An unknown disk space counts as 0 and prevents the save; 5 is the lowest value that allows
    // it.
    if (want == 0 || type.starts_with("n") ||
        fiducial_run_link().DiskSpaceAvailable().value_or(0) < 5)
        return;
    // With bit value 2 set, the image is saved without asking filters or requests.
    // want_image_saved has released the state's lock before make_component_image_name takes it.
    if ((want & 2) == 0 && want_image_saved(type, name) == 0)
        return;
    const int ledsOn = scan_context().road.dispatch.geometry.ledsOn;
    const std::string header = dispatch_image_header(name, type, x1, y1, x2, y2, ori, ledsOn);
    std::string path = make_component_image_name(type, name);
    const int application = get_current_application();
    if (application == 9 || application == 12 || do_colour != 0)
    {
        path = path_with_extension(path, ".ppm");
        make_image_folder(path);
        save_ppm_image(path.c_str(), header.c_str(), x1, y1, x2, y2);
        SCAN_LOG("proc_pcb_dev", "proc_pcb_dev: saved to %s ( %3d, %3d)->( %3d, %3d)", path.c_str(),
                 x1, y1, x2, y2);
    }
    else
    {
        make_image_folder(path);
        save_mono_image(path.c_str(), header.c_str(), x1, y1, x2, y2, ledsOn);
    }
    // Comes after the write, so that the image just saved can be part of the archive.
    build_taz_archive();
}

void set_selected_box(int dx, int dy, int rotation)
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    s.selectedDx = dx;
    s.selectedDy = dy;
    s.selectedRotation = rotation;
}

void clear_selected_box()
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    s.useOriginalType = false;
    s.selectedDx = s.selectedDy = s.selectedRotation = 0;
}

void set_selected_type(int flag, const std::string& type)
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    s.useOriginalType = flag != 0;
    // The unsigned comparison keeps characters above 127 from passing for control characters. An
    // empty type, or one beginning with a blank, leaves the current type alone although the flag
    // is already updated.
    if (!type.empty() && static_cast<unsigned char>(type[0]) > ' ')
        scan_context().road.component.type = type;
}
