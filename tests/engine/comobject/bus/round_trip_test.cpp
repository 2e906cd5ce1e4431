// The generated dispatch and proxies: the same calls made on an object in
// process and through the bus give the same results, for arrays with their
// bounds, variants, records, [in,out] values, optional arguments and text
// that is not UTF-8. Calls run concurrently on the server, and a client
// thread with a wait hook keeps working while its call is outstanding.

#include "ServedObject.h"

#include "Veskor/VeskorRefusals.h"
#include "platform/bus/WaitHook.h"

#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using kyv::com::Bstr;
using kyv::com::Record;
using kyv::com::SafeArray;
using kyv::com::Variant;
using namespace kyv::com;

namespace
{

// Compares direct calls on a Probe with calls that reach the same Probe over the bus. The
// RoundTrip fixture registers its one probe under five interfaces through a ServedObject and keeps
// the remote proxy; a test calls the probe, the proxy or both and compares results, outputs and
// the arguments the probe recorded. Those records and the stop state used by the blocking calls
// are shared between threads under the probe's mutex. Each test gets a fresh fixture, so no
// recorded value carries over.
constexpr const char* kProbeName = "Test.Probe";

// Stores a list into a variable as the engine does: an array that is long
// enough keeps its length and bounds, a short one grows, none is created.
void StoreInts(const std::vector<std::int32_t>& values, Variant* target)
{
    // Storing 3, 4, 5, 6 into a five-element array overwrites the first four elements and leaves
    // the fifth; the index runs from 0 whatever the array's lower bound is.
    if (!target->IsArray())
        *target = Variant(SafeArray(VT_I4, values.size()));
    SafeArray& array = target->GetArray();
    if (array.Count() < values.size())
        array.Redim(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        array.Set(i, Variant::I4(values[i]));
}

class Probe : public kyv::bus::refusal::IKT4Refusal,
              public kyv::bus::refusal::IAlgorithmRefusal,
              public kyv::bus::refusal::IOptionsRefusal,
              public kyv::bus::refusal::IStageRefusal,
              public kyv::bus::refusal::IActionOnFailureRefusal
{
public:
    // Methods that Probe does not override end here, which is why GetVersion answers E_NOTIMPL in
    // the result code test.
    HRESULT Refuse(const char*, const char*) override { return E_NOTIMPL; }

    HRESULT GetPrimaryAlgorithms(Variant* algorithms) override
    {
        SafeArray array(VT_VARIANT, 2);
        sAlgorithm chip{Bstr("Chip"), Bstr("CH"), 101};
        sAlgorithm cheese{Bstr("K\xE4se"), Bstr("KS"), -7}; // Latin-1 text
        array.Set(0, Variant(ToRecord(chip)));
        array.Set(1, Variant(ToRecord(cheese)));
        *algorithms = Variant(std::move(array));
        return S_OK;
    }
    HRESULT GetAlgorithmValues(const Bstr& name, Variant* values, Variant* indices) override
    {
        // The elements have four different types, so a conversion to one common type on the way
        // would show up in the comparison.
        SafeArray array(VT_VARIANT, 4);
        array.Set(0, Variant::I2(-5));
        array.Set(1, Variant::I4(7));
        array.Set(2, Variant(name));
        array.Set(3, Variant::Bool(VARIANT_TRUE));
        *values = Variant(std::move(array));
        // Writes into the caller's variable instead of replacing it, so the result depends on what
        // the caller passed in. Over the bus it matches only if the incoming array travels to the
        // server too.
        StoreInts({3, 4, 5, 6}, indices);
        return S_OK;
    }
    HRESULT SetAlgorithmValues(const Bstr&, const Variant& values, const Variant& indices) override
    {
        std::lock_guard lock(mutex_);
        lastValues = values;
        lastIndices = indices;
        // The code depends on values alone. A plain S_FALSE gives the tests a success code other
        // than S_OK to carry back.
        return values.IsArray() ? S_OK : S_FALSE;
    }
    HRESULT GetKeyLettersForAlgorithm(const Bstr& algorithm, Bstr* keyLetters) override
    {
        *keyLetters = Bstr(algorithm.str() + "\xE9"); // an 8-bit text of the engine
        return S_OK;
    }
    HRESULT IsValidAlgorithmName(const Bstr& name, VARIANT_BOOL* isValid) override
    {
        *isValid = name.empty() ? VARIANT_FALSE : 1; // 1, not -1, passes as it is
        // The output is written before the failing code is returned, so a caller can check that
        // both come back together.
        return name.empty() ? CONNECT_E_ADVISELIMIT : S_OK;
    }
    HRESULT GetSetViewReducers(std::int32_t* x, std::int32_t* y, std::int32_t* bx, std::int32_t* by,
                               VARIANT_BOOL set) override
    {
        // Only the exact value -1 doubles the numbers; a flag of 1 leaves them alone, which shows
        // whether the flag was normalised on the way.
        if (set == VARIANT_TRUE)
        {
            *x *= 2;
            *y *= 2;
            *bx *= 2;
            *by *= 2;
        }
        return S_OK;
    }
    HRESULT GeneralLog(const Bstr& function, std::int32_t indent, const Bstr& text) override
    {
        std::lock_guard lock(mutex_);
        // The separators make an omitted text visible: function "Form.Load" with indent 1 and no
        // text becomes "Form.Load|1|".
        lastLog = function.str() + "|" + std::to_string(indent) + "|" + text.str();
        return S_OK;
    }
    HRESULT Move(::Direction direction, ::MoveSize size, ::MoveOption option, std::int32_t* x,
                 std::int32_t* y) override
    {
        // Either output may be null when the caller leaves it out. Direction 1 with size 3 gives
        // 103, so both arguments can be read back from one number.
        if (x)
            *x = direction * 100 + size;
        if (y)
            *y = option;
        return S_OK;
    }
    HRESULT GetInspectedList(::Designator type, VARIANT_BOOL failures, Variant* passed,
                             Variant* errors, Variant* parts, std::int32_t count) override
    {
        // Echoes the three inputs in order, so the caller finds the count it sent, or the default,
        // at index 2.
        StoreInts({type, failures, count}, passed);
        std::lock_guard lock(mutex_);
        // Records which optional outputs arrived as non-null pointers; errors alone gives "errors
        // " with its trailing space.
        passedLists = std::string(errors ? "errors " : "") + (parts ? "parts" : "");
        if (errors)
            StoreInts({1}, errors);
        return S_OK;
    }

    HRESULT StopAsynchRequest(std::int32_t requestId) override
    {
        std::lock_guard lock(mutex_);
        // Only the latest id is kept. A stop that comes before the matching wait is still
        // remembered, unless another id has replaced it.
        stopped_ = requestId;
        stop_.notify_all();
        return S_OK;
    }
    HRESULT WaitForAsynchRequestEnd(std::int32_t requestId) override
    {
        std::unique_lock lock(mutex_);
        // Returns at once if this id was already stopped, otherwise releases the mutex while it
        // waits, so that StopAsynchRequest can get in.
        stop_.wait(lock, [&] { return stopped_ == requestId; });
        return S_OK;
    }

    // Guards the recorded arguments and stopped_. It is public because a test takes it while
    // reading what a server thread stored.
    std::mutex mutex_;
    Variant lastValues, lastIndices;
    std::string lastLog, passedLists;

private:
    std::condition_variable stop_;
    // Starts at -1, an id no test waits for, so a wait blocks until its own stop arrives.
    std::int32_t stopped_ = -1;
};

class RoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        served_ = std::make_unique<ServedObject>(
            kProbeName,
            [this](sdbus::IObject& object, kyv::bus::CallRouter& router)
            {
                kyv::bus::server::RegisterIKT4(object, router, probe_);
                kyv::bus::server::RegisterIAlgorithm(object, router, probe_);
                kyv::bus::server::RegisterIOptions(object, router, probe_);
                kyv::bus::server::RegisterIStage(object, router, probe_);
                kyv::bus::server::RegisterIActionOnFailure(object, router, probe_);
            });
        // Borrowed from served_, so it must not be used once TearDown has reset that object.
        remote_ = &served_->Remote();
    }
    void TearDown() override { served_.reset(); }

