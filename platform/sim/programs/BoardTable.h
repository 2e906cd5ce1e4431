#pragma once
// The board under the simulated machine's camera, as sim_plc's conveyor
// puts it there: the scene file the camera looks at (the profile's
// KYV_SIM_SCENE) becomes a copy of the arriving board's scene
// ("<name>.scene" in the boards' folder), replaced in one step, and goes
// when the board has left. The simulated grabber reads the scene again when
// the file has changed. The boards' folder is watched (inotify), so the line
// learns when a board it waits for has been written.

#include <filesystem>
#include <string>

namespace kyv::sim
{

class BoardTable
{
public:
    BoardTable(std::filesystem::path boards, std::filesystem::path table);
    ~BoardTable();
    BoardTable(const BoardTable&) = delete;
    BoardTable& operator=(const BoardTable&) = delete;

    // Whether the board's scene exists.
    bool Exists(const std::string& board) const;
    // Readable when a file of the boards' folder was written or moved in;
    // TakeChanges() reads what it holds.
    int ChangesDescriptor() const { return watch_; }
    void TakeChanges() const;

    // Puts the board's scene on the table; false, with `error`, when it
    // cannot (the table is then empty).
    bool Place(const std::string& board, std::string& error) const;
    // Empties the table.
    void Clear() const;

private:
    std::filesystem::path Scene(const std::string& board) const;

    std::filesystem::path boards_;
    std::filesystem::path table_;
    int watch_ = -1;
};

} // namespace kyv::sim
