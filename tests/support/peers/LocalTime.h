#pragma once
// A wall-clock instant given as local date and time fields, for tests that
// set the injectable clock to a known moment.

#include "platform/time/Clock.h"

#include <chrono>
#include <ctime>

namespace kyv::testing
{

inline kyv::timing::WallTime LocalWallTime(int year, int month, int day, int hour, int minute,
                                           int second)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

} // namespace kyv::testing
