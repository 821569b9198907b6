// A moral trigger of the game data: construction from its rows, the link to the loaded impacts,
// the choice of an impact, the give step and the two shared factors.
#include "career/moral/cmoraltrigger.h"

#include "career/moral/gm2_cgameprocess_moral.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/cdateymd.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/cmoralimpact.h"

#include <algorithm>

namespace
{
// Trigger 1 (the row "initial"): no condition, nothing given.
bool EvaluateInitial(CMoralTrigger&, int32_t, int32_t)
{
    return false;
}

CMoralTrigger::FnEvaluate KindOf(int32_t _iID)
{
    if (_iID == 1)
        return &EvaluateInitial;
    if (CMoralTrigger::FnEvaluate kind = MoralTrigger_SeasonKind(_iID))
        return kind;
    return MoralTrigger_RaceKind(_iID);
}
} // namespace

CMoralTrigger::CMoralTrigger(int32_t _iID, GM2_CGameProcess_Moral* _poMoral) : m_poMoral(_poMoral)
{
    DBS_CDatabase* db = Database();
    if (!DBS_CAccessor(db, STA_trigger_moral).IsKey(_iID))
    {
        TWK_ASSERT_AS(2, false, "_pDatabase->Join(STA_trigger_moral_IDtrigger_moral)->iFind(EROW_Key, _ID) == _ID",
                      String_Format("DB_STA_trigger_moral id %d not found", _iID));
        m_bByCondition = true;
        return;
    }
    m_iID = static_cast<uint8_t>(_iID);
    m_bRace = DBS_CAccessor(db, STA_trigger_moral_value_b_race).iGet(EROW_Key, _iID) != 0;
    m_pfnEvaluate = KindOf(_iID);

    // The trigger's pairs in ascending order of percent (stable: table order among equals).
    DBS_CAccessor triggers(db, STA_trigger_impact_moral_fkIDtrigger_moral);
    DBS_CAccessor impacts(db, STA_trigger_impact_moral_fkIDimpact_moral);
    DBS_CAccessor percents(db, STA_trigger_impact_moral_value_i_percent);
    std::vector<std::pair<int32_t, int32_t>> rows; // (percent, impact)
    for (int32_t row = 0; row < triggers.GetNumRows(); ++row)
        if (triggers.iGet(EROW_Index, row) == _iID)
            rows.emplace_back(percents.iGet(EROW_Index, row), impacts.iGet(EROW_Index, row));
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int32_t total = 0;
    for (const auto& [percent, impact] : rows)
    {
        const auto pair = std::make_pair(static_cast<uint8_t>(impact), static_cast<int8_t>(percent));
        m_vecImpactPercent.push_back(pair);
        total += pair.second;
    }
    m_bByCondition = total != 100;
    TWK_ASSERT_AS(2, total == 100 || total < 0, "iTotalPrescent == 100 || iTotalPrescent < 0",
                  "total of all percentages of moral impacts do not make 100");
}

DBS_CDatabase* CMoralTrigger::Database() const
{
    return m_poMoral->GetDatabase();
}

bool CMoralTrigger::m_fn_bEvaluate(int32_t _iValue, int32_t _iCyclist)
{
    if (m_pfnEvaluate == nullptr)
        return false;
    const GM2_CGameProcess_Moral::LimitsWalk walk(*m_poMoral);
    const bool outer = !m_bEvaluating;
    m_bEvaluating = true;
    const bool result = m_pfnEvaluate(*this, _iValue, _iCyclist);
    if (outer)
    {
        m_bEvaluating = false;
        m_mapColumns.clear();
    }
    return result;
}

void CMoralTrigger::m_fn_vLinkImpacts(const std::map<int32_t, std::shared_ptr<CMoralImpact>>& _rmapImpacts)
{
    // Linked again whenever the impacts are reloaded: the previous definitions are dropped.
    m_mapImpact.clear();
    for (const auto& [impact, percent] : m_vecImpactPercent)
    {
        const auto it = _rmapImpacts.find(impact);
        if (it == _rmapImpacts.end())
        {
            TWK_ASSERT_AS(2, false, "false", String_Format("impact moral %d are not loaded", impact));
            continue;
        }
        m_mapImpact.emplace(impact, it->second);
    }
}

CMoralTrigger::SPick CMoralTrigger::m_fn_oPickImpact(int32_t _iValue)
{
    if (m_bByCondition)
    {
        for (const auto& [id, impact] : m_mapImpact)
            if (impact->m_fn_bCheckStart(_iValue))
                return {id, impact->m_iRevelationPercent};
        return {};
    }
    const int32_t r = static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetInt(99));
    int32_t sum = 0;
    for (const auto& [impact, percent] : m_vecImpactPercent)
    {
        sum += percent;
        if (r < sum)
        {
            // A pair whose impact was not loaded chooses nothing.
            const auto it = m_mapImpact.find(impact);
            return it == m_mapImpact.end() ? SPick{} : SPick{impact, it->second->m_iRevelationPercent};
        }
    }
    return {};
}

