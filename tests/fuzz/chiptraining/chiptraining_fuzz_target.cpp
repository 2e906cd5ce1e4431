// Feeds one input as a good and a bad training file, then as a manual force
// file, into one database. The readers may not crash or hang; the sample
// counts stay inside the arrays, every type's lists inside their bounds and
// every name terminated inside its field.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdlib.h>

#include "engine/components/classifier/MvcForce.h"
#include "engine/components/classifier/MvcLoad.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

template <std::size_t N> void CheckField(const std::array<char, N>& field)
{
    if (strnlen(field.data(), N) >= N)
        Fail("a name is not terminated inside its field");
}

std::FILE* Open(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses an empty buffer: an empty input reads as an empty file.
    static char empty = '\0';
    return size == 0 ? fmemopen(&empty, 1, "r")
                     : fmemopen(const_cast<std::uint8_t*>(data), size, "r");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The readers write their summary and statistics files into the working
    // folder: a private one, emptied of the summary at each input.
    static const bool inFolder = []
    {
        char folder[] = "/tmp/fuzz_chiptraining.XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return false;
        std::filesystem::current_path(folder);
        return true;
    }();
    (void)inFolder;
    std::filesystem::remove("data/Mv/nice.txt");
    static MvcDatabase* database = new MvcDatabase;
    MvcDatabase& db = *database;
    db.ClearTypes();
    for (const bool good : {true, false})
    {
        std::FILE* file = Open(data, size);
        const int read = read_mvc_training_lines(db, file, "fuzz.txt", good);
        std::fclose(file);
        if (read < 0 || read > kMvcMaxSamples)
            Fail("more samples than the array holds");
    }
    compute_mvc_type_statistics(db, false);
    std::FILE* file = Open(data, size);
    int changed = 0;
    read_mvc_force_lines(db, file, changed);
    std::fclose(file);
    if (db.typeCount < 0 || db.typeCount > kMvcMaxTypes)
        Fail("more types than the table holds");
    for (int k = 0; k < db.typeCount; ++k)
    {
        const MvcTypeEntry& t = db.types[static_cast<std::size_t>(k)];
        CheckField(t.name);
        if (t.goodCount < 0 || t.goodCount > kMvcMaxListed || t.badCount < 0 ||
            t.badCount > kMvcMaxListed)
            Fail("a type's list count is outside its list");
    }
    for (int i = 0; i < db.goodSamples; ++i)
    {
        CheckField(db.good[static_cast<std::size_t>(i)].name);
        CheckField(db.good[static_cast<std::size_t>(i)].type);
    }
    return 0;
}
