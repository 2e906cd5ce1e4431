#pragma once
// The command file's owners in the engine: the board scan's state, the soft
// stop, the snapshot, the XY table and the repeatability requests. The
// database, classifier and CpK commands stay with their owners.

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
};
