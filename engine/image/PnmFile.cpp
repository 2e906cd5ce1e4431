/*
 * Moves images between CImage and binary PNM files by way of a PnmImageRecord that holds the
 * packed bytes. Saving copies the pixels into the record, checks its size, writes header and data
 * to an ImageFileWriter stream and commits it under the file name. Loading reads the whole file
 * into memory, takes the header apart token by token, copies the pixel bytes into the record and
 * from there into a newly allocated image. Failures are reported by return value, and nothing is
 * committed after a failed write.
 */
#include "engine/image/PnmFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/image/CImage.h"
#include "engine/image/ImageFileWriter.h"
#include "platform/paths/Paths.h"

namespace
{

bool IsBlank(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whitespace-separated tokens of a PNM header; "#" tokens run to the line end.
class HeaderReader
{
public:
    explicit HeaderReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    // The next token that is not a comment; comments are stored on the way.
    bool Next(std::string& token, std::string& comment)
    {
        while (true)
        {
            while (m_pos < m_bytes.size() && IsBlank(m_bytes[m_pos]))
            {
                ++m_pos;
            }
            if (m_pos >= m_bytes.size())
            {
                return false;
            }
            // A # counts only at the start of a token: 12#x is read as one token, which
            // ParsePositive then refuses.
            if (m_bytes[m_pos] == '#')
            {
                // The stored comment leaves out the # and the line end; a later comment replaces
                // an earlier one.
                const std::size_t start = ++m_pos;
                while (m_pos < m_bytes.size() && m_bytes[m_pos] != '\n')
                {
                    ++m_pos;
                }
                comment.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(start),
                               m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos));
                continue;
            }
            const std::size_t start = m_pos;
            while (m_pos < m_bytes.size() && !IsBlank(m_bytes[m_pos]))
            {
                ++m_pos;
            }
            token.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(start),
                         m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos));
            return true;
        }
    }

    // After Next returns a token this is the index just past it, with the blank that ended it not
    // yet consumed.
    std::size_t Position() const { return m_pos; }

private:
    // Held by reference, so the byte vector must outlive the reader.
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_pos = 0;
};

// Accepts a token only when all of it is a decimal number from 1 to INT_MAX: 0, -3, +5, 12x and an
// overflowing number fail.
bool ParsePositive(const std::string& token, int& value)
{
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 1;
}

// A comment must stay on the header's first line.
std::string OneLine(std::string text)
{
    // A line break inside the comment would end it early, and the reader would take the rest for
    // the width.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

bool write_pnm_image(const std::string& fileName, const PnmImageRecord& record)
{
    const int channels = (record.flags & IMAGE_RGB) ? 3 : 1;
    // Computed in 64 bits, as the product can pass the int range. Surplus bytes in data are
    // allowed and not written.
    const std::int64_t bytes = std::int64_t{record.width} * record.height * channels;
    if (record.width < 1 || record.height < 1 ||
        static_cast<std::int64_t>(record.data.size()) < bytes)
    {
        return false;
    }
    kyv::image::ImageFileWriter writer;
    std::FILE* file = writer.Stream();
    if (file == nullptr ||
        std::fprintf(file, "%s #%s\n%d %d\n255 ", channels == 3 ? "P6" : "P5",
                     OneLine(record.comment).c_str(), record.width, record.height) < 0 ||
        std::fwrite(record.data.data(), 1, static_cast<std::size_t>(bytes), file) !=
            static_cast<std::size_t>(bytes))
    {
        return false;
    }
    // Commit comes last, so a failed header or pixel write returns before fileName is used.
    return writer.Commit(fileName) == kyv::image::ImageFileWriter::Outcome::Written;
}

bool read_pnm_image(const std::string& fileName, PnmImageRecord& record)
{
    // A folder opens as a stream whose first read throws.
    const std::filesystem::path path = kyv::paths::ToNative(fileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    HeaderReader reader(bytes);
    std::string token;
    std::string comment;
    int flags = IMAGE_DEPTH_8U;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    if (!reader.Next(token, comment))
    {
        return false;
    }
    if (token == "P5" || token == "p5")
    {
        flags |= IMAGE_GRAY;
    }
    else if (token == "P6" || token == "p6")
    {
        flags |= IMAGE_RGB;
    }
    else
    {
        return false;
    }
    // Samples wider than a byte would be misread as bytes: refuse them.
    if (!reader.Next(token, comment) || !ParsePositive(token, width) ||
        !reader.Next(token, comment) || !ParsePositive(token, height) ||
        !reader.Next(token, comment) || !ParsePositive(token, maxValue) || maxValue > 255)
    {
        return false;
    }
    const int channels = (flags & IMAGE_RGB) ? 3 : 1;
    const std::int64_t size = std::int64_t{width} * height * channels;
    // For "P5 #a\n2 1\n255 " the position is 13 and the pixels start at 14. Further blank bytes
    // are already pixel data, so they must not be skipped.
    const std::size_t start = reader.Position() + 1; // one separator byte after the maximum value
    // start is tested against the file size first, because the unsigned subtraction would wrap
    // when the file ends right after the maximum value.
    if (size > INT_MAX || start > bytes.size() ||
        static_cast<std::int64_t>(bytes.size() - start) < size)
    {
        return false;
    }
    // The record is changed only from here on, so a refused file leaves it as it was. Samples are
    // kept unscaled, even with a maximum below 255.
    record.width = width;
    record.height = height;
    record.flags = flags;
    record.comment = comment;
    record.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       bytes.begin() +
                           static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(size)));
    return true;
}

