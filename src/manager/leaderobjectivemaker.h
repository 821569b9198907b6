#pragma once
// Leader objective makers: when the programme maker plans a team's season it gives each leader
// up to three season objectives, one per period of the season (DYN_cyclist_objective, columns
// 0x06 + 2n race and 0x07 + 2n role code for period n). One maker per rider type 1..6 chooses the
// best-scoring races of given race kinds in the periods still free; each step reads the periods
// the previous one took, so every objective falls into a different period. A rider's existing
// objectives are kept; the makers only fill free periods. A race key of 0 or less is never
// written.
//
// Season periods: the month of a race's first stage, 1..4 -> 0, 5..7 -> 1, 8.. -> 2. Race kinds
// as the programme maker assigns them: 2 a grand-tour type of tour, 3 a one-day race, 0 a stage
// race of UCI class 1 or 2, 1 any other stage race.
#include <cstdint>
#include <map>
#include <vector>

class DBS_CDatabase;
class cCaracManager;

// A race as the season planner scores it for a rider (the transfer code's race scoring).
class CRaceScoring
{
public:
    virtual ~CRaceScoring() = default;
    virtual int32_t GetRaceId() const = 0;
    virtual float GetRiderScore(const cCaracManager& _oCarac, int32_t _iMode) const = 0;
};

// Season period -> race kind -> UCI class group -> the races, in the order the planner built
// them (not owned).
using LeaderSeasonRaceTable = std::map<int32_t, std::map<int32_t, std::map<int32_t, std::vector<const CRaceScoring*>>>>;

namespace CyclistTools
{
int32_t GetRacePeriod(DBS_CDatabase* _poDatabase, int32_t _iRaceKey);
}

struct LeaderObjectiveState
{
    int32_t m_iRowKey = 0;
    std::vector<int32_t> m_vecPeriodRace = std::vector<int32_t>(3, 0); // 0 = free
    const cCaracManager* m_poCarac = nullptr;
};

class LeaderObjectiveMaker
{
public:
    virtual ~LeaderObjectiveMaker() = default;
    // Fills the rider's free periods; returns his objective row key.
    virtual int32_t MakeObjectives(const cCaracManager& _oCarac) = 0;
    int32_t GetRiderType() const { return m_iRiderType; }

    // The best race of a kind in the free periods: (race, score), (-1, 0) when none scores above 0.
    struct SBest
    {
        int32_t m_iRace = -1;
        float m_fScore = 0.0f;
    };
    SBest FindBestRace(int32_t _iKind) const;
    void LoadObjectives(const cCaracManager& _oCarac);
    void SetObjective(int32_t _iRace, int32_t _iCode);
    const LeaderObjectiveState& GetState() const { return m_oState; }

protected:
    LeaderObjectiveMaker(DBS_CDatabase* _poDatabase, int32_t _iRiderType, const LeaderSeasonRaceTable* _poRaces)
        : m_poDatabase(_poDatabase), m_iRiderType(_iRiderType), m_poRaces(_poRaces)
    {
    }
    // Best of a kind-0 race (code 2) and a kind-1 race (code 3); the kind-1 race on a tie.
    void SetBetterOf();
    void SetBest(int32_t _iKind, int32_t _iCode) { SetObjective(FindBestRace(_iKind).m_iRace, _iCode); }
    // Rank in type 1 above 50 and rank in type 4 above 30.
    bool RankTest() const;
    // LoadObjectives, then the three steps of the rider type's plan (types 1..4: by the rank
    // test); the objective row key.
    int32_t RunPlan(const cCaracManager& _oCarac);

    DBS_CDatabase* m_poDatabase; // the server database, not owned
    int32_t m_iRiderType;
    const LeaderSeasonRaceTable* m_poRaces; // not owned
    LeaderObjectiveState m_oState;
};

// The makers of the rider types 1..6, each over the server database and the season race table.
#define TWK_LEADER_OBJECTIVE_MAKER(N)                                                                      \
    class LeaderObjectiveMakerType##N final : public LeaderObjectiveMaker                                \
    {                                                                                                    \
    public:                                                                                              \
        LeaderObjectiveMakerType##N(DBS_CDatabase* _poDatabase, const LeaderSeasonRaceTable* _poRaces)   \
            : LeaderObjectiveMaker(_poDatabase, N, _poRaces)                                             \
        {                                                                                                \
        }                                                                                                \
        int32_t MakeObjectives(const cCaracManager& _oCarac) override { return RunPlan(_oCarac); }      \
    };
TWK_LEADER_OBJECTIVE_MAKER(1)
TWK_LEADER_OBJECTIVE_MAKER(2)
TWK_LEADER_OBJECTIVE_MAKER(3)
TWK_LEADER_OBJECTIVE_MAKER(4)
TWK_LEADER_OBJECTIVE_MAKER(5)
TWK_LEADER_OBJECTIVE_MAKER(6)
#undef TWK_LEADER_OBJECTIVE_MAKER
