/*
 * Saves rectangles of the image planes as binary PGM files and loads such files back into vram,
 * vram2, vram3 and the display. The savers clamp the rectangle, write header and rows to the
 * stream of an ImageFileWriter and let CommitImage put the result in place. The loader takes
 * placement and plane height from the comment on the first line, reads the numbers with
 * ReadHeaderNumbers and then deals the rows out to the planes. Some savers repoint the global vram
 * while they work and put it back before returning, so they must not overlap with other users of
 * the planes. A separate reader splits PNM headers into tokens.
 */
#include "engine/image/legacy/files/PgmFiles.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/image/ImageFileWriter.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace
{

// Reset at the start of each read_pnm_header, even for a null file, so the count must be fetched
// before the next header is read.
int theHeaderBraces = 0;

// Passed on with one added, as fgets keeps a byte for the terminator: 3600 characters fit, line
// end included.
constexpr int kFirstLineLimit = 3600;
constexpr int kHeaderLineLimit = 100;

// Keeps only the low bits of a pointer where unsigned is narrower, so it serves for log lines and
// not for access.
unsigned Address(const void* plane)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(plane));
}

// Orders and clamps a rectangle as the savers do.
void ClampSaveRect(int& x1, int& y1, int& x2, int& y2)
{
    // The first corner is clamped before the second, which may then not lie below it. Reversed
    // corners are not swapped but give an empty rectangle: x1 = 300 and x2 = 100 become 300 and
    // 300. The inner max keeps the bounds of clamp in order if XS is negative.
    x1 = std::clamp(x1, 0, std::max(XS, 0));
    x2 = std::clamp(x2, x1, std::max(XS, 0));
    y1 = std::clamp(y1, 0, std::max(YS, 0));
    y2 = std::clamp(y2, y1, std::max(YS, 0));
}

bool WriteHeader(std::FILE* file, const char* comment, int width, int height)
{
    return std::fprintf(file, "P5 #%s\n%d\n%d\n255\n", comment ? comment : "", width, height) > 0;
}

// Writes rows of a plane with the given pitch; marks applied when asked.
int WriteRows(std::FILE* file, const unsigned char* plane, int pitch, int firstRow, int endRow,
              int x, int width, bool marks)
{
    // Each row goes through this buffer so that the marks change the saved copy and not the plane
    // itself.
    std::vector<unsigned char> row(static_cast<std::size_t>(std::max(width, 0)));
    for (int y = firstRow; y < endRow; ++y)
    {
        // A missing plane is saved as zeros, which keeps the number of rows equal to the header's
        // height.
        if (plane)
            std::memcpy(row.data(), plane + static_cast<std::ptrdiff_t>(y) * pitch + x, row.size());
        else
            std::fill(row.begin(), row.end(), 0);
        if (marks)
            apply_save_marks(row.data(), width);
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
            return -2;
    }
    // The end row counts, not the number of rows written: rows 10 to 20 at width 100 give 2000.
    // Callers test only for a negative value.
    return endRow * width;
}

// Puts a file written in memory in place: result when it was written whole,
// -1 when it could not be created and -2 when its bytes were not all written
// (the file on disk is then unchanged).
int CommitImage(ImageFileWriter& writer, const std::string& path, int result)
{
    // A stream with a failed write is given up without a commit.
    if (result == -2)
        return -2;
    switch (writer.Commit(path))
    {
    case ImageFileWriter::Outcome::Written:
        return result;
    case ImageFileWriter::Outcome::NotCreated:
        return -1;
    case ImageFileWriter::Outcome::NotWritten:
        break;
    }
    return -2;
}

// Success is 0, unlike save_mono_image, because the value of WriteRows is used only to detect a
// failure.
int SaveRectangle(const unsigned char* image, int pitch, const char* path, const char* comment,
                  int x1, int y1, int x2, int y2)
{
    ClampSaveRect(x1, y1, x2, y2);
    ImageFileWriter writer;
    std::FILE* file = writer.Stream();
    int result = file && WriteHeader(file, comment, x2 - x1, y2 - y1) ? 0 : -2;
    if (result == 0 && WriteRows(file, image, pitch, y1, y2, x1, x2 - x1, false) < 0)
        result = -2;
    return CommitImage(writer, sanitised_path(path), result);
}

