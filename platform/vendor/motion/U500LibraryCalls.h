#pragma once
// The calls the U500 stage driver, its digital I/O ports and the PSO strobe
// make on the U500 motion controller's library, which exports them by
// ordinal only. Each call names its ordinal. This machine has no U500 board:
// platform/sim/u500 implements these calls on a simulated one
// (U500Simulator.h).
//
// Units: X and Y distances of the index move (36, 37) and of the linear
// move (42) are controller counts, the position-to-move factor (5) times
// the positions the status block reports; Z distances of the linear move
// are in Z units, as Z positions are reported. Feeds are counts per second.
//
// Calls that return int return 0 on success or the library's error code.

#include <cstddef>
#include <cstdint>

// The board's status block, owned by the library and refreshed by ordinal
// 44. The driver reads its fields at these byte offsets (reals are 8-byte
// IEEE values, words 32-bit).
inline constexpr std::size_t kU500StatusBlockBytes = 512;
inline constexpr std::size_t kU500BoardAddressOffset = 0; // 16-bit
inline constexpr std::size_t kU500TimeoutOffset = 28;     // 32-bit
inline constexpr std::size_t kU500CommandedOffset = 48;   // axes 1, 2
inline constexpr std::size_t kU500MachineOffset = 80;     // axes 1, 2, 3
inline constexpr std::size_t kU500ReferenceOffset = 112;  // axes 1, 2
inline constexpr std::size_t kU500StatusWordOffset = 452; // words 0 to 10
inline constexpr int kU500StatusWords = 11;
inline constexpr int kU500InputWord = 0;
inline constexpr int kU500FaultWord = 1; // axis i (1-3) at word i
inline constexpr int kU500MotionWord = 5;
inline constexpr int kU500QueueWord = 9; // queues 1 and 2 at words 9 and 10

struct U500StatusBlock
{
    std::uint8_t bytes[kU500StatusBlockBytes];
};

// Axis masks.
inline constexpr int kU500AxisX = 1;
inline constexpr int kU500AxisY = 2;
inline constexpr int kU500AxisZ = 4;

// Register 57 reads: bits 0 and 1 are set while the X and Y drives are on.
inline constexpr int kU500DriveRegister = 5;

// The index-move record of ordinals 36 and 37.
struct U500IndexMove
{
    std::int16_t reserved = 0;
    std::int16_t mask = 0;
    std::int32_t distance[2] = {}; // counts of axes 1 and 2
    std::uint8_t zero[12] = {};
    double feed[2] = {}; // offsets 24 and 32
};
static_assert(offsetof(U500IndexMove, distance) == 4);
static_assert(offsetof(U500IndexMove, feed) == 24);
static_assert(sizeof(U500IndexMove) == 40);

// The linear (contour) move record of ordinal 42.
struct U500MoveRecord
{
    std::int16_t reserved = 0;
    std::int16_t mask = 0;
    std::int32_t distance[3] = {}; // axes 1, 2 (counts) and 3 (Z units)
    std::uint8_t zero[32] = {};
};
static_assert(offsetof(U500MoveRecord, distance) == 4);
static_assert(sizeof(U500MoveRecord) == 48);

inline constexpr std::size_t kU500ReadBackBytes = 2048;
inline constexpr std::size_t kU500ErrorTextBytes = 128;
inline constexpr int kU500PsoParameterWords = 16;

U500StatusBlock* u500lib_open(std::uint16_t board);                                         // 1
int u500lib_close(U500StatusBlock* board);                                                  // 2
int u500lib_abort_motion(U500StatusBlock* board);                                           // 7
int u500lib_quick_status(U500StatusBlock* board, std::uint32_t* word);                      // 8
int u500lib_download(U500StatusBlock* board, const char* firmware, const char* parameters); // 10
int u500lib_halt(U500StatusBlock* board);                                                   // 14
int u500lib_enable_axes(U500StatusBlock* board, int mask);                                  // 15
int u500lib_disable_axes(U500StatusBlock* board, int mask);                                 // 16
int u500lib_set_acceleration(U500StatusBlock* board, int mask, double value);               // 17
int u500lib_scan_switch(U500StatusBlock* board, int value);                                 // 34
int u500lib_home_axes(U500StatusBlock* board, int mask);                                    // 35
int u500lib_index_move(U500StatusBlock* board, U500IndexMove* move);                        // 36
int u500lib_index_feed(U500StatusBlock* board, U500IndexMove* move);                        // 37
// `buffer` holds kU500ReadBackBytes.
int u500lib_read_back(U500StatusBlock* board, void* buffer, int flag); // 40
int u500lib_linear_move(U500StatusBlock* board, void* first, void* second,
                        U500MoveRecord* move);                 // 42
int u500lib_contour_feed(U500StatusBlock* board, double feed); // 43
int u500lib_refresh_status(U500StatusBlock* board);            // 44
// The text of a download code into `text` (kU500ErrorTextBytes).
int u500lib_error_text(int code, char* text);                               // 49
int u500lib_download_calibration(U500StatusBlock* board, const char* file); // 51
// The register's value.
std::uint32_t u500lib_read_register(U500StatusBlock* board, int reg);        // 57
int u500lib_contour_switch(U500StatusBlock* board, int value);               // 79
int u500lib_io_configure(U500StatusBlock* board, int port, int value);       // 128
int u500lib_io_write(U500StatusBlock* board, int port, int mask, int value); // 129
// Fills buffer[0] with port `port`'s input byte.
int u500lib_io_read(U500StatusBlock* board, int port, std::uint8_t* buffer); // 130
// One command to the PSO device of an open board: code 0x40C with command
// word 0x800050 (enable) or 0x400050 (disable) and a parameter block of
// kU500PsoParameterWords words.
int u500lib_pso_command(U500StatusBlock* board, int code, std::uint32_t word, int reserved,
                        const std::int32_t* block); // 149
