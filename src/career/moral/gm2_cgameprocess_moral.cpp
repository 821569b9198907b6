#include "career/moral/gm2_cgameprocess_moral.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"

#include <algorithm>
#include <set>

namespace
{
bool Contains(const std::vector<uint8_t>& _vecList, int32_t _iId)
{
    return std::find(_vecList.begin(), _vecList.end(), static_cast<uint8_t>(_iId)) != _vecList.end();
}
bool ClearsAll(int32_t _iImpact)
{
    return _iImpact == 26 || _iImpact == 27 || _iImpact == 28;
}
}

GM2_CGameProcess_Moral::GM2_CGameProcess_Moral(GM2_CAbstractGameManager* _poManager) : GM2_CGameProcess(_poManager)
{
    m_fn_vLoadImpacts();
    m_fn_vLoadCyclistImpacts();
}

GM2_CGameProcess_Moral::~GM2_CGameProcess_Moral()
{
    m_vecMoralCyclist.clear();
    m_mapMoralImpact.clear();
    m_mapMoralTrigger.clear();
}

void GM2_CGameProcess_Moral::m_fn_vAddTrigger(std::unique_ptr<CMoralTriggerEntry> _poTrigger)
{
    const int32_t id = _poTrigger->m_iID;
    m_mapMoralTrigger.emplace(id, std::move(_poTrigger));
    m_fn_vLoadImpacts();
    m_fn_vLoadCyclistImpacts();
}

CMoralTriggerEntry* GM2_CGameProcess_Moral::m_fn_poFindTriggerOfImpact(int32_t _iImpact)
{
    for (auto& [id, trigger] : m_mapMoralTrigger)
        for (const auto& pair : trigger->m_vecImpactPercent)
            if (pair.first == static_cast<uint8_t>(_iImpact))
                return trigger.get();
    TWK_ASSERT_AS(2, false, "false", "trigger moral not found");
    // Trigger 1 is the fallback; without it the impact has no trigger (never a race impact).
    auto fallback = m_mapMoralTrigger.find(1);
    return fallback == m_mapMoralTrigger.end() ? nullptr : fallback->second.get();
}

void GM2_CGameProcess_Moral::m_fn_vLoadImpacts()
{
    TWK_ASSERT_AS(2, !m_mapMoralTrigger.empty(), "m_mapMoralTrigger.size() > 0", "m_mapMoralTrigger must be init first !");
    m_mapMoralImpact.clear();
    auto lookup = [](uint8_t id, void* self) { return static_cast<GM2_CGameProcess_Moral*>(self)->m_fn_poFindTriggerOfImpact(id); };
    for (auto& [id, impact] : CMoralImpact_LoadImpacts(GetDatabase(), lookup, this))
        m_mapMoralImpact.emplace(id, std::move(impact));
}

void GM2_CGameProcess_Moral::m_fn_vLoadCyclistImpacts()
{
    TWK_ASSERT_AS(2, !m_mapMoralImpact.empty(), "m_mapMoralImpact.size() > 0", "m_mapMoralImpact must be init first !");
    m_vecMoralCyclist.clear();
    DBS_CAccessor keys(GetDatabase(), DYN_cyclist_impact_moral_IDcyclist_moral);
    DBS_CAccessor impacts(GetDatabase(), DYN_cyclist_impact_moral_fkIDimpact_moral);
    const int32_t rows = keys.GetNumRows();
    m_vecMoralCyclist.reserve(static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t key = keys.iGet(EROW_Index, row);
        const int32_t impact = impacts.iGet(EROW_Index, row);
        // A stored record of an impact without definition is reported and left out, never read
        // through an empty definition.
        std::shared_ptr<CMoralImpact> definition = Impact(impact);
        if (!definition)
        {
            TWK_ASSERT_AS(2, false, "false", String_Format("DYN_cyclist_impact_moral %d: impact %d has no definition", key, impact));
            continue;
        }
        m_vecMoralCyclist.push_back(std::make_unique<CMoralCyclistRecord>(key, definition, GetDatabase()));
    }
}

