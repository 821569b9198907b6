#pragma once
// The career test harness: a career on the generated "mini" world with the real season processes
// that exist (fitness, injuries), recording stand-ins for every other process of the career's
// connection table, seeded generators and day turns.
//
//   twkcareer::CareerHarness career(seed);   // mini world, user team chosen, processes linked
//   career.NewCareer();                       // INIT BEFORE TEAM SELECTED, then INIT
//   career.PlayDays(60);                      // year, month, week, then day turns per day
//   career.Dump();                            // the whole game database as text
//
// The connection routine links, signal by signal, the listeners the career's connection table
// names, in its order (CareerConnectionTable): a real process where one exists, a recording
// stand-in otherwise. With a journal, each real listener is preceded by a probe that records it,
// so the journal shows the whole calling order. The manager stand-in plays one calendar step as
// the turn engine does (year, month, week, day signals, the date stored afterwards) until the
// turn engine's career manager replaces it.
//
// The shell stand-in answers what the application would: the game mode (career) and the local
// database (the world's local texts).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include "database/dbs_cdatabasedata.h"
#include "foundation/regsignal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GM2_CGameProcess_Fitness;
class GM2_CGameProcess_Injuries;

namespace twkcareer
{
// The career's listeners per member signal, in calling order (the signals the season processes
// of this harness use).
struct SSignalRow
{
    const char* m_szSignal;
    std::vector<const char*> m_aszListeners;
};
const std::vector<SSignalRow>& CareerConnectionTable();

// The manager of a career under test: the abstract manager plus the calendar step of the turn
// engine.
class CareerManagerStandIn final : public GM2_CAbstractGameManager
{
public:
    CareerManagerStandIn(DBS_CDatabase* _poDatabase, std::unique_ptr<GM2_CProcessFactory> _poFactory);
    // One calendar step to the next day: YEAR (with the new-season date), MONTH, WEEK when they
    // change, then DAY; the date is stored afterwards (GAM_config too).
    void PlayNextDay();
};

class CareerHarness
{
public:
    explicit CareerHarness(int32_t _iSeed, bool _bJournal = false);
    ~CareerHarness();

    void NewCareer();
    void PlayDays(int32_t _iDays);
    std::string Dump() const;

    CareerManagerStandIn& Manager() { return *m_poManager; }
    DBS_CDatabaseData& Database() { return *m_poDatabase; }
    GM2_CGameProcess_Fitness* Fitness() const { return m_poFitness; }
    GM2_CGameProcess_Injuries* Injuries() const { return m_poInjuries; }
    int32_t UserTeam() const { return m_iUserTeam; }
    const std::vector<std::string>& Journal() const { return m_asJournal; }
    void ClearJournal() { m_asJournal.clear(); }

    // Filled by the harness's process factory.
    GM2_CGameProcess_Fitness* m_poFitness = nullptr;
    GM2_CGameProcess_Injuries* m_poInjuries = nullptr;
    std::vector<std::string> m_asJournal;
    bool m_bJournal;

private:
    int32_t GameMode() { return GM2_CAbstractGameManager::GAMEMODE_CAREER; }
    DBS_CDatabase* LocalDatabase() { return m_poLocal.get(); }

    std::unique_ptr<DBS_CDatabaseData> m_poDatabase;
    std::unique_ptr<DBS_CDatabaseData> m_poLocal;
    int32_t m_iUserTeam = 0;
    RegSignal_GetGameMode::Connection m_oGameMode;
    RegSignal_GetLocalDatabase::Connection m_oLocal;
    std::unique_ptr<CareerManagerStandIn> m_poManager;
};
} // namespace twkcareer
