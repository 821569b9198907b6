// The sponsors process: construction, the turns, the evaluation reset and the budgets at career start.
#include "career/sponsor/gm2_cgameprocess_sponsors.h"

#include "career/sponsor/sponsor_const.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>

float GM2_CGameProcess_Sponsors::ms_fEvalWeightResults = 5.0f;
float GM2_CGameProcess_Sponsors::ms_fEvalWeightRaceParticipation = 2.0f;
float GM2_CGameProcess_Sponsors::ms_fEvalWeightEffectif = 1.0f;
float GM2_CGameProcess_Sponsors::ms_fEvalWeightTotal = 8.0f;

GM2_CGameProcess_Sponsors::GM2_CGameProcess_Sponsors(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_Sponsors::OnInit),
      m_oOnDayTurn(this, &GM2_CGameProcess_Sponsors::OnDayTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_Sponsors::OnMonthTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Sponsors::OnYearTurn),
      m_oOnInterSeason(this, &GM2_CGameProcess_Sponsors::OnInterSeason),
      m_oOnPreStageRace(this, &GM2_CGameProcess_Sponsors::OnPreRace),
      m_oOnClassificationResult(this, &GM2_CGameProcess_Sponsors::OnRiderResult),
      m_oOnStageEnd(this, &GM2_CGameProcess_Sponsors::OnEndStage)
{
    m_sName = "Sponsors";
    m_bMustSignPlayerSponsorYearly = 1;
    ms_fEvalWeightTotal = ms_fEvalWeightResults + ms_fEvalWeightRaceParticipation + ms_fEvalWeightEffectif;
    RegSignal_GetSponsorEval::Connect(m_oSlotGetSponsorEval, this, &GM2_CGameProcess_Sponsors::GetSponsorEvalSignal);
    RegSignal_UpdateMonthlySponsorIncome::Connect(m_oSlotUpdateIncome, this,
                                                  &GM2_CGameProcess_Sponsors::UpdateMonthlySponsorIncome);
}

GM2_CGameProcess_Sponsors::~GM2_CGameProcess_Sponsors() = default;

// ---- Small helpers ---------------------------------------------------------------------------

bool GM2_CGameProcess_Sponsors::IsCareer() const
{
    return m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER;
}

int32_t GM2_CGameProcess_Sponsors::Get(int32_t _iColumn, int32_t _iKey) const
{
    return DBS_CAccessor(m_poDatabase, _iColumn).iGet(EROW_Key, _iKey);
}

float GM2_CGameProcess_Sponsors::GetF(int32_t _iColumn, int32_t _iKey) const
{
    return DBS_CAccessor(m_poDatabase, _iColumn).fGet(EROW_Key, _iKey);
}

void GM2_CGameProcess_Sponsors::Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue)
{
    DBS_CAccessor(m_poDatabase, _iColumn).iSet(EROW_Key, _iKey, _iValue);
}

void GM2_CGameProcess_Sponsors::SetF(int32_t _iColumn, int32_t _iKey, float _fValue)
{
    DBS_CAccessor(m_poDatabase, _iColumn).fSet(EROW_Key, _iKey, _fValue);
}

float GM2_CGameProcess_Sponsors::CareerData(int32_t _iKey) const
{
    return GetF(GAM_career_data_value_f_value, _iKey);
}

void GM2_CGameProcess_Sponsors::SetCareerData(int32_t _iKey, float _fValue)
{
    SetF(GAM_career_data_value_f_value, _iKey, _fValue);
}

void GM2_CGameProcess_Sponsors::AddCareerData(int32_t _iKey, float _fValue)
{
    DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fAdd(EROW_Key, _iKey, _fValue);
}

int32_t GM2_CGameProcess_Sponsors::PlayerSponsor() const
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    return team < 1 ? 0 : Get(DYN_team_fkIDsponsor, team);
}

int32_t GM2_CGameProcess_Sponsors::TeamOfSponsor(int32_t _iSponsor) const
{
    DBS_CAccessor sponsors(m_poDatabase, DYN_team_fkIDsponsor);
    const int32_t key = sponsors.iFind(EROW_Key, _iSponsor);
    return key > 0 ? key : 0;
}

int32_t GM2_CGameProcess_Sponsors::U23TeamOf(int32_t _iMainTeam) const
{
    if (_iMainTeam <= 0)
        return 0;
    DBS_CAccessor main(m_poDatabase, DYN_u23_link_fkIDmain_team);
    const int32_t row = main.iFind(EROW_Index, _iMainTeam);
    return row < 0 ? 0 : DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Index, row);
}

