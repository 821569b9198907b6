#pragma once
// The invariants the season rosters keep, checked over a game database: each finding is one
// readable line, so a test can print what went wrong.
//
//   CheckRosterSizesAndOverlaps: every stored roster of a committed participant holds at most the
//     race's maximum of riders (a world championship: the nation's starters) (and, when asked, at least its minimum), and no rider is in two
//     stored rosters of races whose periods overlap.
//   CheckInjuredRiders: no rider injured on the date (an injury without recovery flag) is in a
//     roster of a race that starts before his injury ends.
#include <cstdint>
#include <string>
#include <vector>

class DBS_CDatabase;

namespace twkrosters
{
struct SRosterCheck
{
    // Races whose first stage is before this time value are left out (0: every race).
    int64_t m_i64From = 0;
    // Races whose first stage is at or after this time value are left out (0: no bound).
    int64_t m_i64Until = 0;
    // Check the minimum too (teams that are not the player's and whose free riders suffice).
    bool m_bMinimum = false;
    int32_t m_iUserTeam = 0;
};

// The riders a team sends: minimum (flag 0) / maximum (flag 1), as the application answers.
std::vector<std::string> CheckRosterSizesAndOverlaps(DBS_CDatabase* _poDatabase, const SRosterCheck& _oCheck);
std::vector<std::string> CheckInjuredRiders(DBS_CDatabase* _poDatabase, int64_t _i64Now);
// Number of stored rosters of committed participants that hold riders.
int32_t CountFilledRosters(DBS_CDatabase* _poDatabase);
}
