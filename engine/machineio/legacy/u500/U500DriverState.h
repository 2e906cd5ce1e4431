#pragma once
// Inside the U500 stage driver: the settings and state its source files
// share, the status block's fields and the driver's log helpers.

#include "platform/vendor/motion/U500LibraryCalls.h"

#include <cstdint>
#include <string>

inline constexpr int kU500Attempts = 5;
inline constexpr std::uint32_t kU500LimitBits = 0x78; // bits 3-6
inline constexpr std::uint32_t kU500MovingBits = 0x8fff30;

struct U500DriverState
{
    U500StatusBlock* board = nullptr;
    std::string firmware;
    std::string parameters;
    std::string calibration; // may be empty
    bool namesKept = false;

    double maxSpeedX = 160000.0;
    double maxSpeedY = 160000.0;
    double accelerationX = 3.0;
    double accelerationY = 0.8;
    int oscillationCount = 50;
    int moveTimeoutSeconds = 20;
    int positionToMoveFactor = 5;
    int zPresent = 0;
    int reverse = 0;
    int moveMode = 0;

    bool pushed = false;
    double pushedAccelerationX = 0;
    double pushedAccelerationY = 0;
    double pushedSpeedX = 0;
    double pushedSpeedY = 0;

    // The last move's feeds and distances (the "xs=" of the error texts).
    double lastFeedX = 0;
    double lastFeedY = 0;
    double lastDistanceX = 0;
    double lastDistanceY = 0;

    double zSpeed = 50000.0;
    double zMotion = 1000.0;
    int zReference = 0;
    int lastZOffset = 0;
};

U500DriverState& u500_state();

// Fields of the status block as last refreshed.
double u500_block_real(const U500StatusBlock* board, std::size_t offset);
std::uint32_t u500_status_word(const U500StatusBlock* board, int word);
// Any of bits 3-6 in the fault word of X or Y, or of Z when Z is present.
bool u500_at_limit(const U500StatusBlock* board);
bool u500_block_moving(const U500StatusBlock* board);

// The ctime text of now ("Sun Dec 13 18:07:31 2026\n").
std::string u500_date_text();
// `prefix` then "ret = %d, xs= %6.0f %6.0f, %6.0f %6.0f at %s\n" with the
// result, the last feeds and distances and the date.
std::string u500_error_text(const char* prefix, int result);
// Appends a text to log\checkstatus.log under the installation folder.
void u500_append_check_status(const std::string& text);
// Appends a text to log/xytable_error.log under the installation folder.
void u500_append_xytable_error(const std::string& text, bool withStatus);
// The last stage failure the engine cannot recover from alone: logged, the
// machine goes into ERROR_IN_MACHINE.
int u500_machine_failure(const char* text);
