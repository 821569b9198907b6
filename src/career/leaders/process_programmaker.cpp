#include "career/leaders/process_programmaker.h"

#include "database/ccaracmanager.h"

#include "database/dbs_caccessor.h"
#include "database/databaseutility.h"
#include "database/dbs_constants.h"
#include "foundation/math_tool.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "manager/leaderobjectivemaker.h"

#include <algorithm>
#include <limits>
#include <initializer_list>
#include <string>

namespace
{
bool IsIn(int32_t _iValue, std::initializer_list<int32_t> _oList)
{
    return std::find(_oList.begin(), _oList.end(), _iValue) != _oList.end();
}

constexpr int32_t s_aiTargets[3] = {DYN_cyclist_objective_value_i_target1, DYN_cyclist_objective_value_i_target2,
                                    DYN_cyclist_objective_value_i_target3};
constexpr int32_t s_aiStatuses[3] = {DYN_cyclist_objective_fkIDstatus1, DYN_cyclist_objective_fkIDstatus2,
                                     DYN_cyclist_objective_fkIDstatus3};
}

int32_t GetSeasonRaceKind(float _fGrandTourValue, int32_t _iNumStages, int32_t _iUCIClass)
{
    if (_fGrandTourValue > 0.0f)
        return 2;
    if (_iNumStages == 1)
        return 3;
    return (_iUCIClass != 1 && _iUCIClass != 2) ? 1 : 0;
}

int32_t GetSeasonClassGroup(int32_t _iUCIClass)
{
    if (IsIn(_iUCIClass, {1, 2, 6, 20, 21, 24, 25}))
        return 0;
    if (IsIn(_iUCIClass, {3, 4, 7, 8, 22, 23}))
        return 1;
    if (IsIn(_iUCIClass, {10, 16}))
        return 2;
    if (IsIn(_iUCIClass, {11, 17}))
        return 3;
    if (IsIn(_iUCIClass, {13, 19}))
        return 5;
    return 4;
}

void Process_ProgramMaker::BuildRaceTable()
{
    ClearRaceTable();
    DBS_CAccessor classes(m_poServerDatabase, STA_race_fkIDUCI_class);
    DBS_CAccessor tours(m_poServerDatabase, STA_race_fkIDtype_tour);
    DBS_CAccessor stages(m_poServerDatabase, STA_race_gene_i_number_stages);
    DBS_CAccessor grandTour(m_poServerDatabase, STA_type_tour_value_f_grand_tour);
    for (int32_t row = 0; row < classes.GetNumRows(); ++row)
    {
        const int32_t race = classes.GetRow(row, EROW_Index, EROW_Key);
        const int32_t uciClass = classes.iGet(EROW_Index, row);
        const int32_t kind = GetSeasonRaceKind(grandTour.fGet(EROW_Key, tours.iGet(EROW_Index, row)),
                                               stages.iGet(EROW_Index, row), uciClass);
        m_oRaceTable[CyclistTools::GetRacePeriod(m_poServerDatabase, race)][kind][GetSeasonClassGroup(uciClass)].insert(race);
    }
}

