/*
 * Supplies the package table with its key hash, which modulo the slot count gives the slot where
 * probing starts, and with the prime slot count for each growth.
 */
#include "engine/board/legacy/footprint/PackageTable.h"

#include <algorithm>

std::uint32_t package_key_hash(const char* key)
{
    unsigned char bytes[40] = {};
    const std::size_t length = strnlen(key, sizeof bytes);
    std::memcpy(bytes, key, length);
    const auto word = [&bytes](int n)
    {
        const unsigned char* b = bytes + 4 * n;
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    };
    return word(0) + 7u * word(1) + 127u * word(2) + 1023u * word(3) + 5u * word(4);
}

int next_package_table_size(int from)
{
    // Setting the low bit makes an even start odd. A start of 25 fails on 5, 27 fails on 3, and 29
    // is returned.
    int p = std::max(from, 3) | 1;
    for (;; p += 2)
    {
        bool prime = true;
        for (int d = 3; static_cast<long long>(d) * d <= p; d += 2)
            if (p % d == 0)
            {
                prime = false;
                break;
            }
        if (prime)
            return p;
    }
}
