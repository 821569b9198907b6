// The sponsors process: the season objectives of the player's sponsor, their settlement on
// 11 January, the results and race scores they collect, and the sponsor's evaluation.
#include "career/sponsor/gm2_cgameprocess_sponsors.h"

#include "career/race/gm2_raceseams.h"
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
#include "manager/gm2_tablerows.h"

#include <algorithm>
#include <array>

namespace
{
// The rank limits of the objective types 1..4 by UCI class (a rank up to a limit gets the type).
struct SClassLimits
{
    std::array<int32_t, 3> m_aiClasses; // 0 = unused
    std::array<int32_t, 4> m_aiLimits;
};
constexpr int32_t ANY_RANK = 0x7FFFFFFF;
constexpr SClassLimits s_aRankLimits[] = {
    {{1, 2, 0}, {4, 8, 16, 32}},       {{3, 0, 0}, {16, 32, 64, 128}},   {{4, 0, 0}, {24, 48, 96, 196}},
    {{6, 0, 0}, {4, 8, 16, 64}},       {{7, 8, 22}, {8, 16, 64, 128}},   {{10, 16, 23}, {32, 64, 128, 256}},
    {{11, 17, 0}, {64, 128, 256, 512}}, {{12, 18, 0}, {128, 256, 512, ANY_RANK}},
};

// Stage-path and classification-path limits of ChooseStageRaceObjective by UCI class.
struct SStageLimits
{
    int32_t m_iClass;
    int32_t m_iStageWin;      // objective 9
    int32_t m_iClassification; // objectives 15 and 14
};
constexpr SStageLimits s_aStageLimits[] = {
    {1, 64, 8}, {2, 64, 8}, {3, 128, 16}, {4, 196, 24}, {10, 256, 32}, {11, 512, 64}, {12, ANY_RANK, 128},
};

// Result factors at a race's end: objective, current result, factor (equal results give 1).
struct SResultFactor
{
    int32_t m_iObjective;
    int32_t m_iResult;
    float m_fFactor;
};
constexpr SResultFactor s_aResultFactors[] = {
    {1, 2, 0.5f},   {1, 3, 0.25f},  {2, 1, 1.25f},  {2, 3, 0.5f},   {2, 4, 0.25f},  {3, 1, 1.67f},  {3, 2, 1.25f},
    {3, 4, 0.5f},   {3, 5, 0.25f},  {4, 1, 2.33f},  {4, 2, 1.67f},  {4, 3, 1.25f},  {4, 5, 0.5f},   {5, 1, 3.0f},
    {5, 2, 2.33f},  {5, 3, 1.67f},  {5, 4, 1.25f},  {6, 15, 1.67f}, {7, 14, 1.67f}, {9, 17, 0.5f},  {9, 18, 0.25f},
    {14, 7, 0.25f}, {15, 6, 0.25f}, {17, 9, 1.25f}, {17, 18, 0.5f}, {17, 19, 0.25f}, {18, 9, 1.67f}, {18, 17, 1.25f},
    {18, 19, 0.5f}, {19, 9, 2.33f}, {19, 17, 1.67f}, {19, 18, 1.25f}, {20, 21, 1.67f}, {21, 20, 0.25f},
};
constexpr int32_t s_aiObjectiveTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 17, 18, 19, 20, 21};

constexpr int32_t MAX_OBJECTIVES = 15;
constexpr int32_t KIND_PARTICIPATION = 10;
constexpr int32_t KIND_SQUAD = 23;

std::optional<int32_t> BestRank(const GM2_CGameProcess_Sponsors::RankMap& _mapRanks, int32_t _iType)
{
    const auto it = _mapRanks.find(_iType);
    if (it == _mapRanks.end() || it->second.empty())
        return std::nullopt;
    return *it->second.begin();
}

// Compares two optional ranks: a missing rank is never smaller.
bool Smaller(const std::optional<int32_t>& _a, const std::optional<int32_t>& _b)
{
    return _a && (!_b || *_a < *_b);
}

const SStageLimits* StageLimits(int32_t _iUciClass)
{
    for (const SStageLimits& l : s_aStageLimits)
        if (l.m_iClass == _iUciClass)
            return &l;
    return nullptr;
}
}

// ---- Objective choice ---------------------------------------------------------------------------

