/*
 * Turns the engine's clock into local date and time texts and makes control characters visible in
 * a line. DateText and TimeText go through FormatNow, so they read the same clock.
 */
#include "engine/frame/log/LogFile.h"

#include "platform/time/Clock.h"

#include <ctime>

namespace
{

std::tm LocalNow()
{
    std::time_t now = std::chrono::system_clock::to_time_t(kyv::timing::WallNow());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string Format(const char* format, const std::tm& time)
{
    // strftime returns 0 when the result does not fit these 64 bytes, which gives an empty text.
    char text[64];
    std::size_t length = std::strftime(text, sizeof text, format, &time);
    return std::string(text, length);
}

} // namespace

std::string CLog::FormatNow(const char* strftimeFormat)
{
    return Format(strftimeFormat, LocalNow());
}

void CLog::DateText(std::string& out)
{
    out = FormatNow("%d/%m/%Y");
}

void CLog::TimeText(std::string& out)
{
    out = FormatNow("%H:%M:%S");
}

void CLog::EscapeControls(std::string& text) const
{
    if (!m_escapeControls || text.find_first_of("\n\r\x18") == std::string::npos)
        return;
    // Built apart because a replacement is longer than its character: "a\nb" grows from 3
    // characters to 6 as "a<LF>b".
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (char c : text)
    {
        switch (c)
        {
        case '\n':
            escaped += "<LF>";
            break;
        case '\r':
            escaped += "<CR>";
            break;
        case '\x18':
            escaped += "<CAN>";
            break;
        default:
            escaped += c;
            break;
        }
    }
    text = std::move(escaped);
}
