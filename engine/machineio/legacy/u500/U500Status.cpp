// The U500 driver's status texts and its status dump.

#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/legacy/u500/U500DriverState.h"

#include "engine/frame/legacy/CommandShell.h"

#include <cstdio>
#include <string>

namespace
{

// The index is the bit number, so all 32 entries must keep their places: u500_fault_text reads one
// for each set bit without a range check. Entries that hold a number repeat their own bit number.
const char* const kFaultNames[32] = {"pos err",
                                     "RMS current err",
                                     "integral err",
                                     "h/w limit +",
                                     "h/w limit -",
                                     "s/w limit +",
                                     "s/w limit -",
                                     "driver fault",
                                     "feedback device err",
                                     "",
                                     "",
                                     "",
                                     "feedrate > max setting",
                                     "velocity err",
                                     "emergency stop",
                                     "15",
                                     "16",
                                     "17",
                                     "18",
                                     "19",
                                     "",
                                     "",
                                     "",
                                     "23",
                                     "",
                                     "",
                                     "",
                                     "27",
                                     "",
                                     "",
                                     "",
                                     "xytable cable loose at P6"};

constexpr unsigned kActiveBits[3] = {0x1, 0x2, 0x3};
constexpr unsigned kMovingBits[3] = {0x10, 0x20, 0x30};

void PrintBitsLine(std::FILE* file, const char* title, unsigned word)
{
    std::fprintf(file, "%s%s\n", title, bits_to_text(static_cast<int>(word & 0xff)));
}

} // namespace

// Joins the names of the set bits, lowest first, each followed by a space: 0x9 has bits 0 and 3
// and gives "pos err h/w limit + ". The string belongs to the calling thread and the next call
// there replaces it, so a caller that keeps the text must copy it.
const char* u500_fault_text(unsigned int bits)
{
    thread_local std::string text;
    text.clear();
    for (int bit = 0; bit < 32; ++bit)
        if (bits & (1u << bit))
            text += std::string(kFaultNames[bit]) + " ";
    return text.c_str();
}

// Calls checkstatus before reading any word, and gives null when that fails, the board is null or
// the axis is outside 0 to 2. The text is in one static buffer, so use or copy it before the next
// call, for whichever axis.
const char* u500_axis_status_text(U500StatusBlock* board, int axis)
{
    static char text[128];
    if (board == nullptr || axis < 0 || axis > 2 || checkstatus(board) != 0)
        return nullptr;
    const unsigned motion = u500_status_word(board, kU500MotionWord);
    const unsigned fault = u500_status_word(board, kU500FaultWord + axis);
    // Positions lie 8 bytes apart and fault words one word apart per axis. With motion word 0x11,
    // axis 0 reads Active and Moving.
    std::snprintf(text, sizeof text, "%8.0f %s %s %s: Axis %c, MOV (%04x)",
                  u500_block_real(board, kU500MachineOffset + 8 * axis),
                  motion & kActiveBits[axis] ? "Active  " : "Inactive",
                  motion & kMovingBits[axis] ? "Moving     " : "In_Position",
                  fault & kU500LimitBits ? "Limit_reached" : "Normal", "XYZ"[axis],
                  motion & 0x1133);
    return text;
}

int u500_print_status(U500StatusBlock* board, std::FILE* file)
{
    if (board == nullptr || file == nullptr)
        return -1;
    checkstatus(board);
    std::fprintf(file, "\n");
    for (int a = 0; a < 2; ++a)
        std::fprintf(file, "AXIS %2d machpos=%10.0f cmdpos=%10.0f refpos=%10.0f\n", a,
                     u500_block_real(board, kU500MachineOffset + 8 * a),
                     u500_block_real(board, kU500CommandedOffset + 8 * a),
                     u500_block_real(board, kU500ReferenceOffset + 8 * a));
    for (int word : {0, 1, 2, 5, 9, 10})
    {
        const unsigned long value = u500_status_word(board, word);
        std::fprintf(file, "STATUS %2d  : 0x%06lx ", word, value);
        if (word == 0)
            std::fprintf(file, "(input lines)\n");
        else if (word == 1 || word == 2)
            std::fprintf(file, "%s\n", u500_fault_text(static_cast<unsigned>(value)));
        else if (word == 5)
            std::fprintf(file, "(busy, halt, action waiting, in pos) %4lx\n", value & 0x1130);
        else
            std::fprintf(file, "(commands waiting in queue %d)\n", word == 9 ? 1 : 2);
        // Flushing each line keeps earlier lines from being lost in the stdio buffer if a later
        // step stops the program.
        std::fflush(file);
    }
    // Starts at zero so that the test below is defined even if the call does not fill it in; zero
    // also skips the detail lines.
    std::uint32_t quick = 0;
    u500lib_quick_status(board, &quick);
    std::fprintf(file, "QUICKSTATUS: 0x%06lX\n", static_cast<unsigned long>(quick));
    if (quick != 0)
    {
        PrintBitsLine(file, "Async motion done  (4,3,2,1): ", quick & 0xf);
        PrintBitsLine(file, "Adjust motion done (4,3,2,1): ", (quick >> 4) & 0xf);
        // The flags print as the masked bit, not as 1: a set bit 19 shows 524288, bit 18 shows
        // 262144 and bit 17 shows 131072.
        std::fprintf(file, "PC irq required: %ld\n", static_cast<long>(quick & (1u << 19)));
        std::fprintf(file, "Fault condition: %ld\n", static_cast<long>(quick & (1u << 18)));
        std::fprintf(file, "Command finished flag: %ld\n", static_cast<long>(quick & (1u << 17)));
    }
    return 0;
}

// Returns 0 on every path, so the result does not tell whether anything was written.
int u500_dump_status(std::FILE* file, int detail)
{
    U500StatusBlock* board = u500_board();
    if (detail)
    {
        u500_print_status(board, file);
        return 0;
    }
    if (file == nullptr)
        return 0;
    for (int axis = 0; axis < 2; ++axis)
    {
        const char* text = u500_axis_status_text(board, axis);
        // A null pointer must not reach %s, so an axis without text gets an empty line and the
        // short dump keeps its two lines.
        std::fprintf(file, "%s\n", text != nullptr ? text : "");
    }
    return 0;
}
