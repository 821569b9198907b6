#include "career/moral/gm2_cgameprocess_moral.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"

#include <algorithm>
#include <set>

namespace
{
bool Contains(const std::vector<uint8_t>& _vecList, int32_t _iId)
{
    return std::find(_vecList.begin(), _vecList.end(), static_cast<uint8_t>(_iId)) != _vecList.end();
}
bool ClearsAll(int32_t _iImpact)
{
    return _iImpact == 26 || _iImpact == 27 || _iImpact == 28;
}
}

GM2_CGameProcess_Moral::GM2_CGameProcess_Moral(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness,
                                               ETriggers _eTriggers)
    : GM2_CGameProcess(_poManager), m_oOnInit(this, &GM2_CGameProcess_Moral::OnInit),
      m_oOnYearTurn(this, &GM2_CGameProcess_Moral::OnYearTurn), m_oOnMonthTurn(this, &GM2_CGameProcess_Moral::OnMonthTurn),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Moral::OnWeekTurn), m_oOnDayTurn(this, &GM2_CGameProcess_Moral::OnDayTurn),
      m_oOnPreStage(this, &GM2_CGameProcess_Moral::OnPreStage), m_oOnPreStageRace(this, &GM2_CGameProcess_Moral::OnPreStageRace),
      m_oOnStageEndRace(this, &GM2_CGameProcess_Moral::OnEndStage), m_poFitness(_poFitness)
{
    m_oConsoleRegistration.Register(GM2_GetDebugRoot(), "moral", &m_oConsole);
    RegSignal_GetMoralProcess::Connect(m_oGetMoralProcess, this, &GM2_CGameProcess_Moral::OnGetMoralProcess);
    if (_eTriggers == TRIGGERS_FROM_DATA)
        m_fn_vLoadTriggers();
    m_fn_vLoadImpacts();
    m_fn_vLoadCyclistImpacts();
}

GM2_CGameProcess_Moral::~GM2_CGameProcess_Moral()
{
    m_oConsoleRegistration.Reset();
    m_vecMoralCyclist.clear();
    m_mapMoralImpact.clear();
    m_mapMoralTrigger.clear();
}

void GM2_CGameProcess_Moral::m_fn_vLoadTriggers()
{
    m_mapMoralTrigger.clear();
    DBS_CAccessor ids(GetDatabase(), STA_trigger_moral_IDtrigger_moral);
    for (int32_t row = 0; row < ids.GetNumRows(); ++row)
    {
        const int32_t id = ids.iGet(EROW_Index, row);
        if (id < 1 || id > 25)
        {
            TWK_ASSERT_AS(2, false, "false", String_Format("STA_trigger_moral id %d unknown", id));
            continue;
        }
        m_mapMoralTrigger.emplace(id, std::make_unique<CMoralTrigger>(id, this));
    }
}

void GM2_CGameProcess_Moral::m_fn_vAddTrigger(std::unique_ptr<CMoralTriggerEntry> _poTrigger)
{
    const int32_t id = _poTrigger->m_iID;
    m_mapMoralTrigger.emplace(id, std::move(_poTrigger));
    m_fn_vLoadImpacts();
    m_fn_vLoadCyclistImpacts();
}

CMoralTriggerEntry* GM2_CGameProcess_Moral::m_fn_poFindTriggerOfImpact(int32_t _iImpact)
{
    for (auto& [id, trigger] : m_mapMoralTrigger)
        for (const auto& pair : trigger->m_vecImpactPercent)
            if (pair.first == static_cast<uint8_t>(_iImpact))
                return trigger.get();
    TWK_ASSERT_AS(2, false, "false", "trigger moral not found");
    // Trigger 1 is the fallback; without it the impact has no trigger (never a race impact).
    auto fallback = m_mapMoralTrigger.find(1);
    return fallback == m_mapMoralTrigger.end() ? nullptr : fallback->second.get();
}

