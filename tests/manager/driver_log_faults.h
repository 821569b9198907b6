#pragma once
// What the career driver's season log must never hold on the generated worlds (reports that come
// from a fault of the run: missing world data, a wrong lookup, a process left uninitialised), and
// the whole program log of a test as one text (a season can pass the log's rotation size).
// The season tests of the driver (tests/manager, tests/career/seasons) share this one table.
#include "foundation/log.h"
#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace twkmanager
{
inline constexpr const char* DRIVER_LOG_FAULTS[] = {
    "not a key of LOC", "not initialized", "Wrong database version!", "Mod FAILED to validate!",
    "This folderpath does not exist",       // stage folders of the world
    "No variant found for",                 // stage files of every scheduled race
    "no stage data for stage",              // stage facts (scoring, dossards, championships)
    "No stage data for",                    // stage facts of the calendar's routes
    "bad stage data",                       // stage facts of the weather
    "Unexpected Climat",                    // the stage's region and its climate
    "in table STA_region",                  // the stage's region
    "Error in the subset",                  // a user-team rider without his week row
    "Unknown option id",                    // options read before the options start
    "TAG  for news",                        // a tag without a name in a news text
    "Carac Bonuses is empty",               // a race profile asked outside a race
    "could not be loaded",                  // the sprint bonus rules of the world's races
    "Failed to load classification xml",    // the same, by file name
    "DYN_result_season row found for",      // season results of a team time trial's teams
    "Failed to load file type rider",       // the rider-type files of the new riders
    "Potential not found",                  // a level the rider-type files lack
    "There are not enough available",       // the young riders' names of every region
    "Wrong age for young rider",            // the birth dates of the new riders
    "RaceStrategy that does not exist",     // a strategy asked of a race core the game has not
    "does not exist in table",              // a row read by a key that is not (or no more) there
    "invalid key(",                         // the same, through a column
    "Invalid Key value",                    // the same, through a join
};

// Every file of the captured program log, in order.
inline std::string WholeCapturedLog(const twktest::CapturedLog& _oLog)
{
    std::string text;
    for (int index = 0;; ++index)
    {
        const std::string name = Log::MakeFileName(_oLog.BaseName(), index);
        if (!std::filesystem::exists(name))
            break;
        std::ifstream in(name, std::ios::binary);
        std::stringstream part;
        part << in.rdbuf();
        text += part.str();
    }
    return text;
}
}