void Process_ProgramMaker::CheckObjectives()
{
    int32_t maxStatus = 0;
    DBS_CAccessor statuses(m_poServerDatabase, STA_objective_status);
    for (int32_t row = 0; row < statuses.GetNumRows(); ++row)
        maxStatus = std::max(maxStatus, statuses.GetRow(row, EROW_Index, EROW_Key));

    DBS_CAccessor objectives(m_poServerDatabase, DYN_cyclist_objective);
    DBS_CAccessor kinds(m_poServerDatabase, DYN_cyclist_objective_value_i_mate);
    DBS_CAccessor riders(m_poServerDatabase, DYN_cyclist);
    DBS_CAccessor riderTeam(m_poServerDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor riderName(m_poServerDatabase, DYN_cyclist_gene_sz_name);
    DBS_CAccessor races(m_poServerDatabase, STA_race);
    DBS_CAccessor raceName(m_poServerDatabase, STA_race_gene_sz_name);
    const int32_t rows = objectives.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t key = objectives.GetRow(row, EROW_Index, EROW_Key);
        // Visits of one row: again after each visit that cleared a period (at most 3 clear).
        for (bool again = true; again;)
        {
            again = false;
            if (!riders.IsKey(key))
            {
                Log::WriteLine(String_Printf("Wrong key %d in DYN_cyclist_objective, removed", key));
                objectives.DeleteRow(row, EROW_Index);
                break;
            }
            int32_t target[3];
            int32_t status[3];
            for (int32_t p = 0; p < 3; ++p)
            {
                target[p] = DBS_CAccessor(m_poServerDatabase, s_aiTargets[p]).iGet(EROW_Index, row);
                status[p] = DBS_CAccessor(m_poServerDatabase, s_aiStatuses[p]).iGet(EROW_Index, row);
            }
            const std::string name = riderName.szGet(EROW_Key, key);
            const auto clear = [&](int32_t _iPeriod) {
                DBS_CAccessor(m_poServerDatabase, s_aiTargets[_iPeriod]).iSet(EROW_Index, row, 0);
                DBS_CAccessor(m_poServerDatabase, s_aiStatuses[_iPeriod]).iSet(EROW_Index, row, 0);
                again = true;
            };
            const auto period = [&](int32_t _iRace) { return CyclistTools::GetRacePeriod(m_poServerDatabase, _iRace); };
            if (kinds.iGet(EROW_Index, row) > 0)
            {
                if (target[0] == 0 && target[1] == 0 && target[2] == 0)
                {
                    Log::WriteLine(String_Printf("Rider %s(%d) has a teammate role, but he has no obj assigned. Objectives removed",
                                                 name.c_str(), key));
                    objectives.DeleteRow(row, EROW_Index);
                    break;
                }
                for (int32_t p = 0; p < 3; ++p)
                {
                    if (status[p] != 0)
                    {
                        if (status[p] < 0 || status[p] > maxStatus)
                        {
                            Log::WriteLine(String_Printf("TeamMate %s(%d) has a wrong role id %d on period %d. This Objective is removed",
                                                         name.c_str(), key, status[p], p + 1));
                            clear(p);
                            break;
                        }
                        if (!races.IsKey(target[p]))
                        {
                            Log::WriteLine(String_Printf("TeamMate %s(%d) has an unknown race %d on period %d. This Objective is removed",
                                                         name.c_str(), key, target[p], p + 1));
                            clear(p);
                        }
                        else if (period(target[p]) != p)
                        {
                            Log::WriteLine(String_Printf("TeamMate %s(%d) has %s assigned on the wrong period (%d vs %d). This Objective is removed",
                                                         name.c_str(), key, raceName.szGet(EROW_Key, target[p]),
                                                         period(target[p]) + 1, p + 1));
                            clear(p);
                        }
                    }
                    else if (target[p] != 0)
                    {
                        if (!riders.IsKey(target[p]))
                        {
                            Log::WriteLine(String_Printf("TeamMate %s(%d) has a wrong leader id %d on period %d. This Objective is removed",
                                                         name.c_str(), key, target[p], p + 1));
                            clear(p);
                            break;
                        }
                        if (riderTeam.iGet(EROW_Key, target[p]) != riderTeam.iGet(EROW_Key, key))
                        {
                            Log::WriteLine(String_Printf("TeamMate %s(%d) has a wrong leader : %s(%d) is on another team on period %d. This Objective is removed",
                                                         name.c_str(), key, riderName.szGet(EROW_Key, target[p]), target[p], p + 1));
                            clear(p);
                            break;
                        }
                    }
                }
            }
            else
            {
                if (status[0] == 0 && status[1] == 0 && status[2] == 0)
                {
                    Log::WriteLine(String_Printf("Rider %s(%d) has a leader role, but he has no role assigned. Objectives removed",
                                                 name.c_str(), key));
                    objectives.DeleteRow(row, EROW_Index);
                    break;
                }
                for (int32_t p = 0; p < 3; ++p)
                {
                    if (target[p] <= 0)
                        continue;
                    if (status[p] == 0 || status[p] > maxStatus)
                    {
                        Log::WriteLine(String_Printf("Leader %s(%d) has a teammate role (or wrong id) on period %d. Objectives removed",
                                                     name.c_str(), key, p + 1));
                        objectives.DeleteRow(row, EROW_Index);
                        again = false;
                        break;
                    }
                    if (!races.IsKey(target[p]))
                    {
                        Log::WriteLine(String_Printf("Leader %s(%d) has an unknown race %d on period %d. This Objective is removed",
                                                     name.c_str(), key, target[p], p + 1));
                        clear(p);
                    }
                    else if (period(target[p]) != p)
                    {
                        Log::WriteLine(String_Printf("Leader %s(%d) has %s assigned on the wrong period (%d vs %d). This Objective is removed",
                                                     name.c_str(), key, raceName.szGet(EROW_Key, target[p]), period(target[p]) + 1, p + 1));
                        clear(p);
                    }
                }
            }
        }
    }
    objectives.DeleteNow();
}

// ---- Team-mate scoring ------------------------------------------------------------------------