void GM2_CGameProcess_Moral::m_fn_vLoadImpacts()
{
    TWK_ASSERT_AS(2, !m_mapMoralTrigger.empty(), "m_mapMoralTrigger.size() > 0", "m_mapMoralTrigger must be init first !");
    m_mapMoralImpact.clear();
    auto lookup = [](uint8_t id, void* self) { return static_cast<GM2_CGameProcess_Moral*>(self)->m_fn_poFindTriggerOfImpact(id); };
    for (auto& [id, impact] : CMoralImpact_LoadImpacts(GetDatabase(), lookup, this))
        m_mapMoralImpact.emplace(id, std::move(impact));
    for (auto& [id, trigger] : m_mapMoralTrigger)
        trigger->m_fn_vLinkImpacts(m_mapMoralImpact);
}

void GM2_CGameProcess_Moral::m_fn_vLoadCyclistImpacts()
{
    TWK_ASSERT_AS(2, !m_mapMoralImpact.empty(), "m_mapMoralImpact.size() > 0", "m_mapMoralImpact must be init first !");
    m_vecMoralCyclist.clear();
    DBS_CAccessor keys(GetDatabase(), DYN_cyclist_impact_moral_IDcyclist_moral);
    DBS_CAccessor impacts(GetDatabase(), DYN_cyclist_impact_moral_fkIDimpact_moral);
    const int32_t rows = keys.GetNumRows();
    m_vecMoralCyclist.reserve(static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t key = keys.iGet(EROW_Index, row);
        const int32_t impact = impacts.iGet(EROW_Index, row);
        // A stored record of an impact without definition is reported and left out, never read
        // through an empty definition.
        std::shared_ptr<CMoralImpact> definition = Impact(impact);
        if (!definition)
        {
            TWK_ASSERT_AS(2, false, "false", String_Format("DYN_cyclist_impact_moral %d: impact %d has no definition", key, impact));
            continue;
        }
        m_vecMoralCyclist.push_back(std::make_unique<CMoralCyclistRecord>(key, definition, GetDatabase()));
    }
}

std::shared_ptr<CMoralImpact> GM2_CGameProcess_Moral::Impact(int32_t _iImpact) const
{
    auto it = m_mapMoralImpact.find(_iImpact);
    return it == m_mapMoralImpact.end() ? nullptr : it->second;
}

struct GM2_CGameProcess_Moral::SLimitsIndex
{
    explicit SLimitsIndex(DBS_CDatabase* _poDatabase)
        : table(_poDatabase, DYN_cyclist_impact_moral), riders(_poDatabase, DYN_cyclist_impact_moral_fkIDcyclist),
          impacts(_poDatabase, DYN_cyclist_impact_moral_fkIDimpact_moral), enabled(_poDatabase, DYN_cyclist_impact_moral_value_b_enable),
          teamOf(_poDatabase, DYN_cyclist_fkIDteam)
    {
        const int32_t rows = table.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
            Add(table.GetRow(row, EROW_Index, EROW_Key), impacts.iGet(EROW_Index, row), riders.iGet(EROW_Index, row));
    }
    void Add(int32_t _iKey, int32_t _iImpact, int32_t _iRider)
    {
        mapKeys[_iImpact][teamOf.iGet(EROW_Key, _iRider)][_iRider].insert(_iKey);
    }
    DBS_CAccessor table, riders, impacts, enabled, teamOf;
    // impact -> team of the rider when the row was indexed -> rider -> keys of his rows (riders
    // change no team while a trigger gives its impacts)
    std::map<int32_t, std::map<int32_t, std::map<int32_t, std::set<int32_t>>>> mapKeys;
};

GM2_CGameProcess_Moral::LimitsWalk::LimitsWalk(GM2_CGameProcess_Moral& _rMoral) : m_rMoral(_rMoral), m_bOwner(!_rMoral.m_bLimitsWalk)
{
    m_rMoral.m_bLimitsWalk = true;
}

GM2_CGameProcess_Moral::LimitsWalk::~LimitsWalk()
{
    if (!m_bOwner)
        return;
    m_rMoral.m_bLimitsWalk = false;
    m_rMoral.m_poLimitsIndex.reset();
}

