#pragma once
// Debugger output channel. Text sent here goes to stderr when the environment variable
// TWK_DEBUG_OUTPUT is set to a non-empty value other than "0"; otherwise it is dropped.
// Tests install a capture function to see what was sent.
#include <string_view>

using Platform_DebugOutputSink = void (*)(std::string_view text);

void Platform_DebugOutput(std::string_view text);

// Installs a sink that receives every text; nullptr restores the default. Returns the previous.
Platform_DebugOutputSink Platform_SetDebugOutputSink(Platform_DebugOutputSink sink);
