#include "career/results/results_tools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "manager/gm2_cnews.h"

namespace results
{
std::string CNewsTags::Name(const char* _szTag, int32_t _iIndex)
{
    return _iIndex > 0 ? std::string(_szTag) + std::to_string(_iIndex) : std::string(_szTag);
}

void CNewsTags::Rider(int32_t _iIndex, int32_t _iCyclistID, bool _bTeamName)
{
    m_oNews.m_fn_vSetTagInt(Name("CYCLIST", _iIndex), _iCyclistID, false);
    m_oNews.m_fn_vSetTag(Name("CYCLISTNAME", _iIndex),
                         DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclistID), false);
    m_oNews.m_fn_vSetTag(Name("CYCLISTFIRSTNAME", _iIndex),
                         DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclistID), false);
    if (_bTeamName)
        TeamName(_iIndex, DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistID));
}

void CNewsTags::Team(int32_t _iIndex, int32_t _iTeamID)
{
    m_oNews.m_fn_vSetTagInt(Name("TEAM", _iIndex), _iTeamID, false);
    TeamName(_iIndex, _iTeamID);
}

void CNewsTags::TeamName(int32_t _iIndex, int32_t _iTeamID)
{
    m_oNews.m_fn_vSetTag(Name("TEAMNAME", _iIndex), DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, _iTeamID),
                         false);
}

int32_t PalmaresCyclistOf(DBS_CDatabase* _poDatabase, int32_t _iCyclistID)
{
    DBS_CAccessor riders(_poDatabase, DYN_palmares_cyclist_fkIDcyclist);
    if (_iCyclistID <= 0)
        return 0;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (riders.iGet(EROW_Index, row) == _iCyclistID)
            return riders.GetRow(row, EROW_Index, EROW_Key);
    return 0;
}

int32_t CyclistOfPalmares(DBS_CDatabase* _poDatabase, int32_t _iPalmaresCyclistID)
{
    return _iPalmaresCyclistID > 0
               ? DBS_CAccessor(_poDatabase, DYN_palmares_cyclist_fkIDcyclist).iGet(EROW_Key, _iPalmaresCyclistID)
               : 0;
}
}
