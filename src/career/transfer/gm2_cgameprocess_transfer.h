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
// Pro cyclist: the contract period (event "ContractProCyclist", three steps) courts the user's
// rider through DYN_procyclist_contract_offer, one row per team of the offer window
// (gm2_cgameprocess_transfer_procyclist.cpp):
//   month turn    (only with a pro cyclist: none chosen, nothing is courted)
//                 first step: on its first day the tokens are given, the table is built and the
//                 opening news sent; on later month starts the tokens spent are applied;
//                 middle step, first day: the tokens are applied, then the teams decide their
//                 offers (dates and deadlines); last step: nothing.
//   day turn      first step: the own team's interest follows the manager's satisfaction;
//                 middle step: the offer news of the day; last step, last day: the own team's
//                 last offer; middle and last steps: deadline news, no-contract news, expiry.
// The draws of the offers are the runtime generator's (Crt_Rand). The console group "transfer"
// (Execute) prints the table and sets a row's tokens or state.
#include "career/transfer/availablecyclists.h"
#include "career/transfer/teamregions.h"
#include "career/transfer/transfercyclist.h"
#include "career/transfer/transfernews.h"
#include "career/transfer/transferprojectteam.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "services/debugactiongroup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

class GameProcess_Contract;
class Timer_CTime;

class GM2_CGameProcess_Transfer : public GM2_CGameProcess, public DebugActionGroup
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
    void m_fn_vMonthTurn(Timer_CTime* _poDate);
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

    // ---- Pro-cyclist contract offers ------------------------------------------------------------------
    // Offer states of DYN_procyclist_contract_offer_value_i_state.
    enum EProCyclistContractOfferState : int32_t
    {
        NotProposed = -1,
        Proposed = 0,
        Refused = 1,
        Expired = 2,
        accepted = 3,
    };
    // Fills the offer table: the teams of divisions 10..12 ranked by division then strength, one
    // row per team of the window the pro cyclist's level and skill 6 give, and one for his team.
    void BuildProCyclistContractOffers();
    // The starting interest of a team: sponsor-region base + draw 0..20 + window offset (1..19);
    // halved for the rider's current team.
    int32_t GetProCyclistTeamRegionInterest(int32_t _iTeamId, int32_t _iRegionId, int32_t _iOffset, bool _bCurrentTeam);
    // Calendar points at a place 0..1 of the window for the pro cyclist's current level.
    int32_t GetProCyclistCalendarPoints(float _fPlace);
    // A[L] + place x (B[L] - A[L]), rounded half away from zero; a level outside 1..37 is clamped.
    static int32_t s_fn_iCalendarPoints(int32_t _iLevel, float _fPlace);
    // Monthly: every row's spent tokens become interest (a sum past 127 becomes 100), then the
    // player's tokens are refilled.
    void ApplyProCyclistContractTokens();
    // The console group "transfer": "contractProCyclist_print", "contractProCyclist_setConnToken
    // rank value", "contractProCyclist_setState rank value".
    std::string Execute(const std::string& _sCommand) override;
    // The debug print of the offer table (tab-separated), as the print command writes it.
    std::string m_fn_szPrintProCyclistContractOffers();

    // News of the contract period (sender: the press office, pro-cyclist mode only).
    static void SendProCyclistContractOpeningNews(const CDateYMD& _oDate);
    void SendProCyclistContractOfferNews(const CDateYMD& _oDate);
    void SendProCyclistContractDeadlineNews(const CDateYMD& _oDate);
    void SendProCyclistNoContractNews(const CDateYMD& _oDate);

    // Every row decides its offer (dates and deadline 6..10 days later); at least three proposed.
    void ProposeProCyclistContracts();
    // Whether a team of that interest offers; the date receives the offer date in the months of
    // the step after the first "ContractProCyclist" event's current step.
    bool GetProCyclistTeamDateContract(int32_t _iInterest, CDateYMD& _oDate);
    void ExpireProCyclistContractOffers(const CDateYMD& _oDate);
    void ProposeProCyclistCurrentTeamContract(const CDateYMD& _oDate);

    TransferNews& News() { return m_oTransferNews; }

private:
    bool IsCareer() const;
    // One news of the contract period about an offer row (0: none) on a day.
    void SendProCyclistOfferRowNews(int32_t _iSubject, int32_t _iBody, int32_t _iOfferRow, const CDateYMD& _oDate, bool _bBlocking);
    // Offer rows in state Proposed whose date column equals the day, in table order.
    std::vector<int32_t> ProposedOffersOn(int32_t _iDateColumn, const CDateYMD& _oDate);
    void SendMarketOpeningNews(int32_t _iType);
    // Adds a DYN_transfer row and signs the rider's next-season contract with the team.
    int32_t SignTransfer(int32_t _iCyclistId, int32_t _iOldTeam, int32_t _iNewTeam, bool _bMayMark);
    bool FitsTeamBudget(int32_t _iTeam, int32_t _iCyclistId, int32_t _iYear) const;
    // What a team has committed for next season, read once for all the riders it weighs.
    struct STeamBudget
    {
        int64_t m_iBudget = 0;                 // annual; 0 or less: no limit
        int64_t m_iCommitted = 0;              // monthly: running contracts and waiting renewals
        std::map<int32_t, int64_t> m_mapWaiting; // its riders waiting for a wished renewal -> salary
    };
    STeamBudget TeamBudget(int32_t _iTeam, int32_t _iYear) const;
    bool Fits(const STeamBudget& _oTeam, int32_t _iCyclistId) const;
    int64_t SigningSalary(int32_t _iCyclistId) const;

    GameProcess_Contract* m_poContract;
    TransferAvailableCyclists m_oAvailable;
    TransferNews m_oTransferNews;
};
