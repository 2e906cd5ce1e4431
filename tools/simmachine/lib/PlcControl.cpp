#include "tools/simmachine/lib/PlcControl.h"

#include "platform/sim/plc/BoardOfferText.h"
#include "platform/sim/plc/PlcInputWords.h"
#include "tools/simmachine/lib/ProfileLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kyv::simmachine
{

namespace
{

// Writes one line into the folder's control pipe, refusing at once when no
// sim_plc reads it.
bool WriteControlLine(const std::filesystem::path& folder, const std::string& text,
                      std::string& error)
{
    const std::filesystem::path pipe = ProfileLayout(folder).Run() / kPlcControl;
    struct stat info
    {
    };
    if (::lstat(pipe.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
    {
        error = "no PLC control pipe at " + pipe.string() + " (is the profile up?)";
        return false;
    }
    // Without a reader the open fails at once instead of waiting for one.
    const int descriptor = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
    {
        error = pipe.string() + ": " +
                (errno == ENXIO ? std::string("sim_plc is not running") : std::strerror(errno));
        return false;
    }
    const std::string line = text + '\n';
    const ssize_t written = ::write(descriptor, line.data(), line.size());
    ::close(descriptor);
    if (written != static_cast<ssize_t>(line.size()))
    {
        error = pipe.string() + ": the line was not written whole";
        return false;
    }
    return true;
}

} // namespace

bool SendPlcInputs(const std::filesystem::path& folder, const std::string& words,
                   std::string& error)
{
    const auto parsed = kyv::sim::ParsePlcInputWords(words);
    if (!parsed)
    {
        error = "bad input words " + words + " (four, 0 to 65535 each)";
        return false;
    }
    std::string line;
    for (std::size_t i = 0; i < parsed->size(); ++i)
        line += (i ? "," : "") + std::to_string((*parsed)[i]);
    return WriteControlLine(folder, line, error);
}

bool SendBoardOffer(const std::filesystem::path& folder, const kyv::sim::BoardOffer& offer,
                    std::string& error)
{
    return WriteControlLine(
        folder, std::string(kyv::sim::kBoardOfferWord) + kyv::sim::BoardOfferText(offer), error);
}

} // namespace kyv::simmachine
