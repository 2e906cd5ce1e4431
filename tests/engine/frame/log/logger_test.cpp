// The logger facade writes the general log's own lines: the same as
// LogMessage with the logger's category and level, under the same mask.

#include "LogFixture.h"

#include "engine/frame/log/Logger.h"

namespace
{

using kyv::testing::LogFixture;
using kyv::testing::TempDrives;

// Compares what two ways of writing leave in the general log file. The tests write through
// LogMessage or the facade and read the file back with Texts(), which keeps just the parts that do
// not vary between runs.
class LoggerTest : public LogFixture
{
protected:
    // Each line without its time stamp and the memory and disk figures.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const std::string& line : Lines(TempDrives::ReadFile(GeneralLog())))
        {
            // The time stamp ends at the first tab and the figures start at the tab before
            // ExeMemory=. The length to - from - 1 leaves both tabs out, while the tabs between
            // category, level and text stay in and are compared too.
            const std::size_t from = line.find('\t');
            const std::size_t to = line.find("\tExeMemory=");
            texts.push_back(line.substr(from + 1, to - from - 1));
        }
        return texts;
    }
};

TEST_F(LoggerTest, WritesTheLinesLogMessageWrites)
{
    set_log_mask(LOG_LEVEL_INITIAL, true);
    LogMessage("CSerialIO::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, "COM%d", 5);
    LogMessage("CSerialIO::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER, "%s: %d", "kept",
               8);
    LogMessage("CSerialIO::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    const std::vector<std::string> direct = Texts();
    ASSERT_EQ(direct.size(), 3u);

    // The second half needs an empty file, or Texts() would return the first three lines as well.
    // The mask is set again after the reset so that both halves run under the same one.
    ResetGeneralLogForTesting();
    std::filesystem::remove(GeneralLog());
    set_log_mask(LOG_LEVEL_INITIAL, true);
    constexpr kyv::log::Logger log("initial", LOG_LEVEL_INITIAL);
    log.Entering("CSerialIO::Initialise", "COM%d", 5);
    log.Line("CSerialIO::Initialise", "%s: %d", "kept", 8);
    log.Exiting("CSerialIO::Initialise");
    EXPECT_EQ(Texts(), direct);
}

TEST_F(LoggerTest, WritesNothingOutsideTheMask)
{
    // Just the general level is let through, so the two loggers differ in whether their level is
    // in the mask. The single line found must come from heard.
    set_log_mask(LOG_LEVEL_GENERAL, true);
    constexpr kyv::log::Logger quiet("initial", LOG_LEVEL_INITIAL);
    constexpr kyv::log::Logger heard("XML", LOG_LEVEL_GENERAL);
    quiet.Line("Quiet", "not written");
    heard.Line("ParseXmlText", "the document declares entities: refused");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("ParseXmlText"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("not written"), std::string::npos) << texts[0];
}

} // namespace