std::shared_ptr<CMoralImpact> GM2_CGameProcess_Moral::Impact(int32_t _iImpact) const
{
    auto it = m_mapMoralImpact.find(_iImpact);
    return it == m_mapMoralImpact.end() ? nullptr : it->second;
}

int32_t GM2_CGameProcess_Moral::Team(int32_t _iCyclist) const
{
    return DBS_CAccessor(GetDatabase(), DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclist);
}

void GM2_CGameProcess_Moral::m_fn_vAddCyclistImpact(const CMoralCyclistRecord& _oRecord)
{
    auto record = std::make_unique<CMoralCyclistRecord>(_oRecord);
    if (record->InsertOnDB())
        m_vecMoralCyclist.push_back(std::move(record));
}

void GM2_CGameProcess_Moral::m_fn_vRemoveCyclistImpact(int32_t _iKey)
{
    auto it = std::find_if(m_vecMoralCyclist.begin(), m_vecMoralCyclist.end(), [&](const auto& r) { return r->m_ID == _iKey; });
    if (it != m_vecMoralCyclist.end() && (*it)->RemoveOnDB())
        m_vecMoralCyclist.erase(it);
}

void GM2_CGameProcess_Moral::m_fn_vRemoveAllCyclistImpacts()
{
    for (auto& record : m_vecMoralCyclist)
        record->RemoveOnDB();
    m_vecMoralCyclist.clear();
}

