#pragma once
// The crawl test of a saved component image: the image inspected again and
// again while its box steps by (dx, dy) and turns by a step angle, each
// step's presence and offsets kept as a repeatability sample and plotted
// at the end. The engine's inspect interface runs the same steps with its
// own key source and sample keeper.

#include <functional>
#include <optional>
#include <string>

struct CrawlSteps
{
    int dx = 0;
    int dy = 0;
    int iterations = 11; // held to 3..255
    int seconds = 1;     // below 1 no wait, 1-9 a wait, 10 or more a key per step
    int degrees = 0;
};

struct CrawlStepHooks
{
    // The operator's key after a step (none: go on without waiting again).
    std::function<std::optional<char>()> key;
    std::function<void(int step)> record;
};

// The console's key after a step: none while nobody can type.
std::optional<char> console_crawl_key();

// The number of steps a run of `iterations` takes.
int crawl_test_steps(int iterations);
// Inspects the image at path step by step; the number of steps run. The
// "in files" flag is on while it runs; the box is reset afterwards.
int run_crawl_steps(const std::string& path, const CrawlSteps& steps, const CrawlStepHooks& hooks);

// The console's crawl test of an image of the image folder: the prompts are
// shown, the arguments hold; the steps' keys come from the console, the
// samples are plotted at the end. The steps run, or -1 for a name that is
// not a plain file name (logged).
int crawl_test(const std::string& name, int dx, int dy, int iterations, int seconds, int shift);