int32_t ObjectiveTypeFromRank(int32_t _iRank, int32_t _iUciClass)
{
    const int32_t rank = _iUciClass == 2 ? _iRank * 2 / 3 : _iRank;
    for (const SClassLimits& limits : s_aRankLimits)
        if (std::find(limits.m_aiClasses.begin(), limits.m_aiClasses.end(), _iUciClass) != limits.m_aiClasses.end() &&
            _iUciClass != 0)
        {
            for (size_t t = 0; t < limits.m_aiLimits.size(); ++t)
                if (rank <= limits.m_aiLimits[t])
                    return static_cast<int32_t>(t) + 1;
            return 0;
        }
    return 0;
}

std::pair<int32_t, std::optional<int32_t>> GetRiderTypeForRaceType(int32_t _iRaceType,
                                                                   const GM2_CGameProcess_Sponsors::RankMap& _mapRanks)
{
    int32_t type = 1;
    switch (_iRaceType)
    {
    case 5: case 7: case 10: type = 5; break;
    case 6: case 11: case 12: type = 6; break;
    case 15: case 16: type = 4; break;
    case 9: type = Smaller(BestRank(_mapRanks, 5), BestRank(_mapRanks, 4)) ? 5 : 4; break;
    case 17: type = Smaller(BestRank(_mapRanks, 6), BestRank(_mapRanks, 4)) ? 6 : 4; break;
    default: break;
    }
    return {type, BestRank(_mapRanks, type)};
}

std::pair<int32_t, std::optional<int32_t>> ChooseBestRiderType(int32_t _iRaceType,
                                                               const GM2_CGameProcess_Sponsors::RankMap& _mapRanks)
{
    std::vector<int32_t> candidates = {4, 5};
    if (_iRaceType == 1 || _iRaceType == 2 || _iRaceType == 3 || _iRaceType == 4 || _iRaceType == 8 || _iRaceType == 18)
        candidates.push_back(1);
    else if (_iRaceType == 6)
        candidates.push_back(6);
    std::pair<int32_t, std::optional<int32_t>> best{candidates.front(), BestRank(_mapRanks, candidates.front())};
    for (size_t i = 1; i < candidates.size(); ++i)
    {
        const std::optional<int32_t> rank = BestRank(_mapRanks, candidates[i]);
        if (Smaller(rank, best.second))
            best = {candidates[i], rank};
    }
    return best;
}

int32_t ChooseStageRaceObjective(const GM2_CGameProcess_Sponsors::RankMap& _mapRanks, int32_t _iRaceType,
                                 int32_t _iUciClass, int32_t _iAttempt,
                                 std::pair<int32_t, std::optional<int32_t>>& _oOut)
{
    bool stagePath = _iAttempt == 1;
    if (_iAttempt == -1)
        stagePath = s_fn_poGetRandomGenerator()->fGetUnit() > 0.5f;
    const SStageLimits* limits = StageLimits(_iUciClass);
    int32_t objective = 0;
    if (stagePath)
    {
        _oOut = ChooseBestRiderType(_iRaceType, _mapRanks);
        if (limits && _oOut.second && *_oOut.second <= limits->m_iStageWin)
            objective = 9;
    }
    else
    {
        _oOut = {4, BestRank(_mapRanks, 4)};
        if (limits && _oOut.second)
        {
            const int32_t rank = _iUciClass == 2 ? *_oOut.second * 2 / 3 : *_oOut.second;
            if (rank <= limits->m_iClassification)
                objective = 15;
        }
        if (objective == 0)
        {
            const int32_t f = _iRaceType == 1 || _iRaceType == 2 || _iRaceType == 3 || _iRaceType == 18 ? 1 : 5;
            _oOut = {f, BestRank(_mapRanks, f)};
            if (limits && _oOut.second)
            {
                int32_t g = *_oOut.second / 3;
                if (_iUciClass == 2)
                    g = g * 2 / 3;
                if (g <= limits->m_iClassification)
                    objective = 14;
            }
        }
    }
    if (_iAttempt == -1 && objective == 0)
        return ChooseStageRaceObjective(_mapRanks, _iRaceType, _iUciClass, stagePath ? 0 : 1, _oOut);
    return objective;
}

float GetObjectiveResultFactor(int32_t _iObjective, int32_t _iResult)
{
    if (std::find(std::begin(s_aiObjectiveTypes), std::end(s_aiObjectiveTypes), _iObjective) == std::end(s_aiObjectiveTypes))
    {
        TWK_ASSERT_AS(1, false, "false", "Wrong objectif achieved, this type doesnt exist");
        return 0.0f;
    }
    if (_iObjective == _iResult)
        return 1.0f;
    for (const SResultFactor& f : s_aResultFactors)
        if (f.m_iObjective == _iObjective && f.m_iResult == _iResult)
            return f.m_fFactor;
    return 0.0f;
}

