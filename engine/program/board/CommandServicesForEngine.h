#pragma once
// The command file's owners in the engine: the board scan's state, the soft
// stop, the snapshot, the XY table, the repeatability requests and the
// alternative part types, the CpK test and clear. The database and
// classifier commands stay with their owners.

#include "engine/results/commands/CommandServices.h"

class CommandServicesForEngine : public CommandServices
{
public:
    bool BoardScanRunning() override;
    int SoftStopState() override;
    void SoftStopCommand(int state) override;
    void TakeSnapshot() override;
    void SetXyAccelerations(const std::string& x, const std::string& y) override;
    void RunRrStudy(const std::string& script) override;
    void RunRrTest(int iterations) override;
    // "a i <primary> <alternative> [mode]" adds (mode 7 unless given),
    // "a d <primary> [alternative]" deletes the alternative or the primary's
    // record, "a s" saves the table.
    void AlternativePartTypes(const std::vector<std::string>& words) override;
    // "i <name> <count>": a component image save request.
    void InsertCommandValue(const std::string& name, int value) override;

    // "f d", "p d": the line's records into the chip classifier, as good
    // samples for a false fail, as bad ones for a false pass.
    void FeedFalseFailLine(const std::string& line, bool fail) override;

    // "c <count>": the CpK test listing count best and worst components;
    // "z": the CpK records cleared and saved.
    void RunCpkTest(int count) override;
    void ClearCpkRecords() override;
};
