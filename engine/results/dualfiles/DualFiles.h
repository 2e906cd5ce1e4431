#pragma once
// The dual-lane board pairs of a machine that runs two board programs: the
// list lives in data\DualFiles.xml (document element "KyvDuals", one Record
// per pair), upgraded once from the older one-pair data\dual_files.txt. The
// GUI reads and replaces the list; the older board code asks for the pair
// of the board program it loads and switches lanes by it.
//
// No lock: the list is replaced only by an exclusive request while the
// machine waits for a board; the current pair is set and read by the older
// board code on the inspection thread.

#include "engine/results/dualfiles/DualFileRecord.h"

#include <memory>
#include <string>
#include <vector>

class CDualFiles
{
public:
    // The two files below the installation root.
    CDualFiles();
    // Other paths (Windows-style), for the tools and tests.
    CDualFiles(std::string xmlPath, std::string textPath);

    // Loads the records, upgrading the text file when only it exists; false
    // when there are no records (then the feature is off until the next
    // start).
    bool InitialiseDualFiles();
    // Selects the first pair one of whose boards has that name (case does
    // not count); none selected: empty names, mode and count 0.
    void SetCurrentBoardInfo(const std::string& boardName);
    // The other board of the current pair (exact compare), or empty text.
    void GetPartnerBoard(std::string& boardName) const;
    void GetTriggerMode(int& mode) const { mode = currentTriggerMode_; }
    void GetBlockSkipsCount(int& count) const { count = currentBlockSkipsCount_; }
    // Appends a copy of every record, in file order.
    void GetRecords(std::vector<DualFileRecord>& records) const;
    // Replaces every record and saves the file.
    bool SetRecords(std::vector<DualFileRecord> records);

    const std::string& CurrentBoard1() const { return currentBoard1_; }
    const std::string& CurrentBoard2() const { return currentBoard2_; }

private:
    void UpgradeFromText();
    DualFileRecord ReadTextFile() const;
    bool LoadXml();
    bool SaveXml() const;

    std::string xmlPath_;
    std::string textPath_;
    std::string currentBoard1_;
    std::string currentBoard2_;
    int currentTriggerMode_ = 0;
    int currentBlockSkipsCount_ = 0;
    std::vector<DualFileRecord> records_;
};

// The one pair list, or null while the feature is off.
CDualFiles* theDualFiles();
// Makes and initialises the list and selects the pair of the current board;
// false (and none kept) when it cannot be initialised.
bool StartDualFiles(const std::string& currentBoard);
// Deletes the list.
void DeleteDualFiles();

// The older board code's questions. The partner is either the name held by
// the list (valid until the current pair changes) or the one fixed "yyy"
// text (the caller compares the address to learn there is no partner).
const char* GetPartnerBoardIF(const char* boardName);
int GetCurrentTriggerModeIF();
int GetBlockSkipsCountIF();
// The board name is cut at its first ".".
void SetCurrentBoardInfoIF(const char* boardName);
// The fixed "yyy" text that GetPartnerBoardIF answers for no partner.
const char* NoPartnerBoard();
