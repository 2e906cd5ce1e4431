/*
 * Writes the lot file for a loaded board program and triggers the sending of a board's results.
 * The names last used stay in one mutex-guarded record, so a request without a name repeats the
 * earlier ones.
 */
#include "engine/results/gem/GemLotFile.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/results/gem/GemBoardReport.h"
#include "engine/results/legacy/module/ResultFiles.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace
{

constexpr int kLotFileOutputBit = 0x8;

struct GemLotData
{
    std::mutex mutex;
    std::string productFile = "rep/zqx001.rep";
    std::string lotId = "lot_1";
    int lotCount = 0;
};

GemLotData& TheLotData()
{
    static GemLotData data;
    return data;
}

} // namespace

int dump_gem_data()
{
    log_printf("Attempting to dump Gem Data");
    send_gem_board_results();
    return 0;
}

void save_lot_id_if_enabled()
{
    // Only bit 3 counts: level 12 (8 + 4) writes the file, level 7 does not.
    if ((older_config().printerLevel & kLotFileOutputBit) != 0)
        write_lot_id_file();
}

void write_lot_id_file()
{
    GemLotData& lot = TheLotData();
    std::string content;
    {
        std::lock_guard lock(lot.mutex);
        char name[200] = "";
        if (get_request_name("product file name", name) == 0 && name[0] != '\0')
        {
            lot.productFile = name;
            lot.lotId = name;
        }
        lot.lotCount = 1;
        char line[512];
        // Two names of 199 characters make a line of 404, which fits the 512 bytes.
        std::snprintf(line, sizeof line, "d %s %s %d\n", lot.productFile.c_str(), lot.lotId.c_str(),
                      lot.lotCount);
        content = line;
    }
    // Runs after the lock is released, so disk access does not hold up another user of the record.
    kyv::results::WriteWholeFile("data/lot_id_file.dat", content);
}
