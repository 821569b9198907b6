#pragma once
// The state an equipment brand (an STA_brand row) keeps during a season: its contracts with the
// teams (DYN_brand_contract), their money, the places a brand of frames has left per division
// and its lock by a first-division team's main sponsor, its size tier, and the yearly choice of
// its research and development teams (STA_brand_fkIDresearch_team / _fkIDdev_team). Rebuilt
// from the database by the equipment process (nothing of it is saved).
//
// Money: a contract amount per season; values are amount / 40000.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class DBS_CDatabase;
class cBrandTeamEval;

// The offers made in one offer turn: (team, brand type) -> offer value -> DYN_brand_offer key,
// equal offers in the order they were made.
using BrandTurnOffers = std::map<std::pair<int32_t, int32_t>, std::multimap<float, int32_t>>;

struct sBrandContractEntry
{
    int32_t iContract = 0;
    float fValue = 0.0f;
    int32_t iYearsLeft = 0;
    float fScore = 0.0f;
};

class cEquipmentBrand
{
public:
    static constexpr float VALUE_UNIT = 40000.0f;

    cEquipmentBrand(int32_t _iBrandId, int32_t _iType, DBS_CDatabase* _poDatabase);

    void AddContract(int32_t _iContract);
    int32_t GetTier() const;
    bool CanSignDivision(int32_t _iDivision) const;
    // The player's role with the brand after the choice: 0 no contract, 1 research team,
    // 2 development team, 3 neither. _iPlayerPosition > 0 moves the player's contract up to it.
    int32_t ChooseResearchTeams(int32_t _iPlayerPosition);
    // Moves the player's entry up to the 1-based position (reported when the player has none).
    void MovePlayerContract(std::vector<sBrandContractEntry>& _vecContracts, int32_t _iPosition) const;

    // Offers: the teams whose contract with the brand is in its last season (team -> value; a
    // team already there keeps its first value); true when one was added.
    bool CollectEndingContracts(std::map<int32_t, float>& _mapCandidates) const;
    // Writes the brand's offer rows, ranked 1..n by its preference among the candidates.
    void RankTeams(const std::map<int32_t, std::unique_ptr<cBrandTeamEval>>& _mapEvals,
                   const std::map<int32_t, float>& _mapCandidates) const;
    // Decides on the current offer m_iOffer: made (added to the turn's offers) or rejected (its
    // row key added to _vecDeleted).
    void DecideOffer(BrandTurnOffers& _mapOffers, std::vector<int32_t>& _vecDeleted);

    int32_t m_iBrandId;
    int32_t m_iType;
    int32_t m_iRunningMoney = 0;
    int32_t m_iEndingMoney = 0;
    int32_t m_iSignedMoney = 0;
    std::vector<sBrandContractEntry> m_vecContracts;
    int32_t m_iOffer = 0;
    int32_t m_iFreeSlotsDiv1 = 3;
    int32_t m_iFreeSlotsDiv2 = 4;
    int32_t m_iFreeSlotsDiv3 = 4;
    int32_t m_iLockedDivision = 0;

private:
    DBS_CDatabase* m_poDatabase;
};

// A team as the brands see it in an offer period: its yearly budget, its scores (budget, riders,
// ranking) and the weights of its best riders by rider type.
class cBrandTeamEval
{
public:
    cBrandTeamEval(int32_t _iTeamId, int32_t _iBudget, DBS_CDatabase* _poDatabase);
    void SetBudgetScore(int32_t _iMaxBudget, float _fBonus);
    float GetNationalAffinity(int32_t _iCountryMain, int32_t _iCountrySecondary) const;

    int32_t m_iTeamId;
    int32_t m_iBudget;
    float m_fBudgetScore = 0.0f;
    float m_fRidersScore = 0.0f;
    float m_fRankingScore = 0.0f;
    float m_fPreviousOffer = 0.0f;
    std::vector<int32_t> m_vecRiders; // next season's riders (contracts running past the year)
    DBS_CDatabase* m_poDatabase;
    std::map<int32_t, float> m_mapRiderTypeNeeds;
};

// The weight of a rider's rank in a rider type: 0.1 first, 0.075 to third, 0.05 to fifth, else 0.025.
float GetCategoryWeight(int32_t _iRank);
// The chance a brand makes an offer beyond its free money: 1 up to a ratio of 1, 0.5 at 2, 0 from 10.
float GetOfferAcceptance(float _fRatio);
