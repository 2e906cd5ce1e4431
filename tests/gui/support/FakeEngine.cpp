/*
 * Answers engine calls from per-method scripts and keeps a list of the calls that arrived. On,
 * Once and AnswersBy fill the script of a full name such as "IKT4::GetVersion"; Answer records the
 * call, picks the reply under the mutex and runs its action with the mutex released. The mutex
 * guards the scripts and the call list, while changed_ wakes WaitForCall and held-back replies
 * after a call is recorded. Events() dereferences the event target, so SetEventTarget must come
 * before the event sequences at the end.
 */
#include "FakeEngine.h"

#include "Veskor/VeskorAdmission.h"

#include <QByteArray>

namespace guitest
{

FakeEngine::FakeEngine() = default;

void FakeEngine::On(const std::string& method, Reply reply)
{
    std::lock_guard lock(mutex_);
    // Replaces an earlier standing reply; replies queued by Once stay and are still used up first.
    scripts_[method].always = std::move(reply);
}

void FakeEngine::Once(const std::string& method, Reply reply)
{
    std::lock_guard lock(mutex_);
    scripts_[method].once.push_back(std::move(reply));
}

void FakeEngine::AnswersBy(const std::string& method, std::function<void(RecordedCall&)> answer)
{
    std::lock_guard lock(mutex_);
    // Used while the method has neither a queued nor a standing reply, so a later On hides it.
    scripts_[method].answer = std::move(answer);
}

void FakeEngine::ApplyDefault(RecordedCall& call)
{
    const std::string name = call.FullName();
    if (name == "IKT4::StartInspectBoard")
    {
        call.SetOutput("requestId", kyv::com::Variant::I4(-1));
        return;
    }
    const auto* rule = kyv::bus::FindVeskorAdmission(call.InterfaceName(), call.MethodName());
    if (!rule || !rule->asynchronous)
        return;
    for (const std::string& output : call.WantedOutputs())
    {
        // The comparison ignores case: "requestId" and "lRequestID" both match.
        const QString lowered = QString::fromStdString(output).toLower();
        if (lowered.contains(QStringLiteral("requestid")))
            call.SetOutput(output, kyv::com::Variant::I4(-1));
    }
}

HRESULT FakeEngine::Answer(RecordedCall& call)
{
    Reply reply;
    bool scripted = false;
    {
        std::lock_guard lock(mutex_);
        // Stored before the script is looked up and before outputs are set, so unscripted calls
        // are counted too.
        calls_.push_back(call);
        auto it = scripts_.find(call.FullName());
        if (it != scripts_.end())
        {
            if (!it->second.once.empty())
            {
                // With Once(A), Once(B) and On(C), four calls get A, B, C, C.
                reply = std::move(it->second.once.front());
                it->second.once.pop_front();
                scripted = true;
            }
            else if (it->second.always)
            {
                reply = *it->second.always;
                scripted = true;
            }
            else if (it->second.answer)
            {
                // Wrapped as an action so that it runs after the lock is released. The call is
                // captured by reference because the action's own parameter is const, while the
                // answer has to set outputs on it.
                reply.action = [answer = it->second.answer, &call](const RecordedCall&)
                { answer(call); };
                scripted = true;
            }
        }
    }
    // Comes before the action, so a waiting test can see the call while its action is still
    // running.
    changed_.notify_all();
    if (reply.action)
        reply.action(call);
    if (reply.blockUntil)
    {
        std::unique_lock lock(mutex_);
        // Waiting releases the mutex, which lets other threads record the calls this reply waits
        // for. The condition itself runs with the mutex held, so it must look at the list it is
        // given and not call CountOf or the like.
        changed_.wait(lock, [&] { return reply.blockUntil(calls_); });
    }
    if (!scripted)
    {
        ApplyDefault(call);
        return call.FullName() == "IKT4::StartInspectBoard" ? 5 : S_OK;
    }
    for (auto& output : reply.outputs)
        call.SetOutput(output.name, output.value);
    return reply.hresult;
}

FakeEngine::Calls FakeEngine::RecordedCalls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeEngine::CallNames() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const RecordedCall& call : calls_)
        names.push_back(call.FullName());
    return names;
}

int FakeEngine::CountOf(const std::string& method) const
{
    // Takes no lock here: CallsOf locks the mutex, and a std::mutex must not be locked twice by
    // one thread.
    return static_cast<int>(CallsOf(method).size());
}

FakeEngine::Calls FakeEngine::CallsOf(const std::string& method) const
{
    std::lock_guard lock(mutex_);
    Calls found;
    for (const RecordedCall& call : calls_)
        if (call.FullName() == method)
            found.push_back(call);
    return found;
}

void FakeEngine::ClearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

bool FakeEngine::WaitForCall(const std::string& method, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // A call already in the list ends the wait at once, so use ClearCalls first to wait for a
    // fresh one. At the time limit the result is false.
    return changed_.wait_for(lock, limit,
                             [&]
                             {
                                 for (const RecordedCall& call : calls_)
                                     if (call.FullName() == method)
                                         return true;
                                 return false;
                             });
}

void FakeEngine::ConsoleLine(const QString& line)
{
    if (consoleTarget_)
        consoleTarget_(line);
}

void FakeEngine::InspectionWithErrorOnBoard(int cause)
{
    Events().EvStateChange(kyvWaitingForBoard, kyvNoAlarm);
    Events().EvStateChange(kyvMachineInUse, kyvNoAlarm);
    Events().EvStateChange(kyvErrorOnBoard, static_cast<::Alarm>(cause));
}

void FakeEngine::ComponentFailBurst(int count, int errors)
{
    for (int i = 1; i <= count; ++i)
        Events().EvComponentFail(static_cast<::Errors>(errors),
                                 kyv::com::Bstr("R" + std::to_string(i)),
                                 kyv::com::Bstr("P" + std::to_string(i)));
}

void FakeEngine::ScriptNormalStart(const QString& version)
{
    Returns("IKT4::GetVersion", {Out("versionNumber", version)});
    Returns("IKT4::GetZQXRoot", {Out("sZQXRoot", "c:\\zqx\\")});
    Returns("IKT4::GetRegistryRoot", {Out("sRegistryRoot", "SOFTWARE\\Kyvora\\")});
    Returns("IKT4::InitialiseKT4", {OutI4("error", kyvOK), Out("errorString", "")});
}

} // namespace guitest
