// How many lines one mod may log in a second. A mod that logs in a loop would otherwise fill
// the disk the game writes its own files to; past its budget its lines are dropped and counted,
// and the count is told once the second is over.
#pragma once

#include <cstdint>
#include <string>

class LogBudget {
public:
    // Far above what a working mod logs, far below what a runaway loop does.
    static constexpr uint32_t kLinesPerSecond = 200;
    static constexpr uint32_t kSecond = 1000;

    // Whether the mod's line at now (the tick count, in milliseconds) may be written. The first
    // line of a new second first tells at WARN how many of the last were dropped.
    bool Admit(const std::string& id, uint32_t now);
    // Tells how many lines of the current second were dropped, if any: for a mod that goes.
    void TellDropped(const std::string& id);

private:
    bool started_ = false;
    uint32_t secondStart_ = 0;
    uint32_t written_ = 0;
    uint32_t dropped_ = 0;
};
