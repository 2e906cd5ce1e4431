// The customer host link against a loopback host in the test.

#include "engine/frame/registry/RootPaths.h"
#include "engine/results/hosts/HostLink.h"
#include "engine/results/hosts/HostMessages.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"
#include "support/peers/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace
{

using kyv::testing::LoopbackPeer;
using kyv::testing::TempDrives;

const std::string kEnd = "\x03\n";

std::filesystem::path Rooted(const std::string& relative)
{
    return kyv::paths::ToNative(MakeRootedPath(relative));
}

class HostLinkTest : public ::testing::Test
{
protected:
    HostLinkTest()
    {
        std::filesystem::create_directories(Rooted("log"));
        WriteSettings("host 127.0.0.1\nport " + peer_.Port() + "\ntimeout 2000\n");
    }

    static void WriteSettings(const std::string& text)
    {
        TempDrives::WriteFile(Rooted("data\\Morvath.txt"), text);
    }
    static std::string HostLog() { return TempDrives::ReadFile(Rooted("log\\Morvath.log")); }
    // A text as the log shows it (line ends spelt out).
    static std::string Logged(std::string text)
    {
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
            text.replace(at, 1, "<LF>");
        return text;
    }

    // A link connected to the peer.
    std::unique_ptr<CHostLink> Connected()
    {
        auto link = std::make_unique<CHostLink>(
            HostLinkServices{[this](int error) { errors_.push_back(error); },
                             [] { return std::string("BC123"); }, [this] { return placement_; },
                             [this](const std::string& program) { loaded_.push_back(program); }});
        link->LoadSettings();
        EXPECT_TRUE(link->Connected());
        peer_.Accept();
        return link;
    }

    // Asks the host about the board; the host answers `segments` to the
    // request, which is kept in `request_`.
    int Validate(CHostLink& link, const std::vector<std::string>& segments)
    {
        auto result = std::async(std::launch::async, [&link] { return link.ValidateBarcode(); });
        request_ = peer_.ReceiveUntil(kEnd, 5000);
        for (const std::string& segment : segments)
        {
            peer_.Send(segment);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return result.get();
    }

    TempDrives drives_;
    LoopbackPeer peer_;
    std::vector<int> errors_;
    std::vector<std::string> loaded_;
    std::string placement_ = "demo.plx";
    std::string request_;
};

std::string Back(const std::string& verdict, const std::string& panels, const std::string& program)
{
    return "\x02|BACK|BC123|0|" + verdict + "|" + panels + "|" + program + "|" + kEnd;
}

TEST_F(HostLinkTest, EveryVerdictGivesItsLogTextAndResult)
{
    const struct
    {
        std::string verdict, panels;
        const char* logText;
        int result;
        std::vector<int> errors;
    } cases[] = {
        {"0", "00", ":Barcode valid, both panels are good. Inpsection perfromed", 1, {}},
        {"0", "01", ":Barcode valid, panel one is good, panel two is bad", 1, {}},
        {"0", "11", ":Barcode valid, both panels are bad", 0, {}},
        {"0", "10", ":Barcode valid, panel one is bad, panel two is good", 1, {}},
        {"0", "20", ":Barcode valid, panel one is InkDot, panel two is good", 1, {}},
        {"0", "02", ":Barcode valid, panel one is good, panel two is InkDot", 1, {}},
        {"0", "21", ":Barcode valid, panel one is InkDot, panel two is bad", 0, {}},
        {"0", "12", ":Barcode valid, panel one is bad, panel two is InkDot", 0, {}},
        {"0", "22", ":Barcode valid, both panels show InkDot Fail", 0, {}},
        {"0", "33", "Dont inspect", 0, {CHostLink::kInvalidBarcode}},
        {"2", "00", ":Board Removed ", 0, {CHostLink::kRemoveBoard}},
        {"7", "why", "Dont inspect", 0, {CHostLink::kInvalidBarcode}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.verdict + " " + c.panels);
        errors_.clear();
        loaded_.clear();
        std::unique_ptr<CHostLink> link = Connected();
        const std::string answer = Back(c.verdict, c.panels, "prog");
        EXPECT_EQ(Validate(*link, {answer}), c.result);
        EXPECT_EQ(request_, "\x02|BREQ|BC123||||" + kEnd);
        EXPECT_NE(HostLog().find(Logged(answer + c.logText)), std::string::npos) << HostLog();
        EXPECT_EQ(errors_, c.errors);
        // A board to inspect gets its program (here missing under cad\: the
        // current placement file again); a refused one none.
        EXPECT_EQ(loaded_, c.result == 1 ? std::vector<std::string>{"demo.plx"}
                                         : std::vector<std::string>{});
        EXPECT_TRUE(link->Connected());
    }
}

TEST_F(HostLinkTest, AnInvalidBarcodeIsReportedAsABoardNotInspected)
{
    std::unique_ptr<CHostLink> link = Connected();
    EXPECT_EQ(Validate(*link, {Back("1", "01", "prog")}), 0);
    EXPECT_EQ(peer_.ReceiveUntil(kEnd, 5000), "\x02|BCMP|BC123|||01|||||" + kEnd);
    EXPECT_EQ(errors_, std::vector<int>{CHostLink::kInvalidBarcode});
    EXPECT_NE(HostLog().find("Host responded with an invalid Barcode.Dont Insepct "),
              std::string::npos);
}

TEST_F(HostLinkTest, AnAnswerSplitOverSegmentsIsReadWhole)
{
    std::unique_ptr<CHostLink> link = Connected();
    const std::string answer = Back("0", "00", "prog");
    EXPECT_EQ(Validate(*link, {answer.substr(0, 9), answer.substr(9)}), 1);
    EXPECT_EQ(link->PanelCode(), "00");
}

TEST_F(HostLinkTest, AShortAnswerOrSilenceDisconnectsAndLaterBoardsAreNotAsked)
{
    for (const std::vector<std::string>& answer :
         {std::vector<std::string>{"\x02|BACK|BC123|0|0|00|" + kEnd},
          std::vector<std::string>{"\x02|BACK|0|" + kEnd}, std::vector<std::string>{}})
    {
        WriteSettings("host 127.0.0.1\nport " + peer_.Port() + "\ntimeout 300\n");
        errors_.clear();
        std::unique_ptr<CHostLink> link = Connected();
        EXPECT_EQ(Validate(*link, answer), 0);
        EXPECT_EQ(errors_, std::vector<int>{CHostLink::kMorvathHost});
        EXPECT_FALSE(link->Connected());
        EXPECT_NE(HostLog().find("Failed to Read to Server"), std::string::npos);
    }
}

TEST_F(HostLinkTest, TheBoardCompleteExchange)
{
    std::unique_ptr<CHostLink> link = Connected();
    EXPECT_EQ(Validate(*link, {Back("0", "10", "prog")}), 1);
    const std::string logBefore = HostLog();
    for (const std::string result : {"0", "1", "9"})
    {
        auto done = std::async(std::launch::async, [&] { return link->Exchange("BC9", 1234); });
        EXPECT_EQ(peer_.ReceiveUntil(kEnd, 5000), "\x02|BCMP|BC9|||10||1234|||" + kEnd);
        peer_.Send("\x02|BACK|BC9|" + result + "|" + kEnd);
        EXPECT_EQ(done.get(), 1);
    }
    const std::string added = HostLog().substr(logBefore.size());
    EXPECT_EQ(added.find("0Error"), std::string::npos);
    EXPECT_EQ(added.find("1Error"), std::string::npos);
    EXPECT_NE(added.find("9Error in BACK message from host"), std::string::npos);
    EXPECT_TRUE(errors_.empty());

    // No answer: disconnected, nothing sent any more.
    auto silent = std::async(std::launch::async, [&] { return link->Exchange("BC9", 5); });
    peer_.ReceiveUntil(kEnd, 5000);
    EXPECT_EQ(silent.get(), 1);
    EXPECT_EQ(errors_, std::vector<int>{CHostLink::kInvalidBarcode});
    EXPECT_FALSE(link->Connected());
    EXPECT_NE(HostLog().find("Failed to Read from Server"), std::string::npos);
}

TEST_F(HostLinkTest, TheHostsProgramIsLoadedOnlyByAPlainNameThatExists)
{
    TempDrives::WriteFile(Rooted("cad\\board7.plx"), "x");
    std::unique_ptr<CHostLink> link = Connected();
    const struct
    {
        std::string program, placement;
        int result;
        std::vector<std::string> loaded;
    } cases[] = {{"board7.plx", "demo.plx", 1, {"board7.plx"}},
                 {"missing.plx", "demo.plx", 1, {"demo.plx"}},
                 {"../x", "demo.plx", 1, {"demo.plx"}},
                 {"..\\cad\\board7.plx", "demo.plx", 1, {"demo.plx"}},
                 {"", "", 0, {}}};
    for (const auto& c : cases)
    {
        loaded_.clear();
        placement_ = c.placement;
        EXPECT_EQ(link->LoadHostProgram(c.program), c.result) << c.program;
        EXPECT_EQ(loaded_, c.loaded) << c.program;
    }
    EXPECT_NE(HostLog().find("../x: not a board program name, reloading demo.plx"),
              std::string::npos);
}

TEST_F(HostLinkTest, AMissingOrShortSettingsFileLeavesTheLinkDisconnected)
{
    WriteSettings("host 127.0.0.1\nport " + peer_.Port() + "\n");
    CHostLink link({[this](int error) { errors_.push_back(error); }, {}, {}, {}});
    link.LoadSettings();
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(errors_, std::vector<int>{CHostLink::kMorvathFile});

    // The engine's link: boards are inspected without asking, nothing sent.
    std::filesystem::remove(Rooted("data\\Morvath.txt"));
    EXPECT_EQ(init_host_link(), 0);
    EXPECT_EQ(ValidateBoard(), 1);
    Circuit_map("BC1", 10);
}

TEST(HostFrames, ABarcodeCannotMoveTheFieldsAfterIt)
{
    const std::string barcode = std::string("A|B\x03\nC\x02") + "D\r";
    const std::string frame = kyv::hosts::HostFrame(barcode, 'C', 7, "10");
    EXPECT_EQ(frame, "\x02|BCMP|A_B__C_D_|||10||7|||" + kEnd);
    EXPECT_EQ(kyv::hosts::SplitHostFields(frame).size(),
              kyv::hosts::SplitHostFields(kyv::hosts::HostFrame("plain", 'C', 7, "10")).size());
}

TEST(HostSettings, ThreeLinesOfKeyAndValueWithinTheLimit)
{
    using kyv::hosts::ParseHostSettings;
    const auto good = ParseHostSettings("host factory\r\n\r\nservice 5000\r\ntimeout 2000\r\n");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->host, "factory");
    EXPECT_EQ(good->service, "5000");
    EXPECT_EQ(good->timeoutMs, 2000);
    // A time-out of 0 is a number like any other (-1 below is not).
    const auto zero = ParseHostSettings("host a\nservice b\ntimeout 0\n");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->timeoutMs, 0);
    for (const std::string& bad :
         {std::string("host a\nservice b\n"), std::string("host a\nservice\ntimeout 5\n"),
          std::string("host a\nservice b\ntimeout five\n"),
          std::string("host a\nservice b\ntimeout -1\n"),
          std::string("host a\nservice b\ntimeout 99999999999\n"),
          "host a\nservice b\ntimeout 5\n#" + std::string(480, 'x')})
        EXPECT_FALSE(ParseHostSettings(bad)) << bad;
    // The file is read as one text of at most 499 characters.
    const std::string lines = "host a\nservice b\ntimeout 5\n";
    EXPECT_TRUE(ParseHostSettings(lines + std::string(499 - lines.size(), 'x')));
    EXPECT_FALSE(ParseHostSettings(lines + std::string(500 - lines.size(), 'x')));
}

} // namespace
