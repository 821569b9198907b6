#pragma once
// The process-wide values that the game reads for its whole run, fixed before the main function:
// the start-up working directory, the default window title and the application's folder name.
// The other start-up values live with their owners: the program log's defaults (foundation/log.h,
// base name "Report"), the memory manager's application name (foundation/mem_cmanager.h,
// "Velmark") and the key of the XOR scrambler (foundation/scramble.h, a setting).
#include <string>
#include <string_view>

namespace StartupGlobals
{
// The title the program registers its window class with and the game framework's main window
// shows (20 characters).
inline constexpr std::string_view WINDOW_TITLE = "Tarnwick Engine View";

// The application's folder name, appended to the user's application-data, documents and
// temporary folders (UTF-16 as the folder helpers take it, and the same in UTF-8).
inline constexpr std::u16string_view APPLICATION_FOLDER = u"/Tarnwick 2017";
inline constexpr std::string_view APPLICATION_FOLDER_UTF8 = "/Tarnwick 2017";
// The product name of the platform's user folders ("Tarnwick 2017").
inline constexpr std::string_view PRODUCT_NAME = APPLICATION_FOLDER_UTF8.substr(1);

// Captures the start-up working directory (whole, UTF-8) as the file layer's base folder, the
// folder that files opened "below the start-up directory" are found in. The start-up routine
// calls it first; the file layer captures it on first use otherwise. Returns it.
std::string CaptureWorkingDirectory();
// The start-up working directory as captured.
std::string GetWorkingDirectory();
}  // namespace StartupGlobals
