// The injury news of the injuries process: new injuries and sicknesses, symptoms, recovery,
// aggravation, withdrawals and ends, posted to the user's team (the AI-withdrawal news to all).
#include "career/injury/gm2_cgameprocess_injuries.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cnews.h"

#include <string>

void GM2_CGameProcess_Injuries::m_fn_vSendInjuryNews(int32_t _iCyclistId, int32_t _iObject, int32_t _iBody, bool _bToAll)
{
    if (!m_fn_bIsCareerMode())
        return;
    const int32_t team = m_fn_iGetTeam(_iCyclistId);
    if (!_bToAll && !RegSignal_IsUserTeam::Fire(team))
        return;
    GM2_CNews news(_iObject, _iBody, 4);
    const int32_t physician = m_fn_iGetRacePhysician(_iCyclistId);
    if (physician >= 1)
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Physician, physician);
    else
    {
        // The team's most talented physician, else the team itself.
        DBS_CAccessor physicians(m_poDatabase, DYN_physician_fkIDteam);
        DBS_CAccessor talents(m_poDatabase, DYN_physician_value_i_talent);
        int32_t best = 0;
        int32_t bestTalent = 0;
        for (int32_t row = 0; row < physicians.GetNumRows(); ++row)
        {
            if (physicians.iGet(EROW_Index, row) != team)
                continue;
            const int32_t talent = talents.iGet(EROW_Index, row);
            if (best == 0 || talent > bestTalent)
            {
                best = physicians.GetRow(row, EROW_Index, EROW_Key);
                bestTalent = talent;
            }
        }
        if (best != 0)
            news.m_fn_vSetSender(GM2_CNews::ESENDER_Physician, best);
        else
            news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, team);
    }
    auto text = [this](int32_t column, int32_t key) {
        return std::string(DBS_CAccessor(m_poDatabase, column).szGet(EROW_Key, key));
    };
    news.m_fn_vSetTagInt("CYCLIST", _iCyclistId, false);
    news.m_fn_vSetTag("CYCLISTNAME", text(DYN_cyclist_gene_sz_lastname, _iCyclistId), false);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", text(DYN_cyclist_gene_sz_firstname, _iCyclistId), false);
    news.m_fn_vSetTag("CYCLISTFIRSTLASTNAME", text(DYN_cyclist_gene_sz_displayname, _iCyclistId), false);
    news.m_fn_vSetTagInt("TEAM", team, false);
    news.m_fn_vSetTag("TEAMNAME", text(DYN_team_gene_sz_name, team), false);
    const int32_t race = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclistId);
    if (race != 0)
    {
        news.m_fn_vSetTagInt("RACE", race, false);
        news.m_fn_vSetTag("RACENAME", text(STA_race_gene_sz_race_name, race), false);
    }
    const int32_t row = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDinjury).iGet(EROW_Key, _iCyclistId);
    TWK_ASSERT_AS(2, row != 0, "iDYN_InjuryID!=0", "error in DYN_injury!");
    const int32_t injury = DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iGet(EROW_Key, row);
    const int32_t phase = DBS_CAccessor(m_poDatabase, DYN_injury_value_i_phase).iGet(EROW_Key, row);
    const int32_t name = DBS_CAccessor(m_poDatabase, phase == 1 ? STA_injury_fkIDloc_name_incubation : STA_injury_fkIDloc_name)
                             .iGet(EROW_Key, injury);
    const char* injuryText = RegSignal_GetLocText::Fire(name);
    news.m_fn_vSetTag("INJURY", injuryText ? injuryText : "", false);
    news.m_fn_bSend();
}

void GM2_CGameProcess_Injuries::m_fn_vSendInjuryNewsFromColumn(int32_t _iCyclistId, int32_t _iObject, int32_t _iColumn, bool _bToAll)
{
    const int32_t row = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDinjury).iGet(EROW_Key, _iCyclistId);
    const int32_t injury = DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iGet(EROW_Key, row);
    m_fn_vSendInjuryNews(_iCyclistId, _iObject, DBS_CAccessor(m_poDatabase, _iColumn).iGet(EROW_Key, injury), _bToAll);
}

void GM2_CGameProcess_Injuries::m_fn_vSendNewInjuryNews(int32_t _iCyclistId, int32_t _iOrigin, int32_t _iNewsRace)
{
    const int32_t row = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDinjury).iGet(EROW_Key, _iCyclistId);
    TWK_ASSERT_AS(2, row != 0, "iDYN_InjuryID!=0", "error in DYN_injury!");
    if (_iOrigin == 3)
    {
        m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11125, STA_injury_fkIDloc_news_start, false);
        return;
    }
    static constexpr int32_t s_aiFallBodies[3] = {9625, 9626, 9631};
    const int32_t body =
        _iNewsRace != 0 ? s_aiFallBodies[s_fn_poGetRandomGenerator()->uiGetRange(0, 2)] : 9396;
    m_fn_vSendInjuryNews(_iCyclistId, 9401, body, false);
}

void GM2_CGameProcess_Injuries::m_fn_vSendSymptomsNews(int32_t _iCyclistId)
{
    if (!m_fn_bIsCareerMode() || !RegSignal_IsUserTeam::Fire(m_fn_iGetTeam(_iCyclistId)))
        return;
    if (DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclistId) == 0)
        m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11167, STA_injury_fkIDloc_news_symptoms, false);
    else if (m_fn_iGetRacePhysician(_iCyclistId) > 0)
        m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11166, STA_injury_fkIDloc_news_symptoms_physician, false);
    else
        m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11165, STA_injury_fkIDloc_news_symptoms_race, false);
}

void GM2_CGameProcess_Injuries::m_fn_vSendEndNews(int32_t _iCyclistId, int32_t _iOrigin)
{
    switch (_iOrigin)
    {
    case 2: m_fn_vSendInjuryNews(_iCyclistId, 9400, 9404, false); break;
    case 3: m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11391, STA_injury_fkIDloc_news_end, false); break;
    case 1: m_fn_vSendInjuryNews(_iCyclistId, 9400, 9538, false); break;
    default: break;
    }
}
