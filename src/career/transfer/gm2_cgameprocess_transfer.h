#pragma once
// The Transfers process ("Transfers"): the transfer season of a career and the market part of
// the pro-cyclist mode. It keeps no timetable of its own: on its turns it looks at the dated
// events of the event list and runs the step the running event names.
//
//   init          AI teams without a rider-type distribution pattern get the closest one;
//                 the season's events are walked (the career's first pre-contract step fills
//                 the available riders at once).
//   year turn     the season's wishes and decided transfers are cleared (pro cyclist: also the
//                 contract offers), then the events are walked again.
//   day turn      MarketOpening: the AI teams plan next season (budget and rider-type evolution,
//                 renewals and wishes; pro cyclist: the available riders are filled first);
//                 TransferDraft: one draft round per step (renewals first, then the AI wishes per
//                 main rider type, the final open draft after the last round).
//   week turn     nothing.
//
// Draft rounds 0..8 serve the riders and wishes whose draft category is at most the round.
// Each move creates a next-season contract through the Contracts process, a DYN_transfer row,
// and takes the rider off DYN_transfer_available_cyclist; the inter-season of the Contracts
// process makes those contracts current.
//
// The pro-cyclist contract offers (the month turn's tokens and proposals, the stage-end interest)
// and the market news are the negotiation layer's: the month turn and stage end are connected
// and do nothing until that layer lands.
#include "career/transfer/availablecyclists.h"
#include "career/transfer/teamregions.h"
#include "career/transfer/transfercyclist.h"
#include "career/transfer/transfernews.h"
#include "career/transfer/transferprojectteam.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

class GameProcess_Contract;
class Timer_CTime;

class GM2_CGameProcess_Transfer : public GM2_CGameProcess
{
public:
    static constexpr int32_t s_iLastDraftRound = 8;

    using CyclistPool = std::vector<std::shared_ptr<TransferCyclist>>;
    using WishList = std::vector<std::shared_ptr<TransferTeamWish>>;
    using ProjectTeams = std::vector<std::shared_ptr<TransferProjectTeam>>;
    struct TeamTransferWishList
    {
        int32_t m_iTeamId = 0;
        WishList m_aspWishes;
    };
    using TeamRegionsMap = std::map<int32_t, TeamRegions>;
    using MinDraftCategoryMap = std::map<int32_t, int32_t>;

    // _poContract: the mode's Contracts process, which creates the contracts (may be null in
    // tests of the planning alone: nothing is signed then).
    GM2_CGameProcess_Transfer(GM2_CAbstractGameManager* _poManager, GameProcess_Contract* _poContract);
    ~GM2_CGameProcess_Transfer() override;

    // Every stored news is moved to 12:00 UTC of its day.
    void NotifyLoadGame() override;

    // ---- Turns ---------------------------------------------------------------------------------
    void m_fn_vInit();
    void m_fn_vDayTurn(Timer_CTime* _poDate);
    void m_fn_vWeekTurn(Timer_CTime* /*_poDate*/) {}
    void m_fn_vMonthTurn(Timer_CTime* /*_poDate*/) {}
    void m_fn_vYearTurn(Timer_CTime* _poDate);
    // Pro cyclist, first step of the contract period: a podium of the user's rider raises the
    // interest of the other teams of the offer table (capped by their race bonus) and says so.
    void m_fn_vStageEnd(int32_t _iStageId, void* _poRace);
    // The points a podium place gives a team: 5 (win) or 2 on the final stage, 3 or 1 on another,
    // doubled when the team rode the stage, cut so that points + race bonus stay at most 30.
    static int32_t s_fn_iPodiumPoints(int32_t _iPlace, bool _bFinalStage, bool _bTeamRode, int32_t _iRaceBonus);
    // Whether a result in a race of level R counts for a pro cyclist of level L.
    static bool s_fn_bRaceLevelCounts(int32_t _iLevel, int32_t _iRaceLevel);
    void m_fn_vProcessSeasonEvents();
    // The pro-cyclist contract period on a date: 0 none, 1 its first step, 2 a middle step, 3 the
    // last step, 4 an offer accepted (whatever the date).
    static int32_t GetProCyclistContractEventState(const CDateYMD& _oDate);
    void m_fn_vMarketOpening();

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;

