#pragma once
// The fitness news to the user's team: riders gathered per objective race during a day (one
// race news per race at the flush, in race id order) and single rider news (peaks). Each item is
// a news of type 6 sent by the user's team, for the career mode only; a tag is set only when one
// of the item's texts uses it.
//
// Tables: DYN_cyclist (names), STA_race_gene_sz_race_name.
#include <cstdint>
#include <map>
#include <set>
#include <string>

class DBS_CDatabase;

class cFitnessNewsCollector
{
public:
    explicit cFitnessNewsCollector(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase) {}

    void m_fn_vAdd(int32_t _iCyclistId, int32_t _iRaceId) { m_mapRaces[_iRaceId].insert(_iCyclistId); }
    // One race news per gathered race (12003/12004 for one rider, 12001/12002 for several), then
    // the map is emptied.
    void m_fn_vFlush();
    void m_fn_vSendRaceNews(int32_t _iRaceId, const std::set<int32_t>& _rsetRiders);
    void m_fn_vSendCyclistNews(int32_t _iObject, int32_t _iBody, int32_t _iCyclistId);
    void m_fn_vSendNews(int32_t _iObject, int32_t _iBody, const std::map<std::string, std::string>& _rmapTags);
    const std::map<int32_t, std::set<int32_t>>& GetRaces() const { return m_mapRaces; }

private:
    DBS_CDatabase* m_poDatabase; // not owned
    std::map<int32_t, std::set<int32_t>> m_mapRaces;
};
