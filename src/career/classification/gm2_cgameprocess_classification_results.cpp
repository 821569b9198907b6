// Stage results into the lines (stage times, same-time groups, team times, bonuses) and the
// lines into the rows (stage and race rankings, season results), with the orders of each list.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/classification/classification_rows.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "race/irs2_cabstractrace.h"

#include <algorithm>
#include <map>

using namespace classif;

namespace
{
// The most riders a running stage places.
constexpr int32_t MAX_RANKED_RIDERS = 200;

int32_t TruncateToSecond(int32_t _iTime)
{
    return _iTime - _iTime % 1000;
}

// The orders of the lists (the first place is the best).
bool TimeStageOrder(const ClassifCyclistLine* a, const ClassifCyclistLine* b)
{
    if ((a->m_iStageRank == 0) != (b->m_iStageRank == 0))
        return b->m_iStageRank == 0;
    if (a->m_iStageTime != b->m_iStageTime)
        return a->m_iStageTime < b->m_iStageTime;
    return a->m_iStageRank < b->m_iStageRank;
}

bool TimeRaceOrder(const ClassifCyclistLine* a, const ClassifCyclistLine* b)
{
    if ((a->m_iStageRank == 0) != (b->m_iStageRank == 0))
        return b->m_iStageRank == 0;
    if (a->m_iRaceTime != b->m_iRaceTime)
        return a->m_iRaceTime < b->m_iRaceTime;
    const int64_t sumA = static_cast<int64_t>(a->m_iStageRank) + a->m_iSumStageRanks;
    const int64_t sumB = static_cast<int64_t>(b->m_iStageRank) + b->m_iSumStageRanks;
    if (sumA != sumB)
        return sumA < sumB;
    if (a->m_iNumStageWins != b->m_iNumStageWins)
        return a->m_iNumStageWins > b->m_iNumStageWins;
    return a->m_iPrevStageRank < b->m_iPrevStageRank;
}

bool PointsOrder(int32_t pa, int32_t pb, const ClassifCyclistLine* a, const ClassifCyclistLine* b)
{
    if (pa != pb)
        return pa > pb;
    if (a->m_iNumStageWins != b->m_iNumStageWins)
        return a->m_iNumStageWins > b->m_iNumStageWins;
    return a->m_iRaceRank < b->m_iRaceRank;
}

bool MountainOrder(int32_t ma, int32_t mb, const ClassifCyclistLine* a, const ClassifCyclistLine* b)
{
    if (ma != mb)
        return ma > mb;
    return a->m_iRaceRank < b->m_iRaceRank;
}

bool TeamStageOrder(const ClassifTeamLine* a, const ClassifTeamLine* b)
{
    if ((a->m_iStageStatus >= RANK_ABANDON) != (b->m_iStageStatus >= RANK_ABANDON))
        return b->m_iStageStatus >= RANK_ABANDON;
    if (a->m_iStageTime != b->m_iStageTime)
        return a->m_iStageTime < b->m_iStageTime;
    if (a->m_iStageRankSum != b->m_iStageRankSum)
        return a->m_iStageRankSum < b->m_iStageRankSum;
    return a->m_iStageStatus < b->m_iStageStatus;
}

bool TeamRaceOrder(const ClassifTeamLine* a, const ClassifTeamLine* b)
{
    if ((a->m_iRaceTime <= 0) != (b->m_iRaceTime <= 0))
        return b->m_iRaceTime <= 0;
    if (a->m_iRaceTime != b->m_iRaceTime)
        return a->m_iRaceTime < b->m_iRaceTime;
    // As the rules give it: the larger best rank first.
    return a->m_iBestRaceRank > b->m_iBestRaceRank;
}
}

