#pragma once
// The facade new engine code logs through: one Logger per subsystem names
// its category and level once ("XML", general), and each line gives the
// function and the text. The lines are the general log's own (LogMessage's
// format, its mask, the crash-log history), written through the one log
// writer; only the call is shorter.
//
//   constexpr kyv::log::Logger kXmlLog("XML", LOG_LEVEL_GENERAL);
//   kXmlLog.Line("ParseXmlText", "the document declares entities: refused");

#include "engine/frame/log/Log.h"

namespace kyv::log
{

class Logger
{
public:
    constexpr Logger(const char* category, int level) : category_(category), level_(level) {}

    const char* Category() const { return category_; }
    int Level() const { return level_; }

    // A line of the function, with printf-style text (none when format is
    // null): "Entering", "Exiting" or neither.
    void Entering(const char* function, const char* format = nullptr, ...) const
        __attribute__((format(printf, 3, 4)));
    void Exiting(const char* function, const char* format = nullptr, ...) const
        __attribute__((format(printf, 3, 4)));
    void Line(const char* function, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));

private:
    const char* category_;
    int level_;
};

} // namespace kyv::log
