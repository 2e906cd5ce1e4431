/*
 * Gives the older frame code access to the board model and component library through the
 * OlderBoardAccess interface. One stateless object does the work: it reads the model's globals at
 * the moment of each call, or forwards to the library, loading, CAD and inspection functions.
 * Installing it hands back the handle that keeps the link in place.
 */
#include "engine/board/legacy/FrameBridge.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/links/OlderCodeLinks.h"

#include <algorithm>

namespace
{

// Overrides that read the model or call its functions directly always return a filled optional, so
// failure shows in the number inside it; those that go through cad_link() or inspection_run_link()
// pass on what the link returns.
class BoardAccess final : public OlderBoardAccess
{
public:
    std::optional<std::pair<int, int>> BoardFiducial1() override
    {
        // The entry at index 1 is read, not the first element of the table.
        return std::make_pair(fid_table[1].x, fid_table[1].y);
    }
    std::optional<std::string> ViewFileName() override { return std::string(view_file_name); }
    std::optional<int> SetViewFileName(const std::string& name) override
    {
        set_view_file_name(name.c_str());
        return 0;
    }
    std::optional<int> LoadAllData() override { return load_all_data(0, 0, nullptr); }
    std::optional<int> PutNames() override { return put_names(); }
    std::optional<int> LoadSupplementaryDatabase(const std::string& path) override
    {
        return load_supplementary_database(path);
    }
    std::optional<int> SaveComponentLibrary() override { return save_component_library(); }
    std::optional<int> MakeViewFromPlacement(const std::string& name) override
    {
        return cad_link().MakeViewFromPlacement(name);
    }
    std::optional<int> UpdateCadRemakeFile() override { return cad_link().UpdateCadRemakeFile(); }
    std::optional<int> SetTopside(int flag) override
    {
        return inspection_run_link().SetTopside(flag);
    }
    std::optional<int> SelectDeviceType(const std::string& type) override
    {
        // Only a result of exactly 1 counts as selected; 0 and other values become -1.
        return select_dev_type(type.c_str(), nullptr) == 1 ? 1 : -1;
    }
    std::optional<int> CurrentTypeThresholds(int* values8) override
    {
        int p97 = 0, p98 = 0, p99 = 0, p28 = 0, p29 = 0, p100 = 0, p101 = 0, p102 = 0;
        // The second set is not fetched when the first fails, and values8 is then left untouched.
        if (get_cur_dev_thresh_set1(&p97, &p98, &p99, &p28, &p29) < 0 ||
            get_cur_dev_thresh_set2(&p100, &p101, &p102) < 0)
            return -1;
        // The order is part of the interface: values of the first and second set alternate, then
        // p28 and p29 follow. The caller must provide room for 8 ints.
        const int values[8] = {p99, p102, p98, p101, p97, p100, p28, p29};
        std::copy(values, values + 8, values8);
        return 0;
    }
    std::optional<int> BoardRowCount() override { return c_row; }
};

// Static storage, since the installed link refers to this object after the function below has
// returned.
BoardAccess theBoardAccess;

} // namespace

LinkInstallation<OlderBoardAccess> install_board_access_for_frame()
{
    return install_older_board_access(theBoardAccess);
}
