#pragma once
// The file link to a CIM serial process: the process leaves its id in
// "/tmp/serialpid" and the next board program's name, with its error
// counts, in the 36-byte record "/tmp/serialcomms" (little-endian 32-bit
// integers). Both paths go through the engine's paths layer like every
// rooted path without a drive: they lie in the tmp folder of drive c.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

inline constexpr const char* kCimPidFile = "/tmp/serialpid";
inline constexpr const char* kCimExchangeFile = "/tmp/serialcomms";
inline constexpr std::size_t kCimRecordSize = 36;
inline constexpr std::size_t kCimNameRoom = 20;

struct CimCommsRecord
{
    std::int32_t flag = 0; // 1: a new board file name is waiting
    std::uint32_t fileErrors = 0;
    std::uint32_t memErrors = 0;
    std::uint32_t serialErrors = 0;
    std::array<char, kCimNameRoom> name{};
};

// The record of the first 36 bytes; nullopt for fewer.
std::optional<CimCommsRecord> decode_cim_record(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, kCimRecordSize> encode_cim_record(const CimCommsRecord& record);
// The record's name up to its first NUL; nullopt when the 20 bytes hold none.
std::optional<std::string> cim_record_name(const CimCommsRecord& record);

// 1 when the pid file was found at the last check.
int cim_exists();
// Reads the pid file: the serial process's id, 0 when the file is missing.
int cim_check_serial_process();
// Takes a waiting board name from the exchange record: 1 with the name (its
// extension made ".vew") and the record's flag cleared; 0 when nothing waits
// or the link is off; -1 on an error (the three counts filled when the
// serial process reported file or memory errors), the flag then untouched.
int cim_exchange_file(std::string& name, unsigned& fileErrors, unsigned& memErrors,
                      unsigned& serialErrors);