    // ---- Available riders ------------------------------------------------------------------------
    void FillAvailableCyclists();
    float GetCyclistInterestBase(int32_t _iCyclistId);
    int32_t GetCyclistDAptsBase(int32_t _iCyclistId);

    // ---- Project teams ---------------------------------------------------------------------------
    // Appends the project teams of the riders given (sorted by team).
    void BuildProjectTeams(const std::vector<int32_t>& _aiCyclists, int32_t _iYear, ProjectTeams& _aspTeams);
    void BuildAIProjectTeams(int32_t _iYear, ProjectTeams& _aspTeams);
    std::shared_ptr<TransferProjectTeam> BuildHumanProjectTeam(int32_t _iYear);
    void PrepareAIProjectTeams();
    void AssignDistributionPatterns();

    // ---- Budget and rider-type evolution -----------------------------------------------------------
    void ApplyRiderTypeEvolution(ProjectTeams& _aspTeams, int32_t _iYear);
    void ApplyBudgetEvolution(ProjectTeams _aspTeams, int32_t _iYear);
    void SetBudgetEvolution(TransferProjectTeam& _oTeam, int32_t _iKind, int32_t _iYear);

    // ---- Renewals and wishes -----------------------------------------------------------------------
    void m_fn_vSetAIRenewalsAndTeamWishes(const std::vector<int32_t>& _aiRenewals, const WishList& _aspWishes);
    void ValidateAIRenewal(const Timer_CTime* _poToday, int32_t _iRound);
    // A transfer the user's negotiation decided: recorded, the rider taken off the market, and
    // his old AI team given a replacement wish when it wanted to keep him.
    void TransferValidation(int32_t _iCyclistId, int32_t _iNewTeamId);

    // ---- Draft -------------------------------------------------------------------------------------
    void m_fn_vTransferDraft(const Timer_CTime* _poToday, int32_t _iRound);
    void m_fn_vGetAvailableCyclistsForDraft(int32_t _iRound, std::array<CyclistPool, 5>& _aPools);
    void m_fn_vGetWishedCyclistsForDraft(int32_t _iRound, std::vector<TeamTransferWishList>& _aGroups);
    void m_fn_vBuildTeamRegionsMap(TeamRegionsMap& _mapRegions, bool _bUpdate, int32_t _iRound);
    void m_fn_vBuildMinDraftCategoryMap(MinDraftCategoryMap& _mapCategories);
    static int32_t GetMinDraftCategoryFromCyclistCount(int32_t _iCount);
    static void GetTeamWishesOfRiderType(int32_t _iRiderType, const std::vector<TeamTransferWishList>& _aGroups, WishList& _aspWishes);
    void m_fn_vDraftDistribution(const Timer_CTime* _poToday, std::array<CyclistPool, 5>& _aPools,
                                 const std::vector<TeamTransferWishList>& _aGroups, int32_t _iRound, TeamRegionsMap& _mapRegions,
                                 const MinDraftCategoryMap& _mapCategories);
    void AIDraftDistribution(const Timer_CTime* _poToday, CyclistPool& _aspPool, WishList _aspWishes, int32_t _iRound,
                             TeamRegionsMap& _mapRegions, const MinDraftCategoryMap& _mapCategories, bool _bExcludeForbidden);
    void AIFinalOpenDraft(const Timer_CTime* _poToday, int32_t _iRound, TeamRegionsMap& _mapRegions, const MinDraftCategoryMap& _mapCategories);
    void m_fn_vGetAvailableCyclistsForFinalOpenDraft(CyclistPool& _aspPool);
    void m_fn_vGetRemainingTransferWishes(WishList& _aspWishes);
    std::shared_ptr<TransferCyclist> m_fn_spGetTransferCyclist(int32_t _iRowIndex);
    std::shared_ptr<TransferTeamWish> m_fn_spGetTeamWish(int32_t _iRowIndex);

