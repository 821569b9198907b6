// The month turn of the finance process: salaries, income, the balance line and the money news.
#include "career/finance/gm2_cgameprocess_finance.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/log.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"

#include <cmath>

namespace
{
// Salaries are summed as unsigned 32-bit values (negated into the expense line).
int32_t AsAmount(uint32_t _uiSum)
{
    return static_cast<int32_t>(_uiSum);
}
}

int32_t GM2_CGameProcess_Finance::TeamRiderSalaries(int32_t _iTeam)
{
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor salary(m_poDatabase, DYN_cyclist_fkIDcontract, DYN_contract_cyclist_value_i_salary);
    uint32_t sum = 0;
    const int32_t rows = team.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (team.iGet(EROW_Index, row) == _iTeam)
            sum += static_cast<uint32_t>(salary.iGet(EROW_Index, row));
    return AsAmount(sum);
}

void GM2_CGameProcess_Finance::PayRiderSalaries()
{
    if (m_bCareerMode)
    {
        const int32_t team = RegSignal_GetUserTeamID::Fire();
        RegSignal_AddFinanceLine::Fire(KIND_RIDER_SALARIES, "", -TeamRiderSalaries(team));
        DBS_CAccessor links(m_poDatabase, DYN_u23_link_fkIDmain_team);
        const int32_t link = team > 0 ? links.iFind(EROW_Key, team) : 0;
        if (link > 0)
        {
            const int32_t u23 = DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Key, link);
            const std::string name = DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, u23);
            RegSignal_AddFinanceLine::Fire(KIND_RIDER_SALARIES, name.c_str(), -TeamRiderSalaries(u23));
        }
        return;
    }
    const int32_t rider = RegSignal_GetUserCyclistID::Fire();
    const int32_t contract = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, rider);
    if (contract != 0)
        DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value)
            .fAdd(EROW_Key, GAM_career_data_SOLDE,
                  static_cast<float>(
                      DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_i_salary).iGet(EROW_Key, contract)));
}

void GM2_CGameProcess_Finance::OnMonthTurn(Timer_CTime* _poDate)
{
    PayRiderSalaries();
    if (!m_bCareerMode)
        return;
    RegSignal_AddFinanceLine::Fire(KIND_STAFF_SALARIES, "", -GetStaffSalariesMonthly(0));
    Log::WriteLine("<SFLB_GM2_CGameProcess_Finance_MonthlyIncome>\n");
    SFLB_GM2_CGameProcess_Finance_MonthlyIncome(this, _poDate);
    Log::WriteLine("</SFLB_GM2_CGameProcess_Finance_MonthlyIncome>\n");
}

void SFLB_GM2_CGameProcess_Finance_MonthlyIncome(GM2_CGameProcess_Finance* _poFinance, Timer_CTime* _poDate)
{
    if (!_poFinance || !_poDate)
        return;
    const float income = DBS_CAccessor(_poFinance->GetDatabase(), GAM_career_data_value_f_value)
                             .fGet(EROW_Key, GAM_career_data_DOTATION);
    const int32_t amount = std::isfinite(income) && std::fabs(income) < 2147483520.0f ? static_cast<int32_t>(income) : 0;
    _poFinance->AddFinanceLine(GM2_CGameProcess_Finance::KIND_MONTHLY_INCOME, "", amount, _poDate->GetTime());
    _poFinance->AddFinanceLine(GM2_CGameProcess_Finance::KIND_BALANCE, "", 0, _poDate->GetTime());
    _poFinance->SendMonthNews(RegSignal_GetUserTeamID::Fire(), *_poDate);
}

void GM2_CGameProcess_Finance::SendMonthNews(int32_t _iTeam, const Timer_CTime& _oDate)
{
    const float balance = ReadBalance();
    const int32_t money = std::isfinite(balance) && std::fabs(balance) < 2147483520.0f ? static_cast<int32_t>(balance) : 0;
    if (money < 0 || _iTeam <= 0)
        return;
    GM2_CNews news(9420, 9419, 2);
    // The month that has just ended: 1..12 (December on the January turn).
    const int32_t month = _oDate.GetMonth() - 1 == 0 ? 12 : _oDate.GetMonth() - 1;
    news.m_fn_vSetTagInt("MONTHNEWS", month, true);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, _iTeam);
    news.m_fn_vSetTag("DATAMONEY1", RegSignal_GetNumberText::Fire(money), true);
    news.m_fn_bSend();
}

int32_t GM2_CGameProcess_Finance::GetCyclistsSalariesMonthly(int32_t _iTeam, int32_t _iNextSeason)
{
    // The contracts process must be ready (its rows are then the season's contracts).
    const GM2_CGameProcess* contracts = nullptr;
    for (const auto& process : m_poManager->GetProcesses())
        if (process->GetName() == "Contracts")
            contracts = process.get();
    if (!contracts || !contracts->IsInit())
        return 0;
    DBS_CAccessor team(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor riderTeam(m_poDatabase, DYN_contract_cyclist_fkIDcyclist, DYN_cyclist_fkIDteam);
    DBS_CAccessor yearEnd(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor active(m_poDatabase, DYN_contract_cyclist_value_b_active);
    DBS_CAccessor salary(m_poDatabase, DYN_contract_cyclist_value_i_salary);
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    uint32_t sum = 0;
    const int32_t rows = team.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const bool selected = _iNextSeason != 0
                                  ? team.iGet(EROW_Index, row) == _iTeam && yearEnd.iGet(EROW_Index, row) > year
                                  : riderTeam.iGet(EROW_Index, row) == _iTeam && active.iGet(EROW_Index, row) == 1;
        if (selected)
            sum += static_cast<uint32_t>(salary.iGet(EROW_Index, row));
    }
    return AsAmount(sum);
}

int32_t GM2_CGameProcess_Finance::GetStaffSalariesMonthly(int32_t _iNextSeason)
{
    struct SStaff
    {
        int32_t m_iTeam, m_iSalary, m_iYearEnd;
    };
    static constexpr SStaff s_aStaff[] = {
        {DYN_coach_fkIDteam, DYN_coach_value_i_salary, DYN_coach_iYearEnd},
        {DYN_scout_fkIDteam, DYN_scout_value_i_salary, DYN_scout_iYearEnd},
        {DYN_physician_fkIDteam, DYN_physician_value_i_salary, DYN_physician_iYearEnd},
    };
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    uint32_t sum = 0;
    for (const SStaff& staff : s_aStaff)
    {
        DBS_CAccessor teams(m_poDatabase, staff.m_iTeam);
        DBS_CAccessor salaries(m_poDatabase, staff.m_iSalary);
        DBS_CAccessor ends(m_poDatabase, staff.m_iYearEnd);
        const int32_t rows = teams.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
            if (teams.iGet(EROW_Index, row) == team && (_iNextSeason == 0 || year < ends.iGet(EROW_Index, row)))
                sum += static_cast<uint32_t>(salaries.iGet(EROW_Index, row));
    }
    return AsAmount(sum);
}
