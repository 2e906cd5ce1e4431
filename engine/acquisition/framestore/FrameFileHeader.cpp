/*
 * Checks the header of a P5 or P6 image held in memory and finds where its pixels start.
 * ParseFrameFileHeader tests the magic, then moves one HeaderReader forward through the three
 * numbers and the closing blank, so the order of those calls is the file's layout. The byte count
 * left over is compared with the size the header promises.
 */
#include "engine/acquisition/framestore/FrameFileHeader.h"

#include <cstdint>

namespace kyv::acquisition
{

namespace
{

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A forward-only cursor over bytes that have no terminator, so each access is preceded by a check
// against m_size.
class HeaderReader
{
public:
    HeaderReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Position() const { return m_position; }

    void SkipRestOfLine()
    {
        while (m_position < m_size && m_data[m_position] != '\n')
            ++m_position;
        if (m_position < m_size)
            ++m_position;
    }

    // A decimal number of at most 9 digits after blanks and comment lines.
    std::optional<int> Number()
    {
        // Loops because a comment line may be followed by more blanks or another comment.
        for (;;)
        {
            while (m_position < m_size && IsBlank(m_data[m_position]))
                ++m_position;
            if (m_position < m_size && m_data[m_position] == '#')
            {
                SkipRestOfLine();
                continue;
            }
            break;
        }
        int value = 0;
        int digits = 0;
        while (m_position < m_size && m_data[m_position] >= '0' && m_data[m_position] <= '9')
        {
            // Nine digits reach at most 999999999, which fits a 32-bit int; a tenth digit refuses
            // the number before it can overflow.
            if (++digits > 9)
                return std::nullopt;
            value = value * 10 + (m_data[m_position] - '0');
            ++m_position;
        }
        // Reached at the end of the data or at a character such as '-', so a negative size counts
        // as a malformed header.
        if (digits == 0)
            return std::nullopt;
        return value;
    }

    // The one blank that ends the header.
    bool EndOfHeader()
    {
        // Takes exactly one blank, since the first pixel may itself have the value of a blank,
        // such as 10 or 32.
        if (m_position >= m_size || !IsBlank(m_data[m_position]))
            return false;
        ++m_position;
        return true;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

} // namespace

std::optional<FrameFileHeader> ParseFrameFileHeader(const unsigned char* data, std::size_t size,
                                                    bool colour, std::string& error)
{
    const char magic = colour ? '6' : '5';
    if (size < 2 || (data[0] != 'P' && data[0] != 'p') || data[1] != magic)
    {
        error = colour ? "not a binary colour image (P6)" : "not a binary grey image (P5)";
        return std::nullopt;
    }
    HeaderReader reader(data, size);
    // Numbers on the magic's own line are dropped with it; the width has to start on a later line.
    reader.SkipRestOfLine();
    const std::optional<int> width = reader.Number();
    const std::optional<int> height = reader.Number();
    const std::optional<int> maximum = reader.Number();
    if (!width || !height || !maximum || !reader.EndOfHeader())
    {
        error = "malformed or truncated header";
        return std::nullopt;
    }
    if (*width <= 0 || *height <= 0)
    {
        error = "image size " + std::to_string(*width) + " x " + std::to_string(*height) +
                " is not positive";
        return std::nullopt;
    }
    // Both sizes have at most 9 digits, so the product fits in 64 bits.
    const std::uint64_t expected = static_cast<std::uint64_t>(*width) *
                                   static_cast<std::uint64_t>(*height) * (colour ? 3u : 1u);
    // The position never passes the size, so this cannot wrap. A 640 x 480 colour image must have
    // exactly 921600 bytes left here.
    const std::uint64_t present = size - reader.Position();
    if (present != expected)
    {
        error = "header says " + std::to_string(*width) + " x " + std::to_string(*height) + " (" +
                std::to_string(expected) + " bytes of pixels), the file holds " +
                std::to_string(present);
        return std::nullopt;
    }
    FrameFileHeader header;
    header.width = *width;
    header.height = *height;
    header.dataOffset = reader.Position();
    return header;
}

} // namespace kyv::acquisition
