#pragma once
// The barcode reader's packet rules, apart from the port: assembling packets
// from the bytes read, refusing bad ones, splitting off the line header and
// the separators, decoding the init string, and the conveyor lane that a
// good packet signals. Packets are 8-bit outside input; nothing here trusts
// their length or content.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::results::barcode
{

// Characters one packet read may take before it gives up.
constexpr std::size_t kMaxPacketLength = 400;
// The reader's cancel character.
constexpr char kCancel = 24;

struct PacketRules
{
    // Datalogic readers: the packet starts with its line's header.
    bool headersEnabled = false;
    // One header character per line (alternative headers); empty: the line
    // digit '0' + line.
    std::string headers;
    int lines = 1;
};

// Collects bytes into packets ended by a carriage return or line feed. One
// read (Begin) takes at most kMaxPacketLength bytes, refused packets
// included.
class PacketAssembler
{
public:
    enum class Step
    {
        More,    // keep reading
        Good,    // Packet() holds a good packet
        Refused, // a bad packet was dropped
    };

    explicit PacketAssembler(PacketRules rules) : rules_(std::move(rules)) {}
    // Starts a new read.
    void Begin();
    Step Feed(char c);
    // The read took its limit: what it holds is dropped and it must end.
    bool Exhausted() const { return taken_ >= kMaxPacketLength; }
    const std::string& Packet() const { return packet_; }

private:
    PacketRules rules_;
    std::string packet_;
    std::size_t taken_ = 0;
};

// True for a packet the reader refuses (empty; with headers one character
// long or with the cancel character second; with alternative headers ending
// in the cancel character or a header character).
bool IsRefusedPacket(std::string_view packet, const PacketRules& rules);

struct PacketLine
{
    int line = -1; // -1: no valid line
    std::string barcode;
};

// The packet's line and barcode (the bytes as read).
PacketLine SplitHeader(std::string_view packet, const PacketRules& rules);

// The barcode cut at every separator character, empty pieces dropped; the
// whole barcode when the separator is empty.
std::vector<std::string> SplitAtSeparators(std::string_view barcode, std::string_view separator);

// The init string with its escapes resolved: \n, \r, \xHH (a byte; with
// fewer than two characters after it the x stands for itself), any other
// escaped character for itself; a lone trailing backslash is dropped.
std::string DecodeInitString(std::string_view text);

// The conveyor lane (1 or 2) whose good-barcode signal a packet gives; -1
// for none.
int LaneOfPacket(int line, std::string_view packet, bool dualLines, bool topBottomPerLane);

} // namespace kyv::results::barcode
