// Feeds one input as the records of a false-fail command line. The reader
// may not crash or hang; it reads at most 10 records, inserts at most that
// many samples and keeps every sample name terminated inside its field.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <string_view>

#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/MvcRecords.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The insertion appends to its logs in the working folder: a private one,
    // emptied at each input.
    static const bool inFolder = []
    {
        char folder[] = "/tmp/fuzz_falsefails.XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return false;
        std::filesystem::current_path(folder);
        return true;
    }();
    (void)inFolder;
    std::error_code error;
    std::filesystem::remove_all("data", error);
    std::filesystem::remove_all("cad", error);
    chip_classifier_store().Reset();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int records = load_mvc_false_fails(text, size % 2 == 0);
    if (records < 0 || records > kMvcMaxRecords)
        Fail("more records than a line may carry");
    chip_classifier_store().Read(
        [&](const MvcDatabase* db)
        {
            if (db == nullptr)
                return;
            const int inserted = db->goodSamples + db->badSamples;
            if (inserted > records)
                Fail("more samples inserted than records read");
            for (const auto* samples : {&db->good, &db->bad})
                for (int i = 0; i < inserted; ++i)
                    if (strnlen((*samples)[static_cast<std::size_t>(i)].name.data(), 20) >= 20 ||
                        strnlen((*samples)[static_cast<std::size_t>(i)].type.data(), 40) >= 40)
                        Fail("a name is not terminated inside its field");
        });
    return 0;
}
