// The season programmes: the process, its turns and the whole-season build.
#include "career/leaders/process_programmaker.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/fitness/riderscoringformulas.h"
#include "career/race/gm2_raceseams.h"
#include "career/race/racescoring.h"
#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "database/ccaracmanager.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "career/leaders/leaders_journal.h"
#include "manager/leaderobjectivemaker.h"

#include <algorithm>

namespace
{
// A race's scoring object as the leader objective makers read it.
class CSeasonRaceScoring final : public CRaceScoring
{
public:
    explicit CSeasonRaceScoring(std::unique_ptr<RaceScoring> _poScoring) : m_poScoring(std::move(_poScoring)) {}
    int32_t GetRaceId() const override { return m_poScoring->GetRaceId(); }
    float GetRiderScore(const cCaracManager& _oCarac, int32_t _iMode) const override
    {
        return m_poScoring->Score(MakeRiderProfile(_oCarac), _iMode);
    }

private:
    std::unique_ptr<RaceScoring> m_poScoring;
};

// Leader counts by squad size 0..30: (minimum, maximum).
constexpr int32_t s_aiLeaderCounts[31][2] = {
    {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, // 0..12
    {3, 3},                                                                                                 // 13
    {3, 4}, {3, 4}, {3, 4}, {3, 4},                                                                         // 14..17
    {4, 4}, {4, 4},                                                                                         // 18..19
    {4, 5}, {4, 5}, {4, 5},                                                                                 // 20..22
    {5, 5},                                                                                                 // 23
    {5, 6}, {5, 6}, {5, 6}, {5, 6},                                                                         // 24..27
    {5, 7}, {5, 7}, {5, 7},                                                                                 // 28..30
};
}

STeamMateProfile MakeTeamMateProfile(const cCaracManager& _oCarac)
{
    STeamMateProfile profile;
    profile.iRider = _oCarac.m_fn_iGetRiderId();
    profile.iMainType = _oCarac.m_fn_iGetMainRiderType();
    for (int32_t type = 0; type < ERiderType_Count; ++type)
        profile.mapTypeScores[type] = _oCarac.m_fn_fGetRiderTypeScore(type);
    return profile;
}

GM2_SRiderProfile MakeRiderProfile(const cCaracManager& _oCarac)
{
    STeamMateProfile profile = MakeTeamMateProfile(_oCarac);
    GM2_SRiderProfile rider;
    rider.iRider = profile.iRider;
    rider.iRiderType = profile.iMainType;
    rider.mapTypeScore = std::move(profile.mapTypeScores);
    rider.iRankType0 = _oCarac.m_fn_iGetRiderTypeRank(0);
    return rider;
}

Process_ProgramMaker::Process_ProgramMaker(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnInit(this, &Process_ProgramMaker::m_fn_vOnInit),
      m_oOnYearTurn(this, &Process_ProgramMaker::m_fn_vOnYearTurn), m_oOnDayTurn(this, &Process_ProgramMaker::m_fn_vOnDayTurn),
      m_poServerDatabase(m_poDatabase)
{
    m_sName = "Program Maker";
    for (const auto& counts : s_aiLeaderCounts)
    {
        m_vecMinLeaders.push_back(counts[0]);
        m_vecMaxLeaders.push_back(counts[1]);
    }
    m_mapLeaderRatingThreshold = {{10, 76.5f}, {11, 72.5f}, {12, 67.0f}, {20, 67.0f}};
    if (_poManager != nullptr)
        RegSignal_ComputeRiderOpinionFromSeasonTarget::Connect(m_oComputeOpinion, this, &Process_ProgramMaker::OnComputeRiderOpinion);
}

Process_ProgramMaker::Process_ProgramMaker(DBS_CDatabase* _poDatabase) : Process_ProgramMaker(static_cast<GM2_CAbstractGameManager*>(nullptr))
{
    m_poServerDatabase = _poDatabase;
}

Process_ProgramMaker::~Process_ProgramMaker()
{
    ClearRaceTable();
}

void Process_ProgramMaker::ClearRaceTable()
{
    m_mapProgramMakers.clear();
    m_mapRaceScorings.clear();
    m_oRaceTable.clear();
}

void Process_ProgramMaker::m_fn_vOnInit()
{
    Leaders_Journal("ProgramMaker", "Init");
    m_fn_vLogStart();
    MakeSeasonPrograms(true);
    m_fn_vLogEnd();
}

void Process_ProgramMaker::m_fn_vOnYearTurn(Timer_CTime* _poDate)
{
    Leaders_Journal("ProgramMaker", "YearTurn", _poDate);
    m_fn_vLogStart();
    if (m_poManager != nullptr)
        if (auto* teamManager = dynamic_cast<GM2_CGameProcess_TeamManager*>(m_poManager->m_poProcessTeamManager))
            teamManager->m_fn_vRebuild();
    MakeSeasonPrograms(false);
    m_fn_vLogEnd();
}

cCaracManager* Process_ProgramMaker::CaracOf(int32_t _iRider) const
{
    if (m_poManager == nullptr)
        return nullptr;
    auto* fitness = dynamic_cast<GM2_CGameProcess_Fitness*>(m_poManager->m_poProcessFitness);
    if (fitness == nullptr)
        return nullptr;
    const auto& managers = fitness->GetCaracManagers();
    const auto it = managers.find(_iRider);
    return it == managers.end() ? nullptr : it->second.get();
}

const STeamMateProfile* Process_ProgramMaker::ProfileOf(int32_t _iRider)
{
    if (m_fnProfile)
        return m_fnProfile(_iRider);
    const auto known = m_mapProfiles.find(_iRider);
    if (known != m_mapProfiles.end())
        return &known->second;
    const cCaracManager* carac = CaracOf(_iRider);
    if (carac == nullptr)
        return nullptr;
    return &m_mapProfiles.emplace(_iRider, MakeTeamMateProfile(*carac)).first->second;
}

int32_t Process_ProgramMaker::MakeLeaderProgram(const cCaracManager* _poProfile)
{
    TWK_ASSERT_AS(2, _poProfile != nullptr, "poProfile", "MakeLeaderProgram: Cyclist profile null");
    if (_poProfile == nullptr || m_mapProgramMakers.empty())
        return 0;
    int32_t chosen = m_mapProgramMakers.begin()->first;
    int32_t best = _poProfile->m_fn_iGetRiderTypeRank(chosen);
    for (const auto& [type, maker] : m_mapProgramMakers)
        if (_poProfile->m_fn_iGetRiderTypeRank(type) < best)
        {
            chosen = type;
            best = _poProfile->m_fn_iGetRiderTypeRank(type);
        }
    if (_poProfile->m_fn_iGetRiderTypeRank(6) < 20 && m_mapProgramMakers.count(6) != 0)
        chosen = 6;
    return m_mapProgramMakers.at(chosen)->MakeObjectives(*_poProfile);
}

void Process_ProgramMaker::MakeSeasonPrograms(bool _bInit)
{
    DBS_CDatabase* db = m_poServerDatabase;
    const int32_t userRider = RegSignal_GetUserCyclistID::Fire();
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    if (m_poManager != nullptr)
        for (const auto& process : m_poManager->GetProcesses())
            if (process->GetName() == "Contracts")
                GM2_CGameProcess::m_fn_bIsReady(process.get());

    if (_bInit)
        CheckObjectives();
    else
    {
        DBS_CAccessor objectives(db, DYN_cyclist_objective);
        objectives.DeleteAllRows();
        objectives.DeleteNow();
    }
    // Nothing of the system writes a "RacePrograms" sheet, so there is no file to remove.

    BuildRaceTable();
    LeaderSeasonRaceTable races;
    for (const auto& [period, kinds] : m_oRaceTable)
        for (const auto& [kind, groups] : kinds)
            for (const auto& [group, ids] : groups)
                for (const int32_t race : ids)
                {
                    auto scoring = std::make_unique<CSeasonRaceScoring>(CreateRaceScoring(db, race));
                    races[period][kind][group].push_back(scoring.get());
                    m_mapRaceScorings[race] = std::move(scoring);
                }
    m_mapProgramMakers[2] = std::make_unique<LeaderObjectiveMakerType2>(db, &races);
    m_mapProgramMakers[1] = std::make_unique<LeaderObjectiveMakerType1>(db, &races);
    m_mapProgramMakers[3] = std::make_unique<LeaderObjectiveMakerType3>(db, &races);
    m_mapProgramMakers[4] = std::make_unique<LeaderObjectiveMakerType4>(db, &races);
    m_mapProgramMakers[6] = std::make_unique<LeaderObjectiveMakerType6>(db, &races);
    m_mapProgramMakers[5] = std::make_unique<LeaderObjectiveMakerType5>(db, &races);
    m_mapRaceHasTeamTimeTrial.clear();
    m_mapProfiles.clear();

    DBS_CAccessor teams(db, DYN_team_fkIDdivision);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        MakeTeamProgram(teams.GetRow(row, EROW_Index, EROW_Key), teams.iGet(EROW_Index, row), _bInit, userRider, userTeam);

    // The player's own rider plans his season himself (a pro-cyclist career without a rider of
    // the player's has none to plan).
    if (m_poManager != nullptr && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST && userRider > 0)
        MakeLeaderProgram(CaracOf(userRider));

    ClearRaceTable();
    m_mapProfiles.clear();
    GM2_SendSynchronization(db);
}

void Process_ProgramMaker::MakeTeamProgram(int32_t _iTeam, int32_t _iDivision, bool _bInit, int32_t _iUserRider,
                                           int32_t _iUserTeam)
{
    DBS_CDatabase* db = m_poServerDatabase;
    const auto threshold = m_mapLeaderRatingThreshold.find(_iDivision);
    if (threshold == m_mapLeaderRatingThreshold.end())
        return;
    auto* teamManager = m_poManager ? dynamic_cast<GM2_CGameProcess_TeamManager*>(m_poManager->m_poProcessTeamManager) : nullptr;
    if (teamManager == nullptr || teamManager->m_fn_poGetSquadEval(_iTeam) == nullptr)
        return;
    const size_t index = static_cast<size_t>(std::min(teamManager->m_fn_iGetNumRiders(_iTeam), 30));

    // The contracts of the team's riders: role ascending, then rating descending.
    struct SContract
    {
        int32_t iRider;
        int32_t iRole;
        float fRating;
    };
    std::vector<SContract> contracts;
    DBS_CAccessor contractRiders(db, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor roles(db, DYN_contract_cyclist_value_i_role);
    DBS_CAccessor riderTeam(db, DYN_cyclist_fkIDteam);
    DBS_CAccessor rating(db, DYN_cyclist_value_f_rating);
    for (int32_t row = 0; row < contractRiders.GetNumRows(); ++row)
    {
        const int32_t rider = contractRiders.iGet(EROW_Index, row);
        if (riderTeam.IsKey(rider) && riderTeam.iGet(EROW_Key, rider) == _iTeam)
            contracts.push_back({rider, roles.iGet(EROW_Index, row), rating.fGet(EROW_Key, rider)});
    }
    std::stable_sort(contracts.begin(), contracts.end(), [](const SContract& a, const SContract& b) { return a.fRating > b.fRating; });
    std::stable_sort(contracts.begin(), contracts.end(), [](const SContract& a, const SContract& b) { return a.iRole < b.iRole; });
    const int32_t numContracts = static_cast<int32_t>(contracts.size());
    TWK_ASSERT_AS(2, _iUserRider <= 0 || _iTeam != _iUserTeam || numContracts > 1,
                  "iProCyclist <= 0 || iTeamId != iHumanTeam || iNumContracts > 1",
                  String_Printf("Process_ProgramMaker::MakeSeasonPrograms: iNumContracts=%d for player team in Pro Cyclist mode "
                                "should be > 1! \n=> Feature cPageProCyclist_LeaderRequests on 04/01 will be bugged!",
                                numContracts));
    if (numContracts == 0)
        return;
    const size_t minimum = static_cast<size_t>(_bInit ? m_vecMinLeaders[index] : 1);
    const size_t maximum = static_cast<size_t>(std::min(_bInit ? m_vecMaxLeaders[index] : numContracts, 8));

    std::set<int32_t> leaders;
    for (const SContract& contract : contracts)
    {
        if (contract.iRider == _iUserRider || leaders.size() >= maximum || contract.iRole < 0 || contract.iRole > 3)
            continue;
        if (_bInit && contract.fRating < threshold->second)
            continue;
        leaders.insert(contract.iRider);
    }
    std::set<int32_t> candidates;
    for (const SContract& contract : contracts)
    {
        if (contract.iRider == _iUserRider)
            continue;
        if (leaders.size() < minimum)
            leaders.insert(contract.iRider);
        else if (leaders.count(contract.iRider) == 0)
            candidates.insert(contract.iRider);
    }

    std::vector<LeaderEntry> entries;
    DBS_CAccessor objectives(db, DYN_cyclist_objective);
    for (const int32_t leader : leaders)
    {
        const cCaracManager* carac = CaracOf(leader);
        const STeamMateProfile* profile = ProfileOf(leader);
        if (carac == nullptr || profile == nullptr)
            continue;
        LeaderEntry entry;
        entry.iLeader = leader;
        entry.poProfile = profile;
        for (LeaderPeriodSlot& slot : entry.aSlots)
            slot.fCapacity = profile->S(0);
        MakeLeaderProgram(carac);
        if (objectives.IsKey(leader))
            DBS_CAccessor(db, DYN_cyclist_objective_value_i_mate).iSet(EROW_Key, leader, 0);
        InsertLeaderSorted(entries, std::move(entry));
    }
    for (int32_t period = 0; period < 3; ++period)
        AssignTeamMates(entries, candidates, period);

    for (int32_t period = 0; period < 3; ++period)
        for (const LeaderEntry& leader : entries)
            for (const int32_t mate : leader.aSlots[period].setMates)
            {
                if (!objectives.IsKey(mate))
                {
                    objectives.AddRow(EROW_Key, mate);
                    DBS_CAccessor(db, DYN_cyclist_objective_value_i_mate).iSet(EROW_Key, mate, 1);
                }
                else if (DatabaseUtility::GetObjectivePeriodValue(db, mate, period) != 0)
                    continue;
                DatabaseUtility::SetObjectivePeriodFirst(db, mate, period, leader.iLeader);
                DatabaseUtility::SetObjectivePeriodSecond(db, mate, period, 0);
            }
}

void Process_ProgramMaker::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    Leaders_Journal("ProgramMaker", "DayTurn", _poDate);
    // The first career day turn after an opinion of a season target tells the achievements.
    if (m_bOpinionComputed != 0 && m_poManager != nullptr && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        if (GM2_IAchievements* achievements = GM2_GetAchievements())
            achievements->ForwardAchievement("CareerObjectives", RegSignal_GetUserTeamID::Fire());
        m_bOpinionComputed = 0;
    }
    if (_poDate != nullptr)
        SendObjectiveMails(*_poDate);
}

void Process_ProgramMaker::NotifyCyclistRemoved(int32_t _iCyclistId)
{
    DBS_CDatabase* db = m_poDatabase;
    DBS_CAccessor rows(db, DYN_cyclist_objective);
    for (int32_t row = 0; row < rows.GetNumRows(); ++row)
    {
        const int32_t mate = rows.GetRow(row, EROW_Index, EROW_Key);
        for (int32_t period = 0; period < 3; ++period)
            if (DatabaseUtility::GetObjectivePeriodSecond(db, mate, period) == 0 &&
                DatabaseUtility::GetObjectivePeriodFirst(db, mate, period) == _iCyclistId)
                DatabaseUtility::SetObjectivePeriodFirst(db, mate, period, 0);
    }
}
