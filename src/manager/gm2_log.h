#pragma once
// One line of the game log, written whatever the line switch was (the manager's start and end
// lines of each step, "start day turn..." / "day turn ok!" and the like).
#include "foundation/log.h"

#include <string>

inline void GM2_LogLine(const std::string& _sText)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(_sText);
}
