#pragma once
// After every board load: each location can get a paste type of its own
// from its part number and shape, created from the automatic paste template
// when the library lacks it, and optionally marked for AutoBridge. The
// board's .pro.xml value "AutoAssignToPartNumAlg" (true when missing) keeps
// the locations' own types; only false runs the step.

#include <string>

class BoardInfo;
class BoardInfoSource;
class ComponentTypeLibrary;

// What the step needs of the inspection unit that loaded the board.
struct AssignmentUnit
{
    virtual ~AssignmentUnit() = default;
    virtual bool Exists() const = 0;
    virtual bool IsInitialised() const = 0;
    virtual void ResetImageCoordinates() = 0;
};

class PartNumberAssigner
{
public:
    PartNumberAssigner(BoardInfo& board, ComponentTypeLibrary& library)
        : board_(board), library_(library)
    {
    }

    std::string currentLocationName;
    BoardInfoSource* source = nullptr; // not owned
    bool autoBridge = false;

    BoardInfo& Board() { return board_; }
    ComponentTypeLibrary& Library() { return library_; }

private:
    BoardInfo& board_;
    ComponentTypeLibrary& library_;
};

bool after_board_load(PartNumberAssigner& assigner, BoardInfoSource& source, AssignmentUnit& unit);
// The board's setting; writes getBNPN.txt under the installation root with
// the board name and 0 (setting true) or 1. True, and nothing written, when
// the file does not load or the board name is not a plain file name.
bool read_auto_assign_setting(const BoardInfo& board);
bool assign_part_number_types(PartNumberAssigner& assigner);
bool ensure_shape_paste_type(ComponentTypeLibrary& library, std::string& shape);
bool assign_location_type(PartNumberAssigner& assigner, const std::string& shape,
                          const std::string& partNumber);
bool set_matching_location_types(BoardInfo& board, const std::string& partNumber,
                                 const std::string& shape, const std::string& type);
bool auto_bridge_assigned_type(PartNumberAssigner& assigner, const std::string& type,
                               const std::string& partNumber);