// Word k (from 1) of the comment as the integer it starts with (held to the
// range of int); 0 when absent.
int CommentWord(const std::vector<std::string>& words, std::size_t k)
{
    // Text that does not start with a number gives 0 as well, so an absent word and a word such as
    // "abc" look the same to the caller.
    return k >= 1 && k <= words.size()
               ? kyv::checked::ClampToInt(std::strtoll(words[k - 1].c_str(), nullptr, 10))
               : 0;
}

// Runs of blanks count as one separator, so word numbers do not depend on the spacing of the
// comment.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Reads one line of at most limit - 1 characters into line (line end
// dropped); false at end of file.
bool ReadLine(std::FILE* file, std::string& line, int limit)
{
    // A longer line is not lost: its remainder is returned by the next call as if it were a line
    // of its own.
    std::vector<char> buffer(static_cast<std::size_t>(limit));
    if (!std::fgets(buffer.data(), limit, file))
        return false;
    line = buffer.data();
    const std::size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos)
        line.erase(end);
    return true;
}

// fileHeight counts the rows of all stacked planes together, while yy1 and yy2 span a single
// plane. Equal values, such as the zeros of a comment without these words, mean that the plane
// height is not given and fileHeight is used instead.
struct PgmHeader
{
    std::string comment;
    int fileWidth = 0;
    int fileHeight = 0;
    int yy1 = 0;
    int yy2 = 0;
    int mode = 0;
    int placeX = 0; // from the comment, for x = -3
    int placeY = 0;
};

// Reads the lines with the numbers; false when the file ends first.
bool ReadHeaderNumbers(std::FILE* file, const std::string* pending, PgmHeader& header)
{
    // Lines that do not start with a number, such as comments and blank lines, leave the stage
    // unchanged. When the third number's line has been read the stream stands at the first pixel
    // byte, so nothing may be read between this function and the pixel rows.
    int stage = 0; // 0 width next, 1 height next, 2 maximum next
    int lineNumber = 0;
    std::string line;
    // The loader has already taken this line from the file while looking for a comment, so it must
    // be handled before any further reading.
    bool havePending = pending != nullptr;
    while (stage < 3)
    {
        if (havePending)
        {
            line = *pending;
            havePending = false;
        }
        else if (!ReadLine(file, line, kHeaderLineLimit))
        {
            log_printf("LPI: header ended before its numbers, i=%d", lineNumber);
            return false;
        }
        int first = 0;
        int second = 0;
        char c1 = 0;
        char c2 = 0;
        // The line end is already removed, so "640" gives one item and "640 480" three: the
        // number, the blank and the second number.
        const int items = std::sscanf(line.c_str(), "%d%c%d%c", &first, &c1, &second, &c2);
        log_printf("LPI Loaded <%s> %4d %4d, i=%d", line.c_str(), first, second, lineNumber++);
        if (items < 1)
            continue;
        if (stage == 0)
        {
            header.fileWidth = first;
            stage = 1;
            if (items >= 3)
            {
                header.fileHeight = second;
                stage = 2;
            }
        }
        else if (stage == 1)
        {
            header.fileHeight = first;
            stage = 2;
        }
        else
        {
            // The maximum value only completes the header; it is not kept, and the pixels are not
            // scaled by it.
            stage = 3;
        }
    }
    return true;
}

} // namespace

void apply_save_marks(unsigned char* row, int n)
{
    int mask = 0, minimum = 0;
    get_pgm_save_marks(&mask, &minimum);
    for (int i = 0; row && i < n; ++i)
    {
        // Both tests look at the original value, and the minimum is applied last. With mask 1 and
        // minimum 80, a byte of 70 first becomes 71 and then 80, while 90 becomes 91.
        const unsigned char before = row[i];
        if (before > 64)
            row[i] = static_cast<unsigned char>(before | mask);
        if (before < minimum)
            row[i] = static_cast<unsigned char>(minimum);
    }
}

int write_pgm_rows(int firstRow, int endRow, int x, int width, std::FILE* file, int plane)
{
    if (!file)
        return -2;
    // Rows are written at the width the header gives, whatever it is.
    const unsigned char* source = vram;
    // source must be read again after the selection, which may repoint vram. The selection is not
    // undone here: a caller that needs its own vram has to keep it, as save_mono_image does.
    if (plane == 0 || plane == 1)
    {
        ip_select_image_buffer(plane);
        source = vram;
    }
    else if (plane == 2)
    {
        source = vram3; // rows of zeros without a third plane
    }
    return WriteRows(file, source, image_pitch, firstRow, endRow, x, width, true);
}