void GM2_CGameProcess_Classification::SortList(int32_t _iType, bool _bRaceOrder)
{
    switch (_iType)
    {
    case TYPE_TIME:
    case TYPE_YOUNG:
    {
        auto& list = _iType == TYPE_TIME ? m_vTimeRanking : m_vYoungRanking;
        std::sort(list.begin(), list.end(), _bRaceOrder ? TimeRaceOrder : TimeStageOrder);
        break;
    }
    case TYPE_POINTS:
        std::sort(m_vPointsRanking.begin(), m_vPointsRanking.end(), [&](auto* a, auto* b) {
            return _bRaceOrder ? PointsOrder(a->m_iPoints, b->m_iPoints, a, b)
                               : PointsOrder(a->m_iStagePoints, b->m_iStagePoints, a, b);
        });
        break;
    case TYPE_MOUNTAIN:
        std::sort(m_vMountainRanking.begin(), m_vMountainRanking.end(), [&](auto* a, auto* b) {
            return _bRaceOrder ? MountainOrder(a->m_iMountain, b->m_iMountain, a, b)
                               : MountainOrder(a->m_iStageMountain, b->m_iStageMountain, a, b);
        });
        break;
    case TYPE_TEAM:
        std::sort(m_vTeamRanking.begin(), m_vTeamRanking.end(), _bRaceOrder ? TeamRaceOrder : TeamStageOrder);
        break;
    default:
        break;
    }
}

void GM2_CGameProcess_Classification::m_fn_vSortRaceOrder(int32_t _iType)
{
    SortList(_iType, true);
}

void GM2_CGameProcess_Classification::m_fn_vSortStageOrder(int32_t _iType)
{
    SortList(_iType, false);
}

ClassifCyclistLine* GM2_CGameProcess_Classification::FindLine(std::vector<ClassifCyclistLine*>& _vList,
                                                               int32_t _iCyclistID)
{
    const auto it = std::find_if(_vList.begin(), _vList.end(),
                                 [&](const ClassifCyclistLine* line) { return line->m_iCyclistID == _iCyclistID; });
    return it != _vList.end() ? *it : nullptr;
}

ClassifTeamLine* GM2_CGameProcess_Classification::FindTeamLine(int32_t _iTeamID)
{
    const auto it = std::find_if(m_vTeamRanking.begin(), m_vTeamRanking.end(),
                                 [&](const ClassifTeamLine* line) { return line->m_iTeamID == _iTeamID; });
    return it != m_vTeamRanking.end() ? *it : nullptr;
}

void GM2_CGameProcess_Classification::m_fn_vComputeResults(const IRS2_CAbstractRace& _oRace)
{
    m_poSprintManager = &_oRace.GetSprintManager();
    m_iStageType = _oRace.GetStageType();
    if (m_iStageType == 1 || m_iStageType == 2)
        m_fn_iComputeStageTimes(_oRace, 0);
    else if (m_iStageType == 3)
        m_fn_vComputeTeamTimeTrialTimes(_oRace);
    else
        TWK_ASSERT_AS(1, false, "0",
                      String_Printf("m_fn_vUpdateClassifications : Unhandled stage type  : %d", m_iStageType));
}

void GM2_CGameProcess_Classification::m_fn_vUpdateClassifications(int32_t _iStageID, const IRS2_CAbstractRace* _poRace,
                                                                  int32_t _iKind)
{
    if (_poRace == nullptr)
        return;
    m_fn_vResetStageValues();
    m_iStageID = _iStageID;
    m_iRaceID = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    m_poSprintManager = &_poRace->GetSprintManager();
    m_iStageType = _poRace->GetStageType();
    if (m_iStageType == 1 || m_iStageType == 2)
        m_fn_iComputeStageTimes(*_poRace, _iKind);
    else if (m_iStageType == 3)
        m_fn_vComputeTeamTimeTrialTimes(*_poRace);
    else
        TWK_ASSERT_AS(1, false, "0",
                      String_Printf("m_fn_vUpdateClassifications : Unhandled stage type  : %d", m_iStageType));
}

