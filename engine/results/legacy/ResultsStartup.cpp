#include "engine/results/legacy/ResultsStartup.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "platform/paths/Paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

constexpr int kDefaultRows = 5000;
constexpr int kFewestRows = 2000;
constexpr int kMostRows = 300000;
// Lines longer than this are not configuration lines.
constexpr std::size_t kLongestLine = 4096;

} // namespace

int read_max_cad_rows(const std::string& configFile)
{
    std::ifstream file(kyv::paths::ToNative(configFile));
    int rows = kDefaultRows;
    for (std::string line; std::getline(file, line);)
    {
        if (line.size() > kLongestLine)
            continue;
        std::istringstream words(line);
        std::string keyword;
        long value = 0;
        if (!(words >> keyword) || keyword.rfind("ro", 0) != 0 || !(words >> value))
            continue;
        if (value >= kFewestRows && value <= kMostRows)
            rows = static_cast<int>(value);
    }
    return rows;
}

int read_max_cad_rows()
{
    return read_max_cad_rows(MakeRootedPath("data\\config.txt"));
}

DevicePtr<ResultsStore> ResultsStoreForFrame::MakeResultsStore()
{
    std::unique_ptr<ResultsStore> store = make_results_store(read_max_cad_rows());
    if (!store)
        return {};
    return MakeDevicePtr(store.release(), DeleteDevice<ResultsStore>);
}
