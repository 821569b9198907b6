#include "career/calendar/gm2_ccalendarteam.h"

#include "career/calendar/uci_rules.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"

namespace
{
// Capacity factor per evaluation period 1..9. December (9) has no races to spread over the year
// left: it reads 0.0 like November.
constexpr float s_afCapacityFactor[] = {0.5f, 0.5f, 0.5f, 0.55f, 0.55f, 0.5f, 0.5f, 0.0f, 0.0f};
constexpr int32_t s_iNumPeriods = static_cast<int32_t>(sizeof(s_afCapacityFactor) / sizeof(s_afCapacityFactor[0]));
static_assert(s_iNumPeriods == 9, "one factor per evaluation period");

// The row key of DYN_u23_link whose column holds the team, 0 when none.
int32_t FindLink(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iTeamId)
{
    return DBS_CAccessor(_poDatabase, _iColumn).iFind(EROW_Key, _iTeamId);
}
}

float GM2_GetPeriodCapacityFactor(int32_t _iPeriod)
{
    return (_iPeriod >= 1 && _iPeriod <= s_iNumPeriods) ? s_afCapacityFactor[_iPeriod - 1] : 0.0f;
}

bool SCalendarWish::operator<(const SCalendarWish& _oOther) const
{
    if (iPriority != _oOther.iPriority)
        return iPriority > _oOther.iPriority;
    if (fInterest != _oOther.fInterest)
        return fInterest > _oOther.fInterest;
    return poRace->m_iRaceId < _oOther.poRace->m_iRaceId;
}

bool SCalendarTeamOrder::operator()(const GM2_CCalendarTeam* _poA, const GM2_CCalendarTeam* _poB) const
{
    if (_poA->m_iDivisionRank != _poB->m_iDivisionRank)
        return _poA->m_iDivisionRank < _poB->m_iDivisionRank;
    if (_poA->m_fRating != _poB->m_fRating)
        return _poA->m_fRating > _poB->m_fRating;
    return _poA->m_iTeamId > _poB->m_iTeamId;
}

GM2_CCalendarTeam::GM2_CCalendarTeam(DBS_CDatabase* _poDatabase, int32_t _iTeamId, int32_t _iDivision,
                                     int32_t _iDivisionRank)
    : m_iTeamId(_iTeamId), m_iDivision(_iDivision), m_iDivisionRank(_iDivisionRank), m_poDatabase(_poDatabase)
{
    m_fRating = DBS_CAccessor(_poDatabase, DYN_team_value_f_rating).fGet(EROW_Key, _iTeamId);
    // The exact number of riders (the "+1" count of the scripts would give an empty team a front).
    m_iNumCyclists = RegSignal_GetExactNumCyclistsInTeam::Fire(_iTeamId);
    m_iNumFronts = m_iNumCyclists > 22 ? 3 : m_iNumCyclists > 14 ? 2 : m_iNumCyclists > 7 ? 1 : 0;
    m_vFronts.resize(static_cast<size_t>(m_iNumFronts));
    if (RegSignal_GetNumYoungCyclistsInTeam::Fire(_iTeamId) > 5)
        m_iYoungStatus = 1;
    const int32_t asYoung = FindLink(_poDatabase, DYN_u23_link_fkIDu23team, _iTeamId);
    if (asYoung > 0)
    {
        m_iMainTeamId = DBS_CAccessor(_poDatabase, DYN_u23_link_fkIDmain_team).iGet(EROW_Key, asYoung);
        m_iYoungStatus = 2;
    }
    const int32_t asMain = FindLink(_poDatabase, DYN_u23_link_fkIDmain_team, _iTeamId);
    if (asMain > 0)
        m_iYoungTeamId = DBS_CAccessor(_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Key, asMain);
}

float GM2_CCalendarTeam::m_fn_fGetRaceInterest(int32_t _iRaceId, int32_t _iAffinity) const
{
    const float prestige = DBS_CAccessor(m_poDatabase, STA_race_value_f_prestige).fGet(EROW_Key, _iRaceId);
    float interest = prestige + s_fn_poGetRandomGenerator()->fGetUnit() * (100.0f - prestige);
    static const float s_afAffinity[] = {0.0f, 25.0f, 50.0f, 75.0f, 100.0f};
    if (_iAffinity >= 0 && _iAffinity <= 4)
        interest += s_afAffinity[_iAffinity];
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    if (DBS_CAccessor(m_poDatabase, STA_UCI_class_fkIDdivision).iGet(EROW_Key, uciClass) == 10)
    {
        if (uciClass == 4 || uciClass == 8 || uciClass == 10 || uciClass == 11 || uciClass == 16 || uciClass == 17)
            interest += 50.0f;
        else if (!IsKnownUCIClass(uciClass))
            TWK_ASSERT_AS(2, false, "0", "Unexpected UCI Class wtf");
    }
    return interest;
}

float GM2_CCalendarTeam::m_fn_fGetCapacityFactor(int32_t _iPeriod) const
{
    const float factor = GM2_GetPeriodCapacityFactor(_iPeriod);
    return m_iDivision == 20 ? factor * 0.5f : factor + 0.05f * static_cast<float>(m_iNumFronts);
}