int save_mono_image(const char* path, const char* comment, int x1, int y1, int x2, int y2, int mode)
{
    ClampSaveRect(x1, y1, x2, y2);
    const int width = x2 - x1;
    const int height = y2 - y1;
    std::vector<int> planes;
    // Bit 1 counts only together with bit 0. For a rectangle of 200 rows, mode 1 writes 400 rows
    // and mode 3 writes 600, while modes 0 and 2 write the 200 rows of the current vram.
    if (mode & 1)
    {
        planes = {0, 1};
        if (mode & 2)
            planes.push_back(2);
    }
    else
    {
        // Matches none of the numbered planes in write_pgm_rows, which then takes vram as it
        // stands.
        planes = {-1};
    }
    const std::string cleaned = sanitised_path(path);
    log_printf("save_mono_pgm: vr= %8x %8x %8x", Address(vram), Address(vram2), Address(vram3));
    ImageFileWriter writer;
    std::FILE* file = writer.Stream();
    // Kept because selecting a frame-store buffer can change vram; it is put back below whether or
    // not the rows were written.
    unsigned char* const current = vram;
    int result = file && WriteHeader(file, comment, width, height * static_cast<int>(planes.size()))
                     ? 0
                     : -2;
    for (int plane : planes)
    {
        // Stops at the first failure, so that a later plane cannot replace -2 with a good result.
        if (result == -2)
            break;
        // Overwritten by each plane, so success returns y2 x width of the last one, in clamped
        // coordinates.
        result = write_pgm_rows(y1, y2, x1, width, file, plane);
    }
    vram = current;
    result = CommitImage(writer, cleaned, result);
    if (result == -1)
    {
        log_printf("save_mono_image File <%s> open failed to write [%d x %d], Mode=%d",
                   cleaned.c_str(), width, height, mode);
        return -1;
    }
    log_printf("save_mono_image File <%s> write was %sOK [%d x %d], Mode=%d", cleaned.c_str(),
               result == -2 ? "NOT " : "", width, height, mode);
    return result;
}

int save_any_image(const unsigned char* image, const char* path, const char* comment, int x1,
                   int y1, int x2, int y2)
{
    return SaveRectangle(image, image_pitch, path, comment, x1, y1, x2, y2);
}

int save_gram_pgm(const char* path, const char* comment, int x1, int y1, int x2, int y2)
{
    return SaveRectangle(gram, gram_pitch, path, comment, x1, y1, x2, y2);
}

// With mode bit 0 clear, save_mono_image writes whatever vram points to, so vram2 is put there for
// the call. save_mono_image restores the pointer it found, which is vram2, and the original has to
// be restored here.
int save_vram2_image(const char* path, const char* comment, int x1, int y1, int x2, int y2,
                     int mode)
{
    unsigned char* const current = vram;
    vram = vram2;
    const int result = save_mono_image(path, comment, x1, y1, x2, y2, mode);
    vram = current;
    return result;
}