    // ---- News of the market ------------------------------------------------------------------------
    void m_fn_vSendTransferNews(const Timer_CTime* _poToday, int32_t _iCyclistId, int32_t _iContractId, int32_t _iRound,
                                int32_t _iDraftCategory, bool _bSameTeam);
    void m_fn_vSendNegotiatedCyclistNews(const Timer_CTime* _poToday, int32_t _iCyclistId, int32_t _iContractId, bool _bSameTeam);
    void m_fn_vSendOwnCyclistLeavesNews(const Timer_CTime* _poToday, int32_t _iCyclistId, int32_t _iContractId);
    void m_fn_vSendDraftTransferNews(const Timer_CTime* _poToday, int32_t _iRound, int32_t _iCyclistId, int32_t _iContractId,
                                     bool _bSameTeam);
    void m_fn_vSendNewContractsSummaryNews();
    void m_fn_vSendMarketOpeningCareerNews();
    void m_fn_vSendMarketOpeningNews();
    void m_fn_vSendExpiringContractsNews();
    void m_fn_vSendMarketNearlyEndNews();
    void SendBudgetEvolutionNews(int32_t _iTeamId, int32_t _iDivision, int32_t _iKind);

    // ---- AI preselection for the user's wishes --------------------------------------------------------
    struct SPreselectionCandidate
    {
        int32_t iCyclistId = 0;
        int32_t iDistance = 0;
        int32_t iRegionImportance = 0;
        float fInterest = 0.0f;
    };
    void m_fn_vPreselectCyclistsForHumanTeam();
    // The rider picked for the wish (0: none); he joins _setChosen.
    int32_t m_fn_vPreselectCyclistForHumanWish(const TransferTeamWish& _oWish, const TeamRegions& _oRegions, std::set<int32_t>& _setChosen);
    void SendCareerSingleAIInterestedCyclistNews(int32_t _iCyclistId, const TransferTeamWish& _oWish);
    // The best of the kept candidates: highest interest, then region importance, then distance.
    static size_t s_fn_iBestCandidate(const std::vector<SPreselectionCandidate>& _aCandidates);
    // The interest of a rider in the user's team (the Contracts process's evaluation; tests may
    // replace it).
    std::function<float(int32_t)> m_fnInterest;

    // ---- The user's negotiations ----------------------------------------------------------------------
    // A reminder dated between two thirds of the way and the day before the rider's draft day,
    // when his interest in the user's team is above 0.5.
    void SendCareerOngoingNegoHurryUpInterestNews(int32_t _iCyclistId);
    void RemoveCareerOngoingNegoHurryUpInterestNews(int32_t _iCyclistId);
    void RemoveAIInterestedCyclistNews(int32_t _iCyclistId);
    // The pro cyclist spends a pre-contract token on an offer row.
    void ProcyclistPreContractTokenUse(int32_t _iOfferId);
    // Interest a team gains in a month for 0..4 tokens (2, 5, 9, 12, 14); another number reports
    // and gives 0.
    static int32_t ProcyclistPreContractInterestForToken(int32_t _iTokens);

    TransferNews& News() { return m_oTransferNews; }

private:
    bool IsCareer() const;
    void SendMarketOpeningNews(int32_t _iType);
    // Adds a DYN_transfer row and signs the rider's next-season contract with the team.
    int32_t SignTransfer(int32_t _iCyclistId, int32_t _iOldTeam, int32_t _iNewTeam, bool _bMayMark);
    bool FitsTeamBudget(int32_t _iTeam, int32_t _iCyclistId, int32_t _iYear) const;

    GameProcess_Contract* m_poContract;
    TransferAvailableCyclists m_oAvailable;
    TransferNews m_oTransferNews;
};