GM2_CGameProcess_Moral::SLimitsIndex& GM2_CGameProcess_Moral::LimitsIndex()
{
    if (!m_poLimitsIndex)
        m_poLimitsIndex = std::make_unique<SLimitsIndex>(GetDatabase());
    return *m_poLimitsIndex;
}

int32_t GM2_CGameProcess_Moral::Team(int32_t _iCyclist) const
{
    return DBS_CAccessor(GetDatabase(), DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclist);
}

void GM2_CGameProcess_Moral::m_fn_vAddCyclistImpact(const CMoralCyclistRecord& _oRecord)
{
    auto record = std::make_unique<CMoralCyclistRecord>(_oRecord);
    if (record->InsertOnDB())
    {
        if (m_poLimitsIndex)
            m_poLimitsIndex->Add(record->m_ID, record->iGetImpact(), record->m_iCyclist);
        m_vecMoralCyclist.push_back(std::move(record));
    }
}

void GM2_CGameProcess_Moral::m_fn_vRemoveCyclistImpact(int32_t _iKey)
{
    auto it = std::find_if(m_vecMoralCyclist.begin(), m_vecMoralCyclist.end(), [&](const auto& r) { return r->m_ID == _iKey; });
    if (it != m_vecMoralCyclist.end() && (*it)->RemoveOnDB())
        m_vecMoralCyclist.erase(it);
}

void GM2_CGameProcess_Moral::m_fn_vRemoveAllCyclistImpacts()
{
    for (auto& record : m_vecMoralCyclist)
        record->RemoveOnDB();
    m_vecMoralCyclist.clear();
}

CDateYMD GM2_CGameProcess_Moral::s_fn_oDateOf(const Timer_CTime* _poDate)
{
    // A date built from its parts is valid or the default date (1 January of year 0).
    return _poDate ? _poDate->ToDateYMD() : CDateYMD();
}

void GM2_CGameProcess_Moral::m_fn_vFireTrigger(int32_t _iTrigger, int32_t _iValue)
{
    auto it = m_mapMoralTrigger.find(_iTrigger);
    if (it == m_mapMoralTrigger.end())
    {
        // Every fired id should be loaded; a missing one is reported and skipped.
        TWK_ASSERT_AS(2, false, "false", String_Format("STA_trigger_moral id %d not loaded", _iTrigger));
        return;
    }
    it->second->m_fn_bEvaluate(_iValue, 0);
}

void GM2_CGameProcess_Moral::OnInit()
{
    GM2_RecordRun("Moral", "Init");
    m_fn_vRemoveAllCyclistImpacts();
}

void GM2_CGameProcess_Moral::OnYearTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("Moral", GM2_TurnText("YearTurn", _poDate));
    m_fn_vRemoveAllCyclistImpacts();
}

void GM2_CGameProcess_Moral::OnMonthTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("Moral", GM2_TurnText("MonthTurn", _poDate));
    const int32_t date = s_fn_oDateOf(_poDate).ToInt();
    for (int32_t trigger = 20; trigger <= 25; ++trigger)
        m_fn_vFireTrigger(trigger, date);
}

void GM2_CGameProcess_Moral::OnWeekTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("Moral", GM2_TurnText("WeekTurn", _poDate));
    const CDateYMD day = s_fn_oDateOf(_poDate);
    const int32_t date = day.ToInt();
    const int32_t year = day.GetYear() * 10000;
    if (date >= year + 501 && date <= year + 1031)
    {
        m_fn_vFireTrigger(2, date);
        m_fn_vFireTrigger(3, date);
    }
    if (date >= year + 301 && date <= year + 930)
        m_fn_vFireTrigger(4, date);
    if (date < year + 115)
        return;
    m_fn_vFireTrigger(15, date);
    if (date < year + 201)
        return;
    m_fn_vFireTrigger(16, date);
    m_fn_vFireTrigger(17, date);
}

void GM2_CGameProcess_Moral::OnPreStageRace(int32_t _iRace)
{
    GM2_RecordRun("Moral", "PreStageRace " + std::to_string(_iRace));
    m_iImpactMoralBeforRace = static_cast<uint32_t>(m_vecMoralCyclist.size());
    for (int32_t trigger = 5; trigger <= 14; ++trigger)
        m_fn_vFireTrigger(trigger, _iRace);
}

