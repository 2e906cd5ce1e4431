// The one pair list and the older board code's accessors of it.
#include "engine/frame/log/Log.h"
#include "engine/results/dualfiles/DualFiles.h"

#include <memory>

namespace
{

// Null means the feature is off; the accessors below test for that before using it.
std::unique_ptr<CDualFiles> theDualFilesObject;
// One object, so that callers can compare its address.
constexpr char kNoPartnerBoard[] = "yyy";

} // namespace

// Lends the pointer without giving up ownership; it dangles after DeleteDualFiles or a failed
// StartDualFiles.
CDualFiles* theDualFiles()
{
    return theDualFilesObject.get();
}

// The records must be loaded before SetCurrentBoardInfo can search them. On failure the object is
// dropped, so theDualFiles() answers null.
bool StartDualFiles(const std::string& currentBoard)
{
    if (!theDualFilesObject)
        theDualFilesObject = std::make_unique<CDualFiles>();
    if (!theDualFilesObject->InitialiseDualFiles())
    {
        theDualFilesObject.reset();
        return false;
    }
    theDualFilesObject->SetCurrentBoardInfo(currentBoard);
    return true;
}

// Also ends the life of the names handed out by GetPartnerBoardIF; only the fixed "yyy" text
// outlives the list.
void DeleteDualFiles()
{
    theDualFilesObject.reset();
}

const char* NoPartnerBoard()
{
    return kNoPartnerBoard;
}

const char* GetPartnerBoardIF(const char* boardName)
{
    const CDualFiles* files = theDualFilesObject.get();
    if (files == nullptr || boardName == nullptr)
        return kNoPartnerBoard;
    std::string partner = boardName;
    files->GetPartnerBoard(partner);
    // Empty covers a board outside the current pair as well as a partner stored without a name.
    if (partner.empty())
        return kNoPartnerBoard;
    // The local string dies on return, so the answer points at the equal name inside the list. For
    // "top" in the pair "top"/"bottom", partner is "bottom" and the second name's text is
    // returned.
    return partner == files->CurrentBoard2() ? files->CurrentBoard2().c_str()
                                             : files->CurrentBoard1().c_str();
}

int GetCurrentTriggerModeIF()
{
    const char* function = "GetCurrentTriggerModeIF";
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    // Stays 0 while the feature is off, the same answer as for a board without a pair.
    int mode = 0;
    if (theDualFilesObject)
        theDualFilesObject->GetTriggerMode(mode);
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "iTriggerMode = %d", mode);
    return mode;
}

int GetBlockSkipsCountIF()
{
    const char* function = "GetBlockSkipsCountIF";
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    int count = 1;
    if (theDualFilesObject)
        theDualFilesObject->GetBlockSkipsCount(count);
    // A board without a pair has count 0, and a stored count may be negative; both become 1, so
    // callers get at least 1.
    if (count < 1)
        count = 1;
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "iBlockSkipsCount = %d",
               count);
    return count;
}

void SetCurrentBoardInfoIF(const char* boardName)
{
    const char* function = "SetCurrentBoardInfoIF";
    // Passing null to %s is undefined, so empty text is logged instead.
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "cCurrentBoard = %s",
               boardName == nullptr ? "" : boardName);
    if (theDualFilesObject && boardName != nullptr)
    {
        const std::string name = boardName;
        // "top.v2.brd" becomes "top". Without a dot, find gives npos and substr keeps the whole
        // name.
        theDualFilesObject->SetCurrentBoardInfo(name.substr(0, name.find('.')));
    }
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
}
