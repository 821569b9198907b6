#pragma once
// The season programme maker's checks and race table.
//
// CheckObjectives repairs DYN_cyclist_objective in place when a career is initialised: a row whose
// key is no rider, a team-mate row naming a leader of another team or an unknown rider, a leader
// row whose target has no status, a target race that is unknown or of another period, a status
// above the largest STA_objective_status id. Each repair is written to the log; periods are
// cleared (target and status 0) and rows left without a period are removed at the end.
//
// BuildRaceTable sorts every STA_race row by season period (month of its first stage: up to 4,
// 5..7, 8 and later), race kind (2 grand-tour type, 3 one day, 1 not of class 1 or 2, 0 the
// rest) and class group of its UCI class.
#include <cstdint>
#include <map>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class DBS_CDatabase;

// Race kind 0..3 from the race's facts; class group 0..5 of a UCI class.
int32_t GetSeasonRaceKind(float _fGrandTourValue, int32_t _iNumStages, int32_t _iUCIClass);
int32_t GetSeasonClassGroup(int32_t _iUCIClass);

// The characteristic profile of a rider as the team-mate scoring reads it: his main rider type
// and his score per rider type (a type without a score reads 0).
struct STeamMateProfile
{
    int32_t iRider = 0;
    int32_t iMainType = 0;
    std::map<int32_t, float> mapTypeScores;
    float S(int32_t _iType) const
    {
        auto it = mapTypeScores.find(_iType);
        return it == mapTypeScores.end() ? 0.0f : it->second;
    }
};

// One leader while his team's team-mates are shared out: per period the team-mates given, their
// number and the remaining capacity (starts at the leader's rider-type-0 score).
struct LeaderPeriodSlot
{
    std::set<int32_t> setMates;
    int32_t iCount = 0;
    float fCapacity = 0.0f;
};
struct LeaderEntry
{
    int32_t iLeader = 0;
    const STeamMateProfile* poProfile = nullptr;
    LeaderPeriodSlot aSlots[3];
};

// Period -> kind -> class group -> race ids.
using SeasonRaceIdTable = std::map<int32_t, std::map<int32_t, std::map<int32_t, std::set<int32_t>>>>;

class Process_ProgramMaker
{
public:
    explicit Process_ProgramMaker(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase) {}

    void CheckObjectives();
    void BuildRaceTable();
    void ClearRaceTable() { m_oRaceTable.clear(); }
    // Value (0 or more) of a candidate team-mate for a leader's target race: the classic table for
    // one-stage races, the tour table otherwise, times 1.2 for the leader's region and 1.1 for his
    // country. A missing profile is reported and worth 0; an unexpected tour type is reported
    // and gives the candidate's rider-type-0 score.
    float GetTeamMateScoring(const STeamMateProfile* _poLeader, const STeamMateProfile* _poMate, int32_t _iRaceId,
                             bool _bTeamTimeTrial);
    float GetTeamMateScoring_Classic(const STeamMateProfile& _oMate, int32_t _iRaceId);
    float GetTeamMateScoring_Tour(const STeamMateProfile& _oLeader, const STeamMateProfile& _oMate, int32_t _iRaceId,
                                  bool _bTeamTimeTrial);
    const SeasonRaceIdTable& GetRaceTable() const { return m_oRaceTable; }

    // The characteristic profile of a rider (the fitness layer's); none: the rider is left out.
    using ProfileLookup = std::function<const STeamMateProfile*(int32_t _iRider)>;
    void SetProfileLookup(ProfileLookup _fnLookup) { m_fnProfile = std::move(_fnLookup); }

    // Sorted insertion by period-1 capacity, descending; equal values keep insertion order.
    static void InsertLeaderSorted(std::vector<LeaderEntry>& _vecLeaders, LeaderEntry _oEntry);
    // Gives at most one candidate to the leader with the greatest remaining capacity of the
    // period; answers whether one was given.
    bool ChooseMateForLeader(std::vector<LeaderEntry>& _vecLeaders, std::set<int32_t>& _setCandidates, int32_t _iPeriod);
    // Shares the candidates out for one period. The period ends when the candidates are all
    // given, or when none of those left can be given to any leader (a stored target naming
    // another rider, or a score of 0 for every leader).
    void AssignTeamMates(std::vector<LeaderEntry>& _vecLeaders, std::set<int32_t> _setCandidates, int32_t _iPeriod);

private:
    // Score of a candidate for a leader in a period; nothing when he cannot be given to him.
    std::optional<float> CandidateScore(const LeaderEntry& _oLeader, const STeamMateProfile& _oMate, int32_t _iPeriod);

    DBS_CDatabase* m_poDatabase;
    ProfileLookup m_fnProfile;
    std::map<int32_t, bool> m_mapRaceHasTeamTimeTrial;
    SeasonRaceIdTable m_oRaceTable;
};
