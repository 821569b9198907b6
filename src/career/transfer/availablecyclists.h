#pragma once
// The riders who can change team (DYN_transfer_available_cyclist, keyed by rider id) and, for the
// career's pre-contract negotiation, each rider's base interest in the user's team and his DApts
// base. The Transfers process owns the filling; the Contracts process asks it through the
// running manager.
#include <cstdint>
#include <functional>
#include <optional>

class DBS_CDatabase;

class TransferAvailableCyclists
{
public:
    // A rider's satisfaction criterion 3 (0..100); nothing when there is no satisfaction process.
    using SatisfactionFn = std::function<std::optional<float>(int32_t)>;

    explicit TransferAvailableCyclists(DBS_CDatabase* _poDatabase, SatisfactionFn _fnSatisfaction = nullptr)
        : m_poDatabase(_poDatabase), m_fnSatisfaction(std::move(_fnSatisfaction))
    {
    }

    // Empties and refills the table: riders without a contract or whose contract ends this
    // season, not retiring, not the user's own rider. The career writes the two bases.
    void FillAvailableCyclists(bool _bCareer);
    float GetCyclistInterestBase(int32_t _iCyclistId);
    int32_t GetCyclistDAptsBase(int32_t _iCyclistId);

    // 1-based rank of the team by strength among the teams of the division (-1: all teams).
    int32_t GetUserTeamDivisionRank(int32_t _iTeamId, int32_t _iDivision);
    float GetCyclistRegionBonus(int32_t _iCyclistId, int32_t _iTeamId);
    static float GetInterestFromDivisionRankAndCategory(int32_t _iDivision, int32_t _iRank, int32_t _iCategory);
    // The region bonus from the nationality preference, same country flag and importance.
    static float RegionBonus(int32_t _iPreference, bool _bSameCountry, int32_t _iImportance);
    // The DApts table value for a division, rank and category.
    static int32_t DAptsTableValue(int32_t _iDivision, int32_t _iRank, int32_t _iCategory);

private:
    // The category of the rider's best main rider type; nothing when he has none.
    std::optional<int32_t> BestCategory(int32_t _iCyclistId);

    DBS_CDatabase* m_poDatabase;
    SatisfactionFn m_fnSatisfaction;
};
