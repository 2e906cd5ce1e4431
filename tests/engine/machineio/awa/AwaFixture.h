#pragma once
// The width adjustment's surroundings for one test: the machine fixture's
// in-memory machine I/O, a clock that runs only when slept on, a control
// object (the kill request, the system state) whose message pipe answers
// the operator's questions from a script, the barcode list and the loaded
// board.

#include "MachineFixture.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/machineio/awa/AWAHelper.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "platform/time/Clock.h"

#include <deque>
#include <map>
#include <mutex>

namespace machineio_test
{

struct AskedQuestion
{
    std::string text;
    int type;
    int style;
    int icon;
};

// Answers each question at once with the next scripted answer (OK, 0, when
// the script is empty).
class AnsweringQueue final : public CTransmitQueue
{
public:
    ~AnsweringQueue() override { StopTransmitThread(); }
    bool PostMessage(int /*kind*/, int type, int style, bool asynchronous, int /*displayTime*/,
                     const std::string& text, int icon, const std::string& /*info*/) override
    {
        if (asynchronous)
            return true;
        int answer = 0;
        {
            std::lock_guard lock(mutex);
            asked.push_back({text, type, style, icon});
            if (!answers.empty())
            {
                answer = answers.front();
                answers.pop_front();
            }
        }
        TheMessagePipe()->SetResponse(answer);
        return true;
    }
    std::mutex mutex;
    std::deque<int> answers;
    std::vector<AskedQuestion> asked;
};

struct TestBarcodeList final : BarcodeListLink
{
    int EntryCount() override { return static_cast<int>(entries.size()); }
    int Search(const std::string& barcode, std::string& name) override
    {
        int index = 0;
        for (const auto& [code, file] : entries)
        {
            if (code == barcode)
            {
                name = file;
                return index;
            }
            ++index;
        }
        return -1;
    }
    std::map<std::string, std::string> entries;
};

struct LoadedBoard final : OlderBoardAccess
{
    std::optional<std::string> ViewFileName() override { return name; }
    std::string name = "Board1.vew";
};

class AwaFixture : public MachineFixture
{
protected:
    static constexpr int kRetry = 2;
    static constexpr int kCancel = 3;

    AwaFixture()
    {
        TheMessagePipe()->SetActive(true);
        ClearLastAWAError();
        io.minimum = 100;
        io.maximum = 450;
        io.queryAnswer = "20000000";
        io.word0 = 1 << plc::inAirPressure;
    }

    // "AWA Moving" rises `startAfter` after the move pulse and falls
    // `moveTime` later (never, for a negative time).
    void MovesAfterPulse(std::chrono::milliseconds startAfter, std::chrono::milliseconds moveTime)
    {
        io.onPulse = [this, startAfter, moveTime]
        {
            if (io.pulses.back().first != plc::outMoveAWA)
                return;
            const auto now = kyv::timing::SteadyNow();
            moveStart_ = now + startAfter;
            moveEnd_ =
                moveTime.count() < 0 ? kyv::timing::SteadyTime::max() : moveStart_ + moveTime;
        };
        io.inputs = [this]
        {
            const auto now = kyv::timing::SteadyNow();
            const bool moving = now >= moveStart_ && now < moveEnd_;
            return io.word0 | (moving ? 1 << plc::inAWAMoving : 0);
        };
    }

    int Pulses(int output) const
    {
        int count = 0;
        for (const auto& [index, ms] : io.pulses)
            count += index == output;
        return count;
    }
    int EnableAwaSwitches(bool on) const
    {
        int count = 0;
        for (const auto& [index, value] : io.history)
            count += index == plc::outEnableAWA && value == !on;
        return count;
    }

    kyv::timing::TestClock clock{0.0};
    kyv::timing::ScopedClock scopedClock{clock};
    AnsweringQueue* queue = new AnsweringQueue;
    CControl control{std::unique_ptr<CTransmitQueue>(queue), 4};
    TestBarcodeList barcodes;
    LinkInstallation<BarcodeListLink> barcodesInstalled = install_barcode_list_link(barcodes);
    LoadedBoard board;
    LinkInstallation<OlderBoardAccess> boardInstalled = install_older_board_access(board);

private:
    kyv::timing::SteadyTime moveStart_ = kyv::timing::SteadyTime::max();
    kyv::timing::SteadyTime moveEnd_ = kyv::timing::SteadyTime::max();
};

} // namespace machineio_test
