// The user's own records after a stage: the achievement flags and best result level of the
// pro cyclist (kept by the manager's pro-cyclist triggers) and the career records of the user's
// wins (GAM_career_data rows 9 to 12).
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "career/calendar/uci_rules.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "manager/gm2_signals.h"
#include "manager/procyclisttriggers.h"
#include "race/irs2_cabstractrace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t STATE_IN = 1;
constexpr int32_t PALMARES_FINAL_TIME = 1;
constexpr int32_t PALMARES_STAGE = 5;

// Career record rows of GAM_career_data.
constexpr int32_t RECORD_MAJOR_WINS = 9;
constexpr int32_t RECORD_WINS = 10;
constexpr int32_t RECORD_WINS_CLASS_6 = 11;
constexpr int32_t RECORD_WINS_CLASS_6_TO_8 = 12;

// The major-win bits of the three grand tours by palmares type (1 TIME, 2 POINTS, 3 MOUNTAIN,
// 4 YOUNG).
struct SMajorRace
{
    int32_t m_iRace;
    int32_t m_aiBits[4]; // types 1, 2, 3, 4
};
constexpr SMajorRace s_aMajorRaces[] = {
    {25, {0, 2, 1, 3}},
    {135, {4, 6, 5, 7}},
    {18, {8, 10, 9, 11}},
};

bool IsTopClass(int32_t _iUCIClass)
{
    return _iUCIClass == 1 || _iUCIClass == 2 || _iUCIClass == 6;
}

// A rider's rows (rank, type) of a stage or race in state 1, in table order.
struct SOwnRow
{
    int32_t m_iRank;
    int32_t m_iType;
};
std::vector<SOwnRow> OwnRows(DBS_CDatabase* _poDatabase, bool _bStage, int32_t _iOwner, int32_t _iCyclist)
{
    DBS_CAccessor owners(_poDatabase, _bStage ? DYN_stage_classification_fkIDstage : DYN_race_classification_fkIDrace);
    DBS_CAccessor riders(_poDatabase, _bStage ? DYN_stage_classification_fkIDcyclist : DYN_race_classification_fkIDcyclist);
    DBS_CAccessor types(_poDatabase, _bStage ? DYN_stage_classification_fkIDclassification_type
                                             : DYN_race_classification_fkIDclassification_type);
    DBS_CAccessor ranks(_poDatabase, _bStage ? DYN_stage_classification_gene_i_rank : DYN_race_classification_gene_i_rank);
    DBS_CAccessor states(_poDatabase, _bStage ? DYN_classification_stage_fkIDclassification_state
                                              : DYN_race_classification_fkIDclassification_state);
    std::vector<SOwnRow> rows;
    for (int32_t row = 0; row < owners.GetNumRows(); ++row)
        if (owners.iGet(EROW_Index, row) == _iOwner && riders.iGet(EROW_Index, row) == _iCyclist &&
            states.iGet(EROW_Index, row) == STATE_IN)
            rows.push_back({ranks.iGet(EROW_Index, row), types.iGet(EROW_Index, row)});
    return rows;
}
} // namespace

int32_t GM2_CGameProcess_ClassifPalmares::m_fn_iGetCareerRecordBit(int32_t _iRaceID, int32_t _iType)
{
    for (const SMajorRace& race : s_aMajorRaces)
        if (race.m_iRace == _iRaceID)
            return _iType >= 1 && _iType <= 4 ? race.m_aiBits[_iType - 1] : -1;
    return -1;
}

int32_t GM2_CGameProcess_ClassifPalmares::m_fn_iGetCareerRecordBit(DBS_CDatabase* _poDatabase, int32_t _iRaceID,
                                                                   int32_t _iType)
{
    const int32_t bit = m_fn_iGetCareerRecordBit(_iRaceID, _iType);
    if (bit >= 0 || _iType != PALMARES_FINAL_TIME)
        return bit;
    if (_iRaceID == 175)
        return 12;
    if (_iRaceID == 248)
        return 13;
    const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceID);
    return uciClass == 22 ? 14 : (uciClass == 23 ? 15 : -1);
}

ProCyclistTriggers* GM2_CGameProcess_ClassifPalmares::Triggers() const
{
    return m_poManager != nullptr ? m_poManager->m_fn_poGetProCyclistTriggers() : nullptr;
}

