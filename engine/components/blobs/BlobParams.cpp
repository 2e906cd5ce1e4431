/*
 * Keeps the single set of blob settings in a function-local static, filled from a configuration
 * line and read through blob_params. A line is parsed into a local copy first, so a rejected one
 * leaves the earlier values in place and just clears enabled. Callers therefore have to test
 * enabled before relying on the values.
 */
#include "engine/components/blobs/BlobParams.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <memory>

namespace
{

struct BlobSettings
{
    BlobParams params;
    // Opened by a valid line and kept open; nothing is written to it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> chipsLog{nullptr, &std::fclose};
};

BlobSettings& TheBlobSettings()
{
    static BlobSettings settings;
    return settings;
}

} // namespace

int setup_blob_analysis(const char* line)
{
    if (line == nullptr)
        return 0;
    BlobParams read;
    auto& v = read.values;
    // The skipped keyword is not counted, so a full line gives 10. An empty line gives a negative
    // count, logged as 0.
    const int n = std::sscanf(line, "%*s %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1],
                              &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]);
    BlobSettings& s = TheBlobSettings();
    if (n < 10)
    {
        log_printf("setup_blob_analysis: Warning - only %d parameters specified in config.txt",
                   n < 0 ? 0 : n);
        log_printf("setup_blob_analysis: No blob analysis will be done");
        s.params.enabled = false;
        return 0;
    }
    if (v[0] == 0 || v[3] == 0 || v[4] == 0 || v[6] == 0 || v[8] == 0)
    {
        log_printf("setup_blob_analysis: Warning - zero parameter. No blob analysis will be done");
        s.params.enabled = false;
        return 0;
    }
    read.enabled = true;
    s.params = read;
    // The new file is opened before reset closes the former one. A failure to open it is logged
    // and leaves the analysis enabled.
    s.chipsLog.reset(
        std::fopen(kyv::paths::ToNative(MakeRootedPath("log\\new_chips_alg.log")).c_str(), "a"));
    if (!s.chipsLog)
        log_printf("setup_blob_analysis: Warning - Can't open log\\new_chips_alg.log");
    return 1;
}

const BlobParams& blob_params()
{
    return TheBlobSettings().params;
}

void reset_blob_params()
{
    TheBlobSettings().params = BlobParams{};
    TheBlobSettings().chipsLog.reset();
}
