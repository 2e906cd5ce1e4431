#pragma once
// The road's fixture with a fresh pyramid report whose programs are
// recorded (the test fails when a shell is asked for), and small helpers to
// read the files the reports leave.

#include "RoadFixture.h"

#include "engine/inspection/legacy/lineside/PyramidReport.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct StartedProgram
{
    std::string program;
    std::vector<std::string> arguments;
};

class ReportsFixture : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        set_view_file_name("BOARD.vew");
        reset_pyramid_report(Recorder());
    }

    void TearDown() override
    {
        reset_pyramid_report();
        RoadFixture::TearDown();
    }

    // Records each start; a program named `missing_` does not start.
    ProgramRunner Recorder()
    {
        return [this](const kyv::process::SpawnRequest& request)
        {
            started_.push_back({request.program, request.arguments});
            const std::string name = request.program.substr(request.program.rfind('/') + 1);
            for (const char* shell : {"sh", "bash", "dash", "zsh", "cmd", "cmd.exe"})
                if (name == shell)
                    ADD_FAILURE() << "a shell was asked for: " << request.program;
            kyv::process::RunResult result;
            if (name == missing_)
            {
                result.startError = 2;
                return result;
            }
            if (runReally_)
                return kyv::process::RunProgram(request);
            result.started = true;
            result.finished = true;
            result.exitCode = 0;
            return result;
        };
    }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::vector<std::string> Words(const std::string& line)
    {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        return words;
    }

    // The words of the first line of `path` that begins with `prefix`.
    static std::vector<std::string> LineOf(const std::string& path, const std::string& prefix)
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                return Words(line);
        return {};
    }

    std::vector<StartedProgram> started_;
    std::string missing_ = "no-such-program";
    bool runReally_ = false;
};