float GM2_CGameProcess_Sponsors::ObjectiveTypeValue(int32_t _iType) const
{
    return static_cast<float>(Get(STA_objective_type_value_i_value, _iType));
}

// ---- Turns -----------------------------------------------------------------------------------

void GM2_CGameProcess_Sponsors::ResetSponsorEvaluation()
{
    SetCareerData(GAM_career_data_RESULTS, 0.0f);
    SetCareerData(GAM_career_data_EFFECTIF, 0.0f);
    SetCareerData(GAM_career_data_RACE_PARTICIPATION, 0.0f);
    DBS_CAccessor(m_poDatabase, DYN_sponsor_score).DeleteAllRows();
}

void GM2_CGameProcess_Sponsors::OnInit()
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    ComputeSponsorBudgets();
    ResetSponsorEvaluation();
    BuildSeasonObjectives(team);
    SFLB12_Sponsor_EvaluateEffectif(team);
    ChooseNextSeasonSponsors(RegSignal_GetCurrentYear::Fire());
}

void GM2_CGameProcess_Sponsors::OnDayTurn(Timer_CTime* _poDate)
{
    if (!_poDate)
        return;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    if (_poDate->GetTime() == Timer_CTime::MakeDate(year, 7, 31))
    {
        PreparePlayerSponsorOffers(year);
        const int32_t team = RegSignal_GetUserTeamID::Fire();
        const int32_t sponsor = PlayerSponsor();
        if (team >= 1 && sponsor >= 1 && Get(DYN_sponsor_value_i_year_end, sponsor) <= year &&
            Get(DYN_team_value_i_next_sponsor, team) == 0)
        {
            GM2_CNews news(4921, 4922, 2);
            news.m_fn_vClearFlags();
            news.m_fn_vAddFlag(1);
            news.m_fn_vAddFlag(2);
            news.m_fn_vAddFlag(3);
            news.m_fn_vSetDate(_poDate->GetTime());
            news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, team);
            const char* page = RegSignal_GetLocText::Fire(747);
            news.m_fn_vSetTag("PAGESPONSORSNAME", page ? page : "", false);
            news.m_fn_vSetTagInt("PAGESPONSOR", 3, false);
            news.m_fn_vSetTag("SPONSORNAME", DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_name).szGet(EROW_Key, sponsor),
                              false);
            news.m_fn_bSend();
        }
    }
    else if (_poDate->GetDayOfYear() - 1 == 10)
        SettleObjectives();
    SendPlayerSponsorOffersNews(*_poDate);
}

void GM2_CGameProcess_Sponsors::OnMonthTurn(Timer_CTime*)
{
    SFLB12_Sponsor_EvaluateEffectif(RegSignal_GetUserTeamID::Fire());
}

void GM2_CGameProcess_Sponsors::OnYearTurn(Timer_CTime* _poDate)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t human = team < 1 ? 0 : Get(DYN_team_fkIDsponsor, team);
    DBS_CAccessor(m_poDatabase, DYN_objective).DeleteAllRows();

    DBS_CAccessor keys(m_poDatabase, DYN_sponsor);
    DBS_CAccessor yearEnd(m_poDatabase, DYN_sponsor_value_i_year_end);
    DBS_CAccessor yearMax(m_poDatabase, DYN_sponsor_value_i_year_max);
    const int32_t rows = keys.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t sponsor = keys.GetRow(row, EROW_Index, EROW_Key);
        const int32_t max = yearMax.iGet(EROW_Key, sponsor);
        TWK_ASSERT_AS(1, sponsor != human || max != year, "iSponsorId != iHumanSponsorId || iYearMax != iCurrentYear",
                      "Human sponsor should not be put to rest while having an ongoing contract with the player!");
        if (sponsor == human || max != year)
        {
            const int32_t end = yearEnd.iGet(EROW_Key, sponsor);
            if (end < 0)
                yearEnd.iSet(EROW_Key, sponsor, end + 1);
            else if (end == 0)
                WakeUpSponsor(sponsor);
        }
        else
        {
            yearEnd.iSet(EROW_Key, sponsor, -Sponsor_Const::GetRandomRestLength());
            yearMax.iSet(EROW_Key, sponsor, 0);
        }
    }
    ResetSponsorEvaluation();
    BuildSeasonObjectives(team);
    SFLB12_Sponsor_EvaluateEffectif(team);
    ChooseNextSeasonSponsors(_poDate ? _poDate->GetYear() : year + 1);
    RegSignal_AddFinanceLine::Fire(KIND_SPONSOR_BUDGET, "",
                                   Math_iTruncateToInt(CareerData(GAM_career_data_STAFFWAGE) * 12.0f));
}