void GM2_CGameProcess_Classification::m_fn_iComputeStageTimes(const IRS2_CAbstractRace& _oRace, int32_t _iKind)
{
    const int32_t scorers = m_poManager != nullptr && m_poManager->m_fn_bIsTrackMode() ? 1 : 3;
    const int32_t gap = _oRace.GetStageGap() * 1000;
    const IRS2_SSprintRecord* finish = m_poSprintManager->GetFinish();
    const bool finished = _oRace.GetNumCyclistsRacing() == 0 || _oRace.GetCreationFlag() != 0;
    const bool times = _iKind == 0 || _iKind == 1 || _iKind == 4 || _iKind == 5;
    const auto kindIn = [&](std::initializer_list<int32_t> kinds) {
        return std::find(kinds.begin(), kinds.end(), _iKind) != kinds.end();
    };

    if (times && !finished)
    {
        // Running: the groups on the road from the head of the race; a rider's provisional stage
        // time is the time since the start plus his group's gap to the head.
        const float clock = _oRace.GetRaceClock();
        const float elapsed = (clock - _oRace.GetStartClock()) * 10000.0f;
        int32_t rank = 1;
        bool head = true;
        for (const IRS2_SRaceGroup& group : _oRace.GetGroups())
        {
            const float offset = head ? 0.0f : (clock - group.m_fHeadPassingClock) * 10000.0f;
            head = false;
            for (int32_t rider : group.m_aiCyclistIds)
            {
                if (rank > MAX_RANKED_RIDERS)
                    break;
                ClassifCyclistLine* line = FindLine(m_vTimeRanking, rider);
                if (line == nullptr)
                    TWK_ASSERT_AS(1, false, "poCyclist", "Seems There was an error while trying to get th cyclist's iterator");
                else
                {
                    line->m_iStageRank = rank;
                    line->m_iStageTime = static_cast<int32_t>(offset + elapsed);
                    line->m_iRaceTime = line->m_iRaceTimeBefore + line->m_iStageTime;
                }
                ++rank;
            }
            if (rank > MAX_RANKED_RIDERS)
            {
                TWK_ASSERT_AS(1, false, "iRank <= iNumCyclistsInRace",
                              String_Printf("There Cyclist's rank (%d) seems to be bigger than the nummber of cyclists in "
                                            "this race (%d).",
                                            rank, MAX_RANKED_RIDERS));
                break;
            }
        }
        m_fn_vSortStageOrder(TYPE_TIME);
        m_fn_vSortStageOrder(TYPE_YOUNG);
    }
    else if (times && finish != nullptr)
    {
        // Same-time groups: a rider less than the gap behind the rider before him shares the
        // group's time, kept in finishing order by one millisecond a place until the clean-up.
        int32_t group = 0;
        int32_t counter = 0;
        for (int32_t i = 0; i < finish->GetNumCyclists(); ++i)
        {
            const int32_t time = finish->GetTimeAt(i);
            int32_t stageTime;
            if (i == 0 || gap <= 0 || time >= finish->GetTimeAt(i - 1) + gap)
            {
                stageTime = TruncateToSecond(time);
                group = stageTime;
                counter = 0;
            }
            else
                stageTime = group + ++counter;
            ClassifCyclistLine* line = FindLine(m_vTimeRanking, finish->GetCyclistAt(i));
            if (line == nullptr)
            {
                TWK_ASSERT_AS(1, false, "poCyclist", "Seems There was an error while trying to get th cyclist's iterator");
                continue;
            }
            line->m_iStageRank = i + 1;
            line->m_iStageTime = stageTime;
            line->m_iRaceTime = line->m_iRaceTimeBefore + stageTime;
        }
    }

    if ((_iKind == 0 || _iKind == 5) && finish != nullptr)
    {
        std::map<int32_t, std::vector<ClassifCyclistLine*>> groups;
        for (int32_t i = 0; i < finish->GetNumCyclists(); ++i)
        {
            ClassifCyclistLine* line = FindLine(m_vTimeRanking, finish->GetCyclistAt(i));
            if (line == nullptr || line->m_iStageRank == 0)
                continue;
            auto& members = groups[line->m_iTeamID];
            if (static_cast<int32_t>(members.size()) < scorers)
                members.push_back(line);
        }
        for (const auto& [team, members] : groups)
        {
            ClassifTeamLine* teamLine = FindTeamLine(team);
            if (teamLine == nullptr)
                continue;
            teamLine->m_iStageMoney = 0;
            if (static_cast<int32_t>(members.size()) == scorers)
            {
                teamLine->m_iStageTime = 0;
                teamLine->m_iStageRankSum = 0;
                for (const ClassifCyclistLine* line : members)
                {
                    teamLine->m_iStageTime += line->m_iStageTime;
                    teamLine->m_iStageRankSum += line->m_iStageRank;
                }
                teamLine->m_iStageStatus = members.front()->m_iStageRank;
                teamLine->m_iRaceTime += teamLine->m_iStageTime;
                teamLine->m_iRaceRankSum += teamLine->m_iStageRankSum;
            }
            else
            {
                teamLine->m_iStageRankSum = 1000;
                teamLine->m_iStageTime = 0;
                teamLine->m_iStageStatus = RANK_ABANDON;
            }
        }
        m_fn_vSortStageOrder(TYPE_TEAM);
    }

    if (kindIn({0, 2, 3}))
        m_fn_iApplyBonuses(SOURCE_SPRINT, finished);
    if (kindIn({0, 3}))
        m_fn_vSortStageOrder(TYPE_POINTS);
    if (kindIn({0, 2}))
        m_fn_vSortStageOrder(TYPE_MOUNTAIN);
    // The stage bonuses read the stage orders.
    m_fn_vSortStageOrder(TYPE_TIME);
    m_fn_vSortStageOrder(TYPE_YOUNG);
    m_fn_iApplyBonuses(SOURCE_STAGE, finished);
    if (kindIn({0, 1, 5}))
        m_fn_vCleanUpTimes(SOURCE_STAGE, TYPE_TIME);
    if (kindIn({0, 4, 5}))
        m_fn_vCleanUpTimes(SOURCE_STAGE, TYPE_YOUNG);
    if (kindIn({0, 5}))
        m_fn_vCleanUpTimes(SOURCE_STAGE, TYPE_TEAM);
    if (kindIn({0, 1, 5}))
        m_fn_vCleanUpTimes(SOURCE_RACE, TYPE_TIME);
    if (kindIn({0, 4, 5}))
        m_fn_vCleanUpTimes(SOURCE_RACE, TYPE_YOUNG);
    if (kindIn({0, 5}))
        m_fn_vCleanUpTimes(SOURCE_RACE, TYPE_TEAM);
    if (kindIn({0, 1, 5}))
        m_fn_vSortRaceOrder(TYPE_TIME);
    if (kindIn({0, 4, 5}))
        m_fn_vSortRaceOrder(TYPE_YOUNG);
    if (kindIn({0, 3}))
        m_fn_vSortRaceOrder(TYPE_POINTS);
    if (kindIn({0, 2}))
        m_fn_vSortRaceOrder(TYPE_MOUNTAIN);
    if (kindIn({0, 5}))
        m_fn_vSortRaceOrder(TYPE_TEAM);
    m_fn_iApplyBonuses(SOURCE_RACE, finished);
    m_fn_iApplyBonuses(SOURCE_RACE_FINAL, finished);
}

