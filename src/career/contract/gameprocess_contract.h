#pragma once
// The Contracts process: the riders' contracts (DYN_contract_cyclist) and the rider traits that
// decide them (contract fidelity 1..5, contract preference preset 1..7), the contract calendar of
// a season (init, year turn, inter-season) and contract creation for the transfer market.
//
// Invariant kept by its turns: every rider outside DYN_team_LOOSER_TEAM has exactly one active
// contract, his DYN_cyclist_fkIDcontract, whose team is his DYN_cyclist_fkIDteam; a contract
// signed for next season waits, inactive, as his DYN_cyclist_fkIDnext_contract.
//
// The work of the negotiation layer (wage demands, contract-length draws, default roles,
// retirements, scouting of the user's U23 team) is reached through GameProcess_ContractHooks;
// the default hooks give a wage demand of 0, a contract length of 1 + floor(3 u) seasons (1 for a
// retiring rider), no role change and no retirement until that layer sets its own; the scouting
// goes to the scout process through RegSignal_ScoutTeamCyclists.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "services/debugactiongroup.h"

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

// The scouting of a team's riders at once (the scout process listens; the default hook fires it).
TWK_REGSIGNAL(ScoutTeamCyclists, void, int32_t) // team

class GameProcess_ContractHooks
{
public:
    virtual ~GameProcess_ContractHooks() = default;
    // A rider's wage demand per season (0 when he has no characteristic manager); a negative
    // answer means there is no wage model yet: the rider then asks the salary of his current
    // contract (0 without one), so the world's salaries carry over. The default answers -1.
    virtual int32_t GetWageDemand(int32_t _iCyclistId);
    // Seasons 1.. of a new contract: u uniform in [0, 1], the rider's age, the team's division,
    // his retiring flag and whether the contract runs from this season.
    virtual int32_t DrawContractLength(float _fUniform, int32_t _iAge, int32_t _iDivision, bool _bRetiring,
                                       bool _bAtStart);
    // Writes the rider's default role into the contract row.
    virtual void InitRole(int32_t _iContractId, int32_t _iCyclistId);
    // Gives every contract without a role (-1) its default role.
    virtual void InitMissingRoles() {}
    virtual void DecideRetirements(int32_t /*_iYear*/, bool /*_bNews*/) {}
    virtual void RemoveRetiredCyclists() {}
    // Has the user's scouts report on a team's riders (RegSignal_ScoutTeamCyclists).
    virtual void ScoutTeamCyclists(int32_t _iTeamId);
    // A rider's category 1..12 in his best rider type (1 when he has no characteristics).
    virtual int32_t GetCyclistCategory(int32_t /*_iCyclistId*/) { return 1; }
    // A rider's satisfaction on the satisfaction process's 0..100 scale; nothing when that
    // process does not exist.
    virtual std::optional<float> GetSatisfaction(int32_t /*_iCyclistId*/) { return std::nullopt; }
    // A rider's current moral threshold 0..6; nothing when the moral process does not exist.
    virtual std::optional<int32_t> GetMoralThreshold(int32_t /*_iCyclistId*/) { return std::nullopt; }
    // The transfer market's base interest (percent) of a rider in the user's team.
    virtual int32_t GetCyclistInterestBase(int32_t /*_iCyclistId*/) { return 0; }
};

class GameProcess_Contract : public GM2_CGameProcess, public DebugActionGroup
{
public:
    static constexpr int32_t s_iFidelityMax = 5;
    static constexpr int32_t s_iPreferencePresetCount = 7;
    static constexpr int32_t s_iCriterionCount = 3;
    // The fallback preset for an id outside the table: every criterion at level 2.
    static constexpr int32_t s_iDefaultPreferencePreset = 7;
    static constexpr int32_t s_iTeamEvalCategoryCount = 11;
    static constexpr int32_t s_iTeamCategoryCount = 5;

    // A rider's interest in the user's team (1.0 = 100 %) and the localised text id of its
    // reason.
    struct SInterest
    {
        float fInterest = 0.0f;
        int32_t iReasonText = 0;
    };

    explicit GameProcess_Contract(GM2_CAbstractGameManager* _poManager);
    ~GameProcess_Contract() override;

    // Replaces the negotiation hooks (null restores the defaults).
    void SetHooks(std::unique_ptr<GameProcess_ContractHooks> _poHooks);
    // Reseeds the private fidelity generator (tests).
    void SeedFidelityGenerator(uint32_t _uiSeed) { m_oFidelityGenerator.vSeed(static_cast<int32_t>(_uiSeed)); }