void GM2_CCalendarTeam::m_fn_vAddRaceWish(GM2_CCalendarRace* _poRace)
{
    const int32_t rule = GetParticipationRule(m_iDivision, _poRace->m_iUCIClass, _poRace->m_fn_bIsRestrictedZone());
    const int32_t affinity = GM2_GetRaceAffinity(m_poDatabase, _poRace->m_iRaceId, m_iTeamId);
    const float interest = m_fn_fGetRaceInterest(_poRace->m_iRaceId, affinity);
    int32_t priority = 0;
    switch (rule)
    {
    case EPARTICIPATION_Automatic: priority = 3; break;
    case EPARTICIPATION_Open: priority = (affinity >= 3) ? 2 : 1; break;
    case EPARTICIPATION_HomeOnly: priority = affinity == 4 ? 1 : 0; break;
    case EPARTICIPATION_YoungOnly: priority = (m_iYoungStatus == 1 || m_iYoungStatus == 2) ? m_iYoungStatus : 0; break;
    case EPARTICIPATION_Wildcard: priority = 1; break;
    default: break;
    }
    if (priority == 0)
        return;
    SCalendarWish wish;
    wish.poRace = _poRace;
    wish.fInterest = interest;
    wish.iPriority = priority;
    m_mapEvals[_poRace->m_iPeriod].insert(wish);
    SPeriodOccupation& occupation = m_mapOccupations[_poRace->m_iPeriod];
    occupation.fCapacity += static_cast<float>(_poRace->m_iRaceDays) * m_fn_fGetCapacityFactor(_poRace->m_iPeriod);
    _poRace->m_fn_vAddCandidate(this, priority, affinity);
}

bool GM2_CCalendarTeam::m_fn_bBookRace(const SCalendarWish& _oWish)
{
    GM2_CCalendarRace* race = _oWish.poRace;
    auto occupationIt = m_mapOccupations.find(race->m_iPeriod);
    if (occupationIt == m_mapOccupations.end())
    {
        TWK_ASSERT_AS(2, false, "0", "Every period should be in the map WTF ??");
        return true;
    }
    SPeriodOccupation& occupation = occupationIt->second;
    if (static_cast<float>(occupation.iUsed + race->m_iRaceDays) > occupation.fCapacity && _oWish.iPriority != 3 &&
        occupation.iUsed > 0)
        return false;
    if (m_iNumFronts > 0 && race->m_iLastDay >= race->m_iFirstDay)
    {
        std::map<int32_t, int32_t>* free = nullptr;
        for (auto& front : m_vFronts)
        {
            auto it = front.lower_bound(race->m_iFirstDay);
            if (it == front.end() || it->first > race->m_iLastDay)
            {
                free = &front;
                break;
            }
        }
        if (free == nullptr)
            return true;
        for (int32_t day = race->m_iFirstDay; day <= race->m_iLastDay; ++day)
            (*free)[day] = race->m_iRaceId;
    }
    else if (m_iNumFronts == 0)
        return true;
    occupation.iUsed += race->m_iRaceDays;
    _oWish.bBooked = 1;
    race->m_fn_vSetTeamSelected(m_iTeamId);
    return true;
}

void GM2_CCalendarTeam::m_fn_vReleaseRace(GM2_CCalendarRace* _poRace, bool _bGranted)
{
    auto evalIt = m_mapEvals.find(_poRace->m_iPeriod);
    if (evalIt == m_mapEvals.end())
    {
        TWK_ASSERT_AS(2, false, "0", "No periode found in the evals, seriously ??");
        return;
    }
    std::set<SCalendarWish>& wishes = evalIt->second;
    const auto isRace = [&](const SCalendarWish& _oWish) { return _oWish.poRace == _poRace; };
    if (_bGranted)
    {
        for (auto it = wishes.begin(); it != wishes.end(); ++it)
            if (isRace(*it))
            {
                wishes.erase(it);
                break;
            }
        return;
    }
    for (auto& front : m_vFronts)
    {
        bool held = false;
        for (int32_t day = _poRace->m_iFirstDay; day <= _poRace->m_iLastDay; ++day)
        {
            auto it = front.find(day);
            if (it != front.end() && it->second == _poRace->m_iRaceId)
            {
                front.erase(it);
                held = true;
            }
        }
        if (held)
            break;
    }
    auto occupationIt = m_mapOccupations.find(_poRace->m_iPeriod);
    if (occupationIt == m_mapOccupations.end())
        TWK_ASSERT_AS(2, false, "0", "No periode found in the occupations, seriously ??");
    else
        occupationIt->second.iUsed -= _poRace->m_iRaceDays;
    bool retry = true;
    for (auto it = wishes.begin(); it != wishes.end(); ++it)
    {
        if (isRace(*it))
        {
            wishes.erase(it);
            break;
        }
        if (retry && !it->bBooked)
            retry = m_fn_bBookRace(*it);
    }
}

void GM2_CCalendarTeam::m_fn_vCheckRaceDays(int32_t _iPeriod) const
{
    TWK_ASSERT_AS(2, m_mapOccupations.count(_iPeriod) != 0, "0", "No RaceDays on this periode ?");
}