namespace
{
float Max(std::initializer_list<float> _oValues)
{
    return *std::max_element(_oValues.begin(), _oValues.end());
}

void ReportTourType(DBS_CDatabase* _poDatabase, const char* _szWhere, int32_t _iTourType, int32_t _iRaceId)
{
    const std::string tour = DBS_CAccessor(_poDatabase, STA_type_tour_gene_sz_name).szGet(EROW_Key, _iTourType);
    const std::string race = DBS_CAccessor(_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, _iRaceId);
    TWK_ASSERT_AS(2, false, "falsex",
                  String_Printf("%s: Unexpected type tour %s for %d/%s", _szWhere, tour.c_str(), _iRaceId, race.c_str()));
}
}

float Process_ProgramMaker::GetTeamMateScoring(const STeamMateProfile* _poLeader, const STeamMateProfile* _poMate,
                                               int32_t _iRaceId, bool _bTeamTimeTrial)
{
    TWK_ASSERT_AS(2, _poLeader != nullptr, "poProfileLeader",
                  "Process_ProgramMaker::GetTeamMateScoring Invalid poProfileLeader ; returning 0.0f");
    TWK_ASSERT_AS(2, _poMate != nullptr, "poProfileMate",
                  "Process_ProgramMaker::GetTeamMateScoring Invalid poProfileMate ; returning 0.0f");
    if (_poLeader == nullptr || _poMate == nullptr)
        return 0.0f;
    DBS_CAccessor regions(m_poServerDatabase, DYN_cyclist_fkIDregion);
    const int32_t relation = RegSignal_CompareRegions::Fire(regions.iGet(EROW_Key, _poLeader->iRider), regions.iGet(EROW_Key, _poMate->iRider));
    const float factor = relation == 3 ? 1.2f : relation == 2 ? 1.1f : 1.0f;
    const bool oneStage = DBS_CAccessor(m_poServerDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceId) == 1;
    const float value = oneStage ? GetTeamMateScoring_Classic(*_poMate, _iRaceId)
                                 : GetTeamMateScoring_Tour(*_poLeader, *_poMate, _iRaceId, _bTeamTimeTrial);
    return value * factor;
}

float Process_ProgramMaker::GetTeamMateScoring_Classic(const STeamMateProfile& _oMate, int32_t _iRaceId)
{
    const STeamMateProfile& m = _oMate;
    const int32_t tour = DBS_CAccessor(m_poServerDatabase, STA_race_fkIDtype_tour).iGet(EROW_Key, _iRaceId);
    switch (tour)
    {
    case 9: return Max({m.S(4), m.S(5), m.S(7)});
    case 10: return Max({m.S(5), m.S(7)});
    case 11: return m.S(6);
    case 12: return Max({m.S(5), m.S(6)});
    case 13: return m.S(3);
    case 14: return Max({m.S(2), m.S(7)});
    case 15: return Max({m.S(4), m.S(7)});
    case 17: return m.S(6);
    default: ReportTourType(m_poServerDatabase, "GetTeamMateScoring_Classic", tour, _iRaceId); return m.S(0);
    }
}

float Process_ProgramMaker::GetTeamMateScoring_Tour(const STeamMateProfile& _oLeader, const STeamMateProfile& _oMate,
                                                    int32_t _iRaceId, bool _bTeamTimeTrial)
{
    const STeamMateProfile& m = _oMate;
    if (IsIn(_oLeader.iMainType, {4, 6, 7}))
        return Max({m.S(4), 0.9f * Max({m.S(5), m.S(7)})});
    const int32_t tour = DBS_CAccessor(m_poServerDatabase, STA_race_fkIDtype_tour).iGet(EROW_Key, _iRaceId);
    float value;
    switch (tour)
    {
    case 1: case 2: case 3: case 18: value = Max({m.S(1), m.S(2), 0.9f * Max({m.S(5), m.S(7)})}); break;
    case 4: case 5: value = Max({m.S(1), m.S(5), 0.9f * m.S(7)}); break;
    case 6: value = Max({m.S(6), m.S(7), 0.9f * m.S(5)}); break;
    case 7: value = Max({m.S(1), m.S(5), m.S(7)}); break;
    case 8: value = Max({m.S(1), m.S(7)}); break;
    case 16: value = Max({m.S(4), m.S(7)}); break;
    default: ReportTourType(m_poServerDatabase, "GetTeamMateScoring_Tour", tour, _iRaceId); value = m.S(0); break;
    }
    return _bTeamTimeTrial ? std::max(value, m.S(3)) : value;
}

// ---- Team-mates -------------------------------------------------------------------------------

void Process_ProgramMaker::InsertLeaderSorted(std::vector<LeaderEntry>& _vecLeaders, LeaderEntry _oEntry)
{
    auto it = std::find_if(_vecLeaders.begin(), _vecLeaders.end(), [&](const LeaderEntry& _oOther) {
        return _oOther.aSlots[0].fCapacity < _oEntry.aSlots[0].fCapacity;
    });
    _vecLeaders.insert(it, std::move(_oEntry));
}

