#pragma once
// The sponsors process ("Sponsors"): the relation between the teams and their sponsors over the
// seasons, in the career and pro-cyclist games. Everything it keeps lives in the database:
//
//   DYN_sponsor          budget (annual), budget bounds, year end (> 0 last season of the
//                        contract, 0 free and awake, < 0 resting: minus the seasons of rest left),
//                        year max (the season the sponsor withdraws, 0 while resting);
//   DYN_team             fkIDsponsor, next_sponsor (sponsor x 65536 + monthly budget / 100);
//   DYN_objective        the season objectives of the player's sponsor;
//   DYN_sponsor_score    score lines (result bonuses, participation, squad);
//   DYN_sponsor_offer    the two offers of new sponsors made to the player on 31 July;
//   GAM_career_data      RACE_PARTICIPATION, EFFECTIF, RESULTS, STAFFWAGE and DOTATION (the
//                        monthly sponsor income the finance process pays).
//
// Turns (linked by the mode's connection routine, gm2_cgamemanager_*.cpp):
//   init          budgets and contract years of every sponsor, evaluation reset, objectives,
//                 squad score, next-season sponsors of the computer teams;
//   day           31 July: offers to the player; 11 January: objectives settled; every day:
//                 the offers announced that day;
//   month         the squad score;
//   year          rests and wake-ups, evaluation reset, objectives, squad score, next-season
//                 sponsors, the yearly staff line;
//   inter-season  the next-season sponsors take over (names, budgets, the player's income);
//   prerace, rider result, end of stage: participation points, objective results and bonuses
//                 (career only).
// It answers RegSignal_GetSponsorEval. Every payment is a finance line (RegSignal_AddFinanceLine).
//
// Missing rows read as 0. Failures report through the assertion handler and go on with the
// fallbacks documented at each operation; the guards added here (no candidates, empty rank
// lists, a type value of 0) are documented where they apply.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_cprocessstandin.h"

#include "foundation/regsignal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <set>
#include <utility>

// Answered by the sponsors process: the player's monthly sponsor income set from the annual
// budget of the player's sponsor (the equipment process fires it once the contracts are set).
TWK_REGSIGNAL(UpdateMonthlySponsorIncome, void)

class GM2_CGameProcess_Sponsors : public GM2_CGameProcess
{
public:
    enum ESponsorEvalType : int32_t
    {
        Global = 0,
        Results = 1,
        RaceParticipation = 2,
        Effectif = 3,
    };
    enum ESponsorConfidence : int32_t
    {
        VeryLow = 0,
        Low = 1,
        Medium = 2,
        High = 3,
        VeryHigh = 4,
        Count = 5,
    };

    // Finance line kind of sponsor payments and of the yearly staff line.
    static constexpr int32_t KIND_SPONSOR_BUDGET = 5484;
    static constexpr int32_t PLAYER_PROPOSED_OFFERS = 2;

    static float ms_fEvalWeightResults;
    static float ms_fEvalWeightRaceParticipation;
    static float ms_fEvalWeightEffectif;
    static float ms_fEvalWeightTotal;