void GM2_CGameProcess_Moral::OnDayTurn(const CDateYMD& _oDate)
{
    for (size_t i = 0; i < m_vecMoralCyclist.size();)
    {
        CMoralCyclistRecord& record = *m_vecMoralCyclist[i];
        if (!record.m_bEnable)
        {
            ++i;
            continue;
        }
        const bool hidden = record.m_iDayRevelation > 0;
        record.DayTurn();
        if (!hidden || record.m_iDayRevelation > 0)
        {
            if (!record.m_bEnable)
                m_fn_vSendImpactNews(record, _oDate, false);
            ++i;
            continue;
        }
        CMoralTriggerEntry* trigger = record.m_pImpact ? record.m_pImpact->m_poTrigger : nullptr;
        if (trigger && (trigger->m_bRace || trigger->m_fn_bEvaluate(_oDate.ToInt(), record.m_iCyclist)))
        {
            m_fn_vSendImpactNews(record, _oDate, true);
            if (record.m_pImpact->m_bTargetTeam)
                m_fn_vDisableTeamImpact(record.m_pImpact->m_iID, Team(record.m_iCyclist));
            ++i;
            continue;
        }
        // The revelation is cancelled: the condition no longer holds.
        record.RemoveOnDB();
        m_vecMoralCyclist.erase(m_vecMoralCyclist.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GM2_CGameProcess_Moral::m_fn_vSendImpactNews(const CMoralCyclistRecord&, const CDateYMD&, bool)
{
    // The moral news are posted by the news of this process (not yet connected).
}

bool GM2_CGameProcess_Moral::m_fn_bCheckLimits(int32_t _iCyclist, int32_t _iImpact)
{
    std::shared_ptr<CMoralImpact> impact = Impact(_iImpact);
    if (!impact)
        return false;
    const int32_t team = Team(_iCyclist);
    DBS_CAccessor keys(GetDatabase(), DYN_cyclist_impact_moral_IDcyclist_moral);
    DBS_CAccessor riders(GetDatabase(), DYN_cyclist_impact_moral_fkIDcyclist);
    DBS_CAccessor impacts(GetDatabase(), DYN_cyclist_impact_moral_fkIDimpact_moral);
    DBS_CAccessor enabled(GetDatabase(), DYN_cyclist_impact_moral_value_b_enable);
    std::set<int32_t> teamRiders;
    int32_t riderCount = 0;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (impacts.iGet(EROW_Index, row) != _iImpact)
            continue;
        const int32_t rider = riders.iGet(EROW_Index, row);
        if (Team(rider) != team)
            continue;
        teamRiders.insert(rider);
        if (rider != _iCyclist)
            continue;
        ++riderCount;
        if (enabled.iGet(EROW_Index, row) == 1 && !Contains(impact->m_vecConflict, _iImpact) && !ClearsAll(_iImpact))
            return false;
    }
    if (static_cast<int32_t>(teamRiders.size()) >= impact->m_iMaxByTeam)
        return false;
    return riderCount < impact->m_iMaxByCyclist;
}

void GM2_CGameProcess_Moral::InsertImpactMoral(int32_t _iCyclist, int32_t _iImpact)
{
    std::shared_ptr<CMoralImpact> impact = Impact(_iImpact);
    if (!impact)
    {
        TWK_ASSERT_AS(2, false, "m_mapMoralImpact.find(_iImpactMoral) != m_mapMoralImpact.end()",
                      "STA_impact_moral.IDimpact_moral not found");
        return;
    }
    if (!m_fn_bCheckLimits(_iCyclist, _iImpact))
        return;
    const CMoralCyclistRecord record =
        CMoralCyclistRecord::Draw(_iCyclist, impact, RegSignal_GetCurrentStageID::Fire(), GetDatabase());
    for (uint8_t conflict : impact->m_vecConflict)
    {
        std::shared_ptr<CMoralImpact> other = Impact(conflict);
        if (!other)
        {
            TWK_ASSERT_AS(2, false, "m_mapMoralImpact.find(iImpactMoral) != m_mapMoralImpact.end()",
                          "InsertImpactMoral: impact moral do not exist");
            return;
        }
        if (impact->m_iPriority >= other->m_iPriority)
            continue;
        for (const auto& held : m_vecMoralCyclist)
            if (held->m_bEnable && held->m_iCyclist == _iCyclist && held->iGetImpact() == conflict)
                return;
    }
    if (!impact->m_vecConflict.empty())
        for (auto& held : m_vecMoralCyclist)
            if (held->m_bEnable && held->m_iCyclist == _iCyclist &&
                (ClearsAll(_iImpact) || Contains(impact->m_vecConflict, held->iGetImpact())))
                held->Disable();
    m_fn_vAddCyclistImpact(record);
}

void GM2_CGameProcess_Moral::m_fn_vDisableTeamImpact(int32_t _iImpact, int32_t _iTeam)
{
    for (auto& record : m_vecMoralCyclist)
        if (record->m_bEnable && record->iGetImpact() == _iImpact && Team(record->m_iCyclist) == _iTeam)
            record->Disable();
}

int32_t GM2_CGameProcess_Moral::iGetCyclistMoral(int32_t _iCyclist) const
{
    int32_t sum = 0;
    for (const auto& record : m_vecMoralCyclist)
        if (record->m_iCyclist == _iCyclist && record->m_bEnable && record->m_iDayRevelation == 0)
            sum += record->m_iMoral;
    return sum;
}

int32_t GM2_CGameProcess_Moral::eGetCurrentCyclistMoralThreshold(int32_t _iCyclist) const
{
    if (m_vecMoralCyclist.empty())
        return 3;
    const int32_t s = iGetCyclistMoral(_iCyclist);
    static constexpr int32_t s_aiUpper[] = {-31, -16, -4, 3, 15, 30}; // highest moral of classes 0..5
    int32_t cls = 0;
    while (cls < 6 && s > s_aiUpper[cls])
        ++cls;
    return cls;
}

int32_t GM2_CGameProcess_Moral::iGetImpactMoralRemainingTimeThreshold(int32_t _iImpact) const
{
    std::shared_ptr<CMoralImpact> impact = Impact(_iImpact);
    if (!impact)
    {
        TWK_ASSERT_AS(2, false, "false",
                      String_Format("Out of range : You try to access an invalid key(%d) in the moral impact map", _iImpact));
        return -1;
    }
    const int32_t m = impact->m_iDurationMax;
    return m == 0 ? -1 : m < 15 ? 0 : m < 25 ? 1 : m < 90 ? 2 : 3;
}
