// The console form that edits the current fiducial type and the board-wide
// fiducial values; its keys locate, train, add, copy and delete types.

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/geometry/LocalFiducials.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/FieldEditor.h"

#include <array>
#include <cstdio>

namespace
{

// Runs the fiducial form as a table of fields holding the addresses of values in the module's
// shared record, with a title and a key handler that edit_fields gets as callbacks. Each key first
// tidies the current type and hands it to the correlation, then searches, trains, saves an image
// or alters the list of types. As the fields point into one particular type, they have to be bound
// again once another becomes current.
constexpr int kFidEditorFields = 21;
constexpr int kFidEditorFieldsPlain = 19;
constexpr int kFidEditorColumn = 2;
constexpr int kFidEditorFirstRow = 4;
constexpr int kFidEditorWidth = 6;
constexpr int kFidEditorMaximum = 999999;
// A key's result: keep the form open; with the values changed.
constexpr int kFidKeyKeep = 1;
constexpr int kFidKeyChanged = 2;

std::array<EditField, kFidEditorFields> fidEditorFields{};

int FidEditorFieldCount()
{
    // The last two fields, the local fiducial spacing, are offered only in location file mode.
    // They are bound either way, so they must stay at the end of the table.
    return thePlacementTable.location_file_mode ? kFidEditorFields : kFidEditorFieldsPlain;
}

// Binds the form's fields to the current type (again after the type changed).
void BindFidEditorFields()
{
    kyv::cad::FiducialParms& p = kyv::cad::fiducial_parms();
    kyv::cad::FiducialType& t = p.Current();
    // The position here sets the row on screen. The two view offsets cross over, X OFFSET to
    // view_y_ofs and Y OFFSET to view_x_ofs, as they do in fiducial_parameter_address.
    const std::pair<const char*, int*> bound[kFidEditorFields] = {
        {"TEMPLATE X SIZE  : ", &t.TX},
        {"TEMPLATE Y SIZE  : ", &t.TY},
        {"INNER X RADIUS   : ", &t.PX},
        {"INNER Y RADIUS   : ", &t.PY},
        {"OUTER X RADIUS   : ", &t.SX},
        {"OUTER Y RADIUS   : ", &t.SY},
        {"BACK/G INTENSITY : ", &t.BCOL},
        {"RING   INTENSITY : ", &t.MCOL},
        {"CENTER INTENSITY : ", &t.FCOL},
        {"DONT CARE RADIUS : ", &t.INNER},
        {"FID. X OFFSET    : ", &p.view_y_ofs},
        {"FID. Y OFFSET    : ", &p.view_x_ofs},
        {"SEARCH AREA X    : ", &p.search_x},
        {"SEARCH AREA Y    : ", &p.search_y},
        {"FIDUCIAL THRESH  : ", &p.fiducial_threshold},
        {"Shape Mode [0-9] : ", &t.Rect},
        {"Force LEDS On/Off: ", &t.F_LEDs},
        {"Force Barcodes 02: ", &p.force_barcode},
        {"Block Skip Thresh: ", &p.bs_thresh},
        {"LOCAL FID SPACE X: ", local_fid_width_ptr()},
        {"LOCAL FID SPACE Y: ", local_fid_height_ptr()},
    };
    for (int i = 0; i < kFidEditorFields; ++i)
    {
        fidEditorFields[static_cast<size_t>(i)] =
            make_edit_field(kFidEditorColumn, kFidEditorFirstRow + i, bound[i].second,
                            kEditFieldInteger, kFidEditorWidth, kFidEditorMaximum, bound[i].first);
    }
}

void ShowFidEditorTitle()
{
    const kyv::cad::FiducialParms& p = kyv::cad::fiducial_parms();
    legacy_output::Console(" %s  FIDUCIAL  EDITOR  MENU    Fiducial %d of %d\n", "KT-4",
                           p.current_fiducial_type + 1, p.max_fiducial);
    legacy_output::Console(" F1: Inspect [%3d]  F2: Goto Fid    F3: Disp View   F4: Auto Train  "
                           "F5: Image\n",
                           p.last_result);
    legacy_output::Console(" F6: Next Fid Type  F7: Insert Fid  F8: Delete Fid  F9: Inspect "
                           "Alternates\n");
}

int PromptNumber(const std::string& prompt, int fallback)
{
    const std::string answer = older_console().PromptLine(prompt);
    return answer.empty() ? fallback : legacy_text::LeadingInt(answer);
}

void LocateCurrentFiducial(int option)
{
    kyv::cad::FiducialParms& p = kyv::cad::fiducial_parms();
    // The score stays in last_result, where the title shows it and F5 passes it on with the image;
    // -1 means no score was obtained.
    p.last_result = test_locate_fiducial(p.fiducial_name, option, 0);
}

} // namespace