void GM2_CGameProcess_Moral::OnPreStage(int32_t _iStage)
{
    GM2_RecordRun("Moral", "PreStage " + std::to_string(_iStage));
    const int32_t race = DBS_CAccessor(GetDatabase(), STA_stage_fkIDrace).iGet(EROW_Key, _iStage);
    if (DBS_CAccessor(GetDatabase(), STA_race_fkIDfirst_stage).iGet(EROW_Key, race) != _iStage)
        m_iImpactMoralBeforRace = static_cast<uint32_t>(m_vecMoralCyclist.size());
}

bool GM2_CGameProcess_Moral::m_fn_bIsRaceRider(int32_t _iCyclist, int32_t _iRace) const
{
    return _iRace != 0 && DBS_CAccessor(GetDatabase(), DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclist) == _iRace;
}

void GM2_CGameProcess_Moral::OnEndStage(int32_t _iStage, void*)
{
    GM2_RecordRun("Moral", "StageEndRace " + std::to_string(_iStage));
    if (m_iImpactMoralBeforRace > m_vecMoralCyclist.size())
    {
        TWK_ASSERT_AS(2, false, "m_iImpactMoralBeforRace <= m_vecMoralCyclist.size()", "m_iImpactMoralBeforRace invalide value");
        return;
    }
    m_fn_vFireTrigger(18, _iStage);
    m_fn_vFireTrigger(19, _iStage);
    const Timer_CTime now(RegSignal_GetCurrentDate::Fire());
    const int32_t race = DBS_CAccessor(GetDatabase(), STA_stage_fkIDrace).iGet(EROW_Key, _iStage);
    uint32_t position = 0;
    for (size_t i = 0; i < m_vecMoralCyclist.size();)
    {
        ++position;
        CMoralCyclistRecord& record = *m_vecMoralCyclist[i];
        if (!record.m_bEnable || !record.bIsRaceImpact() || !m_fn_bIsRaceRider(record.m_iCyclist, race))
        {
            ++i;
            continue;
        }
        record.CheckStageEnd(_iStage);
        const bool given = position > m_iImpactMoralBeforRace;
        if (!record.m_bEnable && given)
        {
            // Given during this stage and ended with it: removed without news.
            record.RemoveOnDB();
            m_vecMoralCyclist.erase(m_vecMoralCyclist.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!record.m_bEnable)
        {
            m_fn_vSendImpactNews(record, now, false);
            if (record.m_pImpact->m_bTargetTeam)
                m_fn_vDisableTeamImpact(record.m_pImpact->m_iID, Team(record.m_iCyclist));
        }
        else if (given && record.m_iDayRevelation == 0)
            m_fn_vSendImpactNews(record, now, true);
        ++i;
    }
}

void GM2_CGameProcess_Moral::OnDayTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("Moral", GM2_TurnText("DayTurn", _poDate));
    const CDateYMD day = s_fn_oDateOf(_poDate);
    const Timer_CTime date = _poDate ? *_poDate : Timer_CTime(day);
    for (size_t i = 0; i < m_vecMoralCyclist.size();)
    {
        CMoralCyclistRecord& record = *m_vecMoralCyclist[i];
        if (!record.m_bEnable)
        {
            ++i;
            continue;
        }
        const bool hidden = record.m_iDayRevelation > 0;
        record.DayTurn();
        if (!hidden || record.m_iDayRevelation > 0)
        {
            if (!record.m_bEnable)
                m_fn_vSendImpactNews(record, date, false);
            ++i;
            continue;
        }
        CMoralTriggerEntry* trigger = record.m_pImpact ? record.m_pImpact->m_poTrigger : nullptr;
        if (trigger && (trigger->m_bRace || trigger->m_fn_bEvaluate(day.ToInt(), record.m_iCyclist)))
        {
            m_fn_vSendImpactNews(record, date, true);
            if (record.m_pImpact->m_bTargetTeam)
                m_fn_vDisableTeamImpact(record.m_pImpact->m_iID, Team(record.m_iCyclist));
            ++i;
            continue;
        }
        // The revelation is cancelled: the condition no longer holds.
        record.RemoveOnDB();
        m_vecMoralCyclist.erase(m_vecMoralCyclist.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GM2_CGameProcess_Moral::m_fn_vSendImpactNews(const CMoralCyclistRecord& _oRecord, const Timer_CTime& _oDate, bool _bStart)
{
    std::shared_ptr<CMoralImpact> impact = Impact(_oRecord.iGetImpact());
    if (!impact)
    {
        TWK_ASSERT_AS(2, false, "m_mapMoralImpact.find(_pImpactCyclist->iGetImpact()) != m_mapMoralImpact.end()",
                      "STA_impact_moral.IDimpact_moral not found");
        return;
    }
    // The text ids are kept in 16 bits; read back unsigned, so ids above 32767 (the world's
    // moral texts) are not taken for "none".
    const int32_t subject = static_cast<uint16_t>(_bStart ? impact->m_iLocNewsObjectStart : impact->m_iLocNewsObjectEnd);
    const int32_t body = static_cast<uint16_t>(_bStart ? impact->m_iLocNewsStart : impact->m_iLocNewsEnd);
    if (body < 1 || subject < 1)
        return;
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    if (Team(_oRecord.m_iCyclist) != userTeam)
        return;
    GM2_CNews news(subject, body, 5);
    news.m_fn_vSetDate(_oDate.GetTime());
    news.m_fn_vSetSender(GM2_CNews::ESENDER_LocalisedTeamService, userTeam);
    auto text = [this](int32_t column, int32_t key) { return std::string(DBS_CAccessor(GetDatabase(), column).szGet(EROW_Key, key)); };
    if (_oRecord.m_iCyclist >= 1)
    {
        news.m_fn_vSetTagInt("CYCLIST", _oRecord.m_iCyclist, false);
        news.m_fn_vSetTag("CYCLISTNAME", text(DYN_cyclist_gene_sz_lastname, _oRecord.m_iCyclist), false);
        news.m_fn_vSetTag("CYCLISTFIRSTNAME", text(DYN_cyclist_gene_sz_firstname, _oRecord.m_iCyclist), false);
    }
    if (_oRecord.m_iStage >= 1)
    {
        const int32_t race = DBS_CAccessor(GetDatabase(), STA_stage_fkIDrace).iGet(EROW_Key, _oRecord.m_iStage);
        news.m_fn_vSetTagInt("STAGE", _oRecord.m_iStage, false);
        // The stage's display name is its stage data's; the stage file name stands for it here.
        news.m_fn_vSetTag("STAGENAME", text(STA_stage_gene_sz_filename, _oRecord.m_iStage), false);
        news.m_fn_vSetTagInt("RACE", race, false);
        news.m_fn_vSetTag("RACENAME", text(STA_race_gene_sz_race_name, race), false);
    }
    CDateYMD end = _oDate.ToDateYMD();
    if (_oRecord.m_iDayRemaining != 0)
        end.AddDay(_oRecord.m_iDayRemaining);
    news.m_fn_vSetTag("DATEEND", end.GetFormatedDate(1), false);
    news.m_fn_bSend();
}

bool GM2_CGameProcess_Moral::m_fn_bCheckLimits(int32_t _iCyclist, int32_t _iImpact)
{
    std::shared_ptr<CMoralImpact> impact = Impact(_iImpact);
    if (!impact)
        return false;
    const int32_t team = Team(_iCyclist);
    if (m_bLimitsWalk)
    {
        // The rows of the impact only (the answer does not depend on the order of the rows).
        SLimitsIndex& index = LimitsIndex();
        // A key deleted (or given to a row of another impact or rider) since it was indexed is no row of them.
        const auto isRow = [&](int32_t _iKey, int32_t _iRider) {
            return index.table.IsKey(_iKey) && index.impacts.iGet(EROW_Key, _iKey) == _iImpact &&
                   index.riders.iGet(EROW_Key, _iKey) == _iRider;
        };
        int32_t teamRiders = 0;
        int32_t riderCount = 0;
        for (const auto& [rider, keys] : index.mapKeys[_iImpact][team])
        {
            if (index.teamOf.iGet(EROW_Key, rider) != team)
                continue;
            bool counted = false;
            for (const int32_t key : keys)
            {
                if (!isRow(key, rider))
                    continue;
                counted = true;
                if (rider != _iCyclist)
                    break;
                ++riderCount;
                if (index.enabled.iGet(EROW_Key, key) == 1 && !Contains(impact->m_vecConflict, _iImpact) && !ClearsAll(_iImpact))
                    return false;
            }
            teamRiders += counted ? 1 : 0;
        }
        if (teamRiders >= impact->m_iMaxByTeam)
            return false;
        return riderCount < impact->m_iMaxByCyclist;
    }
    DBS_CAccessor keys(GetDatabase(), DYN_cyclist_impact_moral_IDcyclist_moral);
    DBS_CAccessor riders(GetDatabase(), DYN_cyclist_impact_moral_fkIDcyclist);
    DBS_CAccessor impacts(GetDatabase(), DYN_cyclist_impact_moral_fkIDimpact_moral);
    DBS_CAccessor enabled(GetDatabase(), DYN_cyclist_impact_moral_value_b_enable);
    DBS_CAccessor teamOf(GetDatabase(), DYN_cyclist_fkIDteam);
    std::set<int32_t> teamRiders;
    int32_t riderCount = 0;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (impacts.iGet(EROW_Index, row) != _iImpact)
            continue;
        const int32_t rider = riders.iGet(EROW_Index, row);
        if (teamOf.iGet(EROW_Key, rider) != team)
            continue;
        teamRiders.insert(rider);
        if (rider != _iCyclist)
            continue;
        ++riderCount;
        if (enabled.iGet(EROW_Index, row) == 1 && !Contains(impact->m_vecConflict, _iImpact) && !ClearsAll(_iImpact))
            return false;
    }
    if (static_cast<int32_t>(teamRiders.size()) >= impact->m_iMaxByTeam)
        return false;
    return riderCount < impact->m_iMaxByCyclist;
}

void GM2_CGameProcess_Moral::InsertImpactMoral(int32_t _iCyclist, int32_t _iImpact)
{
    std::shared_ptr<CMoralImpact> impact = Impact(_iImpact);
    if (!impact)
    {
        TWK_ASSERT_AS(2, false, "m_mapMoralImpact.find(_iImpactMoral) != m_mapMoralImpact.end()",
                      "STA_impact_moral.IDimpact_moral not found");
        return;
    }
    if (!m_fn_bCheckLimits(_iCyclist, _iImpact))
        return;
    const CMoralCyclistRecord record =
        CMoralCyclistRecord::Draw(_iCyclist, impact, RegSignal_GetCurrentStageID::Fire(), GetDatabase());
    for (uint8_t conflict : impact->m_vecConflict)
    {
        std::shared_ptr<CMoralImpact> other = Impact(conflict);
        if (!other)
        {
            TWK_ASSERT_AS(2, false, "m_mapMoralImpact.find(iImpactMoral) != m_mapMoralImpact.end()",
                          "InsertImpactMoral: impact moral do not exist");
            return;
        }
        if (impact->m_iPriority >= other->m_iPriority)
            continue;
        for (const auto& held : m_vecMoralCyclist)
            if (held->m_bEnable && held->m_iCyclist == _iCyclist && held->iGetImpact() == conflict)
                return;
    }
    if (!impact->m_vecConflict.empty())
        for (auto& held : m_vecMoralCyclist)
            if (held->m_bEnable && held->m_iCyclist == _iCyclist &&
                (ClearsAll(_iImpact) || Contains(impact->m_vecConflict, held->iGetImpact())))
                held->Disable();
    m_fn_vAddCyclistImpact(record);
}

void GM2_CGameProcess_Moral::m_fn_vDisableTeamImpact(int32_t _iImpact, int32_t _iTeam)
{
    for (auto& record : m_vecMoralCyclist)
        if (record->m_bEnable && record->iGetImpact() == _iImpact && Team(record->m_iCyclist) == _iTeam)
            record->Disable();
}

int32_t GM2_CGameProcess_Moral::iGetCyclistMoral(int32_t _iCyclist) const
{
    int32_t sum = 0;
    for (const auto& record : m_vecMoralCyclist)
        if (record->m_iCyclist == _iCyclist && record->m_bEnable && record->m_iDayRevelation == 0)
            sum += record->m_iMoral;
    return sum;
}

int32_t GM2_CGameProcess_Moral::eGetCurrentCyclistMoralThreshold(int32_t _iCyclist) const
{
    if (m_vecMoralCyclist.empty())
        return 3;
    const int32_t s = iGetCyclistMoral(_iCyclist);
    static constexpr int32_t s_aiUpper[] = {-31, -16, -4, 3, 15, 30}; // highest moral of classes 0..5
    int32_t cls = 0;
    while (cls < 6 && s > s_aiUpper[cls])
        ++cls;
    return cls;
}

int32_t GM2_CGameProcess_Moral::iGetImpactMoralRemainingTimeThreshold(int32_t _iImpact) const
{
    std::shared_ptr<CMoralImpact> impact = Impact(_iImpact);
    if (!impact)
    {
        TWK_ASSERT_AS(2, false, "false",
                      String_Format("Out of range : You try to access an invalid key(%d) in the moral impact map", _iImpact));
        return -1;
    }
    const int32_t m = impact->m_iDurationMax;
    return m == 0 ? -1 : m < 15 ? 0 : m < 25 ? 1 : m < 90 ? 2 : 3;
}

int32_t GM2_CGameProcess_Moral::iGetTeamMoralByRole(int32_t _iTeam, int32_t _iRace, int32_t _iRole, int32_t& _iCount) const
{
    DBS_CAccessor riders(GetDatabase(), DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(GetDatabase(), DYN_cyclist_fkIDteam);
    DBS_CAccessor races(GetDatabase(), DYN_cyclist_fkIDrace);
    DBS_CAccessor roles(GetDatabase(), DYN_cyclist_fkIDcontract, DYN_contract_cyclist_fkIDrole);
    _iCount = 0;
    int32_t sum = 0;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != _iTeam || races.iGet(EROW_Index, row) != _iRace || roles.iGet(EROW_Index, row) != _iRole)
            continue;
        ++_iCount;
        sum += iGetCyclistMoral(riders.iGet(EROW_Index, row));
    }
    return sum;
}

float GM2_CGameProcess_Moral::fGetTeamMotivationValue(int32_t _iTeam, int32_t _iRace) const
{
    static constexpr float s_afWeight[7] = {5.0f, 5.0f, 4.0f, 4.0f, 2.0f, 1.5f, 1.0f};
    // The sums of iGetTeamMoralByRole for the seven roles, in one walk over the riders.
    int32_t sums[7] = {};
    int32_t count = 0;
    DBS_CAccessor riders(GetDatabase(), DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(GetDatabase(), DYN_cyclist_fkIDteam);
    DBS_CAccessor races(GetDatabase(), DYN_cyclist_fkIDrace);
    DBS_CAccessor roles(GetDatabase(), DYN_cyclist_fkIDcontract, DYN_contract_cyclist_fkIDrole);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != _iTeam || races.iGet(EROW_Index, row) != _iRace)
            continue;
        const int32_t role = roles.iGet(EROW_Index, row);
        if (role < 0 || role >= 7)
            continue;
        ++count;
        sums[role] += iGetCyclistMoral(riders.iGet(EROW_Index, row));
    }
    float total = 0.0f;
    for (int32_t role = 0; role < 7; ++role)
        total += s_afWeight[role] * static_cast<float>(sums[role]);
    return count == 0 ? 0.0f : total / static_cast<float>(count);
}

int32_t GM2_CGameProcess_Moral::s_fn_eGetTeamMotivationThreshold(float _fValue)
{
    static constexpr float s_afBelow[6] = {-30.0f, -15.0f, -3.0f, 4.0f, 16.0f, 31.0f};
    int32_t cls = 0;
    while (cls < 6 && _fValue >= s_afBelow[cls])
        ++cls;
    return cls;
}
