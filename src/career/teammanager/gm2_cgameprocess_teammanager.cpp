#include "career/teammanager/gm2_cgameprocess_teammanager.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"

GM2_CGameProcess_TeamManager::GM2_CGameProcess_TeamManager(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInterSeason(this, &GM2_CGameProcess_TeamManager::OnInterSeason),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_TeamManager::OnInitBeforeTeamSelected),
      m_oOnInit(this, &GM2_CGameProcess_TeamManager::OnInitOfMode),
      m_oOnDayTurn(this, &GM2_CGameProcess_TeamManager::OnDayTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_TeamManager::OnMonthTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_TeamManager::OnYearTurn)
{
    m_sName = "Team Manager";
    RegSignal_GetRegionInterest::Connect(m_oSlotGetRegionInterest, this, &GM2_CGameProcess_TeamManager::m_fn_fGetRegionInterest);
    RegSignal_ComputeTeamRiderValue::Connect(m_oSlotComputeTeamRiderValue, this,
                                             &GM2_CGameProcess_TeamManager::m_fn_fComputeTeamRiderValue);
    m_fn_vBuildTeamRegions();
}

void GM2_CGameProcess_TeamManager::OnInitOfMode()
{
    if (m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        OnProCyclistInit();
    else
        OnInit();
}

GM2_CGameProcess_TeamManager::~GM2_CGameProcess_TeamManager() = default;

int32_t GM2_CGameProcess_TeamManager::NumTypes() const
{
    return DBS_CAccessor(m_poDatabase, STA_type_rider).GetNumRows() + 1;
}

void GM2_CGameProcess_TeamManager::Clear()
{
    m_mapBestRiders.clear();
    m_mapBestNationalRiders.clear();
}

GM2_CGameProcess_TeamManager::RiderScores GM2_CGameProcess_TeamManager::FitnessScores() const
{
    RiderScores scores;
    for (const auto& process : m_poManager->GetProcesses())
        if (const auto* fitness = dynamic_cast<const GM2_CGameProcess_Fitness*>(process.get()))
            for (const auto& [rider, carac] : fitness->GetCaracManagers())
                if (carac)
                    for (int32_t type = 0; type < GM2_CSquadEval::NUM_FILLED_TYPES; ++type)
                        scores[rider][type] = carac->m_fn_fGetRiderTypeScore(type);
    return scores;
}

bool GM2_CGameProcess_TeamManager::HasFitness() const
{
    for (const auto& process : m_poManager->GetProcesses())
        if (dynamic_cast<const GM2_CGameProcess_Fitness*>(process.get()))
            return true;
    return false;
}

void GM2_CGameProcess_TeamManager::m_fn_vRebuild()
{
    Clear();
    if (!m_fnRiderScores && m_poManager && HasFitness())
        m_fnRiderScores = [this] { return FitnessScores(); };
    if (!m_fnRiderScores)
    {
        if (!m_bReportedNoSource)
            Log::WriteLine("Team Manager: no rider-type scores (no fitness process), squads left empty");
        m_bReportedNoSource = true;
        return;
    }
    const RiderScores scores = m_fnRiderScores();
    const int32_t types = NumTypes();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor national(m_poDatabase, DYN_cyclist_fkIDregion, STA_region_fkIDcountry, STA_country_fkIDnational_team);
    for (const auto& [rider, typeScores] : scores)
    {
        if (!riders.IsKey(rider))
            continue;
        const int32_t teamId = team.iGet(EROW_Key, rider);
        if (teamId == 0)
            continue;
        m_mapBestRiders.try_emplace(teamId, m_poDatabase, types).first->second.m_fn_vAddRider(rider, typeScores);
        const int32_t nationalId = national.iGet(EROW_Key, rider);
        if (nationalId != 0)
            m_mapBestNationalRiders.try_emplace(nationalId, m_poDatabase, types).first->second.m_fn_vAddRider(rider, typeScores);
    }
    DBS_CAccessor teamValue(m_poDatabase, DYN_team_value_f_squad_value);
    for (auto& [teamId, eval] : m_mapBestRiders)
    {
        eval.m_fn_vSort();
        teamValue.fSet(EROW_Key, teamId, eval.m_fn_fGetTeamValue());
    }
    DBS_CAccessor nationalValue(m_poDatabase, DYN_national_team_value_f_squad_value);
    for (auto& [nationalId, eval] : m_mapBestNationalRiders)
    {
        eval.m_fn_vSort();
        nationalValue.fSet(EROW_Key, nationalId, eval.m_fn_fGetTeamValue());
    }
}

const GM2_CSquadEval* GM2_CGameProcess_TeamManager::m_fn_poGetSquadEval(int32_t _iTeam) const
{
    const auto it = m_mapBestRiders.find(_iTeam);
    return it == m_mapBestRiders.end() ? nullptr : &it->second;
}

const GM2_CSquadEval* GM2_CGameProcess_TeamManager::Find(int32_t _iTeam, bool _bNational) const
{
    const std::map<int32_t, GM2_CSquadEval>& map = _bNational ? m_mapBestNationalRiders : m_mapBestRiders;
    const auto it = map.find(_iTeam);
    if (it == map.end())
    {
        TWK_ASSERT_AS(1, false,
                      _bNational ? "iterTeam != m_mapBestNationalRiders.end()" : "iterTeam != m_mapBestRiders.end()",
                      "Rider not found");
        return nullptr;
    }
    return &it->second;
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iGetBestRider(int32_t _iTeam, int32_t _iPosition, bool _bNational)
{
    const GM2_CSquadEval* eval = Find(_iTeam, _bNational);
    return eval ? eval->m_fn_iGetRiderAtPosition(_iPosition) : 0;
}

float GM2_CGameProcess_TeamManager::m_fn_fGetTeamTypeEvaluation(int32_t _iTeam, int32_t _iType, bool _bNational)
{
    const GM2_CSquadEval* eval = Find(_iTeam, _bNational);
    return eval ? eval->m_fn_fGetTypeEvaluation(_iType) : 0.0f;
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iGetRelativeLevelInTeam(float _fValue, int32_t _iTeam, int32_t _iType) const
{
    const GM2_CSquadEval* eval = m_fn_poGetSquadEval(_iTeam);
    if (!eval || _iType < 0 || _iType >= eval->GetNumTypes())
        return 0;
    int32_t level = 1;
    for (const GM2_CSquadEval::SEntry& entry : eval->GetList(_iType))
    {
        if (entry.m_fScore <= _fValue)
            break;
        ++level;
    }
    return level;
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iGetNumRiders(int32_t _iTeam) const
{
    const GM2_CSquadEval* eval = m_fn_poGetSquadEval(_iTeam);
    return eval ? static_cast<int32_t>(eval->GetList(0).size()) : 0;
}

void GM2_CGameProcess_TeamManager::m_fn_vComputeTeamClasses()
{
    m_fn_vRebuild();
    GM2_CSquadEval classes(m_poDatabase, NumTypes());
    for (const auto& [teamId, eval] : m_mapBestRiders)
        for (int32_t type = 0; type < eval.GetNumTypes(); ++type)
            classes.m_fn_vAddEntry(type, teamId, eval.m_fn_fGetTypeEvaluation(type));
    classes.m_fn_vSort();
    classes.m_fn_vExportTeamClasses();
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iGetTeamClass(int32_t _iType, int32_t _iTeam) const
{
    if (_iType < 0 || _iType >= GM2_CSquadEval::NUM_FILLED_TYPES)
        return 0;
    const uint32_t packed = static_cast<uint32_t>(DBS_CAccessor(m_poDatabase, DYN_team_fkIDcalendar1).iGet(EROW_Key, _iTeam));
    return static_cast<int32_t>((packed >> (2 * _iType)) % 4);
}

void GM2_CGameProcess_TeamManager::OnInitBeforeTeamSelected()
{
    if (m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_MULTI)
        m_fn_vComputeTeamClasses();
    else
        m_fn_vRebuild();
}

void GM2_CGameProcess_TeamManager::OnInit()
{
    // The career's init presents the division, empties the squads (the next month turn fills
    // them again) and projects the divisions.
    if (m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER)
        OnCareerInitDivisions();
}

void GM2_CGameProcess_TeamManager::OnMonthTurn(Timer_CTime*)
{
    m_fn_vRebuild();
    // The player's development team books its monthly line (career: the player's own money).
    if (m_poManager != nullptr && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        DBS_CAccessor main(m_poDatabase, DYN_u23_link_fkIDmain_team);
        const int32_t user = RegSignal_GetUserTeamID::Fire();
        const int32_t link = user > 0 && main.GetNumRows() > 0 ? main.iFind(EROW_Key, user) : -1;
        if (link > 0)
            m_fn_vChargeDevTeam(DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Key, link));
    }
}

void GM2_CGameProcess_TeamManager::OnYearTurn(Timer_CTime*)
{
    Clear();
}
