#pragma once
// The equipment process (display name "UNNAMED"): the equipment items of the teams and the
// riders' race equipment, in every game mode.
//
//   DYN_team_equipment          a team's items: model, level (~100), two qualities;
//   STA_equipment_model/template a model's brand and template (aero, light, comfort weights,
//                               time-trial flag); STA_brand its type (1 frames, 2 wheels,
//                               3 groupsets, 4 and 5 further kinds) and its prototype item;
//   DYN_cyclist_race_equipment  one row per rider of the race being prepared.
//
// Turns (linked by the mode's connection routine): init (career) or init before team selected
// (other modes): the presentation date and the market's best frame and wheel values; in the
// career the player's monthly sponsor income is then set from the sponsor's budget. Year turn
// (career): the season's released models pass to the teams' items. Day turn (career): the brands'
// researches on 2 January, the preview of 20 June, the daily progress of research, development
// and tests, and the brand offers from 1 September. Pre-stage (career): the test points that the
// player's riders use on his prototypes.
//
// The race server calls UpdateRaceEquipments(race) when it sets up the riders of a race: each
// rider's frame and wheels become bonuses on his race characteristics (GM2_IRaceEquipments is
// the interface it holds).
//
// A maximum of 0 or a template whose weights are all 0 gives a ratio of 0 and an evaluator of 0.
#include "career/equipment/cequipmentbrand.h"
#include "career/equipment/cequipmentnews.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class GM2_CGameProcess_Equipments;
// The equipment process of the running game (none outside a game), for the script functions.
TWK_REGSIGNAL(GetEquipmentProcess, GM2_CGameProcess_Equipments*)

// What the race core needs of the equipment economy when it sets up the riders of a race.
class GM2_IRaceEquipments
{
public:
    virtual ~GM2_IRaceEquipments() = default;
    // Sets every rider's equipment bonuses for the race from his DYN_cyclist_race_equipment row.
    virtual void UpdateRaceEquipments(int32_t _iRace) = 0;
};

struct cEquipmentScores
{
    float m_fAero = 0.0f;
    float m_fLight = 0.0f;
    float m_fConfort = 0.0f;
};

class GM2_CGameProcess_Equipments : public GM2_CGameProcess, public GM2_IRaceEquipments
{
public:
    using Evaluator = float (*)(GM2_CGameProcess_Equipments*, int32_t, float);

