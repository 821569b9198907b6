#pragma once
// The career test harness: a career (the career manager, its connection routine and its
// processes: the real season processes that exist, stand-ins for the rest) on the generated
// "mini" world, seeded generators and day turns played by the turn engine.
//
//   twkcareer::CareerHarness career(seed);   // mini world, the player's team chosen
//   career.NewCareer();                       // INIT BEFORE TEAM SELECTED, then INIT
//   career.PlayDays(60);                      // the turns due on each next day
//   career.Dump();                            // the whole game database as text
//
// The shell stand-in answers what the application would: the game mode (career), the local
// database (the world's local texts) and the world's XML files. With a journal, the stand-in processes record the turns
// they hear (GM2_CProcessStandIn).
#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "manager/gm2_cgamemanager_career.h"

#include "database/dbs_cdatabasedata.h"
#include "foundation/regsignal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GM2_CGameProcess_Fitness;
class GM2_CGameProcess_Injuries;

namespace twkcareer
{
class CareerHarness
{
public:
    explicit CareerHarness(int32_t _iSeed, bool _bJournal = false);
    ~CareerHarness();

    void NewCareer();
    // One calendar step per day: the turns due on the next day (year, month, week, day).
    void PlayDays(int32_t _iDays);
    std::string Dump() const;

    GM2_CGameManager_Career& Manager() { return *m_poManager; }
    DBS_CDatabaseData& Database() { return *m_poDatabase; }
    GM2_CGameProcess_Fitness* Fitness() const;
    GM2_CGameProcess_Injuries* Injuries() const;
    int32_t UserTeam() const { return m_iUserTeam; }
    const std::vector<std::string>& Journal() const { return m_asJournal; }
    void ClearJournal() { m_asJournal.clear(); }

private:
    int32_t GameMode() { return GM2_CAbstractGameManager::GAMEMODE_CAREER; }
    DBS_CDatabase* LocalDatabase() { return m_poLocal.get(); }
    int32_t RidersPerTeam(int32_t _iRaceId, int32_t _iFlag);

    std::unique_ptr<DBS_CDatabaseData> m_poDatabase;
    std::unique_ptr<DBS_CDatabaseData> m_poLocal;
    // The world's XML files (the rider-type files the Random Init process reads), served from
    // memory while the harness exists.
    std::map<std::string, std::string> m_mapXmlFiles;
    GM2_CGameProcess_CyclistRandomInit::FileReader m_fnPreviousReader;
    int32_t m_iUserTeam = 0;
    std::vector<std::string> m_asJournal;
    std::vector<std::string>* m_pvPreviousJournal = nullptr;
    bool m_bJournal;
    RegSignal_GetGameMode::Connection m_oGameMode;
    RegSignal_GetLocalDatabase::Connection m_oLocal;
    RegSignal_GetRaceCyclistByTeam::Connection m_oRiders;
    std::unique_ptr<GM2_CGameManager_Career> m_poManager;
};
} // namespace twkcareer