int save_image_file(const CImage& image, const std::string& fileName, const std::string& comment)
{
    if (image.IsEmpty())
    {
        return 1;
    }
    PnmImageRecord record;
    record.width = image.Width();
    record.height = image.Height();
    record.flags = image.Flags();
    record.comment = comment;
    const bool grey = image.Channels() == 1;
    record.data.reserve(static_cast<std::size_t>(record.width) * record.height * (grey ? 1 : 3));
    for (int y = 0; y < record.height; ++y)
    {
        for (int x = 0; x < record.width; ++x)
        {
            const CImage::Pixel p = image.GetPixel(x, y);
            record.data.push_back(static_cast<std::uint8_t>(p[0]));
            if (!grey)
            {
                record.data.push_back(static_cast<std::uint8_t>(p[1]));
                record.data.push_back(static_cast<std::uint8_t>(p[2]));
            }
        }
    }
    if (grey)
    {
        // write_pnm_image picks the format from IMAGE_RGB, so the channel bits are made to agree
        // with the single byte stored per pixel.
        record.flags = (record.flags & ~IMAGE_CHANNEL_MASK) | IMAGE_GRAY;
    }
    return write_pnm_image(fileName, record) ? 0 : 1;
}

int save_image_file_named(std::string fileName, const CImage& image, std::string comment)
{
    return save_image_file(image, fileName, comment);
}

int load_image_file(const std::string& fileName, CImage& image)
{
    PnmImageRecord record;
    if (!read_pnm_image(fileName, record))
    {
        return 1;
    }
    const int channelBits = record.flags & IMAGE_CHANNEL_MASK;
    const int depthBits = record.flags & IMAGE_DEPTH_MASK;
    if (record.width < 1 || record.height < 1 ||
        (channelBits != IMAGE_GRAY && channelBits != IMAGE_RGB) ||
        (depthBits != 1 && depthBits != 2 && depthBits != 4 && depthBits != 8))
    {
        return 1;
    }
    if (!image.IsEmpty())
    {
        image.Free();
    }
    if (image.CreateHeader(record.width, record.height, record.flags) != IMAGE_STATE_VALID ||
        image.Allocate(0) != IMAGE_STATE_VALID)
    {
        return 1;
    }
    image.SetComment(record.comment);
    const bool grey = channelBits == IMAGE_GRAY;
    // Runs through data in the order save_image_file packs it; read_pnm_image made data exactly
    // width * height * channels long, so the index stays inside.
    std::size_t i = 0;
    for (int y = 0; y < record.height; ++y)
    {
        for (int x = 0; x < record.width; ++x)
        {
            CImage::Pixel p{};
            p[0] = record.data[i++];
            if (!grey)
            {
                p[1] = record.data[i++];
                p[2] = record.data[i++];
            }
            image.PutPixel(x, y, p);
        }
    }
    return 0;
}
