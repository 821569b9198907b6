// The game program.
//
//   twk [--headless] [--frames=N] [--data=DIR] [--crash-reporter=PATH] [game switches...]
//
// The data folder (the compiled script program "TWK.wxe" and "Database/") is DIR, else the
// working folder when it holds "TWK.wxe", else the data folder this build made. Without a
// display, or with --headless, the program runs without a window. --frames=N closes the window
// after N frames (tests and CI). The game switches (-safemode, -mute, -nologo, -windowed,
// -offline, -logformandcarac) go to the game's command line.
#include "app/winmain.h"
#include "platform/window.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    App_SProgramOptions options;
    std::string commandLine;
    std::string error;
    if (!App_ParseProgramArguments(argc, argv, options, commandLine, error))
    {
        std::fprintf(stderr, "twk: %s\n", error.c_str());
        std::fprintf(stderr, "usage: twk [--headless] [--frames=N] [--data=DIR] [--crash-reporter=PATH] [game switches...]\n");
        return 2;
    }
    std::string dataFolder = options.m_sDataFolder;
#ifdef TWK_DEFAULT_DATA_DIR
    if (dataFolder.empty() && access("TWK.wxe", F_OK) != 0)
        dataFolder = TWK_DEFAULT_DATA_DIR;
#endif
    // The data folder is the working folder of the whole run: every data path is relative to it.
    if (!dataFolder.empty() && chdir(dataFolder.c_str()) != 0)
    {
        std::fprintf(stderr, "twk: cannot enter the data folder %s\n", dataFolder.c_str());
        return 1;
    }
    App_SetProgramOptions(options);
    return WinMain(nullptr, nullptr, commandLine.c_str(), PLATFORM_SW_SHOWNORMAL);
}
