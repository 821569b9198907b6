#include "career/moral/cmoralcyclistrecord.h"

#include "career/moral/cmoraltrigger.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"

#include <utility>

namespace
{
bool InRange(int32_t _iValue, int32_t _iMin, int32_t _iMax, bool _bAssert, const char* _szFormat)
{
    const bool ok = _iValue >= _iMin && _iValue <= _iMax;
    if (!ok && _bAssert)
        TWK_ASSERT_AS(2, false, "!_bAssert", String_Format(_szFormat, _iMin, _iMax, _iValue));
    return ok;
}

int32_t ValidRider(DBS_CDatabase* _pDatabase, int32_t _iCyclist)
{
    return CMoralCyclistRecord::IsValidCyclist(_pDatabase, _iCyclist, true) ? _iCyclist : 0;
}
}

CMoralCyclistRecord::CMoralCyclistRecord(int32_t _iCyclist, std::shared_ptr<CMoralImpact> _pImpact,
                                         DBS_CDatabase* _pDatabase, bool)
    : CMoralCyclist(_iCyclist), m_iCyclist(_iCyclist), m_pImpact(std::move(_pImpact)), m_pDatabase(_pDatabase)
{
}

static int32_t StoredRider(DBS_CDatabase* _pDatabase, int32_t _iKey)
{
    DBS_CAccessor key(_pDatabase, DYN_cyclist_impact_moral_IDcyclist_moral);
    if (_iKey == 0 || key.iFind(EROW_Key, _iKey) != _iKey)
        return 0;
    return DBS_CAccessor(_pDatabase, DYN_cyclist_impact_moral_fkIDcyclist).iGet(EROW_Key, _iKey);
}

CMoralCyclistRecord::CMoralCyclistRecord(int32_t _iImpactCyclist, std::shared_ptr<CMoralImpact> _pImpact,
                                         DBS_CDatabase* _pDatabase)
    : CMoralCyclistRecord(StoredRider(_pDatabase, _iImpactCyclist), std::move(_pImpact), _pDatabase, true)
{
    DBS_CAccessor key(_pDatabase, DYN_cyclist_impact_moral_IDcyclist_moral);
    if (_iImpactCyclist == 0 || key.iFind(EROW_Key, _iImpactCyclist) != _iImpactCyclist)
    {
        TWK_ASSERT_AS(2, false,
                      "_pDatabase->Join(DYN_cyclist_impact_moral_IDcyclist_moral)->iFind(EROW_Key, _iImpactCyclist) == _iImpactCyclist",
                      String_Format("DYN_cyclist_impact_moral_IDcyclist_moral id %d not found", _iImpactCyclist));
        return;
    }
    auto read = [&](int32_t column) { return DBS_CAccessor(_pDatabase, column).iGet(EROW_Key, _iImpactCyclist); };
    m_ID = _iImpactCyclist;
    m_iStage = read(DYN_cyclist_impact_moral_fkIDstage);
    m_iMoral = static_cast<int8_t>(read(DYN_cyclist_impact_moral_value_i_moral));
    m_iDayRemaining = static_cast<uint8_t>(read(DYN_cyclist_impact_moral_value_i_day_remaining));
    m_iDayRevelation = static_cast<uint8_t>(read(DYN_cyclist_impact_moral_value_i_day_revelation));
    m_oDate = CDateYMD::FromInt(read(DYN_cyclist_impact_moral_value_i_date));
    m_bEnable = read(DYN_cyclist_impact_moral_value_b_enable) != 0;
}

