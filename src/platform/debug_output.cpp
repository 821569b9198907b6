#include "platform/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<Platform_DebugOutputSink> g_pfnSink{nullptr};

bool DebugOutputEnabled()
{
    static const bool enabled = [] {
        const char* value = std::getenv("TWK_DEBUG_OUTPUT");
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}
}

void Platform_DebugOutput(std::string_view text)
{
    if (const Platform_DebugOutputSink sink = g_pfnSink.load(std::memory_order_acquire))
    {
        sink(text);
        return;
    }
    if (DebugOutputEnabled())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

Platform_DebugOutputSink Platform_SetDebugOutputSink(Platform_DebugOutputSink sink)
{
    return g_pfnSink.exchange(sink, std::memory_order_acq_rel);
}
