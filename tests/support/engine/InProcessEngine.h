#pragma once
// The engine object in process with its request control and event pump
// running, and a sink that records every event as one line of text: what the
// engine posts to the GUI can be checked without a bus. Started on its own
// copy of the simulated machine's installation; ready once its start-up
// request has ended.

#include "EngineSetting.h"

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/RecordingSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kyv::testing
{

class InProcessEngine : private EngineSetting
{
public:
    InProcessEngine()
    {
        WriteInstallation();
        object_.Advise(std::shared_ptr<IEventSet>(&sink_, [](IEventSet*) {}), &cookie_);
        ::StartupError error = kyvErrorDisplay;
        kyv::com::Bstr text;
        EXPECT_EQ(object_.InitialiseKT4(0, 0, &error, &text), S_OK);
        EXPECT_EQ(error, kyvOK) << text.str();
        // The start-up request (the first, slot 0) runs on a worker and posts
        // its own events; tests begin once it has ended.
        EXPECT_TRUE(sink_.WaitForLine("AsynchRequest 0 0")) << "the start-up request did not end";
    }
    ~InProcessEngine() { object_.ReleaseKT4(); }

    // The events so far.
    std::vector<std::string> Events() const { return sink_.Lines(); }
    // Waits until `count` events have arrived (false after about 20 s).
    bool WaitForEvents(std::size_t count) const { return sink_.WaitFor(count); }
    CComKT4& Object() { return object_; }

private:
    RecordingSink sink_;
    std::uint32_t cookie_ = 0;
    CComKT4 object_;
};

} // namespace kyv::testing
