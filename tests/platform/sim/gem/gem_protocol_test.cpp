// The line protocol between the GEM host library stand-in and sim_gem: frame
// parsing within bounds, line splitting, the SECS-II shape check, and the
// client and server stand-ins against each other on loopback.

#include "platform/sim/gem/GemClient.h"
#include "platform/sim/gem/GemLineProtocol.h"
#include "platform/sim/gem/GemServerStandIn.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace std::chrono_literals;
using namespace kyv::gem;

// Lines end at a newline, so an escaped text must not contain a raw one. An unknown escape and a
// lone backslash at the end are both refused.
TEST(GemLineProtocol, EscapesRoundTripAndBadEscapesAreRefused)
{
    const std::string text = "a\\b\nc\rd \"{}\"";
    EXPECT_EQ(EscapeLineText(text).find('\n'), std::string::npos);
    EXPECT_EQ(UnescapeLineText(EscapeLineText(text)), text);
    EXPECT_FALSE(UnescapeLineText("x\\q"));
    EXPECT_FALSE(UnescapeLineText("x\\"));
}

// A parameter may have an empty value, as in "x=", but not an empty name, as in "=v". For CONSTANT
// the value becomes the first parameter of the request.
TEST(GemLineProtocol, ServerFramesParsedOrRefused)
{
    std::string error;
    const auto command = ParseServerFrame("COMMAND 7 ABORT AbortLevel=1 x=", error);
    ASSERT_TRUE(command) << error;
    EXPECT_EQ(command->kind, ServerFrame::Kind::Command);
    EXPECT_EQ(command->id, 7);
    EXPECT_EQ(command->request.name, "ABORT");
    ASSERT_EQ(command->request.parameters.size(), 2u);
    EXPECT_EQ(command->request.parameters[0].value, "1");
    EXPECT_EQ(command->request.parameters[1].value, "");

    const auto constant = ParseServerFrame("CONSTANT 8 EConstantA 123", error);
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->request.parameters.at(0).value, "123");
    EXPECT_TRUE(ParseServerFrame("REPLY 25613", error));

    // Builds parameters p0 to p10, a count that must be refused although each one is valid by
    // itself.
    std::string eleven = "COMMAND 1 X";
    for (int i = 0; i < 11; ++i)
        eleven += " p" + std::to_string(i) + "=v";
    const std::vector<std::string> refused = {
        "",
        "HELLO 1",
        "COMMAND x START",
        "COMMAND -1 START",
        "COMMAND 1",
        "COMMAND 1 START novalue",
        "COMMAND 1 START =v",
        "COMMAND 1 " + std::string(65, 'N'),
        "COMMAND 1 START p=" + std::string(257, 'v'),
        eleven,
        "CONSTANT 1",
        "CONSTANT 1 A " + std::string(257, 'v'),
        "REPLY 99999999",
        "REPLY 1 2",
        "COMMAND 1 START\\",
        std::string(kMaximumServerLine + 1, 'C'),
    };
    for (const std::string& line : refused)
        EXPECT_FALSE(ParseServerFrame(line, error)) << line.substr(0, 60);
}

// With a limit of 8, "ab" waits for "c" and comes out as "abc" without its carriage return. The
// ten digits pass the limit, so "more", the tail of that same line, is dropped with them and the
// line counts as one refusal. "ok" then arrives normally.
TEST(GemLineProtocol, LineSplitterRefusesOverLongLinesWhole)
{
    LineSplitter splitter(8);
    std::vector<std::string> lines;
    int refused = 0;
    auto take = [&](std::string_view line) { lines.emplace_back(line); };
    auto refuse = [&] { ++refused; };
    splitter.Feed("ab", take, refuse);
    splitter.Feed("c\r\n0123456789", take, refuse);
    splitter.Feed("more\nok\n", take, refuse);
    EXPECT_EQ(lines, (std::vector<std::string>{"abc", "ok"}));
    EXPECT_EQ(refused, 1);
}

// Braces inside quotes do not count, so "a}b{" is fine. An open quote, a missing closing brace, or
// a closing brace ahead of its opening one fails, even when the totals match as in the last case.
TEST(GemLineProtocol, SecsShapeCheck)
{
    EXPECT_TRUE(IsWellFormedSecsText("ProcessState INIT"));
    EXPECT_TRUE(IsWellFormedSecsText("X {L {A \"a}b{\"} {U2 } } "));
    EXPECT_FALSE(IsWellFormedSecsText("X {L {A \"ab} "));
    EXPECT_FALSE(IsWellFormedSecsText("X {L {A \"ab\"} "));
    EXPECT_FALSE(IsWellFormedSecsText("X } {"));
}

TEST(GemStandIns, ServerRecordsMalformedTextsAndRefusesOverLongLines)
{
    GemServerStandIn server;
    ASSERT_TRUE(server.Start());
    kyv::net::TcpSocket socket;
    ASSERT_EQ(socket.Open(), 0);
    ASSERT_EQ(socket.Connect(*kyv::net::LookUpHost("127.0.0.1"), server.Port(), 2000), 0);
    // Three lines go out in one block: an unclosed quote, a line ten characters over the limit,
    // and a good one.
    const std::string frames = "SEND 25613 5000 X {L {A \"ab} \n" +
                               std::string(kMaximumClientLine + 10, 'z') + "\nSEND 25603 0 Done\n";
    ASSERT_EQ(socket.SendAll(frames.data(), frames.size(), 5000), 0);
    // The good line was sent last, so once it is the newest record the two before it have been
    // dealt with and the record can be compared whole.
    ASSERT_TRUE(
        server.WaitUntil([](const std::vector<std::string>& record)
                         { return !record.empty() && record.back() == "SEND 25603 0 Done"; },
                         5s));
    const std::vector<std::string> expected = {"SEND 25613 5000 X {L {A \"ab} ",
                                               "MALFORMED X {L {A \"ab} ", "REFUSED over-long line",
                                               "SEND 25603 0 Done"};
    EXPECT_EQ(server.Record(), expected);
    // The malformed text is still kept as a message, marked as such, while the over-long line
    // leaves only its REFUSED record.
    ASSERT_EQ(server.Messages().size(), 2u);
    EXPECT_FALSE(server.Messages()[0].wellFormed);
    EXPECT_EQ(server.Messages()[0].timeoutMs, 5000);
    EXPECT_TRUE(server.Messages()[1].wellFormed);
}

} // namespace