    Probe probe_;
    std::unique_ptr<ServedObject> served_;
    kyv::bus::proxy::KT4Proxy* remote_ = nullptr;
};

TEST_F(RoundTrip, RecordArraysAndTextMatchInProcess)
{
    IAlgorithm& local = probe_;
    Variant here, there = Variant::I4(99); // whatever the variable held is replaced
    EXPECT_EQ(local.GetPrimaryAlgorithms(&here), S_OK);
    EXPECT_EQ(remote_->algorithm.GetPrimaryAlgorithms(&there), S_OK);
    EXPECT_EQ(there, here);
    sAlgorithm second;
    ASSERT_TRUE(FromRecord(there.GetArray().At(1).GetRecord(), second));
    // The Latin-1 byte E4 in the probe's record reaches the client as the UTF-8 pair C3 A4.
    EXPECT_EQ(second.name.str(), "K\xC3\xA4se");
    EXPECT_EQ(second.helpResourceId, -7);

    Bstr letters;
    EXPECT_EQ(remote_->algorithm.GetKeyLettersForAlgorithm("Caf\xE9", &letters), S_OK);
    // The E9 sent by the client and the E9 the probe appends both end as C3 A9, so the pair
    // appears twice.
    EXPECT_EQ(letters.str(), "Caf\xC3\xA9\xC3\xA9");
}

