#include "career/fitness/cfitnessobjectivereader.h"

#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

namespace
{
cFitnessObjectiveReader* s_poWalkReader = nullptr;
DBS_CDatabase* s_poWalkDatabase = nullptr;
}

DBS_CAccessor& cFitnessObjectiveReader::Column(std::optional<DBS_CAccessor>& _roSlot, int32_t _iColumn)
{
    if (!_roSlot)
        _roSlot.emplace(m_poDatabase, _iColumn);
    return *_roSlot;
}

bool cFitnessObjectiveReader::m_fn_bHasObjectives(int32_t _iRider)
{
    return Column(m_oObjectives, DYN_cyclist_objective).IsKey(_iRider);
}

int32_t cFitnessObjectiveReader::m_fn_iGetPeriodRace(int32_t _iRider, int32_t _iPeriod)
{
    const bool validPeriod = _iPeriod >= 0 && _iPeriod < 3;
    TWK_ASSERT_AS(2, validPeriod, "_iPeriod>=0 && _iPeriod<3", String_Format("DatabaseUtility: invalid objective period %d", _iPeriod));
    if (!validPeriod || m_poDatabase == nullptr || !m_fn_bHasObjectives(_iRider))
        return 0;
    DBS_CAccessor& targets = Column(m_aoTargets[_iPeriod], DYN_cyclist_objective_value_i_target1 + 2 * _iPeriod);
    const int32_t first = targets.iGet(EROW_Key, _iRider);
    if (Column(m_aoStatuses[_iPeriod], DYN_cyclist_objective_fkIDstatus1 + 2 * _iPeriod).iGet(EROW_Key, _iRider) != 0)
        return first;
    // The first value names the rider whose objective this rider shares.
    if (first <= 0 || !m_fn_bHasObjectives(first))
        return 0;
    return targets.iGet(EROW_Key, first);
}

int64_t cFitnessObjectiveReader::m_fn_iGetStageDateOfRace(int32_t _iRace, int32_t _iStageColumn)
{
    DBS_CAccessor& stages = _iStageColumn == STA_race_fkIDlast_stage ? Column(m_oLastStage, STA_race_fkIDlast_stage)
                                                                     : Column(m_oFirstStage, STA_race_fkIDfirst_stage);
    const int32_t stage = stages.iGet(EROW_Key, _iRace);
    return Timer_CTime::FromCell(Column(m_oStageDate, STA_stage_gene_i_date).iGet(EROW_Key, stage));
}

int32_t cFitnessObjectiveReader::m_fn_iGetCurrentRace(int32_t _iRider)
{
    return Column(m_oCurrentRace, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iRider);
}

int32_t cFitnessObjectiveReader::m_fn_iGetWeekRowKey(int32_t _iRider, int32_t _iWeek)
{
    DBS_CAccessor& riders = Column(m_oWeekRiders, DYN_cyclist_fitness_week_fkIDcyclist);
    DBS_CAccessor& weeks = Column(m_oWeekNumbers, DYN_cyclist_fitness_week_value_i_week);
    const auto scan = [&]() {
        const int32_t rows = riders.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
            if (riders.iGet(EROW_Index, row) == _iRider && weeks.iGet(EROW_Index, row) == _iWeek)
                return riders.GetRow(row, EROW_Index, EROW_Key);
        return -1;
    };
    if (!m_oWeekKeys)
    {
        m_oWeekKeys.emplace();
        const int32_t rows = riders.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
            m_oWeekKeys->try_emplace({riders.iGet(EROW_Index, row), weeks.iGet(EROW_Index, row)}, riders.GetRow(row, EROW_Index, EROW_Key));
    }
    const auto it = m_oWeekKeys->find({_iRider, _iWeek});
    if (it != m_oWeekKeys->end() && riders.IsKey(it->second) && riders.iGet(EROW_Key, it->second) == _iRider &&
        weeks.iGet(EROW_Key, it->second) == _iWeek)
    {
        // Still a row of the rider and week; the first of them unless a row before it was changed,
        // which nothing does during a walk.
        return it->second;
    }
    const int32_t key = scan();
    if (key >= 0)
        (*m_oWeekKeys)[{_iRider, _iWeek}] = key;
    return key;
}

cFitnessObjectiveReader* cFitnessObjectiveReader::m_fn_poGetWalkReader(DBS_CDatabase* _poDatabase)
{
    return s_poWalkReader != nullptr && s_poWalkDatabase == _poDatabase ? s_poWalkReader : nullptr;
}

cFitnessObjectiveReader::Walk::Walk(DBS_CDatabase* _poDatabase)
{
    if (s_poWalkReader != nullptr)
        return;
    m_poReader = std::make_unique<cFitnessObjectiveReader>(_poDatabase);
    s_poWalkReader = m_poReader.get();
    s_poWalkDatabase = _poDatabase;
}

cFitnessObjectiveReader::Walk::~Walk()
{
    if (m_poReader && s_poWalkReader == m_poReader.get())
    {
        s_poWalkReader = nullptr;
        s_poWalkDatabase = nullptr;
    }
}
