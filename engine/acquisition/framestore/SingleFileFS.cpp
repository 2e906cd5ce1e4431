/*
 * Stands in for a camera with one image file. Initialise maps the file, checks its header and
 * copies its pixels into m_fileImage, which has the size given to the constructor; the mapping is
 * gone once the load ends. CopyToFrame then plays the part of a snap by copying that image into
 * the frame buffers, and returns 0 until Initialise has succeeded. Release drops both the image
 * and the buffers, after which Initialise may run again.
 */
#include "engine/acquisition/framestore/SingleFileFS.h"

#include "engine/acquisition/framestore/FrameFileHeader.h"
#include "engine/acquisition/framestore/PageMemory.h"
#include "engine/acquisition/links/FrameStoreLink.h"
#include "engine/frame/log/Log.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr const char* kInitialise = "CSingleFileFS::Initialise";

// A file mapped read-only for the length of one load.
class ReadOnlyMapping
{
public:
    // Failure is told by Data() staying null, with the reason in Error(), so callers must test
    // Data() before using the mapping.
    explicit ReadOnlyMapping(const std::string& nativePath)
    {
        const int descriptor = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
        {
            m_error = std::string("cannot open the file: ") + std::strerror(errno);
            return;
        }
        struct stat status
        {
        };
        // An empty file is refused here because a mapping of zero bytes cannot be made;
        // directories and devices are refused too.
        if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
        {
            m_error = "not a regular file with content";
            close(descriptor);
            return;
        }
        void* address = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ,
                             MAP_PRIVATE, descriptor, 0);
        // The mapping outlives its descriptor, so closing here serves both the success and the
        // failure path.
        close(descriptor);
        if (address == MAP_FAILED)
        {
            m_error = std::string("cannot map the file: ") + std::strerror(errno);
            return;
        }
        m_data = static_cast<const unsigned char*>(address);
        m_size = static_cast<std::size_t>(status.st_size);
    }
    ~ReadOnlyMapping()
    {
        if (m_data)
            munmap(const_cast<unsigned char*>(m_data), m_size);
    }
    // A copy would unmap the same pages a second time.
    ReadOnlyMapping(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;

    const unsigned char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    const std::string& Error() const { return m_error; }

private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::string m_error;
};

// Returns 0 so that Initialise can log the reason and fail in one statement.
int FailInitialise(const char* text)
{
    LogMessage(kInitialise, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s", text);
    return 0;
}

} // namespace

// The file name decides the format: ".ppm" anywhere in it means three bytes a pixel, and the load
// then accepts only a P6 magic. The window starts out with the full height.
CSingleFileFS::CSingleFileFS(const std::string& fileName, int width, int height, int displayOffset,
                             int displayBits)
    : CBaseFS(width, height, displayOffset, displayBits), m_fileName(fileName),
      m_windowHeight(height), m_colour(fileName.find(".ppm") != std::string::npos)
{
}

CSingleFileFS::~CSingleFileFS()
{
    FreeFileImage();
}

