#include "career/results/gm2_cgameprocess_newsraceresults.h"

#include "career/calendar/uci_rules.h"
#include "career/classification/classification_rows.h"
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/race/gm2_raceseams.h"
#include "career/results/results_tools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int32_t NEWS_TYPE_RESULTS = 8;
constexpr int32_t OBJECT_RESULTS = 10185;
constexpr int32_t STAGE_TYPE_TEAM_TIME_TRIAL = 3;

// Ranked rows of a stage or race, rank 1..limit, in rank order (equal ranks keep table order).
std::vector<classif::SClassifRow> Ranked(DBS_CDatabase* _poDatabase, bool _bStage, int32_t _iOwner, int32_t _iType,
                                         int32_t _iLimit)
{
    std::vector<classif::SClassifRow> rows = classif::SelectRows(_poDatabase, _bStage, _iOwner, _iType);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const classif::SClassifRow& row) { return row.m_iRank < 1 || row.m_iRank > _iLimit; }),
               rows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const classif::SClassifRow& a, const classif::SClassifRow& b) { return a.m_iRank < b.m_iRank; });
    return rows;
}
}

GM2_CGameProcess_NewsRaceResults::GM2_CGameProcess_NewsRaceResults(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnStageEndRace(this, &GM2_CGameProcess_NewsRaceResults::m_fn_vOnEndStage)
{
    m_sName = "News Race Results";
}

void GM2_CGameProcess_NewsRaceResults::m_fn_vOnEndStage(int32_t _iStageID, void* _poRace)
{
    GM2_RecordRun("NewsRaceResults", "StageEndRace " + std::to_string(_iStageID));
    if (_poRace != nullptr)
        m_fn_vSendRaceResultsNews(_iStageID);
}

int32_t GM2_CGameProcess_NewsRaceResults::m_fn_vSendRaceResultsNews(int32_t _iStageID)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t race = DBS_CAccessor(db, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    const int32_t first = DBS_CAccessor(db, STA_race_fkIDfirst_stage).iGet(EROW_Key, race);
    const int32_t last = DBS_CAccessor(db, STA_race_fkIDlast_stage).iGet(EROW_Key, race);
    const std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(_iStageID);
    const int32_t kind = facts ? facts->iStageType : 1;
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t division = DBS_CAccessor(db, DYN_team_fkIDdivision).iGet(EROW_Key, userTeam);
    const bool isLast = _iStageID == last;
    const bool oneDay = first == last;
    const bool ttt = kind == STAGE_TYPE_TEAM_TIME_TRIAL;

    if (division == 11)
    {
        if (!isLast && GetRaceCategory(db, race) != 0)
            return 0;
    }
    else
    {
        int32_t flag = 0;
        DBS_CAccessor teams(db, DYN_team_race_fkIDteam);
        DBS_CAccessor races(db, DYN_team_race_fkIDrace);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            if (teams.iGet(EROW_Index, row) == userTeam && races.iGet(EROW_Index, row) == race)
            {
                const int32_t state = DBS_CAccessor(db, DYN_team_race_fkIDinvitation_state).iGet(EROW_Index, row);
                flag = DBS_CAccessor(db, STA_invitation_state_value_i_participation).iGet(EROW_Key, state);
                break;
            }
        if (!isLast || flag != 0)
            return 0;
    }

    const int32_t stageLimit = oneDay ? 0 : 3;
    const int32_t raceLimit = oneDay ? (ttt ? 5 : 10) : 3;
    const std::vector<classif::SClassifRow> stageRows =
        Ranked(db, true, _iStageID, ttt ? classif::TYPE_TEAM : classif::TYPE_TIME, stageLimit);
    if (static_cast<int32_t>(stageRows.size()) < stageLimit)
    {
        TWK_ASSERT(1, false, "Not enough people finished the race...");
        return 0;
    }
    const std::vector<classif::SClassifRow> raceRows =
        Ranked(db, false, race, oneDay && ttt ? classif::TYPE_TEAM : classif::TYPE_TIME, raceLimit);
    if (static_cast<int32_t>(raceRows.size()) < raceLimit)
    {
        TWK_ASSERT(1, false, "Moins de 3 personnes ont fini le tour... (assert pas important apres un teleport)");
        return 0;
    }

    int32_t body = 10171;
    if (oneDay)
        body = ttt ? 10170 : 10121;
    else if (ttt)
        body = 10263;
    else if (isLast)
        body = raceRows[0].m_iCyclist == stageRows[0].m_iCyclist ? 10173 : 10172;

    GM2_CNews news(OBJECT_RESULTS, body, NEWS_TYPE_RESULTS);
    results::CNewsTags tags(db, news);
    const int32_t n = static_cast<int32_t>(stageRows.size());
    if (oneDay)
    {
        for (size_t i = 0; i < raceRows.size(); ++i)
            if (ttt)
                tags.Team(static_cast<int32_t>(i) + 1, raceRows[i].m_iTeam);
            else
                tags.Rider(static_cast<int32_t>(i) + 1, raceRows[i].m_iCyclist, true);
    }
    else if (ttt)
    {
        for (int32_t i = 0; i < n; ++i)
            tags.Team(i + 1, stageRows[static_cast<size_t>(i)].m_iTeam);
        for (size_t j = 0; j < raceRows.size(); ++j)
        {
            const int32_t rider = raceRows[j].m_iCyclist;
            tags.Rider(static_cast<int32_t>(j) + 1, rider, false);
            tags.TeamName(n + static_cast<int32_t>(j) + 1, DBS_CAccessor(db, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider));
        }
    }
    else
    {
        for (int32_t i = 0; i < n; ++i)
            tags.Rider(i + 1, stageRows[static_cast<size_t>(i)].m_iCyclist, true);
        for (size_t j = 0; j < raceRows.size(); ++j)
            tags.Rider(n + static_cast<int32_t>(j) + 1, raceRows[j].m_iCyclist, true);
    }
    if (!oneDay)
    {
        news.m_fn_vSetTag("STAGE", facts ? facts->sName : std::string(), false);
        news.m_fn_vSetTag("NBKMS", String_Printf("%3.1f", (facts ? facts->fLength : 0.0f) / 1000.0f), false);
    }
    news.m_fn_vSetTagInt("RACE", race, false);
    news.m_fn_vSetTag("RACENAME", DBS_CAccessor(db, STA_race_gene_sz_race_name).szGet(EROW_Key, race), false);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    return news.m_fn_bSend();
}
