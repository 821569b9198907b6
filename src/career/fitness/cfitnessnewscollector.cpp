#include "career/fitness/cfitnessnewscollector.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cnews.h"

namespace
{
constexpr int32_t s_iNewsType = 6;
constexpr int32_t s_iCareerOnly = 2;
} // namespace

void cFitnessNewsCollector::m_fn_vFlush()
{
    for (const auto& [race, riders] : m_mapRaces)
        m_fn_vSendRaceNews(race, riders);
    m_mapRaces.clear();
}

void cFitnessNewsCollector::m_fn_vSendRaceNews(int32_t _iRaceId, const std::set<int32_t>& _rsetRiders)
{
    if (_rsetRiders.empty())
        return;
    const bool single = _rsetRiders.size() < 2;
    std::map<std::string, std::string> tags;
    tags["RACENAME"] = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, _iRaceId);
    if (single)
    {
        const int32_t rider = *_rsetRiders.begin();
        tags["CYCLISTFIRSTNAME1"] = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, rider);
        tags["CYCLISTNAME1"] = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider);
    }
    else
    {
        std::string list;
        for (int32_t rider : _rsetRiders)
            list += (list.empty() ? "" : ", ") + std::string(DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider));
        tags["CYCLISTSLIST"] = list;
    }
    m_fn_vSendNews(single ? 12003 : 12001, single ? 12004 : 12002, tags);
}

void cFitnessNewsCollector::m_fn_vSendCyclistNews(int32_t _iObject, int32_t _iBody, int32_t _iCyclistId)
{
    m_fn_vSendNews(_iObject, _iBody,
                   {{"CYCLISTNAME1", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclistId)},
                    {"CYCLISTFIRSTNAME1", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclistId)}});
}

void cFitnessNewsCollector::m_fn_vSendNews(int32_t _iObject, int32_t _iBody, const std::map<std::string, std::string>& _rmapTags)
{
    GM2_CNews news(_iObject, _iBody, s_iNewsType);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetAudience(s_iCareerOnly);
    for (const auto& [tag, value] : _rmapTags)
        news.m_fn_vSetTag(tag, value, false);
    news.m_fn_bSend();
}
