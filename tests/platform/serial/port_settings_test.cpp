/*
 * Checks how ApplySettings turns numeric baud, parity, size and stop-bit codes into termios flags.
 * One test walks a table of accepted settings, starting from attributes that already hold
 * flow-control, parity and stop-bit flags, so clearing is tested as well as setting. The other
 * walks refused settings, where the error text must name the offending value and c_cflag must stay
 * as it was.
 */
#include "platform/serial/PortSettings.h"

#include <gtest/gtest.h>

using kyv::serial::ApplySettings;
using kyv::serial::PortSettings;

namespace
{

struct SettingsCase
{
    const char* name;
    PortSettings settings;
    tcflag_t size;
    tcflag_t parity; // PARENB, PARODD, CMSPAR bits
    bool twoStopBits;
    // True when ApplySettings must succeed yet leave a non-empty note, as for one and a half stop
    // bits, which end up as CSTOPB.
    bool note;
};

} // namespace

TEST(PortSettings, CodesBecomeTermiosFlags)
{
    // Settings read baud, parity code, data bits, stop-bit code: {9600, 3, 8, 0} is mark parity,
    // so PARENB, PARODD and CMSPAR are all expected.
    const SettingsCase cases[] = {
        {"8N1", {9600, 0, 8, 0}, CS8, 0, false, false},
        {"7O1", {9600, 1, 7, 0}, CS7, PARENB | PARODD, false, false},
        {"7E2", {19200, 2, 7, 2}, CS7, PARENB, true, false},
        {"8 mark", {9600, 3, 8, 0}, CS8, PARENB | PARODD | CMSPAR, false, false},
        {"5 space", {9600, 4, 5, 0}, CS5, PARENB | CMSPAR, false, false},
        {"6N one and a half", {115200, 0, 6, 1}, CS6, 0, true, true},
    };
    for (const SettingsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        termios attributes{};
        attributes.c_cflag = CRTSCTS | PARENB | CSTOPB; // taken away unless asked for
        attributes.c_iflag = IXON | IXOFF | ICRNL;
        std::string error;
        std::string note;
        ASSERT_TRUE(ApplySettings(c.settings, attributes, error, note)) << error;
        EXPECT_EQ(attributes.c_cflag & CSIZE, c.size);
        EXPECT_EQ(attributes.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
        EXPECT_EQ((attributes.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ(attributes.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(attributes.c_iflag & (IXON | IXOFF | ICRNL), 0u);
        EXPECT_NE(attributes.c_cflag & (CLOCAL | CREAD), 0u);
        EXPECT_EQ(!note.empty(), c.note);
    }
}

TEST(PortSettings, RefusedValuesAreNamed)
{
    // Each row spoils a single field.
    const std::pair<PortSettings, const char*> refused[] = {
        {{14400, 0, 8, 0}, "baud rate 14400"}, {{9600, 5, 8, 0}, "parity code 5"},
        {{9600, -1, 8, 0}, "parity code -1"},  {{9600, 0, 4, 0}, "byte size 4"},
        {{9600, 0, 9, 0}, "byte size 9"},      {{9600, 0, 8, 3}, "stop-bit code 3"},
    };
    for (const auto& [settings, text] : refused)
    {
        termios attributes{};
        const termios before = attributes;
        std::string error;
        std::string note;
        EXPECT_FALSE(ApplySettings(settings, attributes, error, note)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
        EXPECT_EQ(attributes.c_cflag, before.c_cflag);
    }
}