// ---- Season objectives ----------------------------------------------------------------------------

int32_t GM2_CGameProcess_Sponsors::AddObjective(int32_t _iObjectiveType, int32_t _iRace, int32_t _iSponsor,
                                                int32_t _iPriority)
{
    const int32_t key = DBS_CAccessor(m_poDatabase, DYN_objective).AddRow(EROW_Key);
    if (key <= 0)
        return 0;
    Set(DYN_objective_fkIDobjective_type, key, _iObjectiveType);
    Set(DYN_objective_fkIDobjective_type_current, key, _iObjectiveType);
    Set(DYN_objective_fkIDrace, key, _iRace);
    Set(DYN_objective_fkIDsponsor, key, _iSponsor);
    Set(DYN_objective_value_i_priority, key, _iPriority);
    DBS_CAccessor list(m_poDatabase, STA_race_value_ilist_fkIDobjective);
    list.SetListSize(EROW_Key, _iRace, 1);
    list.iListSet(EROW_Key, _iRace, 0, key);
    return key;
}

float GM2_CGameProcess_Sponsors::GetRaceSponsorInterest(int32_t _iTeam, int32_t _iRace)
{
    float prestige = GetF(STA_race_value_f_prestige, _iRace);
    const int32_t link = RegSignal_GetSponsorRegionLink::Fire(Get(STA_race_fkIDcountry, _iRace), _iTeam);
    const int32_t kind = link / 4, importance = link % 4;
    if (Get(STA_UCI_class_fkIDdivision, Get(STA_race_fkIDUCI_class, _iRace)) == 6 && importance <= 1)
        prestige *= 0.5f;
    const float t = kind == 3 ? static_cast<float>(importance) * 1.5f : kind == 2 ? static_cast<float>(importance) : 1.0f;
    return prestige * t * Sponsor_Const::GetRandomBudgetFactor();
}

void GM2_CGameProcess_Sponsors::BuildRiderTypeRanks(RankMap& _mapRanks, int32_t _iTeam)
{
    _mapRanks.clear();
    std::vector<int32_t> riders;
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeam)
            riders.push_back(keys.GetRow(row, EROW_Index, EROW_Key));
    // Riders without a characteristic profile have no ranks and are left out.
    for (const int32_t type : {1, 4, 6, 3, 5})
    {
        std::multiset<int32_t>& ranks = _mapRanks[type];
        for (const int32_t rider : riders)
            if (const std::optional<int32_t> rank = RegSignal_GetCyclistRankForRiderType::Fire(rider, type))
                ranks.insert(*rank);
    }
    for (const int32_t rider : riders)
    {
        const std::vector<int32_t> best = RegSignal_GetCyclistBestRiderTypes::Fire(rider, true);
        if (best.empty())
            continue;
        if (const std::optional<int32_t> rank = RegSignal_GetCyclistRankForRiderType::Fire(rider, best.front()))
            _mapRanks[best.front()].insert(*rank);
    }
}