TEST_F(RoundTrip, TypedVariantsAndArrayBoundsMatchInProcess)
{
    IAlgorithm& local = probe_;
    // Both variables start from the same array, since the probe fills four of its five elements
    // and the fifth must survive in each case.
    const Variant indicesIn(SafeArray(VT_I4, 5, 1)); // longer, lower bound 1: kept
    Variant valuesHere, valuesThere, indicesHere = indicesIn, indicesThere = indicesIn;
    EXPECT_EQ(local.GetAlgorithmValues("Blob", &valuesHere, &indicesHere), S_OK);
    EXPECT_EQ(remote_->algorithm.GetAlgorithmValues("Blob", &valuesThere, &indicesThere), S_OK);
    EXPECT_EQ(valuesThere, valuesHere);
    EXPECT_EQ(indicesThere, indicesHere);
    EXPECT_EQ(indicesThere.GetArray().LowerBound(), 1);
    EXPECT_EQ(indicesThere.GetArray().Count(), 5u);
    EXPECT_EQ(valuesThere.GetArray().At(0).Type(), VT_I2);
    EXPECT_EQ(valuesThere.GetArray().At(3).GetBool(), VARIANT_TRUE);

    // What the server receives is what was sent.
    SafeArray nested(VT_VARIANT, 3);
    // Puts an array inside an array, next to an empty variant and a double, to cover nesting and
    // mixed elements in one value.
    nested.Set(0, Variant(SafeArray(VT_BSTR, 2)));
    nested.Set(1, Variant());
    nested.Set(2, Variant::R8(2.5));
    const Variant values(nested);
    const Variant indices(SafeArray(VT_I4, 3, -2));
    EXPECT_EQ(remote_->algorithm.SetAlgorithmValues("x", values, indices), S_OK);
    EXPECT_EQ(probe_.lastValues, values);
    EXPECT_EQ(probe_.lastIndices, indices);
    EXPECT_EQ(remote_->algorithm.SetAlgorithmValues("x", Variant(), Variant()), S_FALSE);
}

TEST_F(RoundTrip, FixedSizeArraysTravelWholeWithTheirBoundsAndEdgeValues)
{
    // Each element type, empty and with its extremes, and one large array
    // (arrays of these types move as one block).
    std::vector<std::int32_t> large(1 << 20);
    // The multiplier is odd and the cast keeps the low 32 bits, so the elements are all different
    // and a shifted or repeated stretch would be noticed. Index 1 gives 2654435761 - 4294967296 =
    // -1640531535.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::int32_t>(i * 2654435761u);
    // The extremes include negative and positive lower bounds, and 1e-308, which is below the
    // smallest normal double.
    const SafeArray arrays[] = {
        SafeArray::OfI2({}),
        SafeArray::OfI2({-32768, 0, 32767}, -3),
        SafeArray::OfI4({INT32_MIN, -1, INT32_MAX}, 1),
        SafeArray::OfR8({-0.0, 1e-308, 1.5e308}, 0),
        SafeArray::OfUi1({0, 0x7F, 0xFF}, 7),
        SafeArray::OfBool({VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE}, 0),
        SafeArray::OfI4(std::move(large), -1),
    };
    for (const SafeArray& array : arrays)
    {
        const Variant values(array);
        const Variant indices(SafeArray::OfI4({0}));
        ASSERT_EQ(remote_->algorithm.SetAlgorithmValues("x", values, indices), S_OK);
        // Taken only after the call has returned and released at the end of each round; holding it
        // across the next call would block the probe, which locks the same mutex.
        std::lock_guard lock(probe_.mutex_);
        EXPECT_EQ(probe_.lastValues, values)
            << "element type " << array.ElementType() << ", " << array.Count() << " elements";
    }
}

