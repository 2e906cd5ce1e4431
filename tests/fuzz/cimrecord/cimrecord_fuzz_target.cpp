// Feeds one input as the CIM exchange record: fewer than 36 bytes are no
// record; a record encodes back to its 36 bytes; a name taken ends before its
// 20 bytes and holds no NUL.

#include <algorithm>
#include <cstdint>
#include <span>

#include "engine/components/cim/CimExchange.h"
#include "fuzz/common/FuzzFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto record = decode_cim_record(bytes);
    if (record.has_value() != (size >= kCimRecordSize))
        FuzzFail("a record taken from the wrong number of bytes");
    if (!record)
        return 0;
    const auto encoded = encode_cim_record(*record);
    if (!std::equal(encoded.begin(), encoded.end(), bytes.begin()))
        FuzzFail("a record encoded back differs from its bytes");
    if (const auto name = cim_record_name(*record))
    {
        if (name->size() >= kCimNameRoom || name->find('\0') != std::string::npos)
            FuzzFail("a name beyond its field or holding a NUL");
    }
    return 0;
}