void GM2_CGameProcess_Classification::m_fn_vComputeTeamTimeTrialTimes(const IRS2_CAbstractRace& _oRace)
{
    const IRS2_SSprintRecord* finish = m_poSprintManager->GetFinish();
    const bool finished = _oRace.GetNumCyclistsRacing() == 0 || _oRace.GetCreationFlag() != 0;
    std::map<int32_t, std::vector<ClassifCyclistLine*>> groups;
    const int32_t riders = finish != nullptr ? finish->GetNumCyclists() : 0;
    for (int32_t i = 0; i < riders; ++i)
    {
        ClassifCyclistLine* line = FindLine(m_vTimeRanking, finish->GetCyclistAt(i));
        if (line == nullptr)
        {
            TWK_ASSERT_AS(1, false, "poCyclist", String_Printf("No iterator for the cyclist index %d", i));
            continue;
        }
        line->m_iStageRank = i + 1;
        line->m_iStageTime = finish->GetTimeAt(i);
        line->m_iRaceTime = line->m_iRaceTimeBefore + line->m_iStageTime;
        groups[line->m_iTeamID].push_back(line);
    }
    m_fn_vSortStageOrder(TYPE_TIME);
    m_fn_vSortStageOrder(TYPE_YOUNG);
    for (const auto& [team, lines] : groups)
    {
        ClassifTeamLine* teamLine = FindTeamLine(team);
        if (teamLine == nullptr)
        {
            TWK_ASSERT_AS(1, false, "poTeam", String_Printf("There should be not team with id=%d", team));
            continue;
        }
        const int32_t teamTime = lines.size() >= 5 ? lines[4]->m_iStageTime : lines.back()->m_iStageTime + 300000;
        teamLine->m_iStageTime = teamTime;
        teamLine->m_iRaceTime += teamTime;
        teamLine->m_iTeamID = team;
        teamLine->m_iStageRankSum = 0;
        const size_t given = std::min<size_t>(10, lines.size());
        std::vector<int32_t> times(given);
        int32_t current = teamTime;
        for (size_t k = 0; k < given; ++k)
        {
            if (k >= 5 && lines[k]->m_iStageTime > lines[k - 1]->m_iStageTime + 15)
                current = lines[k]->m_iStageTime;
            times[k] = k < 5 ? teamTime : current;
        }
        for (size_t k = 0; k < given; ++k)
        {
            teamLine->m_iStageRankSum += lines[k]->m_iStageRank;
            lines[k]->m_iStageTime = times[k];
            lines[k]->m_iRaceTime = TruncateToSecond(lines[k]->m_iRaceTimeBefore + times[k]);
            if (k == 0)
                teamLine->m_iStageStatus = lines[0]->m_iStageRank;
        }
    }
    // New places from the times given.
    std::vector<ClassifCyclistLine*> placed;
    for (int32_t i = 0; i < riders; ++i)
        if (ClassifCyclistLine* line = FindLine(m_vTimeRanking, finish->GetCyclistAt(i)))
            placed.push_back(line);
    std::stable_sort(placed.begin(), placed.end(),
                     [](auto* a, auto* b) { return a->m_iStageTime < b->m_iStageTime; });
    for (size_t k = 0; k < placed.size(); ++k)
        placed[k]->m_iStageRank = static_cast<int32_t>(k) + 1;
    m_fn_vSortStageOrder(TYPE_TEAM);
    m_fn_vSortStageOrder(TYPE_POINTS);
    m_fn_vSortStageOrder(TYPE_MOUNTAIN);
    m_fn_vSortStageOrder(TYPE_TIME);
    m_fn_iApplyBonuses(SOURCE_STAGE, finished);
    for (int32_t type : {TYPE_TIME, TYPE_YOUNG, TYPE_POINTS, TYPE_MOUNTAIN, TYPE_TEAM})
        m_fn_vSortRaceOrder(type);
    m_fn_iApplyBonuses(SOURCE_RACE, finished);
    m_fn_iApplyBonuses(SOURCE_RACE_FINAL, finished);
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetCyclistAtRank(int32_t _iSource, int32_t _iType, int32_t _iRank,
                                                                 const IRS2_SSprintRecord& _oSprint) const
{
    TWK_ASSERT_AS(1, _iRank >= 0, "_iRanking >= 0", String_Printf("Invalid ranking : %d (start at 0...)", _iRank));
    if (_iRank < 0)
        return -1;
    if (_iSource == SOURCE_SPRINT)
    {
        if (_iType != TYPE_TIME)
        {
            TWK_ASSERT_AS(1, false, "falsex", "Warning, there is a bonus based on a sprint result other than the time ranking");
            return -1;
        }
        return _iRank < _oSprint.GetNumCyclists() ? _oSprint.GetCyclistAt(_iRank) : -1;
    }
    const auto at = [&](const std::vector<ClassifCyclistLine*>& list) -> const ClassifCyclistLine* {
        return _iRank < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(_iRank)] : nullptr;
    };
    const ClassifCyclistLine* line = nullptr;
    switch (_iType)
    {
    case TYPE_TIME: line = at(m_vTimeRanking); break;
    case TYPE_YOUNG: line = at(m_vYoungRanking); break;
    case TYPE_POINTS:
        line = at(m_vPointsRanking);
        line = line != nullptr && line->m_iPoints > 0 ? line : nullptr;
        break;
    case TYPE_MOUNTAIN:
        line = at(m_vMountainRanking);
        line = line != nullptr && line->m_iMountain > 0 ? line : nullptr;
        break;
    default: break;
    }
    return line != nullptr ? line->m_iCyclistID : -1;
}

