#pragma once
// What the command file needs of owners outside the results library: the
// board scan's state, the soft stop, the machine, the device-type databases,
// the classifiers and the repeatability study. Until an owner answers, each
// command is the feature off, logged once; the board scan counts as idle.

#include "engine/frame/links/LinkSlot.h"

#include <string>
#include <vector>

struct CommandServices
{
    virtual ~CommandServices() = default;

    virtual bool BoardScanRunning();
    // 0 while waiting for boards, else a soft stop is requested.
    virtual int SoftStopState();
    virtual void SoftStopCommand(int state);

    // "D": the board's component database again.
    virtual void ReloadComponentDatabase();
    // "R", "T": the device types of every database file matching the pattern.
    virtual void LoadDatabaseFiles(const std::string& pattern);
    // "S".
    virtual void TakeSnapshot();
    // "X".
    virtual void SetXyAccelerations(const std::string& x, const std::string& y);
    // "a": the line's words.
    virtual void AlternativePartTypes(const std::vector<std::string>& words);
    // "c".
    virtual void RunCpkTest(int value);
    // "z".
    virtual void ClearCpkRecords();
    // "d": a database update file (inside the installation root).
    virtual void LoadDatabaseUpdate(const std::string& file);
    // "f", "p" with "d" or "r": the whole line as a false-fail sample.
    virtual void FeedFalseFailLine(const std::string& line, bool fail);
    // "f i", "p i": the image header's comment of `image` (inside the
    // installation root) as samples; below 1 when the image cannot be read.
    virtual int FeedFalseFailImage(const std::string& image, bool fail);
    // "h": the scripted repeatability study (script inside the root).
    virtual void RunRrStudy(const std::string& script);
    // "r".
    virtual void RunRrTest(int iterations);
    // "i".
    virtual void InsertCommandValue(const std::string& name, int value);
    // "s": the database file (inside the root) installed for the board.
    virtual void InstallBoardDatabase(const std::string& board, const std::string& file);
};

CommandServices& command_services();
LinkInstallation<CommandServices> install_command_services(CommandServices& services);
