#pragma once
// The race roster process of the single-race and network modes (display name left "UNNAMED"):
// on prepare-race, one roster per committed participant of the race, stored with its
// participation row; a team left without riders is withdrawn (state 6).
//
//   world championships (class 20/21): every rider's states go to 2, then every nation is
//     preselected with the final flag; class 30: no roster. Every rider's race is reset first.
//   other races: users' own riders, riders whose fixed race list holds the race, leaders drawn
//     from STA_roster_type_leader, then the best candidates (leader types 25, 26, 33) by score,
//     up to the race's maximum per team. A start-list file, when the scripts asked for it
//     (RegSignal_UseFileToCreateRaceRoster), gives the rosters of the teams it lists.
//
// Start-list files are mod content: "Startlists\<stage file of the race>.xml" in game folder 39
// (the name must be a plain file name); root > team elements (id) > rider elements (id). Only the
// first element of a team counts; riders beyond the maximum are ignored; ids that are not riders
// of the database are skipped and do not count (they never reach a roster or a team).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

class GM2_CRoster;
class TiXmlElement;

class GM2_CGameProcess_RosterRace : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_RosterRace(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_RosterRace() override;

    void OnPrepareRace(int32_t _iRaceId);
    void m_fn_vMakeRaceRosters(int32_t _iRaceId);
    // The roster of team T from a loaded start list; false when the file does not list T.
    bool m_fn_bMakeRosterFromFile(const TiXmlElement* _poXmlRoot, int32_t _iRaceId, int32_t _iTeamId);
    void SetUseFileToCreateRaceRoster(int32_t _bUse) { m_bUseFileToCreateRaceRoster = _bUse; }
    int32_t GetUseFileToCreateRaceRoster() const { return m_bUseFileToCreateRaceRoster; }
    // The score of a candidate for the race (the random terms included).
    float m_fn_fGetCandidateScore(int32_t _iRider, int32_t _iTeam, int32_t _iRaceId, bool _bOneDay, bool _bCobbled,
                                  int32_t _iRelief);

    GM2_CAbstractGameManager::IdConnection m_oOnPrepareRace;

private:
    RegSignal_UseFileToCreateRaceRoster::Connection m_oUseFileSlot;
    int32_t m_bUseFileToCreateRaceRoster = 0;
};

// The leader draw: adds the rider at the first STA_roster_type_leader row of his leader type and
// the race whose percentage reaches a draw in 0..100 (one draw per matching row).
void SFLB12_RosterRace_MakeRoster2(GM2_CRoster& _oRoster, int32_t _iRider, int32_t _iLeaderType, int32_t _iRaceId,
                                   DBS_CDatabase* _poDatabase);