void GM2_CGameProcess_Classification::m_fn_iApplyBonuses(int32_t _iSource, bool _bFinished)
{
    const bool final = _bFinished &&
                       DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, m_iRaceID) == m_iStageID;
    if (_iSource == SOURCE_RACE_FINAL && !final)
        return;
    if (m_poSprintManager == nullptr)
        return;
    m_poBonusSprint->m_fn_vLoadForRace(m_iRaceID, m_poDatabase);
    for (int32_t s = 0; s < m_poSprintManager->GetNumSprints(); ++s)
    {
        const IRS2_SSprintRecord& sprint = *m_poSprintManager->m_fn_poGetSprint(s);
        for (const GM2_SSprintBonus& rule : m_poBonusSprint->GetRules(sprint.m_iKind))
        {
            if (rule.m_iSource_in != _iSource || rule.m_iType_out == TYPE_LADDER)
                continue;
            const bool stageOut = rule.m_iSource_out == SOURCE_STAGE;
            const auto resort = [&] { SortList(rule.m_iType_out, !stageOut); };
            for (size_t k = 0; k < rule.m_vecBonus.size(); ++k)
            {
                const int32_t value = rule.m_vecBonus[k];
                if (rule.m_iType_in == TYPE_TEAM)
                {
                    if (k < m_vTeamRanking.size())
                    {
                        m_vTeamRanking[k]->m_iStageMoney += value;
                        if (rule.m_iType_out != TYPE_MONEY)
                            resort();
                    }
                    continue;
                }
                const int32_t rider = m_fn_iGetCyclistAtRank(_iSource, rule.m_iType_in, static_cast<int32_t>(k), sprint);
                if (rider <= 0)
                    continue;
                switch (rule.m_iType_out)
                {
                case TYPE_MONEY:
                    if (ClassifCyclistLine* line = FindLine(m_vTimeRanking, rider))
                        if (ClassifTeamLine* team = FindTeamLine(line->m_iTeamID); team != nullptr && !m_bNationsClassRace)
                            team->m_iStageMoney += value;
                    break;
                case TYPE_TIME:
                case TYPE_YOUNG:
                    if (ClassifCyclistLine* line =
                            FindLine(rule.m_iType_out == TYPE_TIME ? m_vTimeRanking : m_vYoungRanking, rider))
                    {
                        if (stageOut)
                            line->m_iStageTime += value;
                        line->m_iRaceTime += value;
                        resort();
                    }
                    break;
                case TYPE_POINTS:
                    if (ClassifCyclistLine* line = FindLine(m_vPointsRanking, rider))
                    {
                        if (stageOut)
                            line->m_iStagePoints += value;
                        line->m_iPoints += value;
                        resort();
                    }
                    break;
                case TYPE_MOUNTAIN:
                    if (ClassifCyclistLine* line = FindLine(m_vMountainRanking, rider))
                    {
                        if (stageOut)
                            line->m_iStageMountain += value;
                        line->m_iMountain += value;
                        resort();
                    }
                    break;
                case TYPE_TEAM:
                    TWK_ASSERT_AS(1, false, "false", "Tiens, c'est possible d'avoir un bonus pour la team ???");
                    resort();
                    break;
                default:
                    TWK_ASSERT_AS(1, false, "false", "Bad type_out for the Bonus provisory process");
                    resort();
                    break;
                }
            }
        }
    }
}

void GM2_CGameProcess_Classification::m_fn_vCleanUpTimes(int32_t _iSource, int32_t _iType)
{
    TWK_ASSERT_AS(1, _iSource == SOURCE_STAGE || _iSource == SOURCE_RACE,
                  "(_iSource==STA_classification_source_STAGE)||(_iSource==STA_classification_source_RACE)",
                  String_Printf("Invalid source to clean up time : %d (not stage or race)", _iSource));
    const bool stage = _iSource == SOURCE_STAGE;
    if (_iType == TYPE_TIME || _iType == TYPE_YOUNG)
        for (ClassifCyclistLine* line : m_vTimeRanking)
            (stage ? line->m_iStageTime : line->m_iRaceTime) = TruncateToSecond(stage ? line->m_iStageTime : line->m_iRaceTime);
    else if (_iType == TYPE_TEAM)
        for (ClassifTeamLine* line : m_vTeamRanking)
            (stage ? line->m_iStageTime : line->m_iRaceTime) = TruncateToSecond(stage ? line->m_iStageTime : line->m_iRaceTime);
}