CMoralCyclistRecord CMoralCyclistRecord::Draw(int32_t _iCyclist, std::shared_ptr<CMoralImpact> _pImpact, int32_t _iStage,
                                              DBS_CDatabase* _pDatabase)
{
    CMoralCyclistRecord record(ValidRider(_pDatabase, _iCyclist), std::move(_pImpact), _pDatabase, true);
    if (record.m_pImpact)
    {
        const bool race = record.bIsRaceImpact();
        record.m_iMoral = record.m_pImpact->m_fn_iGetRandomMoral();
        record.m_iDayRemaining = record.m_pImpact->m_fn_iGetRandomDuration();
        // A non-race impact is revealed one day later than drawn; 255 + 1 stays at 255.
        const int32_t revelation = record.m_pImpact->m_fn_iGetRandomRevelation() + (race ? 0 : 1);
        record.m_iDayRevelation = static_cast<uint8_t>(revelation > 255 ? 255 : revelation);
        record.m_iStage = race ? _iStage : 0;
    }
    record.m_bEnable = true;
    return record;
}

CMoralCyclistRecord CMoralCyclistRecord::WithMoral(int32_t _iCyclist, std::shared_ptr<CMoralImpact> _pImpact,
                                                   int32_t _iMoral, DBS_CDatabase* _pDatabase)
{
    CMoralCyclistRecord record(ValidRider(_pDatabase, _iCyclist), std::move(_pImpact), _pDatabase, true);
    if (CheckMoral(_iMoral))
        record.m_iMoral = static_cast<int8_t>(_iMoral);
    record.m_iDayRevelation = record.bIsRaceImpact() ? 255 : 0;
    record.m_bEnable = true;
    return record;
}

bool CMoralCyclistRecord::bIsRaceImpact() const
{
    return m_pImpact && m_pImpact->m_poTrigger && m_pImpact->m_poTrigger->m_bRace;
}

bool CMoralCyclistRecord::CheckMoral(int32_t _iValue, bool _bAssert)
{
    return InRange(_iValue, -100, 100, _bAssert, "invalide moral value [%d;%d] %d");
}

bool CMoralCyclistRecord::CheckDayRemaining(int32_t _iValue, bool _bAssert)
{
    return InRange(_iValue, 0, 255, _bAssert, "invalide time remaining value [%d;%d] %d");
}

bool CMoralCyclistRecord::CheckDayRevelation(int32_t _iValue, bool _bAssert)
{
    return InRange(_iValue, 0, 255, _bAssert, "invalide time revalation value [%d;%d] %d");
}

bool CMoralCyclistRecord::IsValidCyclist(DBS_CDatabase* _pDatabase, int32_t _iCyclist, bool _bAssert)
{
    const bool ok = _iCyclist != 0 && DBS_CAccessor(_pDatabase, DYN_cyclist_IDcyclist).iFind(EROW_Key, _iCyclist) == _iCyclist &&
                    DBS_CAccessor(_pDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclist) != DYN_team_LOOSER_TEAM;
    if (!ok && _bAssert)
        TWK_ASSERT_AS(2, false, "!_bAssert", String_Format("id cyclist %d not found or inside a looser team", _iCyclist));
    return ok;
}

void CMoralCyclistRecord::Write(int32_t _iColumn, int32_t _iValue)
{
    if (m_ID > 0)
        DBS_CAccessor(m_pDatabase, _iColumn).iSet(EROW_Key, m_ID, _iValue);
}

void CMoralCyclistRecord::SetEnable(bool _bEnable)
{
    m_bEnable = _bEnable;
    Write(DYN_cyclist_impact_moral_value_b_enable, _bEnable ? 1 : 0);
}

bool CMoralCyclistRecord::SetDayRemaining(int32_t _iDays)
{
    if (!CheckDayRemaining(_iDays))
        return false;
    m_iDayRemaining = static_cast<uint8_t>(_iDays);
    Write(DYN_cyclist_impact_moral_value_i_day_remaining, _iDays);
    if (_iDays == 0)
        Disable();
    return true;
}

bool CMoralCyclistRecord::SetDayRevelation(int32_t _iDays)
{
    if (!CheckDayRevelation(_iDays))
        return false;
    m_iDayRevelation = static_cast<uint8_t>(_iDays);
    Write(DYN_cyclist_impact_moral_value_i_day_revelation, _iDays);
    return true;
}

