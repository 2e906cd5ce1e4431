#pragma once
// Checks of a simulator's fault-knob table: values set through the table
// show as expected, and values a knob refuses change nothing.

#include "platform/sim/knobs/FaultKnobs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kyv::testing
{

struct KnobCase
{
    const char* knob;
    const char* value;
    const char* shown; // the value the table shows afterwards
};

template <class Device>
void ExpectKnobCases(kyv::sim::FaultKnobs<Device> knobs, std::initializer_list<KnobCase> cases)
{
    for (const KnobCase& c : cases)
    {
        std::string error;
        EXPECT_TRUE(knobs.Set(c.knob, c.value, error)) << c.knob << "=" << c.value << ": " << error;
        EXPECT_EQ(knobs.Value(c.knob), c.shown) << c.knob << "=" << c.value;
    }
}

struct RefusedCase
{
    const char* knob;
    const char* value;
};

template <class Device>
void ExpectKnobsRefuse(kyv::sim::FaultKnobs<Device> knobs, std::initializer_list<RefusedCase> cases)
{
    for (const RefusedCase& c : cases)
    {
        const auto before = knobs.Value(c.knob);
        ASSERT_TRUE(before) << c.knob;
        std::string error;
        EXPECT_FALSE(knobs.Set(c.knob, c.value, error)) << c.knob << "=" << c.value;
        EXPECT_NE(error.find(std::string("is not a value of ") + c.knob), std::string::npos)
            << error;
        EXPECT_EQ(knobs.Value(c.knob), before) << c.knob << "=" << c.value;
    }
}

} // namespace kyv::testing