TEST_F(RoundTrip, InOutValuesRetvalsAndResultCodesMatchInProcess)
{
    std::int32_t a = 1, b = 2, c = 3, d = 4;
    EXPECT_EQ(remote_->options.GetSetViewReducers(&a, &b, &c, &d, VARIANT_TRUE), S_OK);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(remote_->options.GetSetViewReducers(&a, &b, &c, &d, 1), S_OK); // only -1 sets
    EXPECT_EQ(a, 2);

    VARIANT_BOOL valid = 0;
    EXPECT_EQ(remote_->algorithm.IsValidAlgorithmName("Chip", &valid), S_OK);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(remote_->algorithm.IsValidAlgorithmName("", &valid), CONNECT_E_ADVISELIMIT);
    // valid held 1 from the call before, so the false shows that the output is delivered even with
    // a failing code.
    EXPECT_EQ(valid, VARIANT_FALSE);
    EXPECT_EQ(remote_->kt4.GetVersion(nullptr), E_NOTIMPL); // the server's answer
}

TEST_F(RoundTrip, OptionalArgumentsTakeTheirDefaultsOrStayUnwritten)
{
    EXPECT_EQ(remote_->options.GeneralLog("Form.Load", 1), S_OK);
    EXPECT_EQ(probe_.lastLog, "Form.Load|1|");

    std::int32_t x = 0;
    EXPECT_EQ(remote_->stage.Move(kyvS, kyvTiny, kyvNeverMoveStage, &x), S_OK);
    EXPECT_EQ(x, 103);

    Variant passedHere, passedThere, errors;
    // Default arguments come from the static type. Probe's override declares none, so the call
    // that leaves out the count has to go through the interface.
    IActionOnFailure& local = probe_;
    EXPECT_EQ(local.GetInspectedList(kyvPartNumber, VARIANT_TRUE, &passedHere, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(probe_.passedLists, "");
    EXPECT_EQ(remote_->actionOnFailure.GetInspectedList(kyvPartNumber, VARIANT_TRUE, &passedThere,
                                                        &errors, nullptr),
              S_OK);
    EXPECT_EQ(probe_.passedLists, "errors ");
    EXPECT_EQ(passedThere, passedHere);
    EXPECT_EQ(passedThere.GetArray().At(2), Variant::I4(-1)); // the default count
    EXPECT_EQ(errors.GetArray().At(0), Variant::I4(1));
}

TEST_F(RoundTrip, ABlockedCallDoesNotHoldUpAnother)
{
    // The async policy forces a separate thread. A deferred task would never report ready, and the
    // loop below would not end.
    auto waiting =
        std::async(std::launch::async, [&] { return remote_->kt4.WaitForAsynchRequestEnd(3); });
    // The wait ends only when the stop gets through while it is outstanding.
    while (waiting.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        EXPECT_EQ(remote_->kt4.StopAsynchRequest(3), S_OK);
    EXPECT_EQ(waiting.get(), S_OK);
}

TEST_F(RoundTrip, AWaitHookKeepsTheCallingThreadWorking)
{
    // The hook answers the engine's question from inside the wait, as the
    // GUI's event loop does while a call is outstanding.
    struct AnsweringHook : kyv::bus::WaitHook
    {
        kyv::bus::proxy::KT4Proxy* remote = nullptr;
        int pumps = 0;
        std::atomic<int> wakes{0};
        void Pump() override
        {
            // The counter rises before the stop is sent, so if Pump is entered again while that
            // call is outstanding, no second stop goes out.
            if (pumps++ == 0)
                remote->kt4.StopAsynchRequest(8);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        void Wake() override { ++wakes; }
    } hook;
    hook.remote = remote_;
    // Declared after the hook, so it goes out of scope first and the hook outlives its use.
    kyv::bus::ScopedWaitHook scope(hook);
    // Nothing else stops request 8, so this call can return only because the hook ran during the
    // wait.
    EXPECT_EQ(remote_->kt4.WaitForAsynchRequestEnd(8), S_OK);
    EXPECT_GE(hook.pumps, 1);
    EXPECT_GE(hook.wakes.load(), 1);
}

TEST_F(RoundTrip, CallsToAnAbsentEngineFailCleanly)
{
    kyv::bus::ClientLink nowhere("Test.Nobody");
    kyv::bus::proxy::IKT4Proxy proxy(nowhere);
    Bstr version = "kept";
    EXPECT_EQ(proxy.GetVersion(&version), RPC_E_SERVER_UNAVAILABLE);
    // With no server to answer, the output keeps its old value, unlike a failing code from the
    // probe, which arrives with its outputs.
    EXPECT_EQ(version.str(), "kept");
}

} // namespace
