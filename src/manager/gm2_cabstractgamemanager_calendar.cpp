// The current date and the stage calendar of the game manager: which stages the game plays,
// in which order (date, then id), on which day of the current year, and which one is current.
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>

namespace
{
void LogLine(const std::string& _sText)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(_sText);
}

constexpr int32_t UCI_CLASS_NEVER_PLAYED = 30;
}

// ---- Current date ---------------------------------------------------------------------------

void GM2_CAbstractGameManager::InitCurrentDate()
{
    TWK_ASSERT_AS(2, m_poDatabase != nullptr, "m_poDatabase != nullptr",
                  "GM2_CAbstractGameManager::InitCurrentDate Invalid m_poDatabase");
    if (m_poDatabase == nullptr)
        return;
    int64_t time;
    if (DBS_CAccessor(m_poDatabase, GAM_config_gene_b_firstlaunch).iGet(EROW_Index, 0) != 0)
        time = Timer_CTime::MakeDate(DBS_CAccessor(m_poDatabase, GAM_config_game_i_starting_year).iGet(EROW_Index, 0), 1, 1);
    else
        time = Timer_CTime::FromCell(DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iGet(EROW_Index, 0));
    SelectCurrentDate(time);
}

void GM2_CAbstractGameManager::SelectCurrentDate(int64_t _i64Time)
{
    const Timer_CTime time(_i64Time);
    SelectCurrentDate(time.GetDay(), time.GetMonth(), time.GetYear());
}

void GM2_CAbstractGameManager::SelectCurrentDate(int32_t _iDay, int32_t _iMonth, int32_t _iYear)
{
    LogLine(String_Printf("[game manager] selecting current date %i/%i/%i [%d]...", _iDay, _iMonth, _iYear,
                          m_bCurrentDateInitialized ? 1 : 0));
    const Timer_CTime time(Timer_CTime::MakeDate(_iYear, _iMonth, _iDay));
    m_oCurrentDate = CDateYMD::CheckDate(_iYear, _iMonth, _iDay, false) ? CDateYMD(_iYear, _iMonth, _iDay) : CDateYMD();
    TWK_ASSERT_AS(2, !m_bCurrentDateInitialized || time == m_oGameTime,
                  "!m_bCurrentDateInitialized || oGameTime == m_oGameTime",
                  "SelectCurrentDate called multiple times with different values.");
    m_oGameTime = time;
    m_bCurrentDateInitialized = true;
}

void GM2_CAbstractGameManager::ReportUninitializedDate(const char* _szGetter) const
{
    TWK_ASSERT_AS(2, m_bCurrentDateInitialized, "m_bCurrentDateInitialized",
                  String_Printf("%s current date not initialized.", _szGetter));
}

