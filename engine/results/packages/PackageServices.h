#pragma once
// What a board program package asks of the rest of the engine: the stop
// request of the request it runs in, its progress, the operator, the
// programs that build and unpack the archive, and the board's component
// database. The engine's own answers are EnginePackageServices; a test
// gives its own.

#include "platform/process/Spawn.h"

#include <string>

struct PackageServices
{
    virtual ~PackageServices() = default;
    // True when the operator has stopped the request (polled, never waits).
    virtual bool StopRequested() = 0;
    virtual void Progress(int current, int total) = 0;
    // A question through the operator message pipe; its MessageResponse.
    virtual int Ask(const std::string& text, int type, int style) = 0;
    virtual void Console(const std::string& line) = 0;
    // The board's database file as the database map names it.
    virtual void FindBoardDatabase(const std::string& board, std::string& path) = 0;
    // Writes the types the board uses from `source` into `target`.
    virtual void CopyDatabaseTypes(const std::string& source, const std::string& target) = 0;
    // Runs tar, gzip or gunzip by argument list (never through a shell).
    virtual kyv::process::RunResult Run(const kyv::process::SpawnRequest& request)
    {
        return kyv::process::RunProgram(request);
    }
};

class EnginePackageServices : public PackageServices
{
public:
    bool StopRequested() override;
    void Progress(int current, int total) override;
    int Ask(const std::string& text, int type, int style) override;
    void Console(const std::string& line) override;
    void FindBoardDatabase(const std::string& board, std::string& path) override;
    void CopyDatabaseTypes(const std::string& source, const std::string& target) override;
};
