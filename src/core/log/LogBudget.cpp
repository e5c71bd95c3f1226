// A second starts at the first line after the last one ended, so a mod that logs now and then
// always finds its whole budget. The tick count wraps, so only differences are compared.
#include "core/log/LogBudget.h"

#include "core/log/Log.h"

bool LogBudget::Admit(const std::string& id, uint32_t now) {
    if (!started_ || now - secondStart_ >= kSecond) {
        TellDropped(id);
        started_ = true;
        secondStart_ = now;
        written_ = 0;
    }
    if (written_ < kLinesPerSecond) {
        ++written_;
        return true;
    }
    ++dropped_;
    return false;
}

void LogBudget::TellDropped(const std::string& id) {
    if (dropped_ == 0) return;
    Log::Write(LogLevel::Warn, "[%s] %u log line(s) dropped: more than %u a second", id.c_str(),
               dropped_, kLinesPerSecond);
    dropped_ = 0;
}
