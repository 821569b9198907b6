#include "services/services_log.h"

#include "foundation/log.h"

#include <atomic>

namespace
{
std::atomic<bool> s_bGlobalLog{true};
}

void Services_SetGlobalLog(bool _bOn)
{
    s_bGlobalLog = _bOn;
}

bool Services_IsGlobalLogOn()
{
    return s_bGlobalLog.load();
}

void Services_Log(const std::string& _sText, bool _bFollowSwitch)
{
    Log::SetLineEnabled(_bFollowSwitch ? s_bGlobalLog.load() : true);
    Log::WriteLine(_sText);
    // The log keeps the setting: the next writer's line is not to be swallowed.
    Log::SetLineEnabled(true);
}
