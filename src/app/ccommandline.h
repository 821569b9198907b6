#pragma once
// The start switches of the game program. The entry splits its command line into arguments
// (at most 32 of at most 255 characters; the excess is reported and dropped) and hands each one
// to CCommandLine::ParseArgument, which compares the whole argument, case-sensitively, with the
// six switch texts of the table in ccommandline.cpp. A switch records keys, read during start-up
// ("SafeMode", "NoChoosePack", "mute", "OverrideFullScreen"), and sets one of the four
// program-wide flags below. Any other argument is ignored without a message; repeating a switch
// has no further effect.
#include "app/shell_utilities.h"

#include <cstdint>
#include <string>

// Program-wide start-switch flags: 0 at start, set to 1 by their switch, never cleared.
extern uint8_t g_bSafeMode;        // "-safemode"
extern uint8_t g_bNoLogo;          // "-nologo": the start sequence leaves the logo state out
extern uint8_t g_bOffline;         // "-offline"
extern uint8_t g_bLogFormAndCarac; // "-logformandcarac": the calendar writes the form logs

class CCommandLine
{
public:
    // Applies the switch table to one argument.
    void ParseArgument(std::string _sArgument);
    // Inserts a key (a present key stays once).
    void AddKey(const std::string& _sKey) { m_oKeys.Add(_sKey); }
    bool HasKey(const std::string& _sKey) const { return m_oKeys.HasSwitch(_sKey); }
    // Splits a whole command line (null is the empty text) and parses each argument in order.
    void ParseCommandLine(const char* _szCommandLine);

    const App_CCommandLineSwitches& GetKeys() const { return m_oKeys; }

private:
    App_CCommandLineSwitches m_oKeys;
};

// Puts the four flags back to 0 (tests).
void CCommandLine_ResetFlagsForTests();