int CSingleFileFS::Initialise(int)
{
    LogMessage(kInitialise, "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    // A second call fails but leaves the loaded image and buffers as they are.
    if (m_initialised)
        return FailInitialise("Already initialised");
    if (m_displayBytes == 0)
        return FailInitialise("m_dwDisplayBufferSize == NULL");
    FreeFileImage();
    // With 307200 display bytes, a grey image takes 307200 bytes and a colour one 921600.
    m_fileImageBytes = static_cast<std::size_t>(m_displayBytes) * (m_colour ? 3u : 1u);
    m_fileImage = AllocatePages(m_fileImageBytes);
    if (!m_fileImage)
        return FailInitialise("m_pFileImage == NULL");
    std::string error;
    // Loaded before the frame buffers are allocated, so a refused file has only the file image to
    // undo.
    if (!LoadFile(error))
    {
        LogMessage(kInitialise, "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "Image file %s refused: %s", m_fileName.c_str(), error.c_str());
        FreeFileImage();
        return FailInitialise("Couldn't set the image file");
    }
    if (!AllocateBuffers())
    {
        FreeFileImage();
        // Gives back whatever AllocateBuffers obtained before it failed.
        FreeBuffers();
        return FailInitialise("Failed to initialise CBaseFS");
    }
    m_initialised = 1;
    LogMessage(kInitialise, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return 1;
}

bool CSingleFileFS::LoadFile(std::string& error)
{
    const ReadOnlyMapping mapping(kyv::paths::ToNative(m_fileName).string());
    if (!mapping.Data())
    {
        error = mapping.Error();
        return false;
    }
    const std::optional<kyv::acquisition::FrameFileHeader> header =
        kyv::acquisition::ParseFrameFileHeader(mapping.Data(), mapping.Size(), m_colour, error);
    if (!header)
        return false;
    m_fileWidth = header->width;
    m_fileHeight = header->height;
    // The parser has matched the remaining bytes to width x height exactly, which is why the copy
    // needs no check of the source length.
    FitIntoFileImage(mapping.Data() + header->dataOffset);
    return true;
}

// Places the file's top left corner at the image's top left: a larger file loses its right and
// bottom parts, a smaller one leaves zeros there.
void CSingleFileFS::FitIntoFileImage(const unsigned char* pixels)
{
    const std::size_t pixelBytes = m_colour ? 3 : 1;
    if (m_fileWidth == m_constructedWidth && m_fileHeight == m_constructedHeight)
    {
        std::memcpy(m_fileImage, pixels,
                    static_cast<std::size_t>(m_fileWidth) * static_cast<std::size_t>(m_fileHeight) *
                        pixelBytes);
        return;
    }
    // Cleared first because the rows copied below may not cover the whole image.
    std::memset(m_fileImage, 0, m_fileImageBytes);
    const int rows = std::min(m_fileHeight, m_constructedHeight);
    const std::size_t rowBytes =
        static_cast<std::size_t>(std::min(m_fileWidth, m_constructedWidth)) * pixelBytes;
    // Source and target step by their own widths. A grey 800 x 600 file in a 640 x 480 image
    // copies 480 rows of 640 bytes, moving 800 bytes on in the file and 640 in the image.
    for (int row = 0; row < rows; ++row)
        std::memcpy(m_fileImage + static_cast<std::size_t>(row) *
                                      static_cast<std::size_t>(m_constructedWidth) * pixelBytes,
                    pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_fileWidth) *
                                 pixelBytes,
                    rowBytes);
}

int CSingleFileFS::CopyToFrame()
{
    if (!m_initialised)
        return 0;
    if (m_cameraControl)
        m_cameraControl->On();
    const std::size_t pixels =
        static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    if (m_colour)
    {
        unsigned char* first = m_buffers[0];
        unsigned char* second = m_buffers[2];
        unsigned char* third = m_buffers[3];
        // Splits the interleaved pixels into three planes: pixel 10 comes from bytes 30, 31 and
        // 32. The planes are filled whichever buffer is selected; the selection only decides
        // whether the picture is also shown.
        for (std::size_t i = 0; i < pixels; ++i)
        {
            first[i] = m_fileImage[3 * i];
            second[i] = m_fileImage[3 * i + 1];
            third[i] = m_fileImage[3 * i + 2];
        }
        if (m_currentBuffer == kDisplayBuffer)
            frame_store_link().ShowColourImage(first, second, third, m_width, m_height);
    }
    else
    {
        // A grey image goes to the selected buffer alone; an index not listed here copies nothing
        // and the result is still 1.
        switch (m_currentBuffer)
        {
        case 0:
        case 2:
            std::memcpy(m_buffers[m_currentBuffer], m_fileImage,
                        static_cast<std::size_t>(m_imageBytes));
            break;
        case kDisplayBuffer:
            std::memcpy(m_buffers[kDisplayBuffer], m_fileImage,
                        static_cast<std::size_t>(m_displayBytes));
            break;
        default:
            break;
        }
    }
    // Both branches run on to this point, so lights switched on above go off again.
    if (m_cameraControl)
        m_cameraControl->Off();
    return 1;
}

bool CSingleFileFS::FreeFileImage()
{
    // A null image counts as released, so repeated calls do no harm. Pointer and size are reset
    // together even when the release fails, so the same range is not released twice.
    const bool released = FreePages(m_fileImage, m_fileImageBytes);
    m_fileImage = nullptr;
    m_fileImageBytes = 0;
    return released;
}

int CSingleFileFS::Release()
{
    // Both releases run before their results are joined; a failure of the first does not skip the
    // second.
    const bool fileImageReleased = FreeFileImage();
    const bool buffersReleased = FreeBuffers();
    m_initialised = 0;
    return fileImageReleased && buffersReleased ? 1 : 0;
}

void CSingleFileFS::GetWOI(int& startRow, int& height)
{
    startRow = m_windowStart;
    height = m_windowHeight;
}

// The window is only stored for GetWOI; CopyToFrame copies the same bytes whatever it is set to.
void CSingleFileFS::SetWOI(int startRow, int height)
{
    m_windowStart = startRow;
    m_windowHeight = height;
}