int64_t GM2_CAbstractGameManager::m_fn_iGetCurrentDate()
{
    ReportUninitializedDate("m_fn_iGetCurrentDate");
    return m_oGameTime.GetTime();
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCurrentDay()
{
    ReportUninitializedDate("m_fn_iGetCurrentDay");
    return m_oGameTime.GetDayOfYearFromZero();
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCurrentMonth()
{
    ReportUninitializedDate("m_fn_iGetCurrentMonth");
    return m_oGameTime.GetMonth();
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCurrentYear()
{
    ReportUninitializedDate("m_fn_iGetCurrentYear");
    return m_oGameTime.GetYear();
}

// ---- Stage subset -----------------------------------------------------------------------------

void GM2_CAbstractGameManager::BuildStageSubset()
{
    m_aiStageSubset.clear();
    DBS_CAccessor ids(m_poDatabase, STA_stage_IDstage);
    DBS_CAccessor races(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    DBS_CAccessor classes(m_poDatabase, STA_race_fkIDUCI_class);
    const int32_t rows = ids.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const bool played = m_fn_bIsCareerLike()
                                ? classes.iGet(EROW_Key, races.iGet(EROW_Index, row)) != UCI_CLASS_NEVER_PLAYED
                                : selected.iGet(EROW_Index, row) == 1;
        if (played)
            m_aiStageSubset.push_back(ids.iGet(EROW_Index, row));
    }
}

void GM2_CAbstractGameManager::SortStageSubset()
{
    DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
    std::vector<std::pair<int64_t, int32_t>> keyed;
    keyed.reserve(m_aiStageSubset.size());
    for (int32_t stage : m_aiStageSubset)
        keyed.emplace_back(Timer_CTime::FromCell(dates.iGet(EROW_Key, stage)), stage);
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i)
        m_aiStageSubset[i] = keyed[i].second;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCurrentStageId()
{
    if (m_iNextStageSortedIndex < 0 || static_cast<size_t>(m_iNextStageSortedIndex) >= m_aiStageSubset.size())
        return 0;
    return m_aiStageSubset[static_cast<size_t>(m_iNextStageSortedIndex)];
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCurrentRaceId()
{
    return DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, m_fn_iGetCurrentStageId());
}

bool GM2_CAbstractGameManager::m_fn_bIsStageToCome(int32_t _iStageId) const
{
    const auto it = std::find(m_aiStageSubset.begin(), m_aiStageSubset.end(), _iStageId);
    return it != m_aiStageSubset.end() && (it - m_aiStageSubset.begin()) >= m_iNextStageSortedIndex;
}

bool GM2_CAbstractGameManager::m_fn_bIsStageDateReached()
{
    const int32_t stage = m_fn_iGetCurrentStageId();
    if (stage == 0)
        return false; // no stage to reach
    const int32_t day = DBS_CAccessor(m_poDatabase, STA_stage_gene_i_day).iGet(EROW_Key, stage);
    const int32_t month = DBS_CAccessor(m_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, stage);
    const int32_t year = m_oGameTime.GetYear();
    const int64_t current = m_oGameTime.GetTime();
    const int64_t stageDate = Timer_CTime::MakeDate(year, month, day);
    if (stageDate >= current)
        return stageDate == current;
    return current >= Timer_CTime::MakeDate(year + 1, month, day);
}

int32_t GM2_CAbstractGameManager::m_fn_iGetRaceStageToday(int32_t _iRaceId)
{
    DBS_CAccessor ids(m_poDatabase, STA_stage_IDstage);
    DBS_CAccessor races(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
    const int32_t today = DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iGet(EROW_Index, 0);
    int32_t found = 0;
    int32_t count = 0;
    const int32_t rows = ids.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        if (races.iGet(EROW_Index, row) != _iRaceId || dates.iGet(EROW_Index, row) != today)
            continue;
        if (count++ == 0)
            found = ids.iGet(EROW_Index, row);
    }
    TWK_ASSERT_AS(2, count <= 1, "iNbStages == 1", "a race should have only one stage per day");
    return found;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCyclistCurrentStage(int32_t _iCyclistId)
{
    if (_iCyclistId == 0)
        return 0;
    const int32_t race = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclistId);
    if (race == 0)
        return 0;
    DBS_CAccessor ids(m_poDatabase, STA_stage_IDstage);
    DBS_CAccessor races(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
    const int64_t current = m_oGameTime.GetTime();
    int32_t stage = 0;
    const int32_t rows = ids.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (races.iGet(EROW_Index, row) == race && Timer_CTime::FromCell(dates.iGet(EROW_Index, row)) <= current)
            stage = ids.iGet(EROW_Index, row);
    return stage;
}

// ---- Stage dates ------------------------------------------------------------------------------

void GM2_CAbstractGameManager::m_fn_vInitRaceDate(int32_t _iOffsetYear)
{
    const int32_t year = m_oGameTime.GetYear() + _iOffsetYear;
    LogLine(String_Printf("[game manager] m_fn_vInitRaceDate precomputing race date iYear=%d _iOffsetYear=%d", year,
                          _iOffsetYear));
    const bool leapNow = CDateYMD::IsLeapYear(year);
    const bool leapBefore = CDateYMD::IsLeapYear(year - 1);
    DBS_CAccessor days(m_poDatabase, STA_stage_gene_i_day);
    DBS_CAccessor months(m_poDatabase, STA_stage_gene_i_month);
    DBS_CAccessor races(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor numbers(m_poDatabase, STA_stage_gene_i_stage_number);
    DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
    DBS_CAccessor offsets(m_poDatabase, STA_race_value_i_offsetLeapYear);
    for (int32_t stage : m_aiStageSubset)
    {
        int32_t day = days.iGet(EROW_Key, stage);
        int32_t month = months.iGet(EROW_Key, stage);
        const int32_t race = races.iGet(EROW_Key, stage);
        const int32_t shift = _iOffsetYear != 0 ? offsets.iGet(EROW_Key, race) : 0;
        if (shift != 0 && (leapNow || leapBefore))
        {
            TWK_ASSERT_AS(2, leapNow != leapBefore, "bLeapYearNow ^ bLeapYearPrev",
                          "m_fn_vInitRaceDate: the current and previous year are both leap years ????");
            const int32_t dateYear = leapNow ? year : year - 1;
            const CDateYMD leapDay(dateYear, CMonth::EFebruary, 29);
            CDateYMD date = CDateYMD::CheckDate(dateYear, month, day, false) ? CDateYMD(dateYear, month, day) : CDateYMD();
            if (leapNow)
            {
                if ((shift > 0 && date < leapDay) || (shift < 0 && date > leapDay))
                    date.AddDay(shift);
            }
            else if ((shift > 0 && date <= leapDay) || (shift < 0 && date >= leapDay))
                date.AddDay(-shift);
            day = date.GetDay();
            month = date.GetMonth();
            days.iSet(EROW_Key, stage, day);
            months.iSet(EROW_Key, stage, month);
        }
        int64_t value;
        if (m_iGameMode == GAMEMODE_MULTI)
        {
            const int32_t number = numbers.iGet(EROW_Key, stage);
            const Timer_CTime dayOfStage(Timer_CTime::MakeDate(year, month, day) - int64_t{number} * 86400);
            value = int64_t{dayOfStage.GetDayOfYearFromZero() + 1} * 100000 + int64_t{race} * 100 + number;
        }
        else
            value = Timer_CTime::MakeDate(year, month, day);
        dates.iSet(EROW_Key, stage, Timer_CTime::ToCell(value));
    }
    if (_iOffsetYear != 0)
        SortStageSubset();
}

void GM2_CAbstractGameManager::m_fn_vUpdateRaceDate()
{
    const int32_t year = m_oGameTime.GetYear();
    LogLine(String_Printf("[game manager] m_fn_vUpdateRaceDate precomputing race date iYear=%d", year));
    DBS_CAccessor days(m_poDatabase, STA_stage_gene_i_day);
    DBS_CAccessor months(m_poDatabase, STA_stage_gene_i_month);
    DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
    const size_t count = m_aiStageSubset.size();
    const size_t start = std::min(static_cast<size_t>(std::max(m_iNextStageSortedIndex, 0)), count);
    for (size_t n = 0; n < count; ++n)
    {
        const size_t index = (start + n) % count;
        const int32_t stageYear = start + n < count ? year : year + 1;
        const int32_t stage = m_aiStageSubset[index];
        dates.iSet(EROW_Key, stage,
                   Timer_CTime::ToCell(Timer_CTime::MakeDate(stageYear, months.iGet(EROW_Key, stage),
                                                             days.iGet(EROW_Key, stage))));
    }
}

void GM2_CAbstractGameManager::m_fn_vSelectStartDate(int32_t _iDay, int32_t _iMonth, int32_t _iYear)
{
    LogLine(String_Printf("[game manager] selecting start date %i/%i/%i...", _iDay, _iMonth, _iYear));
    SelectCurrentDate(_iDay, _iMonth, _iYear);
    RegSignal_InitRaceDate::Fire(0);
    BuildStageSubset();
    SortStageSubset();

    DBS_CAccessor currentStage(m_poDatabase, GAM_config_fkIDstage_current);
    const int32_t stored = currentStage.iGet(EROW_Index, 0);
    const auto it = std::find(m_aiStageSubset.begin(), m_aiStageSubset.end(), stored);
    if (stored > 0 && it != m_aiStageSubset.end())
        m_iNextStageSortedIndex = static_cast<int32_t>(it - m_aiStageSubset.begin());
    else
    {
        // No stage chosen yet, or a stored stage the subset does not hold (a changed world):
        // the first selected stage on or after the date.
        LogLine(String_Printf("[game manager] current stage was set: %i", stored));
        DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
        DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
        const int64_t current = m_oGameTime.GetTime();
        const int32_t rows = static_cast<int32_t>(m_aiStageSubset.size());
        int32_t i = 0;
        for (; i < rows; ++i)
        {
            const int32_t stage = m_aiStageSubset[static_cast<size_t>(i)];
            if (selected.iGet(EROW_Key, stage) > 0 && Timer_CTime::FromCell(dates.iGet(EROW_Key, stage)) >= current)
                break;
        }
        TWK_ASSERT_AS(2, i < rows, "i < iNumRows",
                      "Issue in m_fn_vSelectStartDate: there is no race scheduled after the selected date");
        m_iNextStageSortedIndex = i < rows ? i : 0;
        currentStage.iSet(EROW_Index, 0, m_fn_iGetCurrentStageId());
    }
    LogLine(String_Printf("[game manager] \t===> stage index is %i", m_iNextStageSortedIndex));
    LogLine(String_Printf("[game manager] \t\tstage id : %i", m_fn_iGetCurrentStageId()));
    LogLine(String_Printf("[game manager] \t\trace id : %i", m_fn_iGetCurrentRaceId()));

    DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iSet(EROW_Index, 0, Timer_CTime::ToCell(m_oGameTime.GetTime()));
    SendSynchronization();
    LogLine(String_Printf("start day is %i/%i/%i", m_oGameTime.GetDay(), m_oGameTime.GetMonth(), m_oGameTime.GetYear()));
    LogLine(String_Printf("m_iNextStageSortedIndex is %i", m_iNextStageSortedIndex));
}

void GM2_CAbstractGameManager::m_fn_vUpdateFirstAndLastStage()
{
    DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iSetAllRows(0);
    DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iSetAllRows(0);
    DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iSetAllRows(0);

    DBS_CAccessor ids(m_poDatabase, STA_stage_IDstage);
    DBS_CAccessor races(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    const std::vector<int32_t> order = GM2_RowsOrderedBy(
        ids, [&](int32_t row) { return Timer_CTime::FromCell(dates.iGet(EROW_Index, row)); }, std::less<int64_t>());

    DBS_CAccessor first(m_poDatabase, STA_race_fkIDfirst_stage);
    DBS_CAccessor last(m_poDatabase, STA_race_fkIDlast_stage);
    DBS_CAccessor count(m_poDatabase, STA_race_gene_i_number_stages);
    DBS_CAccessor numbers(m_poDatabase, STA_stage_gene_i_stage_number);
    int32_t firstStage = -1;
    for (int32_t row : order)
    {
        if (selected.iGet(EROW_Index, row) <= 0)
            continue;
        const int32_t stage = ids.iGet(EROW_Index, row);
        const int32_t race = races.iGet(EROW_Index, row);
        if (firstStage < 0)
            firstStage = stage;
        if (first.iGet(EROW_Key, race) == 0)
            first.iSet(EROW_Key, race, stage);
        last.iSet(EROW_Key, race, stage);
        const int32_t number = count.iGet(EROW_Key, race) + 1;
        count.iSet(EROW_Key, race, number);
        numbers.iSet(EROW_Index, row, number);
    }
    DBS_CAccessor(m_poDatabase, GAM_config_fkIDstage_current).iSet(EROW_Index, 0, firstStage);
    if (firstStage > 0)
        RegSignal_SelectStartDate::Fire(DBS_CAccessor(m_poDatabase, STA_stage_gene_i_day).iGet(EROW_Key, firstStage),
                                        DBS_CAccessor(m_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, firstStage),
                                        DBS_CAccessor(m_poDatabase, GAM_config_game_i_starting_year).iGet(EROW_Index, 0));
    m_iLastPreparedStageIndex = -1;
}
