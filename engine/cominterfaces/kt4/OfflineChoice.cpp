#include "engine/cominterfaces/kt4/OfflineChoice.h"

#include "engine/board/BoardInfo.h"
#include "engine/cominterfaces/kt4/OfflineImageSets.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <charconv>

namespace
{

// The interface's message values.
constexpr int kMsgRespYes = 4;
constexpr int kMsgOK = 0;
constexpr int kMsgYesNoCancel = 3;
constexpr int kMsgCritical = 1;
constexpr int kMsgQuestion = 3;
constexpr int kNoIcon = -1;

// The number the text starts with (an optional sign, then digits); 0 when
// there is none or it does not fit.
int LeadingNumber(const std::string& text)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const std::from_chars_result parsed = std::from_chars(begin, end, value);
    return parsed.ec == std::errc() ? value : 0;
}

void TakeCandidate(const std::string& candidate)
{
    const OfflineCandidate taken = ParseOfflineCandidate(candidate);
    SetOfflineReportNumber(taken.reportNumber);
    set_scale_index(taken.reportNumber);
    set_scale_name(taken.scaleName.c_str());
}

// Offers the candidates as a list question; a valid answer takes one. True
// when one was taken. The GUI splits the offer at every "#" and skips empty
// pieces, so an entry that is empty or holds a "#" would shift every entry
// after it and the operator's pick would take another set: such an entry is
// not offered (logged), and the answer counts the entries offered.
bool OfferCandidates(const std::vector<std::string>& candidates)
{
    std::vector<const std::string*> offered;
    std::string offer;
    for (const std::string& candidate : candidates)
    {
        if (candidate.empty() || candidate.find('#') != std::string::npos)
        {
            LogMessage("OfferCandidates", "offline", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "image set \"%s\" not offered: a list entry cannot hold \"#\" or be empty",
                       candidate.c_str());
            continue;
        }
        offered.push_back(&candidate);
        offer += "#" + candidate;
    }
    if (offered.empty())
        return false;
    CEngineMessagePipe* pipe = TheMessagePipe();
    const int answer = pipe ? pipe->AskBig(offer, kMsgYesNoCancel, kMsgQuestion)
                            : CEngineMessagePipe::kBigResponseError;
    if (answer < 0 || static_cast<std::size_t>(answer) >= offered.size())
        return false;
    TakeCandidate(*offered[static_cast<std::size_t>(answer)]);
    return true;
}

std::string LoadedBoardName(InspectionUnit* unit)
{
    if (unit == nullptr)
        return {};
    const BoardInfo* board = unit->GetBoardInfo();
    return board ? board->Name : std::string();
}

} // namespace

OfflineCandidate ParseOfflineCandidate(const std::string& candidate)
{
    OfflineCandidate parsed;
    parsed.reportNumber = LeadingNumber(candidate);
    const std::size_t at = candidate.find('@', 1);
    if (at != std::string::npos)
    {
        const std::size_t gap = candidate.find("  ", at + 1);
        parsed.scaleName =
            candidate.substr(at + 1, gap == std::string::npos ? std::string::npos : gap - at - 1);
    }
    return parsed;
}

std::vector<std::string> OfflineCandidates(const std::string& board)
{
    const OfflineImageSetLists lists = GetOfflineImageSets();
    std::vector<std::string> candidates;
    for (const std::string& dated : lists.dated)
    {
        const auto mapped = lists.boardNames.find(dated);
        if (mapped != lists.boardNames.end() && mapped->second == board)
            candidates.push_back(dated);
    }
    return candidates;
}

bool ChooseOfflineImageSet(const std::string& board)
{
    std::string question = "Do you want to inspect " + board;
    if (const int report = GetOfflineReportNumber(); report != 0)
        question += " with Rep Number " + std::to_string(report);
    question += " again";
    if (ask_operator(question, kMsgYesNoCancel, kMsgQuestion, kNoIcon) == kMsgRespYes)
        return true;
    const std::vector<std::string> candidates = OfflineCandidates(board);
    return !candidates.empty() && OfferCandidates(candidates);
}

bool ChooseOfflineImagesForRun(const kyv::cominterfaces::InspectionUnitAccess& units)
{
    InspectionUnit* unit = units.Unit();
    const std::string lastBoard = unit ? unit->GetLastBoardName() : std::string();
    if (!lastBoard.empty())
        return ChooseOfflineImageSet(lastBoard);

    SetOfflineReportNumber(0);
    set_scale_index(0);
    const std::string board = LoadedBoardName(unit);
    const std::vector<std::string> candidates = OfflineCandidates(board);
    if (candidates.empty())
    {
        ask_operator("No Images for " + board, kMsgOK, kMsgCritical, kNoIcon);
        return false;
    }
    if (candidates.size() == 1)
        TakeCandidate(candidates.front());
    else
        OfferCandidates(candidates);
    return true;
}