void GM2_CGameProcess_Sponsors::BuildSeasonObjectives(int32_t _iTeam)
{
    DBS_CAccessor lists(m_poDatabase, STA_race_value_ilist_fkIDobjective);
    DBS_CAccessor races(m_poDatabase, STA_race);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        lists.SetListSize(EROW_Index, row, 0);
    if (_iTeam < 1)
    {
        DBS_CAccessor(m_poDatabase, DYN_objective).DeleteAllRows();
        return;
    }
    const int32_t sponsor = Get(DYN_team_fkIDsponsor, _iTeam);
    const int32_t teamCountry = Get(DYN_team_fkIDcountry, _iTeam);

    // Candidate races with their scores.
    DBS_CAccessor entryTeam(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor entryState(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor entryRace(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor objectiveRace(m_poDatabase, DYN_objective_fkIDrace);
    DBS_CAccessor objectiveSponsor(m_poDatabase, DYN_objective_fkIDsponsor);
    DBS_CAccessor objectivePriority(m_poDatabase, DYN_objective_value_i_priority);
    std::vector<std::pair<float, int32_t>> candidates;
    for (int32_t row = 0; row < entryTeam.GetNumRows(); ++row)
    {
        if (entryTeam.iGet(EROW_Index, row) != _iTeam)
            continue;
        const int32_t state = entryState.iGet(EROW_Index, row);
        const int32_t race = entryRace.iGet(EROW_Index, row);
        if (!(state >= 1 && state <= 4) && state != 8)
            continue;
        if (state == 2 && Get(STA_race_fkIDcountry, race) != teamCountry)
            continue;
        float score = GetRaceSponsorInterest(_iTeam, race);
        for (int32_t o = 0; o < objectiveRace.GetNumRows(); ++o)
            if (objectiveRace.iGet(EROW_Index, o) == race && objectiveSponsor.iGet(EROW_Index, o) == sponsor)
            {
                score += static_cast<float>(15 - objectivePriority.iGet(EROW_Index, o)) * 1000.0f;
                break;
            }
        candidates.push_back({score, race});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    DBS_CAccessor(m_poDatabase, DYN_objective).DeleteAllRows();

    RankMap ranks;
    BuildRiderTypeRanks(ranks, _iTeam);
    int32_t n = 0;
    float prestigeSum = 0.0f;
    std::vector<int32_t> made;
    for (const auto& [score, race] : candidates)
    {
        if (n >= MAX_OBJECTIVES)
            break;
        const int32_t stages = Get(STA_race_gene_i_number_stages, race);
        const int32_t raceType = Get(STA_race_fkIDtype_tour, race);
        const int32_t uciClass = Get(STA_race_fkIDUCI_class, race);
        std::pair<int32_t, std::optional<int32_t>> typeRank = GetRiderTypeForRaceType(raceType, ranks);
        // A type whose rank list is empty has no rider left for an objective.
        int32_t objective = typeRank.second ? ObjectiveTypeFromRank(*typeRank.second, uciClass) : 0;
        if (stages > 1 && (objective == 0 || objective == 4))
            objective = ChooseStageRaceObjective(ranks, raceType, uciClass, -1, typeRank);
        if (objective == 0)
        {
            if (uciClass == 11 || uciClass == 12 || uciClass == 17 || uciClass == 18)
                objective = 4;
            else
                continue;
        }
        std::multiset<int32_t>& used = ranks[typeRank.first];
        if (!used.empty())
            used.erase(used.begin());
        ++n;
        made.push_back(AddObjective(objective, race, sponsor, n));
        prestigeSum += GetF(STA_race_value_f_prestige, race);
    }
    std::sort(made.begin(), made.end());
    for (const int32_t key : made)
    {
        if (key <= 0)
            continue;
        const int32_t j = Get(DYN_objective_value_i_priority, key);
        const float p = GetF(STA_race_value_f_prestige, Get(DYN_objective_fkIDrace, key));
        SetF(DYN_objective_value_f_weight, key,
             (p + static_cast<float>((17 - j) * (16 - j) / 2)) / (prestigeSum + 680.0f));
    }
}

// ---- Settlement on 11 January -----------------------------------------------------------------------

void GM2_CGameProcess_Sponsors::SettleObjectives()
{
    const float monthly = static_cast<float>(Get(DYN_sponsor_value_i_budget, PlayerSponsor()) / 12);
    float change = 0.0f;
    DBS_CAccessor type(m_poDatabase, DYN_objective_fkIDobjective_type);
    DBS_CAccessor proposed(m_poDatabase, DYN_objective_fkIDobjective_type_current);
    DBS_CAccessor weight(m_poDatabase, DYN_objective_value_f_weight);
    for (int32_t row = 0; row < type.GetNumRows(); ++row)
    {
        const float a = ObjectiveTypeValue(type.iGet(EROW_Index, row));
        const float k = ObjectiveTypeValue(proposed.iGet(EROW_Index, row));
        // A type in force of value 0 has no ratio: it changes nothing.
        if (a != k && a != 0.0f)
            change += (k - a) / a * (weight.fGet(EROW_Index, row) * monthly);
        type.iSet(EROW_Index, row, proposed.iGet(EROW_Index, row));
    }
    if (change != 0.0f)
    {
        const int32_t n = Math_iTruncateToInt(monthly + change);
        GM2_CNews news(9706, 9707, 2);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
        news.m_fn_vSetTag("BUDGET", RegSignal_GetNumberText::Fire(Math_iTruncateToInt(change) / 1000 * 1000), false);
        news.m_fn_vSetTagInt("CURRENTYEAR", RegSignal_GetCurrentYear::Fire(), false);
        news.m_fn_vSetTag("ANNUALBUDGET", RegSignal_GetNumberText::Fire(n * 12 / 1000 * 1000), false);
        news.m_fn_vSetTag("MONTHLYBUDGET", RegSignal_GetNumberText::Fire(n / 1000 * 1000), false);
        news.m_fn_bSend();
    }
    AddCareerData(GAM_career_data_DOTATION, change);
    for (int32_t row = 0; row < proposed.GetNumRows(); ++row)
        proposed.iSet(EROW_Index, row, 0);
}

// ---- Results and race scores ------------------------------------------------------------------------

void GM2_CGameProcess_Sponsors::OnRiderResult(int32_t _iRider, int32_t _iResultType, int32_t _iRace)
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    if (team < 1 || Get(DYN_cyclist_fkIDteam, _iRider) != team)
        return;
    DBS_CAccessor objectiveRace(m_poDatabase, DYN_objective_fkIDrace);
    const int32_t objective = objectiveRace.iFind(EROW_Key, _iRace);
    if (objective > 0 &&
        Sponsor_Const::IsSameObjectiveFamily(_iResultType, Get(DYN_objective_fkIDobjective_type, objective), m_poDatabase))
    {
        const int32_t current = Get(DYN_objective_fkIDobjective_type_current, objective);
        if (!(current > 0 && ObjectiveTypeValue(_iResultType) <= ObjectiveTypeValue(current)))
        {
            Set(DYN_objective_fkIDobjective_type_current, objective, _iResultType);
            Set(DYN_objective_fkIDcyclist, objective, _iRider);
        }
        if (GM2_IAchievements* achievements = GM2_GetAchievements())
            achievements->ForwardAchievement("ObjectiveCatch", _iRace);
        return;
    }

    // An unplanned result: a bonus.
    const int32_t sponsor = Get(DYN_team_fkIDsponsor, team);
    const int32_t budget = Get(DYN_sponsor_value_i_budget, sponsor);
    DBS_CAccessor lineSponsor(m_poDatabase, DYN_sponsor_score_fkIDsponsor);
    DBS_CAccessor lineReference(m_poDatabase, DYN_sponsor_score_value_i_reference);
    DBS_CAccessor lineKind(m_poDatabase, DYN_sponsor_score_fkIDobjective_type);
    DBS_CAccessor lineScore(m_poDatabase, DYN_sponsor_score_value_f_score);
    DBS_CAccessor lineKeys(m_poDatabase, DYN_sponsor_score);
    int32_t replace = 0;
    for (int32_t row = 0; row < lineKeys.GetNumRows(); ++row)
    {
        const int32_t kind = lineKind.iGet(EROW_Index, row);
        if (lineReference.iGet(EROW_Index, row) != _iRace || lineSponsor.iGet(EROW_Index, row) != sponsor ||
            Get(STA_objective_type_value_b_result, kind) != 1)
            continue;
        if (Sponsor_Const::GetObjectiveFamily(kind) != 0 && Sponsor_Const::IsSameObjectiveFamily(kind, _iResultType, m_poDatabase))
        {
            if (ObjectiveTypeValue(kind) >= ObjectiveTypeValue(_iResultType))
                return;
            replace = lineKeys.GetRow(row, EROW_Index, EROW_Key);
        }
    }
    const float budgetLevel = Sponsor_Const::GetBudgetLevel(budget);
    const float raceFactor = Sponsor_Const::GetRacePrestigeFactor(m_poDatabase, _iRace);
    const int32_t link = RegSignal_GetSponsorRegionLink::Fire(Get(STA_race_fkIDcountry, _iRace), team);
    const float importanceFactor = Sponsor_Const::GetLocalityImportanceFactor(link / 4, link % 4);
    const float prestige = GetF(STA_race_value_f_prestige, _iRace);
    const float value = ObjectiveTypeValue(_iResultType);
    const int32_t division = Get(DYN_team_fkIDdivision, team);
    const float threshold = division == 10 ? 100.0f : division == 11 ? 65.0f : 30.0f;
    if (prestige + 5.0f * value < threshold)
        return;
    const float bonus = std::max(
        0.0f, (importanceFactor * value * static_cast<float>(Math_iTruncateToInt(prestige)) * raceFactor - budgetLevel) * 0.25f);
    if (replace > 0)
        AddCareerData(GAM_career_data_RESULTS, -lineScore.fGet(EROW_Key, replace));
    if (WriteScoreLine(replace, sponsor, _iRace, _iResultType, bonus, _iRider) > 0)
        AddCareerData(GAM_career_data_RESULTS, bonus);
}

int32_t GM2_CGameProcess_Sponsors::OnEndStage(int32_t _iStage)
{
    const int32_t race = Get(STA_stage_fkIDrace, _iStage);
    if (race <= 0 || Get(STA_race_fkIDlast_stage, race) != _iStage)
        return 0;
    const int32_t objective = DBS_CAccessor(m_poDatabase, DYN_objective_fkIDrace).iFind(EROW_Key, race);
    if (objective <= 0)
        return 0;
    const float x = GetObjectiveResultFactor(Get(DYN_objective_fkIDobjective_type, objective),
                                             Get(DYN_objective_fkIDobjective_type_current, objective));
    if (x > 0.0f)
        AddCareerData(GAM_career_data_RESULTS,
                      Sponsor_Const::GetRankFactor(Get(DYN_objective_value_i_priority, objective)) * x);
    return 0;
}

void GM2_CGameProcess_Sponsors::OnPreRace(int32_t _iRace)
{
    const int32_t objective = DBS_CAccessor(m_poDatabase, DYN_objective_fkIDrace).iFind(EROW_Key, _iRace);
    if (objective <= 0)
        return;
    const int32_t sponsor = Get(DYN_objective_fkIDsponsor, objective);
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t country = Get(STA_race_fkIDcountry, _iRace);
    const int32_t k = Get(DYN_sponsor_value_i_budget, sponsor) / 1000;
    float expected;
    if (k < 2000)
        expected = 10.0f + 35.0f * Math_fLinearStepInt(k, 500, 2000);
    else if (k < 3000)
        expected = 45.0f + 10.0f * Math_fLinearStepInt(k, 2000, 3000);
    else
        expected = 55.0f + 12.0f * Math_fLinearStepInt(k, 3000, 6000);

    DBS_CAccessor keys(m_poDatabase, DYN_cyclist);
    DBS_CAccessor raceOf(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor teamOf(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor popularity(m_poDatabase, DYN_cyclist_value_f_popularity);
    std::vector<std::pair<float, int32_t>> riders;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (raceOf.iGet(EROW_Index, row) == _iRace && teamOf.iGet(EROW_Index, row) == team &&
            popularity.fGet(EROW_Index, row) >= expected - 15.0f)
            riders.push_back({popularity.fGet(EROW_Index, row), keys.GetRow(row, EROW_Index, EROW_Key)});
    std::stable_sort(riders.begin(), riders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    float best = -0.001f;
    int32_t kept = 0;
    for (const auto& [p, rider] : riders)
    {
        const int32_t relation = RegSignal_CompareRegions::Fire(country, Get(DYN_cyclist_fkIDregion, rider));
        const float bonus = relation == 3 ? 15.0f : relation == 2 ? 10.0f : 0.0f;
        const float u = p + bonus - expected;
        if (u > best)
            best = u, kept = rider;
    }
    if (kept == 0 || best < 0.0f)
        return;
    const float points = Sponsor_Const::GetParticipationFactor(best);
    AddCareerData(GAM_career_data_RACE_PARTICIPATION, points);
    WriteScoreLine(0, sponsor, _iRace, KIND_PARTICIPATION, points, kept);
}

int32_t GM2_CGameProcess_Sponsors::WriteScoreLine(int32_t _iLine, int32_t _iSponsor, int32_t _iReference, int32_t _iKind,
                                                  float _fScore, int32_t _iRider)
{
    const int32_t line = _iLine > 0 ? _iLine : DBS_CAccessor(m_poDatabase, DYN_sponsor_score).AddRow(EROW_Key);
    if (line <= 0)
        return 0;
    Set(DYN_sponsor_score_fkIDsponsor, line, _iSponsor);
    Set(DYN_sponsor_score_value_i_reference, line, _iReference);
    Set(DYN_sponsor_score_fkIDobjective_type, line, _iKind);
    SetF(DYN_sponsor_score_value_f_score, line, _fScore);
    Set(DYN_sponsor_score_fkIDcyclist, line, _iRider);
    return line;
}

// ---- Evaluation -----------------------------------------------------------------------------------

float GM2_CGameProcess_Sponsors::GetSponsorEval(int32_t _iSponsor, int32_t _iType)
{
    if (_iType < Global || _iType > Effectif)
    {
        TWK_ASSERT_AS(1, false, "false", "Unknown eSponsorEvalType");
        return 0.0f;
    }
    const int64_t now = RegSignal_GetCurrentDate::Fire();
    DBS_CAccessor objectiveSponsor(m_poDatabase, DYN_objective_fkIDsponsor);
    DBS_CAccessor objectiveRace(m_poDatabase, DYN_objective_fkIDrace);
    DBS_CAccessor objectivePriority(m_poDatabase, DYN_objective_value_i_priority);
    int32_t ended = 0;
    float sum = 0.0f;
    for (int32_t row = 0; row < objectiveSponsor.GetNumRows(); ++row)
    {
        if (objectiveSponsor.iGet(EROW_Index, row) != _iSponsor)
            continue;
        // A race without a last stage has not ended.
        const int32_t last = Get(STA_race_fkIDlast_stage, objectiveRace.iGet(EROW_Index, row));
        if (last <= 0 || Timer_CTime::FromCell(Get(STA_stage_value_i_date, last)) >= now)
            continue;
        ++ended;
        sum += Sponsor_Const::GetRankFactor(objectivePriority.iGet(EROW_Index, row));
    }
    float value = 0.0f;
    if (_iType == Global || _iType == Results)
    {
        float d = 0.0f;
        if (sum > 0.0f)
        {
            float r = CareerData(GAM_career_data_RESULTS);
            TWK_ASSERT_AS(1, r >= 0.0f && r <= 100.0f, "fScore >= 0.0f && fScore <= 100.0f",
                          "Result score out of the range [0 ; 100] ; result score will get clamped");
            r = std::clamp(r, 0.0f, 100.0f);
            d = r / sum * 100.0f;
        }
        const float s = Math_fLinearStep(sum / 60.0f, 0.0f, 0.25f);
        value += ms_fEvalWeightResults * (s * d + (1.0f - s) * 75.0f);
    }
    if (_iType == Global || _iType == RaceParticipation)
    {
        float p = CareerData(GAM_career_data_RACE_PARTICIPATION);
        TWK_ASSERT_AS(1, p >= 0.0f && p <= 100.0f, "fScore >= 0.0f && fScore <= 100.0f",
                      "Score de race participation hors de la plage 0->100, on clampe");
        p = std::clamp(p, 0.0f, 100.0f);
        const float base = static_cast<float>(ended) * 6.66f;
        const float m = base > 0.0f ? std::clamp(p / base * 100.0f, 0.0f, 100.0f) : 0.0f;
        const float s = Math_fLinearStepInt(ended, 0, 2);
        value += ms_fEvalWeightRaceParticipation * (s * m + (1.0f - s) * 75.0f);
    }
    if (_iType == Global || _iType == Effectif)
    {
        float q = CareerData(GAM_career_data_EFFECTIF);
        TWK_ASSERT_AS(1, q >= 0.0f && q <= 100.0f, "fScore >= 0.0f && fScore <= 100.0f",
                      "Score d'effectif hors de la plage 0->100, on clampe");
        value += ms_fEvalWeightEffectif * std::clamp(q, 0.0f, 100.0f);
    }
    switch (_iType)
    {
    case Global: return value / ms_fEvalWeightTotal;
    case Results: return value / ms_fEvalWeightResults;
    case RaceParticipation: return value / ms_fEvalWeightRaceParticipation;
    default: return value / ms_fEvalWeightEffectif;
    }
}

bool GM2_CGameProcess_Sponsors::IsRegion(int32_t _iLocality) const
{
    return RegSignal_GetCountryOfRegion::Fire(_iLocality) != _iLocality;
}

bool GM2_CGameProcess_Sponsors::IsFromLocality(int32_t _iRider, int32_t _iLocality, bool _bIsRegion) const
{
    return RegSignal_CompareRegions::Fire(Get(DYN_cyclist_fkIDregion, _iRider), _iLocality) == (_bIsRegion ? 3 : 2);
}

int32_t GM2_CGameProcess_Sponsors::CountSquadFromLocality(const std::vector<int32_t>& _aiRiders, int32_t _iLocality,
                                                          bool _bIsRegion)
{
    return static_cast<int32_t>(std::count_if(_aiRiders.begin(), _aiRiders.end(), [&](int32_t rider) {
        return IsFromLocality(rider, _iLocality, _bIsRegion);
    }));
}

int32_t GM2_CGameProcess_Sponsors::FindBestRiderFromLocality(const std::vector<int32_t>& _aiRiders, int32_t _iLocality,
                                                             bool _bIsRegion)
{
    for (const int32_t rider : _aiRiders)
        if (_iLocality == -1 || IsFromLocality(rider, _iLocality, _bIsRegion))
            return rider;
    return -1;
}

int32_t GM2_CGameProcess_Sponsors::CountContractRidersFromLocality(int32_t _iTeam, int32_t _iLocality, bool _bIsRegion)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor riders(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor yearEnd(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    int32_t count = 0;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeam && yearEnd.iGet(EROW_Index, row) > year &&
            IsFromLocality(riders.iGet(EROW_Index, row), _iLocality, _bIsRegion))
            ++count;
    return count;
}

void GM2_CGameProcess_Sponsors::SFLB12_Sponsor_EvaluateEffectif(int32_t _iTeam)
{
    DBS_CAccessor lineKeys(m_poDatabase, DYN_sponsor_score);
    DBS_CAccessor lineKind(m_poDatabase, DYN_sponsor_score_fkIDobjective_type);
    GM2_DeleteRowsWhere(lineKeys, [&](int32_t row) { return lineKind.iGet(EROW_Index, row) == KIND_SQUAD; });
    if (_iTeam < 1)
        return;

    DBS_CAccessor keys(m_poDatabase, DYN_cyclist);
    DBS_CAccessor teamOf(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor popularity(m_poDatabase, DYN_cyclist_value_f_popularity);
    std::vector<int32_t> squad;
    for (const int32_t row : GM2_RowsOrderedBy(
             keys, [&](int32_t r) { return popularity.fGet(EROW_Index, r); }, [](float a, float b) { return a > b; }))
        if (teamOf.iGet(EROW_Index, row) == _iTeam)
            squad.push_back(keys.GetRow(row, EROW_Index, EROW_Key));
    const int32_t n = static_cast<int32_t>(squad.size());
    const int32_t sponsor = Get(DYN_team_fkIDsponsor, _iTeam);
    const int32_t budget = Get(DYN_sponsor_value_i_budget, sponsor);

    const auto addLine = [&](int32_t reference, int32_t rider, float score) {
        WriteScoreLine(0, sponsor, reference, KIND_SQUAD, score, rider);
    };

    float leaderScore = 0.0f;
    if (n > 0)
    {
        leaderScore = Sponsor_Const::GetLevelScore(Sponsor_Const::GetExpectedBestLevel(budget),
                                                   GetF(DYN_cyclist_value_f_popularity, squad.front()));
        addLine(0, squad.front(), leaderScore);
    }

    DBS_CAccessor regionSponsor(m_poDatabase, DYN_sponsor_regions_fkIDsponsor);
    DBS_CAccessor regionImportance(m_poDatabase, DYN_sponsor_regions_value_i_importance);
    DBS_CAccessor regionLocality(m_poDatabase, DYN_sponsor_regions_fkIDregion);
    DBS_CAccessor regionPercent(m_poDatabase, DYN_sponsor_regions_value_i_squad_percent);
    float repSum = 0.0f, pctSum = 0.0f, starSum = 0.0f, impSum = 0.0f;
    for (const int32_t row : GM2_RowsOrderedBy(
             regionSponsor, [&](int32_t r) { return regionImportance.iGet(EROW_Index, r); },
             [](int32_t a, int32_t b) { return a > b; }))
    {
        if (regionSponsor.iGet(EROW_Index, row) != sponsor)
            continue;
        const int32_t locality = regionLocality.iGet(EROW_Index, row);
        const int32_t importance = regionImportance.iGet(EROW_Index, row);
        const int32_t pct = regionPercent.iGet(EROW_Index, row);
        const bool region = IsRegion(locality);
        if (pct >= 1)
        {
            const int32_t have = CountSquadFromLocality(squad, locality, region);
            const int32_t want = pct * n >= 100 ? pct * n / 100 : 1;
            const float score = Sponsor_Const::GetLocalityShareScore(static_cast<float>(have) / static_cast<float>(want));
            addLine(locality, 0, score);
            repSum += static_cast<float>(pct) * score;
            pctSum += static_cast<float>(pct);
        }
        if (importance > 1 || starSum == 0.0f)
        {
            const int32_t star = FindBestRiderFromLocality(squad, locality, region);
            float score = 0.0f;
            if (star > 0)
                score = Sponsor_Const::GetLevelScore(Sponsor_Const::GetExpectedAverageLevel(budget),
                                                     GetF(DYN_cyclist_value_f_popularity, star));
            addLine(locality, star, score);
            starSum += static_cast<float>(importance) * score;
            impSum += static_cast<float>(importance);
        }
    }
    const float starScore = impSum != 0.0f ? starSum / impSum : 0.0f;
    const float repScore = pctSum != 0.0f ? repSum / pctSum : 0.0f;
    SetCareerData(GAM_career_data_EFFECTIF, Sponsor_Const::GetWeightedScore(repScore, starScore, leaderScore));
}