bool CMoralCyclistRecord::InsertOnDB()
{
    if (m_ID != 0)
    {
        TWK_ASSERT_AS(2, false, "m_ID == 0", "CMoralCyclist::InsertOnDB: impact moral allready inside database");
        return false;
    }
    if (!IsValidCyclist(m_pDatabase, m_iCyclist, true) || !m_pImpact || !CheckMoral(m_iMoral) ||
        !CheckDayRemaining(m_iDayRemaining) || !CheckDayRevelation(m_iDayRevelation))
        return false;
    m_ID = DBS_CAccessor(m_pDatabase, DYN_cyclist_impact_moral).AddRow(EROW_Key);
    CDateYMD date = RegSignal_GetCurrentDateYMD::Fire();
    if (m_iDayRevelation != 0)
        date.AddDay(m_iDayRevelation);
    m_oDate = date;
    Write(DYN_cyclist_impact_moral_fkIDcyclist, m_iCyclist);
    Write(DYN_cyclist_impact_moral_fkIDimpact_moral, iGetImpact());
    Write(DYN_cyclist_impact_moral_fkIDstage, m_iStage);
    Write(DYN_cyclist_impact_moral_value_i_moral, m_iMoral);
    Write(DYN_cyclist_impact_moral_value_b_enable, m_bEnable ? 1 : 0);
    Write(DYN_cyclist_impact_moral_value_i_day_remaining, m_iDayRemaining);
    Write(DYN_cyclist_impact_moral_value_i_day_revelation, m_iDayRevelation);
    Write(DYN_cyclist_impact_moral_value_i_date, m_oDate.ToInt());
    return true;
}

bool CMoralCyclistRecord::RemoveOnDB()
{
    DBS_CAccessor key(m_pDatabase, DYN_cyclist_impact_moral_IDcyclist_moral);
    if (m_ID == 0 || key.iFind(EROW_Key, m_ID) != m_ID)
    {
        TWK_ASSERT_AS(2, false,
                      "pDatabase->Join(DYN_cyclist_impact_moral_IDcyclist_moral)->iFind(EROW_Key, m_ID) == m_ID",
                      String_Format("CMoralCyclist::RemoveOnDB: impact moral %d not found", m_ID));
        return false;
    }
    DBS_CAccessor table(m_pDatabase, DYN_cyclist_impact_moral);
    table.DeleteRow(m_ID, EROW_Key);
    table.DeleteNow();
    m_ID = 0;
    return true;
}

void CMoralCyclistRecord::DayTurn()
{
    if (!m_bEnable)
        return;
    if (m_iDayRevelation > 0)
    {
        SetDayRevelation(m_iDayRevelation - 1);
        return;
    }
    if (!m_pImpact || (!bIsRaceImpact() && m_pImpact->m_fn_bCheckEnd(this, 0)))
    {
        Disable();
        return;
    }
    if (m_iDayRemaining > 0)
        SetDayRemaining(m_iDayRemaining - 1);
}

void CMoralCyclistRecord::CheckStageEnd(int32_t _iStage)
{
    if (m_bEnable && bIsRaceImpact() && m_pImpact->m_fn_bCheckEnd(this, _iStage))
        Disable();
}

std::string CMoralCyclistRecord::ToString() const
{
    return String_Format("ID: %d; IM id: %d; CONSTANT: %s; Cyclist id: %d; Stage %d; Enabled %d; Moral: %d; Remaining %d; "
                         "Revelation %d; Date %04d/%02d/%02d",
                         m_ID, iGetImpact(), m_pImpact ? m_pImpact->m_szConstant.c_str() : "Error", m_iCyclist, m_iStage,
                         m_bEnable ? 1 : 0, m_iMoral, m_iDayRemaining, m_iDayRevelation, m_oDate.GetYear(),
                         m_oDate.GetMonth(), m_oDate.GetDay());
}
