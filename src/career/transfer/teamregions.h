#pragma once
// The countries and regions a team's sponsor is tied to (DYN_sponsor_regions rows), as the
// transfer wish score reads them: the importance of a rider's region, the sponsor's main
// country or region with its share, and its exclusive country or region.
//
// An id of 200 or more is a region, below 200 a country. The reachable share of the main
// country or region is set by the draft round (m_fReachableSquadPercentForMaxCountryOrRegion).
#include <cstdint>
#include <map>

class DBS_CDatabase;

class TeamRegions
{
public:
    struct SRegion
    {
        int32_t iImportance = 0;
        float fShare = 0.0f; // 0..1
    };

    TeamRegions(DBS_CDatabase* _poDatabase, int32_t _iTeamId) : m_poDatabase(_poDatabase), m_iTeamId(_iTeamId) {}

    // Adds the sponsor region row with that key (an id already held keeps its first entry).
    void m_fn_vAddSponsorRegion(int32_t _iRowKey);
    // Adds one country or region directly.
    void m_fn_vAddRegion(int32_t _iId, int32_t _iImportance, int32_t _iPercent);
    // Importance of a rider's region, else of its country, else 0.
    int32_t m_fn_iGetCountryOrRegionImportance(int32_t _iRegionId) const;
    // The share (percent) of next season's squad that can still come from the main country or
    // region: matching next-year contracts, wished renewals and wishes of later draft categories
    // over all of them. Kept when the team has none of the three; nothing without a main region.
    void m_fn_vUpdateReachableSquadPercent(int32_t _iDraftCategory);

    DBS_CDatabase* m_poDatabase = nullptr;
    std::map<int32_t, SRegion> m_mapRegions;
    int32_t m_iMaxShare = -1;
    int32_t m_iMaxCountryOrRegionId = 0;
    float m_fReachableSquadPercentForMaxCountryOrRegion = 0.0f;
    int32_t m_iExclusiveCountryOrRegionId = 0;
    int32_t m_iTeamId = 0;
};