    // The Transfers process's refill of DYN_transfer_available_cyclist, run on the first day of
    // the career's pre-contract event (nothing is filled without one).
    void SetAvailableCyclistsFiller(std::function<void()> _fnFill) { m_fnFillAvailableCyclists = std::move(_fnFill); }

    // ---- Turn handlers -------------------------------------------------------------------
    void Init();
    void YearTurn();
    void YearTurn(Timer_CTime* /*_poNewDate*/) { YearTurn(); }
    // Career only: the pre-contract calendar (DApts stock, the market opening's news, the
    // 25 April mail) on the events running that day.
    void DayTurn(Timer_CTime* _poDate);
    // Career only: the announcements of the season's pre-contract steps.
    void NewYearWithDate(CDateYMD _oDate, int32_t _iFlag);
    void InterSeason();

    // Connections for the mode's connection routine: init, year turn and inter-season in both
    // the career and the pro-cyclist mode; day turn and new season date in the career only.
    // The process never links them itself.
    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::NewSeasonConnection m_oOnNewSeasonDate;

    // ---- Fidelity, preference presets --------------------------------------------------------
    int32_t ComputeContractFidelity(int32_t _iCyclistId);
    int32_t ComputeContractPreferencePreset(int32_t _iCyclistId);
    int32_t GetContractFidelity(int32_t _iCyclistId);
    int32_t GetContractPreferencePreset(int32_t _iCyclistId);
    int32_t GetContractPreference(int32_t _iCyclistId, int32_t _iCriterion);
    void InitContractPreferencesNew();
    // The level 1..3 of a criterion 0..2 in a preset; an id or criterion outside the table
    // reports and answers from the default preset (level 2).
    static int32_t GetPresetLevel(int32_t _iPreset, int32_t _iCriterion);

    // ---- Contract lifecycle ----------------------------------------------------------------
    int32_t CreateContract(int32_t _iCyclistId, int32_t _iTeamId, bool _bMayMark);
    void CreateContractFromOffer(int32_t _iOfferId, bool _bNow, bool _bMarked);
    void ComputeContractLength(int32_t _iContractId, int32_t _iCyclistId, bool _bAtStart);
    void DeleteEndedContracts();
    void CloseInterSeasonOffers();
    // A career offer signed by the player: a contract for next season, or at once during the
    // inter-season.
    void SignContract(int32_t _iOfferId);
    // The news telling the player a rider accepted his offer.
    void ContractOfferAcceptedByCyclist(int32_t _iOfferId);
    // The pro cyclist accepts an offer of DYN_procyclist_contract_offer: a one-season contract
    // for next season; the other open offers expire.
    void ValidateProcyclistContract(int32_t _iOfferId);
    // The "contract" console group: "setDApts value", "setCyclistDApts rider value",
    // "CyclistClose rider" (toggles a negotiation closed: its DApts value and interest change
    // sign). Values outside -32768..32767 and unknown riders change nothing.
    std::string Execute(const std::string& _sCommand) override;
    // The DApts stock of the career's pre-contract negotiation (GAM_career_data_DAPTS).
    float GetDApts() const;
    void SetDApts(float _fValue);
    // A rider's wage demand per season (without a wage model: the salary of his current contract).
    int32_t GetCyclistWageDemand(int32_t _iCyclistId) { return WageDemand(_iCyclistId); }

    // ---- Career pre-contract (gameprocess_contract_precontract.cpp) ----------------------------
    // The DApts ceiling of a pre-contract round: (min(round, 5) + 5) x 6; a negative round reports
    // and counts as round 0.
    static int32_t getMaxDApts(int32_t _iPreContractRound);
    // A mail day: maybe plans one pre-contract news (fewer the more are planned) for the open
    // negotiation with the lowest drawn score that has none yet, 6..14 days later.
    void PlanPreContractNews(const CDateYMD& _oDate);
    // A planned news falls due: the rider's DApts value moves by its change and the player is told.
    void SendPreContractNews(int32_t _iCyclistId);
    // Later steps and the market opening: every open negotiation's interest rises (a free rider
    // by 25, a rider of the user's team by his fidelity and satisfaction, another by his fidelity).
    void UpdatePreContractInterest();
    // The satisfaction criterion 3 (0..100) of a rider; nothing without a satisfaction process.
    std::optional<float> GetPreContractSatisfaction(int32_t _iCyclistId);
    // The wage-independent part of the interest update for a rider of another team.
    static int32_t s_fn_iOtherTeamInterestGain(int32_t _iFidelity);
    static int32_t s_fn_iUserTeamInterestGain(int32_t _iFidelity, std::optional<float> _fSatisfaction);
    // The DApts change of a planned news: max(1, round((draw 25..50) / 100 x DApts)).
    static int32_t s_fn_iDAptsEvolution(int32_t _iDraw, int32_t _iDApts);

