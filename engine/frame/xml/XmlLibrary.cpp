/*
 * Counts the users of the Xerces-C library under one mutex, so that it is initialised for the
 * first user and terminated when the count falls back to zero. A ready XmlLibraryUse owns one
 * count, taken by its constructors and given back by its destructor. The text conversions work on
 * plain strings and touch none of that shared state.
 */
#include "engine/frame/xml/XmlLibrary.h"

#include "platform/com/Text.h"

#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace
{

std::mutex& LibraryMutex()
{
    // Built on the first call, so static objects of other source files can lock it during start-up
    // whatever the order of initialisation.
    static std::mutex mutex;
    return mutex;
}

int g_useCount = 0;
bool g_initialised = false;

// The process's own use, released at exit.
struct ProcessUse
{
    ProcessUse() = default;
    ~ProcessUse();
};

// The caller must already hold LibraryMutex(): the mutex is not recursive, so locking it again
// here would deadlock.
void ReleaseLibraryLocked()
{
    if (--g_useCount == 0 && g_initialised)
    {
        xercesc::XMLPlatformUtils::Terminate();
        g_initialised = false;
    }
}

ProcessUse::~ProcessUse()
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    ReleaseLibraryLocked();
}

bool AcquireLibrary()
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    if (!g_initialised)
    {
        try
        {
            xercesc::XMLPlatformUtils::Initialize();
        }
        catch (const xercesc::XMLException&)
        {
            // No use is counted on failure and g_initialised stays false, so the next caller tries
            // again.
            return false;
        }
        g_initialised = true;
        // The process use: taken once, at the first initialisation.
        static bool processUseTaken = false;
        // This flag does not go back to false, so a later initialisation adds no second count that
        // no destructor would give back.
        if (!processUseTaken)
        {
            processUseTaken = true;
            ++g_useCount;
            static ProcessUse processUse;
        }
    }
    ++g_useCount;
    return true;
}

void ReleaseLibrary()
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    ReleaseLibraryLocked();
}

void AppendUtf16(XmlString& out, char32_t cp)
{
    if (cp >= 0x10000)
    {
        // U+1F600 leaves 0xF600 here and becomes the pair 0xD83D 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<XMLCh>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<XMLCh>(0xDC00 + (cp & 0x3FF)));
    }
    else
    {
        out.push_back(static_cast<XMLCh>(cp));
    }
}

// Decodes UTF-8; false on any malformed, overlong or surrogate sequence.
bool DecodeUtf8(std::string_view text, XmlString& out)
{
    for (size_t i = 0; i < text.size();)
    {
        char32_t cp = 0;
        const size_t length = kyv::com::DecodeUtf8At(text, i, cp);
        if (length == 0)
        {
            return false;
        }
        AppendUtf16(out, cp);
        i += length;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

XmlLibraryUse::XmlLibraryUse() : m_ready(AcquireLibrary()) {}

XmlLibraryUse::XmlLibraryUse(const XmlLibraryUse& other)
    : m_ready(other.m_ready && AcquireLibrary())
{
}

XmlLibraryUse& XmlLibraryUse::operator=(const XmlLibraryUse& other)
{
    if (this != &other)
    {
        // Taking the new use before giving back the old one keeps the count above zero, so an
        // assignment cannot terminate the library in between.
        const bool ready = other.m_ready && AcquireLibrary();
        if (m_ready)
        {
            ReleaseLibrary();
        }
        m_ready = ready;
    }
    return *this;
}

XmlLibraryUse::~XmlLibraryUse()
{
    if (m_ready)
    {
        ReleaseLibrary();
    }
}

XmlString NarrowToXmlString(std::string_view text)
{
    XmlString out;
    out.reserve(text.size());
    if (DecodeUtf8(text, out))
    {
        return out;
    }
    // A failed decode leaves the characters before the bad byte in the string.
    out.clear();
    for (char c : text)
    {
        // Without the unsigned step a byte such as 0xE9 would become 0xFFE9 where char is signed.
        out.push_back(static_cast<XMLCh>(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string XmlStringToNarrow(const XMLCh* text)
{
    std::string out;
    if (text == nullptr)
    {
        return out;
    }
    for (size_t i = 0; text[i] != 0; ++i)
    {
        char32_t cp = text[i];
        // Reading one unit ahead stays inside the text, since the current unit is not the
        // terminator.
        if (cp >= 0xD800 && cp <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        AppendUtf8(out, cp);
    }
    return out;
}
