// Feeds one input to the barcode reader's packet rules as the bytes of its
// port: the first byte picks the reader's kind (headers, header letters,
// separator), the rest is the stream. Every packet is assembled, refused or
// split, stored in a history and asked for again; the same bytes are also
// decoded as an init string. Nothing may crash, and no read may take more
// than its bound.

#include "engine/results/barcode/BarcodeHistory.h"
#include "engine/results/barcode/BarcodePacket.h"
#include "platform/com/Text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kyv::results::barcode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t kind = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    PacketRules rules;
    rules.headersEnabled = (kind & 1) != 0;
    rules.headers = (kind & 2) != 0 ? std::string("AB\x18") : std::string();
    rules.lines = 1 + (kind >> 4) % 4;
    const std::string separator = (kind & 4) != 0 ? ";\xE9" : "";
    CBarcodeHistory history(1 + (kind >> 2) % 3, 1000, 1 + kind % 5, (kind >> 3) % 4);

    PacketAssembler assembler(rules);
    assembler.Begin();
    std::size_t sinceBegin = 0;
    for (char c : bytes)
    {
        ++sinceBegin;
        const PacketAssembler::Step step = assembler.Feed(c);
        if (sinceBegin > kMaxPacketLength)
            std::abort();
        if (step == PacketAssembler::Step::Good)
        {
            const PacketLine split = SplitHeader(assembler.Packet(), rules);
            if (split.line >= rules.lines)
                std::abort();
            if (split.line >= 0)
                for (const std::string& piece : SplitAtSeparators(split.barcode, separator))
                {
                    if (piece.empty())
                        std::abort();
                    history.AddBarcode(kyv::com::ToUtf8Text(piece));
                }
            std::string answer;
            history.GetGoodBarcode(static_cast<int>(kind % 3), answer);
            if (!kyv::com::IsValidUtf8(answer))
                std::abort();
            std::string newer;
            std::string older;
            history.GetLast2Barcodes(newer, older);
            history.InsertBarcode(static_cast<int>(kind % 4), "I");
        }
        if (step == PacketAssembler::Step::Good || assembler.Exhausted())
        {
            assembler.Begin();
            sinceBegin = 0;
        }
    }
    if (DecodeInitString(bytes).size() > bytes.size())
        std::abort();
    LaneOfPacket(static_cast<int>(kind % 3), bytes, (kind & 8) != 0, (kind & 16) != 0);
    return 0;
}
