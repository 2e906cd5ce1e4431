#pragma once
// The scripted engine every GUI test uses: it implements the engine's
// sixteen interfaces (through the recording bases generated from the
// interface definition), records every call with its inputs in order, and
// answers each from a script: an HRESULT, outputs, an action, and - when it
// is served on a bus, where each call runs on a pool thread - blocking until
// a condition on the calls so far holds. Without a script a call answers as
// a refused request does: S_OK with its outputs untouched, 5 for
// StartInspectBoard and request id -1 for an asynchronous request.
//
// Events go to the event target: in process the GUI's event hub (the same
// queued path as the bus), on a bus the signal emitter.

#include "Veskor/VeskorRecording.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace guitest
{

using kyv::bus::recording::RecordedCall;

class FakeEngine final : public kyv::bus::recording::IKT4Recording,
                         public kyv::bus::recording::IBoardRecording,
                         public kyv::bus::recording::IActionOnFailureRecording,
                         public kyv::bus::recording::IViewRecording,
                         public kyv::bus::recording::IDisplayRecording,
                         public kyv::bus::recording::IFiducialRecording,
                         public kyv::bus::recording::IStageRecording,
                         public kyv::bus::recording::IDatabaseRecording,
                         public kyv::bus::recording::IOptionsRecording,
                         public kyv::bus::recording::IInspectRecording,
                         public kyv::bus::recording::ICalibrationRecording,
                         public kyv::bus::recording::IAlgorithmRecording,
                         public kyv::bus::recording::IColourRecording,
                         public kyv::bus::recording::IImagesRecording,
                         public kyv::bus::recording::ICadRecording,
                         public kyv::bus::recording::ILightingControllerRecording
{
public:
    using Calls = std::vector<RecordedCall>;

    struct Reply
    {
        HRESULT hresult = S_OK;
        std::vector<RecordedCall::Value> outputs;
        // Runs after the call is recorded, before it is answered.
        std::function<void(const RecordedCall&)> action;
        // Holds the answer back until this holds for the calls so far.
        std::function<bool(const Calls&)> blockUntil;
    };

    FakeEngine();

    // Every later call of the method ("IKT4::GetVersion") answers this.
    void On(const std::string& method, Reply reply);
    // The next call of the method answers this (before any On).
    void Once(const std::string& method, Reply reply);
    // Outputs only.
    void Returns(const std::string& method, std::vector<RecordedCall::Value> outputs)
    {
        On(method, Reply{S_OK, std::move(outputs), {}, {}});
    }
    // Every later call of the method answers S_OK with the outputs this
    // sets from the call's inputs (a list by the name asked for). A script
    // of On or Once comes first.
    void AnswersBy(const std::string& method, std::function<void(RecordedCall&)> answer);
    void Fails(const std::string& method, HRESULT hresult)
    {
        On(method, Reply{hresult, {}, {}, {}});
    }

    HRESULT Answer(RecordedCall& call) override;

    Calls RecordedCalls() const;
    std::vector<std::string> CallNames() const;
    int CountOf(const std::string& method) const;
    // The calls of one method.
    Calls CallsOf(const std::string& method) const;
    void ClearCalls();
    // Waits (for calls from other threads) until the method has been called.
    bool WaitForCall(const std::string& method, std::chrono::milliseconds limit);

    // Where events and console lines go.
    void SetEventTarget(::IEventSet* target) { eventTarget_ = target; }
    void SetConsoleTarget(std::function<void(const QString&)> target)
    {
        consoleTarget_ = std::move(target);
    }
    ::IEventSet& Events() { return *eventTarget_; }
    void ConsoleLine(const QString& line);

    // Event sequences the windows see.
    void StartupCompleted(int requestId = 0) { Events().EvAsynchRequest(requestId, 0); }
    void RequestEnded(int requestId, int cause = 0) { Events().EvAsynchRequest(requestId, cause); }
    // Waiting for a board, machine in use, then an error on the board with
    // its cause (16 action on failure, 32 fiducial error).
    void InspectionWithErrorOnBoard(int cause);
    // An emergency stop with its alarm cause.
    void EmergencyStop(int alarm)
    {
        Events().EvStateChange(kyvEmergencyStop, static_cast<::Alarm>(alarm));
    }
    // n component failures "R1".."Rn" of part "P<i>".
    void ComponentFailBurst(int count, int errors = kyvLOW_VOLUME);

    // The answers of a normal start: version, roots, InitialiseKT4 0.
    void ScriptNormalStart(const QString& version = QStringLiteral("3.1.6.02.KRV"));

private:
    struct Script
    {
        std::deque<Reply> once;
        std::optional<Reply> always;
        std::function<void(RecordedCall&)> answer;
    };
    static void ApplyDefault(RecordedCall& call);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Calls calls_;
    std::map<std::string, Script> scripts_;
    ::IEventSet* eventTarget_ = nullptr;
    std::function<void(const QString&)> consoleTarget_;
};

// Short forms of output values.
inline RecordedCall::Value Out(const std::string& name, const char* text)
{
    return {name, kyv::com::Variant(text)};
}
inline RecordedCall::Value Out(const std::string& name, const QString& text)
{
    return {name, kyv::com::Variant(kyv::com::Bstr(text.toStdString()))};
}
inline RecordedCall::Value OutI4(const std::string& name, std::int32_t value)
{
    return {name, kyv::com::Variant::I4(value)};
}
inline RecordedCall::Value OutBool(const std::string& name, bool value)
{
    return {name, kyv::com::Variant::FromBool(value)};
}
// An array of texts, as the engine sends lists of names.
inline RecordedCall::Value OutTexts(const std::string& name, const QStringList& texts)
{
    kyv::com::SafeArray array(kyv::com::VT_VARIANT, static_cast<std::size_t>(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        array.Set(static_cast<std::size_t>(i),
                  kyv::com::Variant(kyv::com::Bstr(texts[i].toStdString())));
    return {name, kyv::com::Variant(array)};
}
// An array of 32-bit integers.
inline RecordedCall::Value OutI4s(const std::string& name, std::vector<std::int32_t> values)
{
    return {name, kyv::com::Variant(kyv::com::SafeArray::OfI4(std::move(values)))};
}

} // namespace guitest
