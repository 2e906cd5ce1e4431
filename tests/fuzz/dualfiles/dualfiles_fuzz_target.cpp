// Feeds one input as the dual-lane pair list and as the older one-pair text
// file. Whatever loads is selected, saved and loaded again, and must come
// back the same.

#include "engine/frame/xml/XmlDocument.h"
#include "engine/results/dualfiles/DualFiles.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Compares by position and by all four fields, so the same records in another order count as
// different.
bool SameRecords(const std::vector<DualFileRecord>& a, const std::vector<DualFileRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].firstFile != b[i].firstFile || a[i].secondFile != b[i].secondFile ||
            a[i].triggerMode != b[i].triggerMode || a[i].blockSkipCount != b[i].blockSkipCount)
            return false;
    return true;
}

// Takes a list that has just loaded, saves it through SetRecords and reads it back with a second
// object, so the comparison rests on the file and not on memory.
void CheckLoaded(CDualFiles& files)
{
    std::vector<DualFileRecord> records;
    files.GetRecords(records);
    // An empty list skips the selection, because front() needs a record, but it is still saved and
    // reread.
    if (!records.empty())
    {
        files.SetCurrentBoardInfo(records.front().secondFile);
        // A copy, so whatever the call does to its argument cannot alter the records compared
        // below.
        std::string partner = records.front().secondFile;
        files.GetPartnerBoard(partner);
    }
    files.SetRecords(records);
    CDualFiles again("c:\\zqx\\data\\DualFiles.xml", "c:\\zqx\\data\\none.txt");
    again.InitialiseDualFiles();
    std::vector<DualFileRecord> reread;
    again.GetRecords(reread);
    // Texts XML cannot hold are refused by the writer, which leaves the file.
    bool writable = true;
    // One such character in any record drops the comparison for the whole list.
    for (const DualFileRecord& record : records)
        writable = writable && FindCharacterXmlCannotHold(record.firstFile) == std::string::npos &&
                   FindCharacterXmlCannotHold(record.secondFile) == std::string::npos;
    if (writable && !SameRecords(records, reread))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = kyv::fuzz::Installation() / "data";
    // Inputs share one process and folder, so a list saved for the previous input would otherwise
    // still be there.
    std::filesystem::remove(folder / "DualFiles.xml");
    kyv::fuzz::WriteInput("data/dual_files.txt", data, size);
    {
        CDualFiles files("c:\\zqx\\data\\DualFiles.xml", "c:\\zqx\\data\\dual_files.txt");
        if (files.InitialiseDualFiles())
            CheckLoaded(files);
    }
    // CheckLoaded may have saved a list here during the first pass; now the same bytes are tried
    // as the XML itself.
    std::filesystem::remove(folder / "DualFiles.xml");
    kyv::fuzz::WriteInput("data/DualFiles.xml", data, size);
    CDualFiles files("c:\\zqx\\data\\DualFiles.xml", "c:\\zqx\\data\\none.txt");
    if (files.InitialiseDualFiles())
        CheckLoaded(files);
    return 0;
}
