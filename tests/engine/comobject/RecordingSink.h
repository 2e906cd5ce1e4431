/*
 * Turns each event callback into one line, a name followed by the incoming arguments in order, and
 * keeps the lines in order of arrival. The overrides all end in Add, which stores the line, wakes
 * the waiting threads and hands the preset answer back to the caller. A test waits with WaitFor or
 * WaitForLine, then compares the copy that Lines returns. One mutex guards the list, and lines are
 * only ever appended, so a wait that has come true once stays true.
 */
#pragma once
// An IEventSet sink that records each event as one line of text, and can be
// told to answer as a sink whose process has gone.

#include "Veskor/VeskorInterfaces.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class RecordingSink : public IEventSet
{
public:
    // Returned after the line is stored, so an event that gets a failure code is still recorded.
    HRESULT answer = S_OK;

    std::vector<std::string> Lines() const
    {
        // The copy is made under the lock, so the caller can go through it while more events
        // arrive.
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Waits until `count` lines are in (false after about 20 s without).
    bool WaitFor(std::size_t count) const
    {
        // wait_for releases this lock while it sleeps, so Add can get in. The condition is tested
        // before the first sleep: with 3 lines stored, WaitFor(2) returns true at once.
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return lines_.size() >= count; });
    }
    // Waits until `line` is in (false after about 20 s without).
    bool WaitForLine(const std::string& line) const
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20),
                                 [&]
                                 {
                                     // Compares whole lines over the entire history, so a line
                                     // recorded before the call counts too. To wait for a second
                                     // identical line, use WaitFor with a count.
                                     for (const auto& l : lines_)
                                         if (l == line)
                                             return true;
                                     return false;
                                 });
    }

    HRESULT EvStateChange(::SystemState state, ::Alarm cause) override
    {
        // Enums appear as their numbers: a state of 2 with a cause of 0 gives "StateChange 2 0".
        return Add("StateChange " + N(state) + " " + N(cause));
    }
    HRESULT EvAsynchRequest(std::int32_t requestId, std::int32_t cause) override
    {
        return Add("AsynchRequest " + N(requestId) + " " + N(cause));
    }
    HRESULT EvProgress(std::int32_t current, std::int32_t total, std::int32_t bar) override
    {
        return Add("Progress " + N(current) + " " + N(total) + " " + N(bar));
    }
    HRESULT EvRandRProgress(::RandREvent type, std::int32_t current, std::int32_t total, double x,
                            double y, double a, double views, std::int32_t time) override
    {
        // The four doubles have six decimals, so an x of 1.5 is written as "1.500000".
        return Add("RandRProgress " + N(type) + " " + N(current) + " " + N(total) + " " + D(x) +
                   " " + D(y) + " " + D(a) + " " + D(views) + " " + N(time));
    }
    HRESULT EvComponentFail(::Errors error, const kyv::com::Bstr& location,
                            const kyv::com::Bstr& partNumber) override
    {
        return Add("ComponentFail " + N(error) + " " + location.str() + " " + partNumber.str());
    }
    HRESULT EvDigitalIOChange(std::int32_t pin, std::int32_t value, std::int32_t type) override
    {
        return Add("DigitalIOChange " + N(pin) + " " + N(value) + " " + N(type));
    }
    HRESULT EvSystemError(::SystemError error) override { return Add("SystemError " + N(error)); }
    HRESULT EvGeneralMessage(::MessageType type, ::MessageStyle category, VARIANT_BOOL asynchronous,
                             std::int32_t displayTime, const kyv::com::Bstr& message,
                             std::int32_t icon, const kyv::com::Bstr& information) override
    {
        return Add("GeneralMessage " + N(type) + " " + N(category) + " " + N(asynchronous) + " " +
                   N(displayTime) + " " + message.str() + " " + N(icon) + " " + information.str());
    }
    HRESULT EvPlcEvent(std::int32_t event, std::int32_t error) override
    {
        return Add("PlcEvent " + N(event) + " " + N(error));
    }
    HRESULT EvPlcMaintanence(std::int32_t code) override
    {
        return Add("PlcMaintanence " + N(code));
    }
    HRESULT EvRefPlaneSelected(std::int32_t vendor) override
    {
        return Add("RefPlaneSelected " + N(vendor));
    }
    HRESULT EvKill() override { return Add("Kill"); }
    HRESULT EvResultsSummary(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                             std::int32_t e, std::int32_t f, std::int32_t g, std::int32_t h,
                             std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l,
                             std::int32_t m) override
    {
        // The thirteen values follow in parameter order, each with a space before it, so none
        // trails at the end.
        std::string text = "ResultsSummary";
        for (int v : {a, b, c, d, e, f, g, h, i, j, k, l, m})
            text += " " + N(v);
        return Add(text);
    }
    HRESULT EvBoardReadyForInsecption(VARIANT_BOOL ready) override
    {
        // The recorded name is shorter than the method's, and WaitForLine must be given this one.
        return Add("BoardReady " + N(ready));
    }
    HRESULT EvCycleTime(std::int32_t cycle, VARIANT_BOOL rail, std::int32_t inspection) override
    {
        return Add("CycleTime " + N(cycle) + " " + N(rail) + " " + N(inspection));
    }
    HRESULT EvInspectAll(std::int32_t status) override { return Add("InspectAll " + N(status)); }
    HRESULT EvGeneralEvent(const kyv::com::Bstr& details, kyv::com::Bstr* response) override
    {
        // The caller may pass no place for a response. What is written there does not appear in
        // the recorded line.
        if (response)
            *response = "ignored answer";
        return Add("GeneralEvent " + details.str());
    }

private:
    template <class T> static std::string N(T value)
    {
        // The cast lets integers and enums share one to_string overload, as a scoped enum would
        // not convert by itself.
        return std::to_string(static_cast<long long>(value));
    }
    static std::string D(double value) { return std::to_string(value); }

    HRESULT Add(std::string line)
    {
        {
            // The inner block ends the lock before notify_all, so a woken thread need not wait for
            // this one to let go of the mutex.
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
        }
        arrived_.notify_all();
        return answer;
    }

    // Mutable because the const readers must lock and wait as well.
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<std::string> lines_;
};