int load_pgm_image(const char* path, char* comment, std::size_t commentSize, int x, int y,
                   int* width, int* height, int /*reserved*/)
{
    const std::string name = path ? path : "";
    // Taken from the arguments before x and y are replaced by real coordinates. Rings are left out
    // only when both lie below -1.
    const bool borders = x >= -1 || y >= -1;
    log_printf("load pgm %s %s X1= %d %d", name.c_str(), comment && commentSize ? comment : "", x,
               y);
    // The length test keeps the offset of two inside the name.
    if (name.size() > 2 && has_extension(name.c_str() + 2, ".ppm"))
    {
        log_printf("pgm file has pgm extension for loading");
        // The codes below -1 are turned into plain coordinates for the PPM loader: x = -300 is
        // passed as 300.
        return load_ppm_image(name.c_str(), comment, commentSize, x < -1 ? -x : x, y < -1 ? -y : y,
                              width, height);
    }
    std::FILE* file = open_older_file(name, "rb");
    if (!file)
    {
        log_printf("load_pgm_image: fopen failed on (%s)", name.c_str());
        return -1;
    }
    // Closes the file on each of the returns that follow.
    struct Closer
    {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};

    std::string line;
    if (!ReadLine(file, line, kFirstLineLimit + 1))
    {
        log_printf("load_pgm_image: fgets failed on (%s)", name.c_str());
        return -1;
    }
    // Set before the header has been checked, so the name changes even when the load then fails.
    last_image_box().fileName = name;
    log_printf("LPI load pgm %s, len= %d", name.c_str(), static_cast<int>(line.size()));

    PgmHeader header;
    std::string secondLine;
    const std::string* pending = nullptr;
    // Only a "#" on the magic's own line counts as the comment. Without one the caller's comment
    // buffer is left as it was, and the second line is handed on for its numbers.
    const std::size_t hash = line.rfind("P5", 0) == 0 ? line.find('#', 2) : std::string::npos;
    if (hash != std::string::npos)
    {
        log_printf("About to copy comment field");
        header.comment = line.substr(hash + 1);
        copy_bounded(comment, commentSize, header.comment);
        const std::vector<std::string> words = SplitWords(header.comment);
        if (x == -3)
        {
            x = CommentWord(words, 3);
            y = CommentWord(words, 4);
        }
        // Words 4 and 6 are the top and bottom rows of the saved rectangle. With "#a b 100 50 300
        // 250" they are 50 and 250, so a plane has 200 rows, and a file height of 400 means two
        // planes. For x = -3 the same comment puts the corner at (100, 50).
        header.yy1 = CommentWord(words, 4);
        header.yy2 = CommentWord(words, 6);
        header.mode = CommentWord(words, 14);
        if (header.comment.size() < 40)
            log_printf("LPI: Com = <%s>", header.comment.c_str());
    }
    else
    {
        if (!ReadLine(file, secondLine, kHeaderLineLimit))
        {
            log_printf("LPI: header ended after its first line");
            return -1;
        }
        log_printf("LPI: Line2 buf <%s>", secondLine.c_str());
        pending = &secondLine;
    }
    if (!ReadHeaderNumbers(file, pending, header))
        return -1;

    const int fileWidth = header.fileWidth;
    // A plane height that int cannot hold is as much too big as any other.
    const int planeHeight =
        header.yy1 != header.yy2
            ? kyv::checked::Sub(header.yy2, header.yy1).value_or(std::numeric_limits<int>::max())
            : header.fileHeight;
    log_printf("LPI DX= %d, FDY= %3d, buf= %s, M=%d, yy1= %3d yy2=%d, Idy= %3d, yb=%d, c1= %x %x, "
               "dg=%d",
               fileWidth, header.fileHeight, header.comment.c_str(), header.mode, header.yy1,
               header.yy2, planeHeight, 0, 0u, 0u, 0);
    // The comment has been copied by now, but width and height are not yet stored on this path.
    if (x == -2)
        return -3;

    // With XS = 512 and a width of 200, x becomes 256 - 100 = 156. In the branch below, x = -300
    // means a centre at 300 and gives 300 - 100 = 200.
    if (x == -1)
    {
        x = XS / 2 - fileWidth / 2;
        y = YS / 2 - planeHeight / 2;
    }
    else if (x < -2)
    {
        // The comment's corner may be any int: its negation is taken in 64 bits.
        x = std::max(kyv::checked::ClampToInt(-std::int64_t{x} - fileWidth / 2), 0);
        y = kyv::checked::ClampToInt(-std::int64_t{y} - planeHeight / 2);
    }
    // A corner beyond the planes (the comment may say anything) loads no
    // more than one on their edge, and sums with it cannot overflow.
    y = std::clamp(y, 0, std::max(YS, 0));
    x = std::clamp(x, 0, std::max(XS, 0));
    int copyWidth = fileWidth;
    // A cut image ends one column before the edge: with XS = 512, x = 400 and a width of 200, 111
    // columns are copied although 112 would fit. One that fits exactly is not cut.
    if (copyWidth > XS - x)
    {
        copyWidth = XS - x - 1;
        log_printf("LPI reduced DX to %d", copyWidth);
    }
    log_printf("LPI: Y_break1 = %3d, Y1= %3d, Y2= %3d", planeHeight, y,
               kyv::checked::ClampToInt(std::int64_t{y} + planeHeight));
    // Stored before the size test, so a caller that gets -2 still learns the dimensions.
    if (width)
        *width = fileWidth;
    if (height)
        *height = planeHeight;
    // The code below relies on these limits: a width of at least 4 makes the row buffer's size
    // valid, and a plane height of at least 4 rules out a division by zero.
    if (copyWidth < 4 || fileWidth > XS || planeHeight < 4 || planeHeight > YS ||
        header.fileHeight < 0)
    {
        log_printf("LPI Error: Too Big ddx= %4d dx= %4d, Idy= %4d", copyWidth, fileWidth,
                   planeHeight);
        return -2;
    }

    // Rows are read at the file's own width and copied over the width that
    // fits; nothing is written outside the planes.
    std::vector<unsigned char> row(static_cast<std::size_t>(fileWidth));
    // Notes which planes received a row, so that the others can be cleared afterwards.
    bool rowsInPlane[3] = {false, false, false};
    for (int i = 0; i < header.fileHeight; ++i)
    {
        const std::size_t got = std::fread(row.data(), 1, row.size(), file);
        // A partly read row is filled up with zeros and still placed; the loop ends after it and
        // the load returns 0.
        if (got < row.size())
        {
            log_printf("lpgmi: fread error at i= %3d in %3d to %3d, %3d bytes long", i, y,
                       y + planeHeight, static_cast<int>(got));
            std::fill(row.begin() + static_cast<std::ptrdiff_t>(got), row.end(), 0);
        }
        // With 200 rows per plane, file row 250 is row 50 of plane 1. Rows for a fourth plane or
        // below the last screen row are read but dropped.
        const int plane = i / planeHeight;
        const int target = y + i % planeHeight;
        if (target >= 0 && target < YS && plane < 3)
        {
            unsigned char* planes[3] = {vram, vram2, vram3};
            if (planes[plane])
            {
                put_vram_row(x, target, copyWidth, row.data(), planes[plane]);
                rowsInPlane[plane] = true;
                // Only the first plane is sent to the display.
                if (plane == 0)
                    display_put_row(x, target, copyWidth, row.data());
            }
        }
        if (got < row.size())
            break; // the file has no more rows
    }

    // x2 is the column just after the copied ones, y2 the last row itself; both are held inside
    // the planes.
    set_last_image_box(x, y, std::min(x + copyWidth, XS - 1),
                       std::min(y + planeHeight - 1, YS - 1));
    const LastImageBox& box = last_image_box();
    if (borders)
        draw_border_rings(vram, vram2, x - 1, y - 1, box.x2, box.y2, 0, 20);
    for (int plane = 1; plane < 3; ++plane)
    {
        unsigned char* target = plane == 1 ? vram2 : vram3;
        // A grey file fills only vram. Clearing the same rectangle in the other planes keeps an
        // earlier image from showing through.
        if (rowsInPlane[plane] || !target)
            continue;
        for (int r = y; r < std::min(y + planeHeight, YS); ++r)
            std::memset(target + static_cast<std::ptrdiff_t>(r) * image_pitch + x, 0,
                        static_cast<std::size_t>(copyWidth));
    }
    return 0;
}