    // ---- Patience ----------------------------------------------------------------------------
    int32_t GetCyclistContractPatienceCount(int32_t _iCyclistId);
    bool IsCyclistInUserTeam(int32_t _iCyclistId);
    // The patience from its parts: rank in the best rider type, free rider, satisfaction of a
    // rider of a user's team (0..100 scale; nothing = not in a user's team), wants a human team.
    static int32_t PatienceCount(int32_t _iRank, bool _bFree, std::optional<float> _fUserTeamSatisfaction, bool _bWantsHumanTeam);

    // The country of a country-or-region id: ids below 200 are countries and come back unchanged.
    static int32_t s_fn_iGetCountryOfRegion(DBS_CDatabase* _poDatabase, int32_t _iId);

    // ---- Team evaluation, team points, interest ---------------------------------------------
    static int32_t GetTeamEvalCategory(int32_t _iRank);
    static int32_t GetTeamPointsCategory(int32_t _iRank, int32_t _iCyclistCategory);
    static int32_t GetScorePoints(int32_t _iOffset);
    static int32_t GetFidelityPoints(int32_t _iFidelity);
    static float GetNationalityPoints(int32_t _iBond, int32_t _iPreference);
    // The interest from its base (percent) and, for a rider of the user's team with a moral
    // process, his moral threshold.
    static SInterest InterestFromBase(double _dBase, std::optional<int32_t> _iMoralThreshold);
    // Ranks the teams by strength (strongest first) into evaluation ranks and categories.
    void BuildTeamEvaluation();
    int32_t GetTeamEvalCategoryOfTeam(int32_t _iTeamId) const;
    int32_t GetTeamEvalRank(int32_t _iTeamId) const;
    void ComputeCompatriotCounts(int32_t _iCyclistId);
    float GetTeamPointsForCyclist(int32_t _iTeamId);
    // Team order for the rider last given to ComputeCompatriotCounts: more points first, then
    // the stronger team, then the lower id.
    bool CompareTeamsByPoints(int32_t _iTeamA, int32_t _iTeamB);
    SInterest GetCyclistContractEvaluationInterest(int32_t _iCyclistId);

private:
    GameProcess_ContractHooks& Hooks() { return *m_poHooks; }
    // The Team Manager recomputes the team's next-season strength (nothing without one).
    void RequestNextSeasonStrength(int32_t _iTeamId);
    // A contract line (palmares type 13) of the rider with the salary of his current contract.
    void AddContractPalmaresLine(int32_t _iCyclistId, int32_t _iYear);
    // The pro cyclist's next contract becomes current with another team: the player's profile
    // follows him and the achievements hear of it.
    void ProCyclistChangesTeam(int32_t _iOldTeam, int32_t _iNewTeam);
    // The contract becomes the rider's active current contract with its team; no next contract.
    void MakeCurrentContract(int32_t _iCyclistId, int32_t _iContractId, int32_t _iTeamId);
    int32_t AddContractRow(int32_t _iCyclistId, int32_t _iTeamId, int32_t _iPreviousTeam, int32_t _iSalary);

    // The wage demand of the hooks, or without a wage model the salary of the given contract
    // (0: the rider's current one).
    int32_t WageDemand(int32_t _iCyclistId, int32_t _iContractId = 0);
    // A news of type 9 from the user's team, career only.
    void SendCareerNews(int32_t _iObject, int32_t _iBody, int64_t _i64Date, bool _bConfirm, bool _bDossierTags);

    std::unique_ptr<GameProcess_ContractHooks> m_poHooks;
    std::function<void()> m_fnFillAvailableCyclists;
    // The private generator of the fidelity draws (a foundation twister seeded from the shared one).
    Random_CMersenneTwister m_oFidelityGenerator;
    std::array<double, s_iFidelityMax> m_adFidelityCumulative{};
    std::map<int32_t, int32_t> m_mapTeamEvalCategory;
    std::map<int32_t, int32_t> m_mapTeamEvalRank;
    std::map<int32_t, int32_t> m_mapCompatriotCount;
    int32_t m_iEvaluatedCyclist = 0;
};