int32_t GM2_CGameProcess_ClassifPalmares::m_fn_iGetProCyclistFlags() const
{
    const ProCyclistTriggers* triggers = Triggers();
    // A triggers object without a value yet (-1) has raised nothing.
    return triggers != nullptr ? std::max(triggers->GetValue(ProCyclistTriggers::VALUE_FLAGS), 0) : 0;
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vRaiseProCyclistFlags(uint32_t _uFlags, int32_t _iRaceID)
{
    ProCyclistTriggers* triggers = Triggers();
    const uint32_t current = static_cast<uint32_t>(m_fn_iGetProCyclistFlags());
    const uint32_t raised = _uFlags & ~current;
    if (raised != 0 && triggers != nullptr)
        triggers->SetRaceFlags(_uFlags | current, raised, _iRaceID);
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vUpdateProCyclistFlags(int32_t _iStageID, bool _bStageRace, bool _bLastStage)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t user = RegSignal_GetUserCyclistID::Fire();
    const int32_t race = DBS_CAccessor(db, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    const int32_t uciClass = DBS_CAccessor(db, STA_race_fkIDUCI_class).iGet(EROW_Key, race);
    const int32_t g = GetRaceCategoryFromUCIClass(uciClass) == 0 ? 0 : 1;
    const int32_t d = DBS_CAccessor(db, STA_UCI_class_value_i_procyclist_level).iGet(EROW_Key, uciClass);
    const bool top = IsTopClass(uciClass);
    const ProCyclistTriggers* triggers = Triggers();
    const int32_t bestBefore = triggers != nullptr ? std::max(triggers->GetValue(ProCyclistTriggers::VALUE_BEST_LEVEL), 0) : 0;
    uint32_t flags = 0;
    int32_t level = 0;
    const auto raise = [&](int32_t bit) { flags |= 1u << bit; };
    const auto atLeast = [&](int32_t value) { level = std::max(level, value); };

    // The stage place (the first TIME row of the rider in the first 10).
    for (const SOwnRow& row : OwnRows(db, true, _iStageID, user))
    {
        if (row.m_iType != classif::TYPE_TIME || row.m_iRank < 1 || row.m_iRank > 10)
            continue;
        if (row.m_iRank <= 3)
            raise(14 + g);
        if (row.m_iRank <= 5)
            raise(16 + g);
        raise(18 + g);
        if (row.m_iRank == 1)
        {
            raise(8 + g);
            if ((uciClass == 2 || uciClass == 3 || uciClass == 4) && d + 1 > 0)
                level = d + 1;
        }
        break;
    }

    // The race places, best rank first.
    std::vector<SOwnRow> places = OwnRows(db, false, race, user);
    std::stable_sort(places.begin(), places.end(), [](const SOwnRow& a, const SOwnRow& b) { return a.m_iRank < b.m_iRank; });
    if (!places.empty() && _bLastStage)
    {
        for (const SOwnRow& row : places)
        {
            const int32_t q = row.m_iRank;
            if (row.m_iType == classif::TYPE_TIME)
            {
                if (q == 1)
                {
                    raise(8 + g);
                    if (_bStageRace)
                    {
                        raise(2 + g);
                        if (top)
                            raise(0);
                    }
                    else if (top)
                        raise(1);
                    if (d == 1)
                        atLeast(2);
                    else if (d == 0)
                        atLeast(1);
                }
                if (q >= 1 && q <= 3)
                    raise(14 + g);
                if (q >= 1 && q <= 5)
                {
                    raise(16 + g);
                    if (d == 3)
                        atLeast(4);
                    else if (d == 2)
                        atLeast(3);
                }
                if (q >= 1 && q <= 10)
                    raise(18 + g);
                raise(28 + g);
                if (_bStageRace)
                {
                    raise(26 + g);
                    if (top)
                        raise(20);
                }
            }
            else if (q == 1)
            {
                raise(4 + g);
                if (uciClass == 2 || uciClass == 3 || uciClass == 4 || uciClass == 10)
                    atLeast(d + 1);
            }
        }
    }
    else if (!places.empty() && _bStageRace && places.front().m_iRank == 1)
        raise(6 + g);

    m_fn_vRaiseProCyclistFlags(flags, race);
    if (level > bestBefore)
        if (ProCyclistTriggers* target = Triggers())
            target->SetBestLevel(level);
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vUpdateEscapeFlags(int32_t _iStageID, const IRS2_CAbstractRace* _poRace)
{
    const IRS2_SProCyclistRecord* record = _poRace != nullptr ? _poRace->GetProCyclistRecord() : nullptr;
    if (record == nullptr || !std::isfinite(record->m_fEscapeDistance))
        return;
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, race);
    const int32_t g = GetRaceCategoryFromUCIClass(uciClass) == 0 ? 0 : 1;
    // The escape in tenths of a kilometre, truncated (149.9 counts as 149).
    const double tenths = std::trunc(static_cast<double>(record->m_fEscapeDistance) * 10.0 / 1000.0);
    uint32_t flags = 0;
    if (tenths >= 150)
        flags |= 1u << (10 + g);
    if (tenths >= 100)
        flags |= 1u << (12 + g);
    if (tenths >= 50)
        flags |= 1u << (22 + g);
    if (tenths >= 25)
        flags |= 1u << (24 + g);
    m_fn_vRaiseProCyclistFlags(flags, race);
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vOnProCyclistEndStage(int32_t _iStageID, void* _poRace)
{
    m_fn_vUpdateEscapeFlags(_iStageID, static_cast<const IRS2_CAbstractRace*>(_poRace));
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vUpdateCareerRecords(int32_t _iCyclistID, int32_t _iRaceID, int32_t _iType)
{
    DBS_CDatabase* db = m_poDatabase;
    if (IsProCyclist())
    {
        if (_iCyclistID != RegSignal_GetUserCyclistID::Fire())
            return;
    }
    else if (DBS_CAccessor(db, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistID) != RegSignal_GetUserTeamID::Fire())
        return;
    DBS_CAccessor records(db, GAM_career_data_value_f_value);
    if (_iType == PALMARES_FINAL_TIME || _iType == PALMARES_STAGE)
        records.fAdd(EROW_Key, RECORD_WINS, 1.0f);
    if (_iType == PALMARES_FINAL_TIME)
    {
        const int32_t uciClass = DBS_CAccessor(db, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceID);
        if (uciClass == 6)
            records.fAdd(EROW_Key, RECORD_WINS_CLASS_6, 1.0f);
        if (uciClass >= 6 && uciClass <= 8)
            records.fAdd(EROW_Key, RECORD_WINS_CLASS_6_TO_8, 1.0f);
    }
    const int32_t bit = m_fn_iGetCareerRecordBit(db, _iRaceID, _iType);
    if (bit >= 0)
    {
        const float wins = records.fGet(EROW_Key, RECORD_MAJOR_WINS);
        const uint32_t set = std::isfinite(wins) && wins > 0.0f ? static_cast<uint32_t>(wins) : 0u;
        records.fSet(EROW_Key, RECORD_MAJOR_WINS, static_cast<float>(set | (1u << bit)));
    }
}
