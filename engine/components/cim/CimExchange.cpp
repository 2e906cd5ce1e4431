/*
 * Polls two files left by a serial process: one shows whether the process is there, the other
 * hands over a board name. cim_check_serial_process sets the shared atomic theCimExists, and
 * cim_exchange_file returns 0 at once while it is 0, so a check has to come before the first
 * exchange. An exchange decodes the record, looks at its error counts, its flag and its name in
 * that order, clears the flag in the file and then passes the name on.
 */
#include "engine/components/cim/CimExchange.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/frame/legacy/OlderLog.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace
{

std::atomic<int> theCimExists{0};

std::uint32_t ReadLittle(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Each byte is widened before its shift, since a plain byte promotes to int and 0x80 << 24
    // would not fit there. Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void WriteLittle(std::array<std::uint8_t, kCimRecordSize>& bytes, std::size_t at,
                 std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct FileCloser
{
    // Runs on each way out of cim_exchange_file and drops the result of fclose, so the rewritten
    // record has to be flushed and checked before.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The name for the log line: printable characters up to the first NUL.
std::string LoggedName(const CimCommsRecord& record)
{
    std::string text;
    for (char c : record.name)
    {
        if (c == '\0')
            break;
        // A tab, a line break or a byte from 127 up shows as '?', so a damaged name cannot split
        // the log line.
        text +=
            static_cast<unsigned char>(c) >= ' ' && static_cast<unsigned char>(c) < 127 ? c : '?';
    }
    return text;
}

} // namespace

std::optional<CimCommsRecord> decode_cim_record(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kCimRecordSize)
        return std::nullopt;
    CimCommsRecord record;
    record.flag = static_cast<std::int32_t>(ReadLittle(bytes, 0));
    record.fileErrors = ReadLittle(bytes, 4);
    record.memErrors = ReadLittle(bytes, 8);
    record.serialErrors = ReadLittle(bytes, 12);
    // The name room is copied whole, with or without a NUL; 16 + 20 fills the 36 bytes.
    // cim_record_name looks for the end later.
    std::memcpy(record.name.data(), bytes.data() + 16, kCimNameRoom);
    return record;
}

std::array<std::uint8_t, kCimRecordSize> encode_cim_record(const CimCommsRecord& record)
{
    std::array<std::uint8_t, kCimRecordSize> bytes{};
    WriteLittle(bytes, 0, static_cast<std::uint32_t>(record.flag));
    WriteLittle(bytes, 4, record.fileErrors);
    WriteLittle(bytes, 8, record.memErrors);
    WriteLittle(bytes, 12, record.serialErrors);
    std::memcpy(bytes.data() + 16, record.name.data(), kCimNameRoom);
    return bytes;
}

std::optional<std::string> cim_record_name(const CimCommsRecord& record)
{
    const auto end = std::find(record.name.begin(), record.name.end(), '\0');
    if (end == record.name.end())
        return std::nullopt;
    return std::string(record.name.begin(), end);
}

int cim_exists()
{
    return theCimExists.load();
}

int cim_check_serial_process()
{
    int pid = 0;
    std::ifstream file(kyv::paths::ToNative(kCimPidFile));
    if (file)
    {
        theCimExists = 1;
        // A number too large for int fails the read but stores the largest int, so pid is set back
        // to 0. The link still counts as present, because the file opened.
        if (!(file >> pid))
            pid = 0;
    }
    else
    {
        if (cim_enabled() != 0)
            log_printf("CIM : WARNING Serial Process PID File doesn't exist !");
        theCimExists = 0;
    }
    log_printf("CIM : Serial Pid = %d, cim_exists = %d ", pid, theCimExists.load());
    return pid;
}

int cim_exchange_file(std::string& name, unsigned& fileErrors, unsigned& memErrors,
                      unsigned& serialErrors)
{
    name.clear();
    if (theCimExists.load() == 0 || cim_enabled() == 0)
        return 0;
    // The serial process keeps the file; it is read and written in place.
    File file(std::fopen(kyv::paths::ToNative(kCimExchangeFile).c_str(), "r+b"));
    if (!file)
    {
        log_printf("CIM : Cannot open '%s' file !", kCimExchangeFile);
        return -1;
    }
    std::array<std::uint8_t, kCimRecordSize> bytes{};
    // A short file leaves the tail of bytes zeroed; passing on just the got bytes keeps those
    // zeros from being decoded as a record.
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    const std::optional<CimCommsRecord> read = decode_cim_record(std::span(bytes).first(got));
    if (!read)
    {
        log_printf("CIM : '%s' holds %zu bytes, not a %zu-byte record; refused", kCimExchangeFile,
                   got, kCimRecordSize);
        return -1;
    }
    CimCommsRecord record = *read;
    log_printf("CIM : File : (%s) Read (%u) Errors: file(%u) Mem(%u) Serial(%u)\n",
               LoggedName(record).c_str(), static_cast<unsigned>(record.flag), record.fileErrors,
               record.memErrors, record.serialErrors);
    // Error counts outrank the flag: a waiting name is not taken while file or memory errors
    // stand. Serial errors alone do not stop the exchange.
    if (record.fileErrors != 0 || record.memErrors != 0)
    {
        fileErrors = record.fileErrors;
        memErrors = record.memErrors;
        serialErrors = record.serialErrors;
        return -1;
    }
    if (record.flag != 1)
        return 0;
    const std::optional<std::string> board = cim_record_name(record);
    if (!board || !kyv::paths::IsSafeName(*board))
    {
        log_printf("CIM : board name (%s) is no plain file name; the stored board is kept",
                   LoggedName(record).c_str());
        return -1;
    }
    record.flag = 0;
    const auto cleared = encode_cim_record(record);
    // The seek goes back to the record's start and is also required between reading and writing
    // one stream. Clearing comes before the name is handed out, so a failed write cannot make the
    // same request be taken twice; the flush brings a buffered write error to light here.
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(cleared.data(), 1, cleared.size(), file.get()) != cleared.size() ||
        std::fflush(file.get()) != 0)
    {
        log_printf("CIM : cannot clear the flag of '%s'; the stored board is kept",
                   kCimExchangeFile);
        return -1;
    }
    name = legacy_text::ReplaceNameExtension(*board, ".vew");
    return 1;
}
