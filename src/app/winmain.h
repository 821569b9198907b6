#pragma once
// The program entry: brings the game up in one fixed order, owns the service objects for the
// whole run, runs the window's main loop, and tears everything down in a fixed order.
//
// Exit codes: 0 after a normal run; 1 when the user folders cannot be created or reached
// ("Directory access FAILURE"), when the compiled script program cannot be loaded ("TWK Fatal
// Error"), when "Local.wdb" or "Users.wdb" cannot be loaded, and when the game application's 3D
// side cannot be initialised (after the shutdown from the point where the objects exist).
// An exit with code 1 before the main loop runs no shutdown list.
//
// Shutdown order: the game manager and the race server go before the database manager they read;
// each program-wide pointer is cleared before its object is destroyed, and the crash handlers go
// before the objects their dumps read.
#include <cstdint>
#include <string>

class DBS_CManager;
class DBS_CDatabaseData;
class Net_CManager;
class Net_CLibrary;
class Timer_CLibrary;
class VM_CParser;

// Options of the program on this platform (not game switches; they never reach the game's
// command line).
struct App_SProgramOptions
{
    bool m_bHeadless = false;          // "--headless": no window, even with a display
    int64_t m_iFrameLimit = -1;        // "--frames=N": close the window after N frames (tests, CI)
    std::string m_sDataFolder;         // "--data=DIR": the data folder (default: the working folder)
    std::string m_sReporterPath;       // "--crash-reporter=PATH": the crash reporter program
};

// Splits the process arguments (argv[1..]) into program options and the game's command line
// (the other arguments joined by blanks, an argument holding a blank in double quotes). False
// with a message for a malformed program option.
bool App_ParseProgramArguments(int _iArgc, const char* const* _ppszArgv, App_SProgramOptions& _oOptions,
                               std::string& _sCommandLine, std::string& _sError);

// The options WinMain runs with (set by main before it calls WinMain).
void App_SetProgramOptions(const App_SProgramOptions& _oOptions);
const App_SProgramOptions& App_GetProgramOptions();

// The program entry: module instance and previous instance (not read), the command line (null
// is empty) and the show-window value. Returns the exit code.
int32_t WinMain(void* _hInstance, void* _hPrevious, const char* _szCommandLine, int32_t _iShowWindow);

// Program-wide pointers the entry publishes once the script libraries are bound, cleared before
// their objects are destroyed.
struct App_SPublished
{
    VM_CParser* m_poScriptHost = nullptr;
    Net_CManager* m_poNetworkManager = nullptr;
    Net_CLibrary* m_poNetworkLibrary = nullptr;
    DBS_CManager* m_poDBManager = nullptr;
    DBS_CDatabaseData* m_poLocalDB = nullptr;
    DBS_CDatabaseData* m_poServerDB = nullptr;
    DBS_CDatabaseData* m_poClientDB = nullptr;
    DBS_CDatabaseData* m_poUsersDB = nullptr;
    Timer_CLibrary* m_poTimerLibrary = nullptr;
};
const App_SPublished& App_GetPublished();