int fiducial_editor_key(int key)
{
    kyv::cad::FiducialParms& p = kyv::cad::fiducial_parms();
    // Edits made in the form since the last key take effect here, so a search or a copy works on
    // tidied values that the correlation already has.
    check_fiducial_parms();
    update_corr_parms();
    switch (key)
    {
    case 1001:
        LocateCurrentFiducial(0);
        return kFidKeyKeep;
    case 1002:
    {
        const int name =
            PromptNumber(legacy_text::Format("   Enter Fiducial Name (1 - 4), currently [%d]  > ",
                                             p.fiducial_name),
                         p.fiducial_name);
        // A number outside 1 to 4 selects fiducial 1, not the one chosen before: with 3 current,
        // an answer of 7 gives 1 and an empty one keeps 3.
        p.fiducial_name = (name < 1 || name > 4) ? 1 : name;
        LocateCurrentFiducial(0);
        return kFidKeyKeep;
    }
    case 1003:
        p.display_view = PromptNumber(
            legacy_text::Format("   Enter View to Display, currently [%d]  > ", p.display_view),
            p.display_view);
        inspection_run_link().GotoView(p.display_view);
        return kFidKeyKeep;
    case 1004:
        auto_train_fiducial(XS / 2, YS / 2);
        BindFidEditorFields();
        // Reported as changed even if training gave up, since it overwrites grey levels and sizes
        // before its first measurement.
        return kFidKeyChanged;
    case 1005:
        inspection_run_link().SaveFiducialImage(p.fiducial_name, p.last_result);
        return kFidKeyKeep;
    case 1006:
        p.current_fiducial_type = (p.current_fiducial_type + 1) % p.max_fiducial;
        BindFidEditorFields();
        return kFidKeyChanged;
    case 1007:
        // The copy goes into the first free slot, so the count must be below the table size: with
        // 2 types it lands at index 2 and the count becomes 3.
        if (p.max_fiducial < kyv::cad::kMaxFiducialTypes)
        {
            copy_fiducial_type(p.current_fiducial_type, p.max_fiducial);
            ++p.max_fiducial;
        }
        return kFidKeyChanged;
    case 1008:
        if (p.max_fiducial < 2)
        {
            legacy_output::Console("\a");
            return kFidKeyKeep;
        }
        // delete_fiducial_type leaves the count to its caller; without this store the list would
        // keep its old length.
        p.max_fiducial = delete_fiducial_type(p.current_fiducial_type);
        BindFidEditorFields();
        return kFidKeyChanged;
    case 1009:
        LocateCurrentFiducial(1);
        return kFidKeyKeep;
    default:
        legacy_output::Console("\a");
        return kFidKeyKeep;
    }
}

int run_fiducial_editor()
{
    BindFidEditorFields();
    ShowFidEditorTitle();
    return edit_fields(fidEditorFields.data(), FidEditorFieldCount(), &ShowFidEditorTitle,
                       &fiducial_editor_key);
}