void GM2_CGameProcess_Sponsors::OnInterSeason()
{
    ApplyNextSeasonSponsors();
}

// ---- Budgets at career start ------------------------------------------------------------------

void GM2_CGameProcess_Sponsors::ComputeSponsorBudgets()
{
    DBS_CAccessor budget(m_poDatabase, DYN_sponsor_value_i_budget);
    budget.iSetAllRows(0);
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    Random_CGenerator* random = s_fn_poGetRandomGenerator();

    DBS_CAccessor keys(m_poDatabase, DYN_sponsor);
    DBS_CAccessor yearEnd(m_poDatabase, DYN_sponsor_value_i_year_end);
    const int32_t rows = keys.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t sponsor = keys.GetRow(row, EROW_Index, EROW_Key);
        const int32_t team = TeamOfSponsor(sponsor);
        if (team == 0)
        {
            if (random->fGetUnit() < 0.33333334f)
                yearEnd.iSet(EROW_Key, sponsor, -static_cast<int32_t>(random->uiGetRange(1, 3)));
            else
                yearEnd.iSet(EROW_Key, sponsor, 0);
        }
        else
        {
            Set(DYN_team_fkIDcountry, team, RegSignal_GetCountryOfRegion::Fire(Get(DYN_sponsor_fkIDregion, sponsor)));
            if (yearEnd.iGet(EROW_Key, sponsor) < year)
                yearEnd.iSet(EROW_Key, sponsor, year + static_cast<int32_t>(random->uiGetRange(0, 3)));
            const int32_t need = ComputeTeamSalaryBudgetAnnual(team, 1.05f);
            int32_t lo = Get(DYN_sponsor_value_i_budget_min, sponsor);
            if (lo < 0)
                Set(DYN_sponsor_value_i_budget_min, sponsor, lo = Sponsor_Const::GetBudgetAnnualMin(need));
            int32_t hi = Get(DYN_sponsor_value_i_budget_max, sponsor);
            if (hi < 0)
                Set(DYN_sponsor_value_i_budget_max, sponsor, hi = Sponsor_Const::GetBudgetAnnualMax(need));
            TWK_ASSERT_AS(1, need <= hi, "iTotalBudgetAnnual <= iTotalBudgetAnnualMax",
                          String_Printf("iTeamId=%d has iTotalBudgetAnnual=%d > iTotalBudgetAnnualMax=%d", team, need, hi));
            const int32_t amount = std::max(lo, std::min(hi, need));
            budget.iSet(EROW_Key, sponsor, amount);
            if (team == user)
            {
                RegSignal_AddFinanceLine::Fire(KIND_SPONSOR_BUDGET, "", amount / 12);
                if (m_bMustSignPlayerSponsorYearly)
                    yearEnd.iSet(EROW_Key, sponsor, year);
            }
        }
        ComputeSponsorYearMax(sponsor);
    }

    DBS_CAccessor main(m_poDatabase, DYN_u23_link_fkIDmain_team);
    DBS_CAccessor u23(m_poDatabase, DYN_u23_link_fkIDu23team);
    for (int32_t row = 0; row < main.GetNumRows(); ++row)
    {
        const int32_t m = Get(DYN_team_fkIDsponsor, main.iGet(EROW_Index, row));
        const int32_t n = Get(DYN_team_fkIDsponsor, u23.iGet(EROW_Index, row));
        if (m <= 0 || n <= 0)
            continue;
        yearEnd.iSet(EROW_Key, n, yearEnd.iGet(EROW_Key, m) + 1);
        Set(DYN_sponsor_value_i_year_max, n, Get(DYN_sponsor_value_i_year_max, m));
    }
}

void GM2_CGameProcess_Sponsors::UpdateMonthlySponsorIncome()
{
    const int32_t sponsor = PlayerSponsor();
    SetCareerData(GAM_career_data_DOTATION, static_cast<float>(Get(DYN_sponsor_value_i_budget, sponsor) / 12));
}