    explicit GM2_CGameProcess_Sponsors(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Sponsors() override;

    // Turns.
    void OnInit();
    void OnDayTurn(Timer_CTime* _poDate);
    void OnMonthTurn(Timer_CTime* _poDate);
    void OnYearTurn(Timer_CTime* _poDate);
    void OnInterSeason();
    void OnPreRace(int32_t _iRace);
    void OnRiderResult(int32_t _iRider, int32_t _iResultType, int32_t _iRace);
    int32_t OnEndStage(int32_t _iStage);

    void ResetSponsorEvaluation();
    int32_t MustSignPlayerSponsorYearly() const { return m_bMustSignPlayerSponsorYearly; }

    // Offers to the player (31 July) and waking sponsors up.
    void PreparePlayerSponsorOffers(int32_t _iYear);
    void BuildPlayerNewAvailableSponsors(int32_t _iSponsor, int32_t _iYear);
    // The keys of the sponsors selected (free and awake of that fame, or free or resting), in row order.
    std::vector<int32_t> SelectAvailableSponsors(int32_t _iYear, int32_t _iFame, bool _bFreeOrFrozen);
    int32_t ComputePlayerSponsorRenewBudgetMonthly();
    void WakeUpSponsor(int32_t _iSponsor);
    int32_t ComputeSponsorYearMax(int32_t _iSponsor);
    void SendPlayerSponsorOffersNews(const Timer_CTime& _oDay);

    // Next-season sponsors.
    void ChooseNextSeasonSponsors(int32_t _iYear);
    std::set<int32_t> GetFreeSponsors();
    int32_t ChooseNextSponsor(int32_t _iSponsor, std::set<int32_t>& _setFree);
    int32_t SignSponsorContractYears(int32_t _iSponsor, int32_t _iYear);
    bool SendSponsorNews(int32_t _iPeriod, int32_t _iBodyText, int32_t _iSponsor, int32_t _iTeam, int32_t _iValue);
    void ApplyNextSeasonSponsors();
    void ApplyNextSeasonSponsorPlayer();
    void ApplyNextSeasonSponsorsAI();
    int32_t ComputeTeamSalaryBudgetAnnual(int32_t _iTeam, float _fFactor);
    int32_t ComputeTeamSalaryBudgetMonthly(int32_t _iTeam, float _fFactor);

    // Objectives: settlement (11 January), the season's objectives and their results.
    void SettleObjectives();
    using RankMap = std::map<int32_t, std::multiset<int32_t>>;
    void BuildSeasonObjectives(int32_t _iTeam);
    int32_t AddObjective(int32_t _iObjectiveType, int32_t _iRace, int32_t _iSponsor, int32_t _iPriority);
    float GetRaceSponsorInterest(int32_t _iTeam, int32_t _iRace);
    void BuildRiderTypeRanks(RankMap& _mapRanks, int32_t _iTeam);

    // Evaluation and confidence.
    float GetSponsorEval(int32_t _iSponsor, int32_t _iType);
    void SFLB12_Sponsor_EvaluateEffectif(int32_t _iTeam);
    int32_t CountSquadFromLocality(const std::vector<int32_t>& _aiRiders, int32_t _iLocality, bool _bIsRegion);
    int32_t FindBestRiderFromLocality(const std::vector<int32_t>& _aiRiders, int32_t _iLocality, bool _bIsRegion);
    int32_t CountContractRidersFromLocality(int32_t _iTeam, int32_t _iLocality, bool _bIsRegion);
    static ESponsorConfidence GetConfidenceCategory(float _fEvaluation);
    int32_t ComputeRenewSponsorBudgetMonthly(int32_t _iSponsor, int32_t _eConfidence);
    int32_t ComputeNextYearBudgetEval(int32_t _iSponsor);
    void NewsSignSponsor(int32_t _iSponsor, int32_t _iEndYear, int32_t _iOldSponsor, int32_t _iBudget);

    // Budgets at career start and the player's monthly income.
    void ComputeSponsorBudgets();
    void UpdateMonthlySponsorIncome();

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
    GM2_CProcessStandIn::ResultSignal::Connection m_oOnClassificationResult;
    GM2_CAbstractGameManager::StageEndConnection m_oOnStageEnd;

private:
    bool IsCareer() const;
    int32_t Get(int32_t _iColumn, int32_t _iKey) const;
    float GetF(int32_t _iColumn, int32_t _iKey) const;
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue);
    void SetF(int32_t _iColumn, int32_t _iKey, float _fValue);
    float CareerData(int32_t _iKey) const;
    void SetCareerData(int32_t _iKey, float _fValue);
    void AddCareerData(int32_t _iKey, float _fValue);
    int32_t PlayerSponsor() const;
    // The first team whose sponsor is _iSponsor (0 when none).
    int32_t TeamOfSponsor(int32_t _iSponsor) const;
    // The U23 team linked to a main team (0 when none).
    int32_t U23TeamOf(int32_t _iMainTeam) const;
    bool IsFromLocality(int32_t _iRider, int32_t _iLocality, bool _bIsRegion) const;
    bool IsRegion(int32_t _iLocality) const;
    void TakeSponsorName(int32_t _iTeam, int32_t _iSponsor);
    // A DYN_sponsor_score line (a new one when _iLine is 0); its key, 0 when none could be added.
    int32_t WriteScoreLine(int32_t _iLine, int32_t _iSponsor, int32_t _iReference, int32_t _iKind, float _fScore,
                           int32_t _iRider);
    float ObjectiveTypeValue(int32_t _iType) const;
    float GetSponsorEvalSignal(int32_t _iSponsor, int32_t _iType) { return GetSponsorEval(_iSponsor, _iType); }

    int32_t m_bMustSignPlayerSponsorYearly = 1;
    RegSignal_GetSponsorEval::Connection m_oSlotGetSponsorEval;
    RegSignal_UpdateMonthlySponsorIncome::Connection m_oSlotUpdateIncome;
};

// Objective choices (free functions: they read only the rank lists).
// (rider type, best rank) of a race type; a type whose list is empty has no rank (nullopt).
std::pair<int32_t, std::optional<int32_t>> GetRiderTypeForRaceType(int32_t _iRaceType,
                                                                   const GM2_CGameProcess_Sponsors::RankMap& _mapRanks);
std::pair<int32_t, std::optional<int32_t>> ChooseBestRiderType(int32_t _iRaceType,
                                                               const GM2_CGameProcess_Sponsors::RankMap& _mapRanks);
// _iAttempt -1 draws the path (and tries the other one when it gives 0), 1 the stage path, 0 the
// classification path.
int32_t ChooseStageRaceObjective(const GM2_CGameProcess_Sponsors::RankMap& _mapRanks, int32_t _iRaceType,
                                 int32_t _iUciClass, int32_t _iAttempt,
                                 std::pair<int32_t, std::optional<int32_t>>& _oOut);
int32_t ObjectiveTypeFromRank(int32_t _iRank, int32_t _iUciClass);
// The factor of an objective's points at its race's end for the current result (1 when equal).
float GetObjectiveResultFactor(int32_t _iObjective, int32_t _iResult);
