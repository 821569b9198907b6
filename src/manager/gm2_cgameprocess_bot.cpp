#include "manager/gm2_cgameprocess_bot.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_constants.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/strings.h"
#include "manager/gm2_gamelinks.h"

#include <algorithm>
#include <limits>

GM2_CGameProcess_Bot::GM2_CGameProcess_Bot(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnYearTurn(this, &GM2_CGameProcess_Bot::m_fn_vYearTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_Bot::m_fn_vMonthTurn),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Bot::m_fn_vWeekTurn),
      m_oOnDayTurn(this, &GM2_CGameProcess_Bot::m_fn_vDayTurn)
{
    m_sName = "Bot";
}

void GM2_CGameProcess_Bot::m_fn_vSetStopCondition(const Timer_CTime& _oStopDate, int32_t _iDayCount, int32_t _iRaceId)
{
    m_oStopDate = _oStopDate;
    m_iStopDayCount = _iDayCount;
    int64_t raceDate = 0;
    if (_iRaceId != 0 && DBS_CAccessor(m_poDatabase, STA_race_IDrace).IsKey(_iRaceId))
    {
        const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
        raceDate = Timer_CTime::FromCell(DBS_CAccessor(m_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
    }
    m_oStopRaceDate = Timer_CTime(raceDate);
}

std::string GM2_CGameProcess_Bot::m_fn_sGetDatedCareerPath() const
{
    const GM2_ITestBot* bot = GM2_GetTestBot();
    if (bot == nullptr || m_poManager == nullptr)
        return "";
    const Timer_CTime& date = m_poManager->GetGameTime();
    return bot->GetOutputFolder() +
           String_Printf("Save/Career_%d_%d_%d.wdb", date.GetYear(), date.GetMonth(), date.GetDay());
}

bool GM2_CGameProcess_Bot::m_fn_vSaveDatedCareer()
{
    const std::string path = m_fn_sGetDatedCareerPath();
    if (path.empty() || m_poDatabase == nullptr)
        return false;
    FS::CFileTools::CreateDirectories(path.substr(0, path.find_last_of('/') + 1));
    return m_poDatabase->Save(path.c_str(), true);
}

void GM2_CGameProcess_Bot::m_fn_vWeekTurn(Timer_CTime*)
{
    m_fn_vSaveDatedCareer();
}

void GM2_CGameProcess_Bot::m_fn_vDayTurn(Timer_CTime*)
{
    GM2_ITestBot* bot = GM2_GetTestBot();
    if (bot == nullptr || m_poManager == nullptr)
        return;
    if (m_oStopDate.GetTime() <= 0 && m_iStopDayCount == 0 && m_oStopRaceDate.GetTime() <= 0)
        return;
    int64_t limit = std::numeric_limits<int64_t>::max(); // no limit, also past 2038
    if (m_oStopDate.GetTime() > 0)
        limit = m_oStopDate.GetTime();
    if (m_iStopDayCount != 0)
    {
        Timer_CTime counted(Timer_CTime::MakeDate(
            DBS_CAccessor(m_poDatabase, GAM_config_game_i_starting_year).iGet(EROW_Index, 0), 1, 1));
        counted.AddDays(m_iStopDayCount);
        limit = std::min(limit, counted.GetTime());
    }
    if (m_oStopRaceDate.GetTime() > 0)
        limit = std::min(limit, m_oStopRaceDate.GetTime());
    Timer_CTime next(m_poManager->GetGameTime().GetTime());
    next.AddDays(1);
    if (next.GetTime() < limit)
        return;
    bot->Log(String_Printf("Stop bot from date limit (current %s, stop date %s, day count %d, stop race date %s)",
                           Timer_TmToString(next.ToTm()).c_str(), Timer_TmToString(m_oStopDate.ToTm()).c_str(),
                           m_iStopDayCount, Timer_TmToString(m_oStopRaceDate.ToTm()).c_str()));
    m_fn_vSaveDatedCareer();
    GM2_RequestTestBotStop();
}
