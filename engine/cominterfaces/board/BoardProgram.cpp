// The IBoard methods on the board program as a whole: loading one by name
// (on a worker or on the caller's thread), writing a rotated copy, and
// making its view file again.

#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/RequestContext.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "engine/paste/settings/BoardFilesReadOnly.h"
#include "engine/results/dualfiles/DualFiles.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cstring>
#include <memory>

namespace
{

constexpr int kDegrees180 = 1;
// The view file's name ("<board>.vew") must fit the older model's field.
constexpr std::size_t kLongestBoardName = sizeof view_file_name - sizeof ".vew";
// The board files a rotated copy takes over unchanged besides its placement.
constexpr const char* kCopiedExtensions[] = {".fid", ".pro.xml"};

void LogBoard(const char* method, const std::string& text)
{
    LogMessage(method, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", text.c_str());
}

// A client's board name becomes a path under cad: a plain file name that
// fits the older fields, else refused (logged, shown made harmless).
bool AcceptBoardName(const std::string& name, const char* method)
{
    if (kyv::paths::IsSafeName(name) && name.size() <= kLongestBoardName)
        return true;
    LogBoard(method, "board program name \"" + kyv::paths::SafeNamePart(name.substr(0, 80)) +
                         "\" refused: not a plain file name of at most " +
                         std::to_string(kLongestBoardName) + " characters");
    return false;
}

std::string BoardPath(const std::string& name)
{
    return MakeRootedPath("cad\\" + name);
}

// Loads the board program: its files made writable, the older model, the
// dual-lane pair, the unit's board and the reference planes. A program that
// does not load leaves the previous one loaded.
void LoadBoardProgram(const kyv::cominterfaces::InspectionUnitAccess& units,
                      const std::string& name)
{
    kyv::paste::ClearBoardFilesReadOnly(name);
    const std::string previous = get_view_file_name();
    set_view_file_name(name.c_str());
    if (load_all_data(0, 0, nullptr) != 0)
    {
        LogBoard("SetBoardTemplate",
                 "board program \"" + name + "\" did not load; \"" + previous + "\" stays loaded");
        set_view_file_name(previous.c_str());
        load_all_data(0, 0, nullptr);
        return;
    }
    SetCurrentBoardInfoIF(name.c_str());
    if (InspectionUnit* unit = units.InitialisedUnit())
        unit->LoadBoard(BoardPath(name), 0);
    if (RefPlaneManager* planes = TheRefPlaneManager())
        planes->LoadForBoard(BoardPath(name));
}

class BoardTemplateRequest : public CAsynchRequest
{
public:
    BoardTemplateRequest(std::string boardName,
                         const kyv::cominterfaces::InspectionUnitAccess& access)
        : name(std::move(boardName)), units(access)
    {
    }
    const std::string name;
    const kyv::cominterfaces::InspectionUnitAccess& units;
};

void LoadBoardTemplateRequest(CAsynchRequest& request)
{
    const auto& load = static_cast<BoardTemplateRequest&>(request);
    LoadBoardProgram(load.units, load.name);
}

// The request's texts the older code reads while it serves the call.
class RequestTexts
{
public:
    RequestTexts(const std::string& text0, const std::string& text1)
    {
        std::strncpy(context_.text0, text0.c_str(), RequestContext::kTextSize - 1);
        std::strncpy(context_.text1, text1.c_str(), RequestContext::kTextSize - 1);
        SetThreadRequestContext(&context_);
    }
    ~RequestTexts() { SetThreadRequestContext(nullptr); }
    RequestTexts(const RequestTexts&) = delete;
    RequestTexts& operator=(const RequestTexts&) = delete;

private:
    RequestContext context_;
};

// The board's own files of `from` copied whole under `to` (temp-then-rename);
// a file the board does not have is skipped.
void CopyBoardFiles(const std::string& from, const std::string& to)
{
    for (const char* extension : kCopiedExtensions)
    {
        const auto source = kyv::paths::ToNative(plx_cad_path(from + extension));
        if (!std::filesystem::exists(source))
            continue;
        std::error_code error;
        if (!kyv::files::CopyFileAtomic(source, kyv::paths::ToNative(plx_cad_path(to + extension)),
                                        error))
            LogBoard("RotateBoardTemplate", "\"" + from + extension + "\" was not copied to \"" +
                                                to + extension + "\": " + error.message());
    }
}

} // namespace

int CIBoard::SetBoardTemplate(const std::string& boardTemplate, CRequestGuard& admission)
{
    if (!AcceptBoardName(boardTemplate, "SetBoardTemplate"))
        return 0;
    int requestId = -1;
    admission.SubmitAsynch(std::make_unique<BoardTemplateRequest>(boardTemplate, Services().units),
                           &LoadBoardTemplateRequest, &requestId);
    return 0;
}

int CIBoard::SetBoardTemplateSynch(const std::string& boardTemplate)
{
    if (!AcceptBoardName(boardTemplate, "SetBoardTemplateSynch"))
        return 0;
    // Never beside a running inspection: the run reads the board it holds.
    CBoardChangeGate gate(Control());
    if (!gate.Admitted())
        return 0;
    LoadBoardProgram(Services().units, boardTemplate);
    return 0;
}

int CIBoard::RotateBoardTemplate(const std::string& boardName, const std::string& rotatedBoardName,
                                 int Orientation_)
{
    if (!AcceptBoardName(boardName, "RotateBoardTemplate") ||
        !AcceptBoardName(rotatedBoardName, "RotateBoardTemplate"))
        return 0;
    const RequestTexts texts(boardName, rotatedBoardName);
    const int written = Orientation_ == kDegrees180
                            ? rotate_plx_file_180(boardName, rotatedBoardName)
                            : rotate_plx_file_90(boardName, rotatedBoardName);
    if (written < 0)
    {
        LogBoard("RotateBoardTemplate",
                 "\"" + boardName + "\" was not rotated into \"" + rotatedBoardName + "\"");
        return 0;
    }
    CopyBoardFiles(boardName, rotatedBoardName);
    return 0;
}

int CIBoard::RunViewAllocator(int newone)
{
    std::string board;
    GetBoardTemplate(&board);
    if (board.empty())
        return 0;
    if (make_vew_from_plx(board.c_str(), 0, newone != 0 ? 1 : 0) < 0)
        LogBoard("RunViewAllocator", "the view file of \"" + board + "\" was not made");
    load_all_data(0, 0, nullptr);
    return 0;
}
