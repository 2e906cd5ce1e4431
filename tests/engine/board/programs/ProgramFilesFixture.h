/*
 * Puts scripted doubles behind four links of the older board code: inspection run, results,
 * console and conveyor. ProgramFilesTest installs them once the base fixture is set up and
 * uninstalls them in reverse order before it is torn down. Tests script the answers through the
 * doubles' public fields and read back what the code under test sent. A separate helper shows what
 * is left of a file when the process writing it is killed midway.
 */
#pragma once
// The older board code's working folder with a board "board1" loaded by
// name, a run link that scores fiducials by a scripted function of the
// template it was handed, and results and conveyor links the tests set.

#include "../types/LegacyFixture.h"

#include "engine/board/legacy/cad/CadSwitching.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/links/ConveyorLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/legacy/config/DataFileNames.h"

#include <csignal>
#include <deque>
#include <functional>
#include <sys/wait.h>

struct FiducialRun : TestRun
{
    std::array<int, 12> lastTemplate{};
    std::vector<std::string> gainLines;
    std::optional<std::string> currentComponent;
    // The score of the last template handed over; empty: not available.
    std::function<std::optional<int>(const std::array<int, 12>&)> score;
    int maximumViews = 0;

    std::optional<int> SetEllipseParms(const std::array<int, 12>& values) override
    {
        // Kept for Do1Fid, which passes it to the score function; before the first call the
        // template is all zeros.
        lastTemplate = values;
        return 0;
    }
    std::optional<int> SetMaximumViews(int views) override
    {
        maximumViews = views;
        return 0;
    }
    std::optional<int> ParseGainLine(const std::string& line) override
    {
        gainLines.push_back(line);
        return 0;
    }
    std::optional<std::string> InspectionGainLines() override
    {
        std::string text;
        for (const std::string& line : gainLines)
            text += line + "\n";
        return text;
    }
    std::optional<int> Do1Fid(int, int, int, int, int outputs[4], int, int, int) override
    {
        outputs[0] = outputs[1] = outputs[2] = outputs[3] = 0;
        // Calling an empty std::function would throw, so no score function means no result.
        return score ? score(lastTemplate) : std::nullopt;
    }
    std::optional<std::string> CurrentComponentName() override { return currentComponent; }
};

struct SwitchResults : ResultsLink
{
    bool barcodes = true;
    std::pair<std::string, std::string> lastTwo;
    std::string current = "ABC";
    int boardsMarkedBad = 0;
    std::vector<std::string> written;
    bool BarcodesEnabled() override { return barcodes; }
    std::optional<std::pair<std::string, std::string>> LastTwoBarcodes() override
    {
        return lastTwo;
    }
    std::optional<std::string> AnnounceBoardBarcode() override { return current; }
    void WriteInBarcodeData(const std::string& barcode) override { written.push_back(barcode); }
    void MarkBoardBad() override { ++boardsMarkedBad; }
};

struct ScriptedConsole : CountingConsole
{
    std::deque<int> keys;
    int ReadKey() override
    {
        if (keys.empty())
            return -1;
        const int key = keys.front();
        keys.pop_front();
        return key;
    }
};

struct ScriptedConveyor : ConveyorLink
{
    std::deque<int> codes;
    std::vector<int> widths;
    int SetConveyorWidth(int microns) override
    {
        // Recorded before the code is chosen, so widths answered with a scripted code are in the
        // list too.
        widths.push_back(microns);
        if (codes.empty())
            return 0;
        const int code = codes.front();
        codes.pop_front();
        return code;
    }
};

class ProgramFilesTest : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        // This state does not belong to the fixture and can outlive a test, so it is reset before
        // the links go in.
        kyv::cad::reset_fiducial_parms();
        kyv::cad::reset_cad_switch_state();
        fidRunInstalled_ = install_inspection_run_link(fidRun_);
        resultsInstalled_ = install_results_link(results_);
        keysInstalled_ = install_older_console(keys_);
        conveyorInstalled_ = install_conveyor_link(conveyor_);
    }
    void TearDown() override
    {
        conveyorInstalled_.Uninstall();
        keysInstalled_.Uninstall();
        resultsInstalled_.Uninstall();
        fidRunInstalled_.Uninstall();
        // The data file names are global; the default is written back so that one test's change
        // does not reach the next.
        std::snprintf(theDataFileNames.defaultMachineType, DataFileNames::kNameRoom, "fuji");
        LegacyFixture::TearDown();
    }

    // Forks a writer that runs `write` over and over and kills it at
    // staggered moments; after each kill `check` sees the file.
    void KillWriterRepeatedly(const std::function<void()>& write,
                              const std::function<void()>& check, int rounds = 40)
    {
        // The wait grows by 137 microseconds a round, from 200 to 5543 with the default 40 rounds,
        // so the kills can hit different points of a write.
        for (int round = 0; round < rounds; ++round)
        {
            // A failed fork must stop the helper here, since kill with -1 would signal every
            // process it may reach.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                // The loop has no exit of its own, so the child does not fall through into the
                // rest of the test.
                for (;;)
                    write();
            }
            ::usleep(static_cast<useconds_t>(200 + 137 * round));
            ::kill(child, SIGKILL);
            // Once the child is reaped it can no longer write, so the check reads a settled file.
            int status = 0;
            ::waitpid(child, &status, 0);
            check();
        }
    }

    // The doubles are declared before their installations and are therefore destroyed after them.
    FiducialRun fidRun_;
    SwitchResults results_;
    ScriptedConsole keys_;
    ScriptedConveyor conveyor_;
    LinkInstallation<InspectionRunLink> fidRunInstalled_;
    LinkInstallation<ResultsLink> resultsInstalled_;
    LinkInstallation<OlderConsole> keysInstalled_;
    LinkInstallation<ConveyorLink> conveyorInstalled_;
};