std::optional<float> Process_ProgramMaker::CandidateScore(const LeaderEntry& _oLeader, const STeamMateProfile& _oMate,
                                                          int32_t _iPeriod)
{
    const int32_t race = DatabaseUtility::GetObjectivePeriodValue(m_poServerDatabase, _oLeader.iLeader, _iPeriod);
    const bool teamTimeTrial = m_mapRaceHasTeamTimeTrial.emplace(race, false).first->second;
    float score = GetTeamMateScoring(_oLeader.poProfile, &_oMate, race, teamTimeTrial);
    const int32_t stored = DBS_CAccessor(m_poServerDatabase, DYN_cyclist_objective).IsKey(_oMate.iRider)
                               ? DBS_CAccessor(m_poServerDatabase, s_aiTargets[_iPeriod]).iGet(EROW_Key, _oMate.iRider)
                               : 0;
    if (stored > 0 && stored != _oLeader.iLeader)
        return std::nullopt;
    if (stored == _oLeader.iLeader)
        score += 100.0f;
    if (score <= 0.0f)
        return std::nullopt;
    return score;
}

bool Process_ProgramMaker::ChooseMateForLeader(std::vector<LeaderEntry>& _vecLeaders, std::set<int32_t>& _setCandidates,
                                               int32_t _iPeriod)
{
    if (_vecLeaders.empty())
    {
        TWK_ASSERT_AS(2, false, "!_vecLeaders.empty()",
                      "Process_ProgramMaker::ChooseMateForLeader: No leaders found at all ; no teammates will be assigned!");
        _setCandidates.clear();
        return false;
    }
    LeaderEntry* best = nullptr;
    float bestCapacity = -std::numeric_limits<float>::max();
    for (LeaderEntry& leader : _vecLeaders)
        if (leader.aSlots[_iPeriod].fCapacity > bestCapacity)
        {
            best = &leader;
            bestCapacity = leader.aSlots[_iPeriod].fCapacity;
        }
    if (best == nullptr)
    {
        TWK_ASSERT_AS(2, false, "pBestLeader",
                      "Process_ProgramMaker::ChooseMateForLeader: Invalid pBestLeader ; select the first leader available!");
        best = &_vecLeaders.front();
    }
    std::vector<int32_t> withoutProfile;
    int32_t winner = 0;
    float winnerScore = 0.0f;
    const STeamMateProfile* winnerProfile = nullptr;
    for (int32_t candidate : _setCandidates)
    {
        const STeamMateProfile* profile = ProfileOf(candidate);
        if (profile == nullptr)
        {
            TWK_ASSERT_AS(2, false, "poProfile",
                          "Process_ProgramMaker::ChooseMateForLeader: Invalid poProfile ; teammate candidate will be ignored!");
            withoutProfile.push_back(candidate);
            continue;
        }
        const std::optional<float> score = CandidateScore(*best, *profile, _iPeriod);
        if (score && *score > winnerScore)
        {
            winner = candidate;
            winnerScore = *score;
            winnerProfile = profile;
        }
    }
    LeaderPeriodSlot& slot = best->aSlots[_iPeriod];
    if (winnerProfile != nullptr)
    {
        slot.setMates.insert(winner);
        ++slot.iCount;
        slot.fCapacity -= Math_fLerp(Math_fLinearStepInt(slot.iCount, 4, 10), 1.0f, 3.0f) * winnerProfile->S(0) / 100.0f;
        _setCandidates.erase(winner);
    }
    else
        slot.fCapacity -= Math_fLerp(Math_fLinearStepInt(slot.iCount, 4, 10), 1.0f, 3.0f);
    for (int32_t candidate : withoutProfile)
        _setCandidates.erase(candidate);
    return winnerProfile != nullptr;
}

void Process_ProgramMaker::AssignTeamMates(std::vector<LeaderEntry>& _vecLeaders, std::set<int32_t> _setCandidates,
                                           int32_t _iPeriod)
{
    const auto assignable = [&] {
        for (int32_t candidate : _setCandidates)
        {
            const STeamMateProfile* profile = ProfileOf(candidate);
            if (profile == nullptr)
                return true; // the next call removes it
            for (const LeaderEntry& leader : _vecLeaders)
                if (CandidateScore(leader, *profile, _iPeriod))
                    return true;
        }
        return false;
    };
    // Each call gives one candidate or lowers the neediest leader's capacity by at least 1, so a
    // leader who can still be given someone becomes the neediest after finitely many calls.
    while (!_setCandidates.empty())
    {
        if (!_vecLeaders.empty() && !assignable())
            break;
        ChooseMateForLeader(_vecLeaders, _setCandidates, _iPeriod);
    }
}
