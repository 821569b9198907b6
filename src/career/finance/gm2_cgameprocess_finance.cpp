#include "career/finance/gm2_cgameprocess_finance.h"
#include "manager/gm2_gamelinks.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/log.h"
#include "foundation/timer_ctime.h"

#include <climits>
#include <cmath>
#include <sstream>

GM2_CGameProcess_Finance::GM2_CGameProcess_Finance(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_Finance::OnInit),
      m_oOnMonthTurn(this, &GM2_CGameProcess_Finance::OnMonthTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Finance::OnYearTurn),
      m_oOnStageEndRace(this, &GM2_CGameProcess_Finance::OnEndStage)
{
    m_sName = "Finance";
    m_bCareerMode = _poManager && _poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER ? 1 : 0;
    if (m_bCareerMode)
    {
        RegSignal_AddFinanceLine::Connect(m_oSlotAddFinanceLine, this, &GM2_CGameProcess_Finance::AddFinanceLineSignal);
        RegSignal_GetCyclistsSalariesMonthly::Connect(m_oSlotCyclistsSalaries, this,
                                                      &GM2_CGameProcess_Finance::GetCyclistsSalariesMonthly);
        RegSignal_GetStaffSalariesMonthly::Connect(m_oSlotStaffSalaries, this,
                                                   &GM2_CGameProcess_Finance::GetStaffSalariesSignal);
    }
    m_oDebugRegistration.Register(GM2_GetDebugRoot(), "money", &m_oMoneyActions);
    m_oMoneyActions.AddAction("give", nullptr);
    m_oMoneyActions.AddAction("remove", nullptr);
}

GM2_CGameProcess_Finance::~GM2_CGameProcess_Finance() = default;

float GM2_CGameProcess_Finance::ReadBalance()
{
    return DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_SOLDE);
}

void GM2_CGameProcess_Finance::AddFinanceLine(int32_t _iKind, const char* _szLabel, int32_t _iAmount,
                                              std::optional<int64_t> _oDate)
{
    const int64_t date = _oDate ? *_oDate : RegSignal_GetCurrentDate::Fire();
    int32_t amount = _iAmount;
    if (_iKind == KIND_BALANCE)
    {
        const float balance = ReadBalance();
        amount = std::isfinite(balance) && std::fabs(balance) < 2147483520.0f ? static_cast<int32_t>(balance)
                                                                             : (balance < 0 ? INT_MIN : INT_MAX);
    }
    else if (_iAmount == 0)
        return;
    DBS_CAccessor kind(m_poDatabase, DYN_finance_gene_i_kind);
    const int32_t key = kind.AddRow(EROW_Key);
    if (key <= 0)
        return;
    kind.iSet(EROW_Key, key, _iKind);
    DBS_CAccessor(m_poDatabase, DYN_finance_gene_sz_label).szSet(EROW_Key, key, _szLabel ? _szLabel : "");
    DBS_CAccessor(m_poDatabase, DYN_finance_gene_i_date).iSet(EROW_Key, key, Timer_CTime::ToCell(date));
    DBS_CAccessor(m_poDatabase, DYN_finance_value_i_amount).iSet(EROW_Key, key, amount);
    if (_iKind != KIND_BALANCE)
        DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value)
            .fAdd(EROW_Key, GAM_career_data_SOLDE, static_cast<float>(amount));
}

std::string GM2_CGameProcess_Finance::ExecuteMoney(const std::string& _sArguments)
{
    const size_t blank = _sArguments.find(' ');
    const std::string word = blank == std::string::npos ? _sArguments : _sArguments.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : _sArguments.substr(blank + 1);
    const int32_t sign = word == "remove" ? -1 : 1;
    std::istringstream in(rest);
    int32_t value = 0;
    // "remove" of the smallest 32-bit value has no 32-bit amount: refused like a bad number.
    if (!(in >> value) || (sign < 0 && value == INT_MIN))
        return "Wrong money operation";
    AddFinanceLine(KIND_CHEAT, "CHEAT", sign * value);
    if (auto* data = dynamic_cast<DBS_CDatabaseData*>(m_poDatabase))
        data->SendSynchronization(nullptr);
    return "Added money";
}

void GM2_CGameProcess_Finance::ClearPrizeAccumulators()
{
    DBS_CAccessor(m_poDatabase, STA_race_value_i_prize_won).iSetAllRows(0);
}

void GM2_CGameProcess_Finance::OnInit()
{
    ClearPrizeAccumulators();
    if (m_bCareerMode)
        AddFinanceLine(KIND_BALANCE, "", 0);
}

void GM2_CGameProcess_Finance::OnYearTurn(Timer_CTime*)
{
    ClearPrizeAccumulators();
}
