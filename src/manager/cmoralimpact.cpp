#include "manager/cmoralimpact.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"

#include <utility>

namespace
{
int32_t ReadInt(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    return DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iKey);
}

template <typename T>
void SwapWhenAbove(T& _tMin, T& _tMax, const char* _szMessage)
{
    if (_tMin > _tMax)
    {
        TWK_ASSERT_AS(2, false, "false", _szMessage);
        std::swap(_tMin, _tMax);
    }
}

template <typename T>
T Draw(T _tMin, T _tMax)
{
    if (_tMin >= _tMax)
        return _tMin;
    return static_cast<T>(static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetRange(
        static_cast<uint32_t>(static_cast<int32_t>(_tMin)), static_cast<uint32_t>(static_cast<int32_t>(_tMax)))));
}
}

CMoralImpact::CMoralImpact(uint8_t _uiId, CMoralTriggerEntry* _poTrigger, DBS_CDatabase* _poDatabase)
    : m_iID(_uiId), m_poTrigger(_poTrigger)
{
    const int32_t id = _uiId;
    if (DBS_CAccessor(_poDatabase, STA_impact_moral_IDimpact_moral).iFind(EROW_Key, id) != id)
    {
        TWK_ASSERT_AS(2, false, "_pDatabase->Join(STA_impact_moral_IDimpact_moral)->iFind(EROW_Key, _ID) == _ID",
                      String_Printf("STA_impact_moral_IDimpact_moral id %d not found", id));
        return;
    }
    const char* constant = DBS_CAccessor(_poDatabase, STA_impact_moral_CONSTANT).szGet(EROW_Key, id);
    m_szConstant = constant ? constant : "";
    m_iLocNewsStart = static_cast<int16_t>(ReadInt(_poDatabase, STA_impact_moral_fkIDloc_news_start, id));
    m_iLocNewsObjectStart = static_cast<int16_t>(ReadInt(_poDatabase, STA_impact_moral_fkIDloc_news_object_start, id));
    m_iLocNewsEnd = static_cast<int16_t>(ReadInt(_poDatabase, STA_impact_moral_fkIDloc_news_end, id));
    m_iLocNewsObjectEnd = static_cast<int16_t>(ReadInt(_poDatabase, STA_impact_moral_fkIDloc_news_object_end, id));
    m_iLocTitle = static_cast<int16_t>(ReadInt(_poDatabase, STA_impact_moral_fkIDloc_title, id));
    m_iLocInfo = static_cast<int16_t>(ReadInt(_poDatabase, STA_impact_moral_fkIDloc_info, id));
    m_iMoralMin = static_cast<int8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_moral_min, id));
    m_iMoralMax = static_cast<int8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_moral_max, id));
    m_iDurationMin = static_cast<uint8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_duration_min, id));
    m_iDurationMax = static_cast<uint8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_duration_max, id));
    m_iRevelationMin = static_cast<uint8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_revelation_min, id));
    m_iRevelationMax = static_cast<uint8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_revelation_max, id));
    m_iRevelationPercent = static_cast<uint8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_revelation_percent, id));
    m_bTargetTeam = ReadInt(_poDatabase, STA_impact_moral_value_b_target_team, id) != 0;
    m_iMaxByCyclist = static_cast<uint8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_max_by_cyclist, id));
    m_iMaxByTeam = static_cast<uint8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_max_by_team, id));
    m_iPriority = static_cast<int8_t>(ReadInt(_poDatabase, STA_impact_moral_value_i_priority, id));
    DBS_CAccessor conflicts(_poDatabase, STA_impact_moral_value_ilist_conflict);
    const int32_t count = conflicts.GetListSize(EROW_Key, id);
    for (int32_t i = 0; i < count; ++i)
        m_vecConflict.push_back(static_cast<uint8_t>(conflicts.iListGet(EROW_Key, id, i)));
    SwapWhenAbove(m_iMoralMin, m_iMoralMax, "moral min are greater than max");
    SwapWhenAbove(m_iDurationMin, m_iDurationMax, "duration min are greater than max");
    SwapWhenAbove(m_iRevelationMin, m_iRevelationMax, "revelation min are greater than max");
}

std::string CMoralImpact::m_fn_szToString() const
{
    std::string text = String_Printf(
        "IM id:%d; CONSTANT: %s; loc start:%d; loc obj start:%d; loc end:%d; loc obj end:%d; loc title:%d; "
        "loc info:%d; moral:%d|%d",
        m_iID, m_szConstant.c_str(), m_iLocNewsStart, m_iLocNewsObjectStart, m_iLocNewsEnd, m_iLocNewsObjectEnd,
        m_iLocTitle, m_iLocInfo, m_iMoralMin, m_iMoralMax);
    text += String_Printf("; duration:%d|%d; revelation:%d|%d; target:%s; max cyclsit:%d; max team:%d; priority:%d",
                          m_iDurationMin, m_iDurationMax, m_iRevelationMin, m_iRevelationMax,
                          m_bTargetTeam ? "team" : "cyclist", m_iMaxByCyclist, m_iMaxByTeam, m_iPriority);
    text += "; conflict:";
    for (size_t i = 0; i < m_vecConflict.size(); ++i)
        text += (i ? "," : "") + std::to_string(m_vecConflict[i]);
    return text;
}

int8_t CMoralImpact::m_fn_iGetRandomMoral() const
{
    return Draw(m_iMoralMin, m_iMoralMax);
}

uint8_t CMoralImpact::m_fn_iGetRandomDuration() const
{
    return Draw(m_iDurationMin, m_iDurationMax);
}

uint8_t CMoralImpact::m_fn_iGetRandomRevelation() const
{
    return Draw(m_iRevelationMin, m_iRevelationMax);
}

std::map<uint8_t, std::shared_ptr<CMoralImpact>> CMoralImpact_LoadImpacts(DBS_CDatabase* _poDatabase,
                                                                          CMoralTriggerLookup _pfnTrigger,
                                                                          void* _pvContext)
{
    std::map<uint8_t, std::shared_ptr<CMoralImpact>> impacts;
    DBS_CAccessor ids(_poDatabase, STA_impact_moral_IDimpact_moral);
    const int32_t rows = ids.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t id = ids.iGet(EROW_Index, row);
        CMoralTriggerEntry* trigger =
            (_pfnTrigger && id >= 1 && id <= MORAL_IMPACT_KIND_COUNT) ? _pfnTrigger(static_cast<uint8_t>(id), _pvContext) : nullptr;
        if (std::shared_ptr<CMoralImpact> impact = CMoralImpact_CreateKind(id, trigger, _poDatabase))
            impacts[static_cast<uint8_t>(id)] = std::move(impact);
    }
    return impacts;
}