    explicit GM2_CGameProcess_Equipments(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Equipments() override;

    void OnInit();
    void OnDayTurn(Timer_CTime* _poDate);
    void OnYearTurn(Timer_CTime* _poDate);
    // Before every stage of a career: the test points of the player's prototypes.
    void OnPreStage(int32_t _iStage);
    void NotifyLoadGame() override;

    // Item values and scores.
    cEquipmentScores GetItemScores(int32_t _iItem) const;
    cEquipmentScores ComputeMaxEquipmentScores(int32_t _iType) const;
    void UpdateMaxEquipmentScores();
    float GetEquipmentRatioScore(int32_t _iItem, int32_t _iType, int32_t _iColumn) const;
    void UpdateReleasedEquipments();
    int32_t FindTeamEquipment(int32_t _iTeam, int32_t _iModel, int32_t _iExcludedKey) const;
    int32_t GetMaxUpEquipment(int32_t _bResearch) const;
    const cEquipmentScores& GetMaxFrameScores() const { return m_oMaxFrameScores; }
    const cEquipmentScores& GetMaxWheelScores() const { return m_oMaxWheelScores; }
    int64_t GetPresentationDate() const { return m_oPresentationDate.GetTime(); }
    void SetPresentationYear(int32_t _iYear);

    // Race equipment.
    void EquipmentsPreraceInit(int32_t _iStage);
    int32_t GetBestTeamEquipment(int32_t _iTeam, int32_t _iType, bool _bTimeTrial, Evaluator _pfnEvaluator) const;
    void UpdateRaceEquipments(int32_t _iRace) override;
    // Test points used up by racing a prototype: 4 per rider of the research team that rides it
    // (career and pro-cyclist modes); the player's riders through AddHumanRaceTestPoints.
    void AddRaceTestPoints(int32_t _iTeam, int32_t _iItem, int32_t _iRiders);
    void AddHumanRaceTestPoints(int32_t _iStage);

    // The template's weights (aero, light, comfort) as floats.
    cEquipmentScores GetTemplateWeights(int32_t _iTemplate) const;

    // Brand states and research teams.
    void RebuildBrands();
    void AssignResearchTeams(const std::map<int32_t, int32_t>* _pmapPlayerPositions);
    const std::map<int32_t, std::unique_ptr<cEquipmentBrand>>& GetBrands() const { return m_mapBrands; }

    // Brand contracts through the seasons.
    std::map<int32_t, std::vector<int32_t>> GetBrandsByType() const;
    void FillBrandNeeds();
    void CreateBrandContract(int32_t _iTeam, int32_t _iYear, const std::vector<int32_t>& _vecBrands);
    void BuildTeamEquipment(bool _bMarketedOnly);
    void AssignContractLengths();
    void AssignContractAmounts();
    int32_t ApplyBrandOffers(int32_t _iYear, int32_t _iType, std::map<int32_t, int32_t>& _mapPlayerPositions);
    std::map<int32_t, int32_t> GetPlayerContractsByType() const;
    void ChangeTeamEquipmentBrand(int32_t _iTeam, int32_t _iOldBrand, int32_t _iNewBrand);

    // Team evaluation for the brands: a random contract length (1: 60 %, 2: 35 %, 3: 5 %), and
    // each team's visibility (0..0.5) from its riders' popularity.
    static int32_t GetRandomContractLength();
    void ComputeTeamVisibility(std::map<int32_t, float>& _mapVisibility, bool _bLastSeason) const;
    using TeamEvals = std::map<int32_t, std::unique_ptr<cBrandTeamEval>>;
    void ComputeBudgetScores(TeamEvals& _mapEvals, int32_t _iMaxBudget) const;
    void ComputeRidersScores(TeamEvals& _mapEvals) const;
    void ComputeRankingScores(TeamEvals& _mapEvals) const;

    // Brand offers (1 September) and the offer turns that follow.
    void BuildBrandOffers();
    void SelectCurrentOffers();
    void RunOfferTurn();
    void SignBestOffer(const std::multimap<float, int32_t>& _mapPropositions);
    void NotifyPlayerOffers(const std::multimap<float, int32_t>& _mapPropositions);
    int32_t GetPropositionDay() const { return m_iPropositionDay; }

    // Research: a model's R&D state word packs the Up (bits 0-1), a counter (2-10: days left in
    // phases 1 and 2, test points in phase 3) and the phase (11-12: 0 idle, 1 research,
    // 2 development, 3 tests).
    void LaunchEquipmentResearchStatus(int32_t _iModel, int32_t _iUp, int32_t _bNewResearch);
    static int32_t GetNumDaysForResearch(int32_t _iPhase, int32_t _iUp);
    int32_t GetNextModelToResearch(int32_t _iBrand) const;
    void LaunchAIBrandResearches();
    void LaunchBrandResearch(int32_t _iBrand);
    int32_t ChooseResearchModel(const std::vector<int32_t>& _vecModels);

    // Prototypes: made when a research ends (an item of the brand's research team, copied to its
    // U23 team), improved by each development iteration. The gain of an Up is the improvement it
    // seeks over the model's base level (3 %, 8 %, 15 %).
    static float GetUpGain(int32_t _iUp);
    static float GetUpSpread(int32_t _iUp);
    float GetBestBrandLevel(int32_t _iBrand) const;
    void CreatePrototype(int32_t _iModel, int32_t _iWord);
    void ImprovePrototype(int32_t _iModel, int32_t _iWord);
    void EndPrototypeDevelopment(int32_t _iModel, int32_t _iWord);

    // R&D progress: the daily countdown, the end of the tests, a brand's decision and the
    // release of a model; the 20 June preview to the development teams.
    void UpdateResearch();
    void EndPrototypeTest(int32_t _iModel, int32_t _iWord);
    bool IsPrototypeReady(int32_t _iModel) const;
    void ValidateEquipment(int32_t _iModel);
    void AvantPremiere();
    void SetPresentationDate(int64_t _iTime) { m_oPresentationDate.SetTime(_iTime); }

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStage;

private:
    int32_t Get(int32_t _iColumn, int32_t _iKey) const;
    float GetF(int32_t _iColumn, int32_t _iKey) const;
    bool IsPrototype(int32_t _iItem) const;
    int32_t BrandTypeOfItem(int32_t _iItem) const;
    int32_t U23TeamOf(int32_t _iTeam) const;
    int32_t BrandOfPrototype(int32_t _iItem) const;
    // A new item of a team, its key (0 when the table is full).
    int32_t AddTeamItem(int32_t _iTeam, int32_t _iModel, float _fLevel, float _fQuality1 = 0.0f, float _fQuality2 = 0.0f);
    // The models released in the current year, in row order.
    std::vector<int32_t> ModelsReleasedThisYear() const;
    void UseTestPoints(int32_t _iModel, int32_t _iRiders);
    bool IsU23Team(int32_t _iTeam) const;
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue);
    void SetF(int32_t _iColumn, int32_t _iKey, float _fValue);

    GM2_CGameProcess_Equipments* OnGetEquipmentProcess() { return this; }

    cEquipmentNews m_oNews;
    std::map<int32_t, std::unique_ptr<cEquipmentBrand>> m_mapBrands;
    RegSignal_GetEquipmentProcess::Connection m_oGetEquipmentProcess;

    int32_t m_iPropositionDay = -1;
    Timer_CTime m_oPresentationDate;
    cEquipmentScores m_oMaxFrameScores;
    cEquipmentScores m_oMaxWheelScores;
};

// The template evaluators of the race choice: how well a template's spread of weights suits a
// stage (0..10/12); _fSum is aero + light + comfort.
float EvaluateCobbleTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum);
float EvaluateMountainTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum);
float EvaluateHillTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum);
float EvaluateFlatTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum);
