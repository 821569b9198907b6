#pragma once
// The headless career driver: plays a game of a chosen mode without a window, for tests,
// benchmarks and players without a display (tools/careerdriver is its command line).
//
//   1. loads the world database file (the server database; it answers as the client database too:
//      one process holds the one game state);
//   2. seeds the shared and runtime generators with the seed;
//   3. creates the manager of the mode (career, pro cyclist) and runs the initialisation before
//      the team is chosen;
//   4. writes the players row (name "Guest", the chosen team; 0 takes the first team with riders);
//   5. selects 1 January of the starting year as start date, runs Init and clears the
//      first-launch flag; then the new game is loaded as a saved one is: NotifySaveDbServer,
//      the manager destroyed and created again on the same database, the stored date selected
//      (keeping the stored stage) and NotifyLoadGame, so every process is initialised and
//      saving and loading are exercised from the first day;
//   6. plays day turns until the stop date (exclusive) or for the number of days; on a stage
//      day it runs the stage flow (prestage, end of stage, next stage). The race core is not
//      built yet: a stage then ends without a race result and the log says so;
//   7. NotifySaveDbServer, then saves the server database (compressed) to the save path.
//
// Progress: one summary line per month played ("2027-01: 31 days, 0 stages, ...") through the
// output callback, and a progress bar on a terminal. Everything the driver writes depends only
// on the world and the seed: two runs give byte-identical databases and logs (time aside).
#include <cstdint>
#include <functional>
#include <string>

class GM2_CAbstractGameManager;
class IRS2_CAbstractRace;

struct GM2_SCareerDriverOptions
{
    std::string m_sWorldFile;  // world database (.wdb)
    std::string m_sUserRoot;   // the user folder: autosaves go to <root>/Saves/ when set
    int32_t m_iSeed = 1;
    int32_t m_iMode = 1;       // 1 career, 2 pro cyclist
    int32_t m_iTeam = 0;       // the player's team; 0: the first team (row order) with riders
    int64_t m_i64Until = 0;    // stop before this date (time value, 12:00 UTC); 0: none
    int32_t m_iDays = 0;       // or this many day turns; 0: none
    std::string m_sSavePath;   // where the server database is saved; "" saves nothing
    std::function<void(const std::string&)> m_fnSummary; // one line per month, then a last line
    bool m_bProgressBar = false;
    // Where stage results come from: none (stages end without a race result) or the test race
    // maker (seeded from m_iSeed, the stage and the year).
    enum class ERaceResults
    {
        None,
        Test,
    };
    ERaceResults m_eRaceResults = ERaceResults::None;
    // Called after every day turn with the manager (tests look at the game between days).
    std::function<void(GM2_CAbstractGameManager&)> m_fnAfterDay;
    // Called after every stage's end with the manager, the stage and the race result it ended with
    // (null: none); the game already points at its next stage.
    std::function<void(GM2_CAbstractGameManager&, int32_t, const IRS2_CAbstractRace*)> m_fnAfterStage;
};

struct GM2_SCareerDriverResult
{
    bool m_bOk = false;
    std::string m_sError;
    int32_t m_iDaysPlayed = 0;
    int32_t m_iStagesPlayed = 0;
    int32_t m_iStagesWithResults = 0; // stages that ended with a (test) race result
    int64_t m_i64FinalDate = 0;
};

GM2_SCareerDriverResult GM2_RunCareerDriver(const GM2_SCareerDriverOptions& _oOptions);

// "YYYY-MM-DD" to 12:00 UTC of that day; false for another form or an invalid date.
bool GM2_ParseDriverDate(const std::string& _sText, int64_t& _i64Time);