// Appends to header and comment, so the caller passes them empty. The file is left open at the end
// of the data too, and closing it stays with the caller.
std::FILE* read_pnm_header(std::FILE* file, std::string& header, std::string& comment)
{
    theHeaderBraces = 0;
    if (!file)
        return nullptr;
    // Counts only blanks that end a token, so a run of them counts once. In "P5\n640 480\n255\n"
    // the fourth is the line end after 255.
    int separators = 0;
    bool afterSeparator = false;
    bool inToken = false;
    for (;;)
    {
        const int c = std::fgetc(file);
        if (c == EOF)
            return nullptr;
        if (c == '#')
        {
            for (int d = std::fgetc(file);; d = std::fgetc(file))
            {
                if (d == EOF)
                    return nullptr;
                comment.push_back(static_cast<char>(d));
                if (d == '{')
                    ++theHeaderBraces;
                if (d == '\n')
                    break;
            }
            header.push_back(' ');
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n')
        {
            if (inToken)
            {
                inToken = false;
                // Returns at once, which leaves the stream on the first pixel byte even if that
                // byte looks like a blank.
                if (++separators == 4)
                    return file;
            }
            afterSeparator = true;
            continue;
        }
        // The blank is added only when another token follows, so separators before the first token
        // add nothing.
        if (afterSeparator && !header.empty())
            header.push_back(' ');
        afterSeparator = false;
        inToken = true;
        header.push_back(static_cast<char>(c));
    }
}

int last_pnm_header_braces()
{
    return theHeaderBraces;
}
