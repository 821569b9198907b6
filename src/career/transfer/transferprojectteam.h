#pragma once
// A team's plan for next season on the transfer market: its riders under contract as
// TransferProjectCyclist records, its budget evolution kind and its rider-type distribution
// (current, target, evolution per main rider type). From the plan the team decides which of its
// riders whose contract ends it renews, which it replaces by a wish for a similar rider and how
// many further riders it wishes for; the wishes are TransferTeamWish records that the Transfers
// process stores in DYN_transfer_team_wish for the draft.
//
// The distribution operations follow the rider-type distribution patterns of the game data
// (STA_rider_type_distrib_pattern*): the closest pattern at the start of a career, a move to a
// pattern of another group when the sponsor's stability allows, and per-type evolution values
// that steer renewals and wishes towards the under-represented rider types.
//
// Main rider types 1, 3, 4, 5, 6 are indexed 0..4 in every per-type array. Every draw comes from
// the shared generator.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class DBS_CDatabase;

// A rider profile an AI team wants: row key in DYN_transfer_team_wish (0 before it is stored),
// team, main rider type, the rank in that type it aims at and the round it is served from.
struct TransferTeamWish
{
    int32_t m_iRowKey = 0;
    int32_t m_iTeamId = 0;
    int32_t m_iRiderType = 0;
    int32_t m_iRiderTypeRank = 0;
    int32_t m_iDraftCategory = 0;
};

class TransferProjectCyclist
{
public:
    virtual ~TransferProjectCyclist() = default;

    // Contract ending first, then the higher type evolution, then the higher fidelity.
    static bool s_fn_bRenewalOrder(const std::shared_ptr<TransferProjectCyclist>& _spA, const std::shared_ptr<TransferProjectCyclist>& _spB);
    // The lower rank in the main rider type first.
    static bool s_fn_bLessByRank(const std::shared_ptr<TransferProjectCyclist>& _spA, const std::shared_ptr<TransferProjectCyclist>& _spB);

    int32_t m_iCyclistId = 0;
    int32_t m_bContractEnds = 0;
    int32_t m_bRetiring = 0;
    int32_t m_iContractFidelity = 0;
    int32_t m_iMainRiderType = 0;
    int32_t m_iDraftCategory = 0;
    int32_t m_iCategory = 0;
    int32_t m_iRiderTypeRank = 0;
    float m_fPositionInCategory = 0.0f;
    float m_fRiderTypeEvolution = 0.0f;
};

// Pattern id -> group and the five shares (fractions, main-rider-type index order).
struct TransferDistribPattern
{
    int32_t m_iGroup = 0;
    std::array<float, 5> m_afValues{};
};
using TransferDistribPatterns = std::map<int32_t, TransferDistribPattern>;
using TransferDistribGroupWeights = std::map<int32_t, float>;

namespace TransferTools
{
void s_fn_vLoadDistribPatterns(DBS_CDatabase* _poDatabase, TransferDistribPatterns& _mapPatterns);
void s_fn_vLoadDistribPatternGroupWeights(DBS_CDatabase* _poDatabase, TransferDistribGroupWeights& _mapWeights);
// Where a rank lies inside its category of a rider type: 0 at the top, 1 at the bottom.
float s_fn_fPositionInCategory(int32_t _iRank, int32_t _iCategory, int32_t _iRiderType);
// First and last rank of a category 1..12 of a rider type.
int32_t s_fn_iFirstRankOfCategory(int32_t _iCategory, int32_t _iRiderType);
int32_t s_fn_iLastRankOfCategory(int32_t _iCategory, int32_t _iRiderType);
} // namespace TransferTools

class TransferProjectTeam
{
public:
    static constexpr int32_t s_iTypeCount = 5;
    // (rider type, cumulative weight), in main-rider-type index order.
    using TypeDistribution = std::vector<std::pair<int32_t, float>>;

    TransferProjectTeam(int32_t _iTeamId, DBS_CDatabase* _poDatabase, int32_t _iYear);
    virtual ~TransferProjectTeam() = default;

    void m_fn_vSetBudgetEvolution(int32_t _iKind, int32_t _iYear);
    void m_fn_vComputeRenewalsAndWishes(std::vector<int32_t>& _aiRenewed, std::vector<std::shared_ptr<TransferTeamWish>>& _aspWishes);
    void AddAdditionalTransferWish(const TypeDistribution& _oTypes, int32_t _iWishIndex, int32_t _iLowestCategory, int32_t _iHighestCategory,
                                   std::vector<std::shared_ptr<TransferTeamWish>>& _aspWishes);
    void AddReplacementTransferWish(const TransferProjectCyclist& _oCyclist, const TypeDistribution& _oTypes,
                                    std::vector<std::shared_ptr<TransferTeamWish>>& _aspWishes);
    static void s_fn_vDrawRiderType(const TypeDistribution& _oTypes, int32_t& _iRiderType);
    // The two lists drawn from m_afRiderTypeEvolution: replacement (evolution above 0, weight =
    // evolution) and additional (evolution 0 or above, weight = evolution + 1).
    TypeDistribution BuildTypeDistribution(bool _bReplacement) const;

    // ---- Rider-type distribution --------------------------------------------------------------
    void m_fn_vComputeCurrentDistribution();
    void m_fn_vSetClosestDistribPattern(const TransferDistribPatterns& _mapPatterns);
    void m_fn_vLoadTargetDistribution(const TransferDistribPatterns& _mapPatterns);
    void m_fn_vEvolveDistribPattern(const TransferDistribPatterns& _mapPatterns, TransferDistribGroupWeights _mapWeights, int32_t _iYear);
    float m_fn_fComputeDistributionError();
    void m_fn_vComputeRiderTypeEvolution();

    int32_t m_iTeamId = 0;
    int32_t m_iDivision = 0;
    int32_t m_iDistribPatternEndYear = 0;
    float m_fDistribPatternChangeChance = -1.0f;
    float m_fDistribPatternChangeDraw = -1.0f;
    int32_t m_bDistribPatternChanged = 0;
    int32_t m_iBudgetEvolutionEndYear = 0;
    float m_fBudgetEvolutionDraw = -1.0f;
    int32_t m_iBudgetEvolution = 3;
    std::vector<std::shared_ptr<TransferProjectCyclist>> m_vecProjectCyclists;
    std::array<float, s_iTypeCount> m_afCurrentDistribution{};
    std::array<float, s_iTypeCount> m_afTargetDistribution{};
    float m_fDistributionError = 0.0f;
    std::array<float, s_iTypeCount> m_afRiderTypeEvolution{};
    DBS_CDatabase* m_poDatabase = nullptr;
};
