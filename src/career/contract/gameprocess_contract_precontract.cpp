// The career's pre-contract negotiation: the DApts ceiling of a round, the pre-contract news
// planned on mail days and sent when due, and the interests of the riders under negotiation.
// The draws are the runtime generator's (Crt_Rand).
#include "career/contract/gameprocess_contract.h"

#include "career/satisfaction/gm2_cgameprocess_satisfaction.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"
#include "platform/crt_random.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t s_iSatisfactionCriterion = 3;
constexpr int32_t s_iPlannedNewsBody = 18155;
constexpr int32_t s_iPreContractNewsObject = 18154;
} // namespace

int32_t GameProcess_Contract::getMaxDApts(int32_t _iPreContractRound)
{
    if (_iPreContractRound < 0)
    {
        TWK_ASSERT_AS(2, false, "_iPreContractRound >= 0", "getMaxDApts: negative round");
        _iPreContractRound = 0;
    }
    return (std::min(_iPreContractRound, 5) + 5) * 6;
}

std::optional<float> GameProcess_Contract::GetPreContractSatisfaction(int32_t _iCyclistId)
{
    for (const auto& process : m_poManager->GetProcesses())
        if (auto* satisfaction = dynamic_cast<GM2_CGameProcess_Satisfaction*>(process.get()))
        {
            if (satisfaction->m_fn_poGetCriteria(_iCyclistId) == nullptr)
                return std::nullopt;
            return satisfaction->m_fn_fGetCriterionValue(_iCyclistId, s_iSatisfactionCriterion);
        }
    return std::nullopt;
}

int32_t GameProcess_Contract::s_fn_iOtherTeamInterestGain(int32_t _iFidelity)
{
    return _iFidelity <= 3 ? 10 : (_iFidelity == 4 ? 8 : 5);
}

int32_t GameProcess_Contract::s_fn_iUserTeamInterestGain(int32_t _iFidelity, std::optional<float> _fSatisfaction)
{
    double g = 0.2;
    if (_fSatisfaction && *_fSatisfaction > 50.0f)
        g = 0.2 + 0.026 * (static_cast<double>(*_fSatisfaction) - 50.0);
    return static_cast<int32_t>(5.0 * _iFidelity * g);
}

int32_t GameProcess_Contract::s_fn_iDAptsEvolution(int32_t _iDraw, int32_t _iDApts)
{
    const double change = static_cast<double>(_iDraw + 25) / 100.0 * static_cast<double>(_iDApts);
    return std::max(1, static_cast<int32_t>(std::lround(change)));
}

void GameProcess_Contract::PlanPreContractNews(const CDateYMD& _oDate)
{
    DBS_CAccessor news(m_poDatabase, DYN_career_precontract_news);
    const int32_t planned = news.GetNumRows();
    if (75 - 25 * planned < Crt_Rand() % 100)
        return;

    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_career_precontract_cyclist_IDcareer_precontract_cyclist);
    DBS_CAccessor closed(m_poDatabase, DYN_career_precontract_cyclist_value_b_isClose);
    DBS_CAccessor interests(m_poDatabase, DYN_career_precontract_cyclist_value_i_interest_current);
    std::vector<std::pair<int32_t, int32_t>> scores; // (score, rider)
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (closed.iGet(EROW_Index, row) != 0)
            continue;
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        double weight = 1.0;
        if (DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, cyclist) == userTeam)
        {
            double share = GetPreContractSatisfaction(cyclist).value_or(100.0f) / 100.0;
            if (share < 0.0 || share > 1.0)
            {
                TWK_ASSERT_AS(2, false, "_fValue >= 0 && _fValue <= 1", "Bad parameter.");
                share = std::clamp(share, 0.0, 1.0);
            }
            weight = 0.2 + 2.8 * share;
        }
        const int32_t score = static_cast<int32_t>(static_cast<double>(Crt_Rand() % 26) / weight + interests.iGet(EROW_Index, row));
        scores.emplace_back(score, cyclist);
    }
    std::sort(scores.begin(), scores.end());
    const auto chosen = std::find_if(scores.begin(), scores.end(), [&](const auto& _oScore) { return !news.IsKey(_oScore.second); });
    if (chosen == scores.end())
        return;
    const int32_t cyclist = chosen->second;

    CDateYMD send = _oDate;
    send.AddDay(Crt_Rand() % 7 + (_oDate.GetDay() <= 15 ? 6 : 8));
    const int32_t dapts = DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_i_DApts).iGet(EROW_Key, cyclist);
    const int32_t change = s_fn_iDAptsEvolution(Crt_Rand() % 26, dapts);
    news.AddRow(EROW_Key, cyclist);
    DBS_CAccessor(m_poDatabase, DYN_career_precontract_news_fkIDloc_newobject).iSet(EROW_Key, cyclist, s_iPlannedNewsBody);
    DBS_CAccessor(m_poDatabase, DYN_career_precontract_news_value_i_date_send).iSet(EROW_Key, cyclist, send.ToInt());
    DBS_CAccessor(m_poDatabase, DYN_career_precontract_news_value_i_DApts_evolution).iSet(EROW_Key, cyclist, change);
}

void GameProcess_Contract::SendPreContractNews(int32_t _iCyclistId)
{
    DBS_CAccessor dapts(m_poDatabase, DYN_transfer_available_cyclist_gene_i_DApts);
    const int32_t value =
        dapts.iGet(EROW_Key, _iCyclistId) + DBS_CAccessor(m_poDatabase, DYN_career_precontract_news_value_i_DApts_evolution).iGet(EROW_Key, _iCyclistId);
    dapts.iSet(EROW_Key, _iCyclistId, value);

    const int32_t body = DBS_CAccessor(m_poDatabase, DYN_career_precontract_news_fkIDloc_newobject).iGet(EROW_Key, _iCyclistId);
    GM2_CNews news(s_iPreContractNewsObject, body, 9);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetTagInt("NEXTYEAR", RegSignal_GetCurrentYear::Fire() + 1, false);
    news.m_fn_vSetTagInt("CYCLIST", _iCyclistId, false);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclistId), false);
    news.m_fn_vSetTag("CYCLISTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclistId), false);
    news.m_fn_vSetTagInt("VALUE", value, false);
    news.m_fn_bSend();
}

void GameProcess_Contract::UpdatePreContractInterest()
{
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_career_precontract_cyclist_IDcareer_precontract_cyclist);
    DBS_CAccessor closed(m_poDatabase, DYN_career_precontract_cyclist_value_b_isClose);
    DBS_CAccessor interests(m_poDatabase, DYN_career_precontract_cyclist_value_i_interest_current);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (closed.iGet(EROW_Index, row) != 0)
            continue;
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, cyclist);
        const int32_t fidelity = DBS_CAccessor(m_poDatabase, DYN_cyclist_iContract_fidelity).iGet(EROW_Key, cyclist);
        int32_t gain = 0;
        if (team == DYN_team_LOOSER_TEAM)
            gain = 25;
        else if (team == userTeam)
            gain = s_fn_iUserTeamInterestGain(fidelity, GetPreContractSatisfaction(cyclist));
        else
            gain = s_fn_iOtherTeamInterestGain(fidelity);
        interests.iSet(EROW_Index, row, interests.iGet(EROW_Index, row) + gain);
    }
}
