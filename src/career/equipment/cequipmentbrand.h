#pragma once
// The state an equipment brand (an STA_brand row) keeps during a season: its contracts with the
// teams (DYN_brand_contract), their money, the places a brand of frames has left per division
// and its lock by a first-division team's main sponsor, its size tier, and the yearly choice of
// its research and development teams (STA_brand_fkIDresearch_team / _fkIDdev_team). Rebuilt
// from the database by the equipment process (nothing of it is saved).
//
// Money: a contract amount per season; values are amount / 40000.
#include <cstdint>
#include <vector>

class DBS_CDatabase;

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
