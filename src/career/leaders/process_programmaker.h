#pragma once
// The process "Program Maker": the season programmes of the professional teams.
//
// Season build (MakeSeasonPrograms), at the career's initialisation and at every year turn: for
// every team of divisions 10, 11, 12 and 20 that the Team Manager knows, the riders under
// contract are ordered by contract role (ascending), then rating (descending); the first ones
// become the team's leaders (initialisation: the squad-size table of leader counts and the
// division's least rating; year turn: at least 1, at most 8), each gets his season objectives
// from the leader objective maker of his best rider type (manager/leaderobjectivemaker.h), and
// the other riders are shared out among the leaders as team-mates, period by period. Everything
// is written into DYN_cyclist_objective. At initialisation the stored rows are checked first
// (CheckObjectives); at a year turn the table is emptied and the Team Manager's squads rebuilt.
//
// CheckObjectives repairs DYN_cyclist_objective in place when a career is initialised: a row whose
// key is no rider, a team-mate row naming a leader of another team or an unknown rider, a leader
// row whose target has no status, a target race that is unknown or of another period, a status
// above the largest STA_objective_status id. Each repair is written to the log; periods are
// cleared (target and status 0) and rows left without a period are removed at the end.
//
// BuildRaceTable sorts every STA_race row by season period (month of its first stage: up to 4,
// 5..7, 8 and later), race kind (2 grand-tour type, 3 one day, 1 not of class 1 or 2, 0 the
// rest) and class group of its UCI class; the season build also gives each race its scoring
// object (career/race/racescoring.h) for the objective makers.
//
// Opinions (a rider's view of his season target: process_programmaker_opinion.cpp, and its parts
// in process_programmaker_mails.cpp) and the objective mails of the day (career only: 56 days
// before each race, on 11 January for every race of the first 56 days). The first career day turn
// after any opinion forwards the achievement "CareerObjectives" with the user's team. A leader or candidate without a characteristic profile is
// left out; every other check reports and goes on.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_signals.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DBS_CDatabase;
class cCaracManager;
class CRaceScoring;
class RaceScoring;
class LeaderObjectiveMaker;
class RiderScoringFormulas;
class Timer_CTime;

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
STeamMateProfile MakeTeamMateProfile(const cCaracManager& _oCarac);
// The rider side of a race score (career/race/racescoring.h) from his characteristic manager.
struct GM2_SRiderProfile;
GM2_SRiderProfile MakeRiderProfile(const cCaracManager& _oCarac);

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

class Process_ProgramMaker : public GM2_CGameProcess
{
public:
    explicit Process_ProgramMaker(GM2_CAbstractGameManager* _poManager);
    // Without a manager (checks and scoring over one database only).
    explicit Process_ProgramMaker(DBS_CDatabase* _poDatabase);
    ~Process_ProgramMaker() override;

    void m_fn_vOnInit();
    void m_fn_vOnYearTurn(Timer_CTime* _poDate);
    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    // A rider who left the game is nobody's leader any more: the team-mates' targets naming him
    // are cleared.
    void NotifyCyclistRemoved(int32_t _iCyclistId) override;

    void MakeSeasonPrograms(bool _bInit);
    // The leader objective maker of the rider's best-ranked rider type (type 6 when he ranks
    // below 20 there) fills his free periods; the rider id, 0 without a profile.
    int32_t MakeLeaderProgram(const cCaracManager* _poProfile);

    void CheckObjectives();
    void BuildRaceTable();
    void ClearRaceTable();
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
    // Without a lookup the profiles of the manager's fitness process are used.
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

    // ---- Parts of a rider's opinion of his season target ----------------------------------
    // Interest 0..1: the race's score of the rider (mode 1) from 50 (0) to 100 (1).
    float GetRaceInterest(int32_t _iRider, int32_t _iRace);
    // (competition points, team-mates value) of the rider's team for his target race; the last
    // names of his team-mates for the race are appended to _rsNames, separated by ", ".
    std::pair<float, float> EvaluateTargetCompanions(int32_t _iRider, RaceScoring& _oRace, std::string& _rsNames);
    float GetTeamMateValueForTarget(int32_t _iLeader, int32_t _iMate, int32_t _iStatus, RaceScoring& _oRace);
    float GetTeamRankTerm(float _fScore, int32_t _iTeam);
    // The rider's opinion of the race as his season target: final 0..100, or the five packed
    // sub-scores (career/calendar/riderseasonopinion.h); 0 for race 0. Also answers
    // RegSignal_ComputeRiderOpinionFromSeasonTarget.
    int32_t ComputeRiderOpinionFromSeasonTarget(bool _bFinal, int32_t _iRider, int32_t _iRace);
    // The mean of the rider's final opinions of his three period targets (his own or his
    // leader's; a period without one counts 0), 0..1.
    float GetSeasonTargetsSatisfaction(int32_t _iRider);
    // 2 at no satisfaction down to 1 at 0.9, then down to 0.9 at full satisfaction.
    float GetObjectiveSatisfactionFactor(int32_t _iRider);
    bool IsOpinionComputed() const { return m_bOpinionComputed != 0; }

    // ---- Objective mails --------------------------------------------------------------------
    // Races whose first stage is 56 days after the date (day 11 of the year: within 56 days);
    // none before day 11.
    std::set<int32_t> CollectRacesStartingSoon(const Timer_CTime& _oDate);

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;

private:
    std::optional<int32_t> OnComputeRiderOpinion(bool _bFinal, int32_t _iRider, int32_t _iRace);
    // The target-fit formulas over the manager's fitness process (made on first use).
    RiderScoringFormulas& ScoringFormulas();
    // Score of a candidate for a leader in a period; nothing when he cannot be given to him.
    std::optional<float> CandidateScore(const LeaderEntry& _oLeader, const STeamMateProfile& _oMate, int32_t _iPeriod);
    // The rider's characteristic manager from the manager's fitness process (none without it).
    cCaracManager* CaracOf(int32_t _iRider) const;
    const STeamMateProfile* ProfileOf(int32_t _iRider);
    void MakeTeamProgram(int32_t _iTeam, int32_t _iDivision, bool _bInit, int32_t _iUserRider, int32_t _iUserTeam);
    void SendObjectiveMails(const Timer_CTime& _oDate);

    ProfileLookup m_fnProfile;
    std::map<int32_t, STeamMateProfile> m_mapProfiles; // profiles of the running build
    std::map<int32_t, std::unique_ptr<LeaderObjectiveMaker>> m_mapProgramMakers;
    std::map<int32_t, std::unique_ptr<CRaceScoring>> m_mapRaceScorings;
    int32_t m_bOpinionComputed = 0;
    std::vector<int32_t> m_vecMinLeaders;
    std::vector<int32_t> m_vecMaxLeaders;
    std::map<int32_t, float> m_mapLeaderRatingThreshold;
    std::map<int32_t, bool> m_mapRaceHasTeamTimeTrial;
    SeasonRaceIdTable m_oRaceTable;
    DBS_CDatabase* m_poServerDatabase;
    std::unique_ptr<RiderScoringFormulas> m_poScoringFormulas;
    RegSignal_ComputeRiderOpinionFromSeasonTarget::Connection m_oComputeOpinion;
};