void CMoralTrigger::m_fn_vGive(int32_t _iCyclist, const SPick& _oPick, float _fFactor)
{
    // Riders outside the career (team 119) hold no moral record.
    if (_oPick.m_iImpact == 0 || _iCyclist <= 0 || !IsRegular(_iCyclist))
        return;
    const float r = static_cast<float>(s_fn_poGetRandomGenerator()->uiGetInt(99));
    if (r < static_cast<float>(_oPick.m_iPercent) * _fFactor || m_poMoral->m_bRevelationTest)
        m_poMoral->InsertImpactMoral(_iCyclist, _oPick.m_iImpact);
}

bool CMoralTrigger::m_fn_bPickAndGive(int32_t _iCyclist, int32_t _iValue, float _fFactor, bool _bGive)
{
    const SPick pick = m_fn_oPickImpact(_iValue);
    if (pick.m_iImpact == 0)
        return false;
    if (_bGive)
        m_fn_vGive(_iCyclist, pick, _fFactor);
    return true;
}

float CMoralTrigger::fGetContractRoleFactor(int32_t _iCyclist, const float (&_afRole)[7]) const
{
    const int32_t role = DBS_CAccessor(Database(), DYN_cyclist_fkIDcontract, DYN_contract_cyclist_fkIDrole).iGet(EROW_Key, _iCyclist);
    return role >= 0 && role <= 6 ? _afRole[role] : 1.0f;
}

float CMoralTrigger::fGetMoralFactor(int32_t _iCyclist, float _fAtLow, float _fAtHigh) const
{
    const int32_t s = m_poMoral->iGetCyclistMoral(_iCyclist);
    const float t = s <= -100 ? 0.0f : s >= 100 ? 1.0f : static_cast<float>(s + 100) * 0.005f;
    return Math_fLerp(t, _fAtLow, _fAtHigh);
}

int32_t CMoralTrigger::Read(uint16_t _uiColumn, int32_t _iKey) const
{
    if (!m_bEvaluating)
        return DBS_CAccessor(Database(), _uiColumn).iGet(EROW_Key, _iKey);
    auto it = m_mapColumns.find(_uiColumn);
    if (it == m_mapColumns.end())
        it = m_mapColumns.try_emplace(_uiColumn, Database(), _uiColumn).first;
    return it->second.iGet(EROW_Key, _iKey);
}

int32_t CMoralTrigger::Stats(uint16_t _uiColumn, int32_t _iCyclist) const
{
    return ReadRow(DYN_cyclist_racestats, _uiColumn, _iCyclist);
}

int32_t CMoralTrigger::ReadRow(uint16_t _uiTable, uint16_t _uiColumn, int32_t _iKey) const
{
    return DBS_CAccessor(Database(), _uiTable).IsKey(_iKey) ? Read(_uiColumn, _iKey) : 0;
}

std::vector<int32_t> CMoralTrigger::Riders(int32_t _iCyclist) const
{
    if (_iCyclist > 0)
        return DBS_CAccessor(Database(), DYN_cyclist).IsKey(_iCyclist) ? std::vector<int32_t>{_iCyclist} : std::vector<int32_t>{};
    DBS_CAccessor riders(Database(), DYN_cyclist);
    std::vector<int32_t> all;
    all.reserve(static_cast<size_t>(riders.GetNumRows()));
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key); rider > 0)
            all.push_back(rider);
    return all;
}

bool CMoralTrigger::IsRegular(int32_t _iCyclist) const
{
    return Read(DYN_cyclist_fkIDteam, _iCyclist) != DYN_team_LOOSER_TEAM;
}

bool CMoralTrigger::IsInjuryException(int32_t _iCyclist) const
{
    const int32_t injury = Read(DYN_cyclist_fkIDinjury, _iCyclist);
    return injury != 0 && Read(DYN_injury_value_b_can_race, injury) != 0;
}

CDateYMD CMoralTrigger::LastRaceDate(int32_t _iCyclist, const CDateYMD& _oDate) const
{
    const int32_t stage = ReadRow(DYN_cyclist_racestats, DYN_cyclist_racestats_fkIDlaststage, _iCyclist);
    const int32_t month = Read(STA_stage_gene_i_month, stage);
    const int32_t day = Read(STA_stage_gene_i_day, stage);
    if (!CDateYMD::CheckDate(_oDate.GetYear(), month, day, true))
        return CDateYMD();
    return CDateYMD(_oDate.GetYear(), CMonth(month), day);
}

int32_t CMoralTrigger::Division(int32_t _iCyclist) const
{
    return Read(DYN_team_fkIDdivision, Read(DYN_cyclist_fkIDteam, _iCyclist));
}
