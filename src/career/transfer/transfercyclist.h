#pragma once
// The draft's view of one rider on the transfer market, and his score for a team's wish: the
// lower the score, the better he fits. The score starts from his rank in his main rider type,
// scaled down for riders of the team's sponsor regions and for young riders; riders outside an
// exclusive sponsor region, outside a sponsor's required main region or already in the wishing
// team are pushed to the end.
#include <cstdint>
#include <memory>

class DBS_CDatabase;
class TeamRegions;

class TransferCyclist
{
public:
    static constexpr int32_t s_iRegionPenalty = 1000000000;
    static constexpr int32_t s_iOwnTeamPenalty = 1000000;

    virtual ~TransferCyclist() = default;

    // Built from the row at that index of DYN_transfer_available_cyclist.
    static std::shared_ptr<TransferCyclist> s_fn_spFromAvailableRow(DBS_CDatabase* _poDatabase, int32_t _iRowIndex);
    // The nationality preference index of a rider: 3 above draft category 1, otherwise the
    // criterion-1 level of his preset (an id outside the preset table counts as preset 7).
    static int32_t s_fn_iNationalityPreferenceIndex(int32_t _iDraftCategory, int32_t _iPreset);

    // Stores m_iTransferScore; returns the score without the main-region and own-team penalties.
    int32_t ComputeTransferScoreFromTeamWish(int32_t _iTeamId, int32_t _iWishDraftCategory, const TeamRegions& _oRegions,
                                             int32_t _iThreshold);
    static bool s_fn_bIsBetterTransferScore(std::shared_ptr<TransferCyclist> _spA, std::shared_ptr<TransferCyclist> _spB)
    {
        return _spA->m_iTransferScore < _spB->m_iTransferScore;
    }

    int32_t m_iCyclistId = 0;
    int32_t m_iTeamId = 0;
    int32_t m_iRiderType = 0;
    int32_t m_iRiderTypeRank = 0;
    int32_t m_iDraftCategory = 0;
    int32_t m_iRegionId = 0;
    int32_t m_iCountryId = 0;
    int32_t m_iNationalityPreferenceIndex = 3;
    int32_t m_iAge = 0;
    int32_t m_iTransferScore = 0;
    float m_fRegionFactor = 0.0f;
    float m_fAgeFactor = 0.0f;
};
