#pragma once
// The locale and code-page lines the start-up routine writes right after the log's banner (and
// again in the crash report). Each line goes through the log's line switch as it currently is.
#include <cstdint>

// "User locale: ..." and the C library's current setting of each locale category.
void App_LogLocales();
// "CP_ACP = ..." and the availability of every code page the game's texts need.
void App_LogCodePages();
// "Code Page %5d: A=%d V=%d": whether information about the code page can be had, and whether it
// is valid (both: whether texts can be converted from and to it here).
void App_LogCodePage(uint32_t _uiCodePage);
