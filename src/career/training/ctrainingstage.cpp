#include "career/training/ctrainingstage.h"

#include "career/fitness/cfitnessprofile.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/training/gm2_cgameprocess_trainingstages.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// One row per camp type; row 0 stands for any other type.
constexpr STrainingStageType s_aTypes[] = {
    {0, 30, 1, 0, false, -1, 0.0f, -1, 0.0f}, {1, 50, 1, 0, false, -1, 0.0f, -1, 0.0f},
    {2, 50, 8, 1, true, -1, 0.0f, -1, 0.0f},  {3, 30, 1, 0, false, 1, 0.9f, 2, 0.1f},
    {4, 30, 1, 0, false, 3, 0.7f, 4, 0.3f},   {5, 30, 1, 0, false, 5, 0.9f, 0, 0.1f},
    {6, 30, 1, 0, false, 2, 0.9f, 1, 0.1f},   {7, 30, 1, 0, false, 6, 0.9f, 7, 0.1f},
    {8, 100, 8, 1, true, 3, 0.7f, 4, 0.3f},   {9, 50, 4, 0, false, -1, 0.0f, -1, 0.0f},
};
static_assert(std::size(s_aTypes) == 10);

int64_t DayOf(int64_t _i64Time)
{
    return _i64Time >= 0 ? _i64Time / SECONDS_PER_DAY : -((-_i64Time + SECONDS_PER_DAY - 1) / SECONDS_PER_DAY);
}

// Stored dates read back unsigned (valid past 2038).
int64_t ReadDate(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    return static_cast<uint32_t>(DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iKey));
}
} // namespace

const STrainingStageType& TrainingStage_GetTypeInfo(int32_t _iType)
{
    return _iType >= 1 && _iType <= 9 ? s_aTypes[_iType] : s_aTypes[0];
}

float TrainingStage_GetLengthFactor(int32_t _iDays)
{
    return std::clamp(static_cast<float>(_iDays - 2) * 0.125f, 0.0f, 1.0f);
}

float TrainingStage_GetBonusCap(int32_t _iBaseValue)
{
    return 9.0f * (1.0f - static_cast<float>(std::clamp(_iBaseValue - 50, 0, 35)) / 40.0f);
}

int32_t TrainingStage_GetCaracsOfType(int32_t _iType, bool _bMain, float* _pfWeight)
{
    if (_iType < 3 || _iType > 8)
    {
        TWK_ASSERT_AS(2, false, "falsex", "Unexpected training Stage type. Police du mito.");
        return 9;
    }
    const STrainingStageType& info = s_aTypes[_iType];
    if (_pfWeight)
        *_pfWeight = _bMain ? info.m_fMainWeight : info.m_fSecondaryWeight;
    return _bMain ? info.m_iMainCarac : info.m_iSecondaryCarac;
}

int32_t TrainingStage_GetRecoLength(int32_t _iStages)
{
    return 2 * _iStages + 1;
}

// ---- Constants ---------------------------------------------------------------------------------

CTrainingStageConstants CTrainingStageConstants::Build(DBS_CDatabase* _poDatabase)
{
    CTrainingStageConstants constants;
    DBS_CAccessor firstStage(_poDatabase, STA_race_fkIDfirst_stage);
    for (SRaceDay& race : constants.m_aRaceDays)
    {
        const int32_t stage = firstStage.iGet(EROW_Key, race.m_iRace);
        race.m_iDay = DBS_CAccessor(_poDatabase, STA_stage_gene_i_day).iGet(EROW_Key, stage);
        race.m_iMonth = DBS_CAccessor(_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, stage);
    }
    // The type-8 camp of the earliest month, and in that month the highest level.
    DBS_CAccessor camps(_poDatabase, STA_training_stages);
    DBS_CAccessor type(_poDatabase, STA_training_stages_fkIDtype_stage);
    DBS_CAccessor level(_poDatabase, STA_training_stages_gene_i_level);
    DBS_CAccessor month(_poDatabase, STA_training_stages_gene_i_month);
    std::vector<int32_t> type8;
    for (int32_t row = 0; row < camps.GetNumRows(); ++row)
        if (type.iGet(EROW_Index, row) == 8)
            type8.push_back(camps.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(type8.begin(), type8.end(), [&](int32_t a, int32_t b) { return level.iGet(EROW_Key, a) > level.iGet(EROW_Key, b); });
    std::stable_sort(type8.begin(), type8.end(), [&](int32_t a, int32_t b) { return month.iGet(EROW_Key, a) < month.iGet(EROW_Key, b); });
    if (!type8.empty())
    {
        constants.m_iChosenType8Camp = type8.front();
        constants.m_iType8ReminderMonth = month.iGet(EROW_Key, type8.front());
    }
    return constants;
}

const CTrainingStageConstants::SRaceDay* CTrainingStageConstants::FindRace(int32_t _iRace) const
{
    for (const SRaceDay& race : m_aRaceDays)
        if (race.m_iRace == _iRace)
            return &race;
    return nullptr;
}

// ---- Camp object -------------------------------------------------------------------------------

CTrainingStage::CTrainingStage(int32_t _iBookingId, DBS_CDatabase* _poDatabase, const CTrainingStageConstants& _oConstants,
                               GM2_CGameProcess_TrainingStages* _poProcess)
    : m_iBookingId(_iBookingId), m_poDatabase(_poDatabase), m_oConstants(_oConstants), m_poProcess(_poProcess)
{
}

int32_t CTrainingStage::m_fn_iGetTrainingStage() const
{
    return DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_fkIDtraining_stage).iGet(EROW_Key, m_iBookingId);
}

int32_t CTrainingStage::m_fn_iGetType() const
{
    return DBS_CAccessor(m_poDatabase, STA_training_stages_fkIDtype_stage).iGet(EROW_Key, m_fn_iGetTrainingStage());
}

std::vector<int32_t> CTrainingStage::m_fn_vecGetParticipantRows() const
{
    DBS_CAccessor booking(m_poDatabase, DYN_training_stage_cyclist_fkIDtraining_stage_booked);
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < booking.GetNumRows(); ++row)
        if (booking.iGet(EROW_Index, row) == m_iBookingId)
            rows.push_back(booking.GetRow(row, EROW_Index, EROW_Key));
    return rows;
}

std::vector<int32_t> CTrainingStage::m_fn_vecGetParticipants() const
{
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_cyclist_fkIDcyclist);
    std::vector<int32_t> riders;
    for (int32_t row : m_fn_vecGetParticipantRows())
        riders.push_back(rider.iGet(EROW_Key, row));
    return riders;
}

int32_t CTrainingStage::m_fn_iGetLengthInDays(bool _bCancelled) const
{
    const int64_t begin = ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_begin, m_iBookingId);
    const int64_t end = _bCancelled ? static_cast<int64_t>(RegSignal_GetCurrentDate::Fire())
                                    : ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_end, m_iBookingId);
    return static_cast<int32_t>(std::llabs(DayOf(end) - DayOf(begin))) + 1;
}

int32_t CTrainingStage::m_fn_iTotalCost() const
{
    const int32_t stage = m_fn_iGetTrainingStage();
    const int32_t fixed = RegSignal_GetTrainingCampCost::Fire(stage, 1);
    const int32_t daily = RegSignal_GetTrainingCampCost::Fire(stage, 0);
    const int64_t n = static_cast<int64_t>(m_fn_vecGetParticipantRows().size());
    return static_cast<int32_t>(n * (fixed + static_cast<int64_t>(m_fn_iGetLengthInDays(false)) * daily));
}

void CTrainingStage::m_fn_vStartCommon()
{
    const int32_t stage = m_fn_iGetTrainingStage();
    const std::string name = DBS_CAccessor(m_poDatabase, STA_training_stages_gene_sz_name).szGet(EROW_Key, stage);
    DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_value_i_state).iSet(EROW_Key, m_iBookingId, TRAININGSTAGE_STATE_RUNNING);
    DBS_CAccessor inCamp(m_poDatabase, DYN_cyclist_fkIDtraining_stage_booked);
    for (int32_t rider : m_fn_vecGetParticipants())
        inCamp.iSet(EROW_Key, rider, m_iBookingId);
    if (m_poProcess)
        m_poProcess->m_fn_vSendBookingNews(m_iBookingId, 1);
    RegSignal_AddFinanceLine::Fire(TRAININGSTAGE_FINANCE_KIND, name.c_str(), -m_fn_iTotalCost());
}

void CTrainingStage::m_fn_vEndCommon(bool _bCancelled)
{
    DBS_CAccessor inCamp(m_poDatabase, DYN_cyclist_fkIDtraining_stage_booked);
    for (int32_t rider : m_fn_vecGetParticipants())
        inCamp.iSet(EROW_Key, rider, 0);
    if (_bCancelled)
    {
        if (m_poProcess)
            m_poProcess->m_fn_vSendBookingNews(m_iBookingId, 3);
        return;
    }
    DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_value_i_state).iSet(EROW_Key, m_iBookingId, TRAININGSTAGE_STATE_FINISHED);
    if (m_poProcess)
        m_poProcess->m_fn_vSendBookingNews(m_iBookingId, 4);
}

void CTrainingStage::m_fn_vChargeCancellation()
{
    const std::string name =
        DBS_CAccessor(m_poDatabase, STA_training_stages_gene_sz_name).szGet(EROW_Key, m_fn_iGetTrainingStage());
    RegSignal_AddFinanceLine::Fire(TRAININGSTAGE_FINANCE_KIND, name.c_str(), m_fn_iTotalCost() / -2);
}

void CTrainingStage::m_fn_vDeleteBookedStageNews()
{
    DBS_CAccessor object(m_poDatabase, DYN_news_fkIDloc_object);
    DBS_CAccessor tagNews(m_poDatabase, DYN_news_tag_fkIDnews);
    DBS_CAccessor tagName(m_poDatabase, DYN_news_tag_gene_sz_tag);
    DBS_CAccessor tagValue(m_poDatabase, DYN_news_tag_gene_sz_value);
    std::vector<int32_t> doomed;
    for (int32_t row = 0; row < tagNews.GetNumRows(); ++row)
    {
        if (std::string(tagName.szGet(EROW_Index, row)) != "BOOKEDSTAGEID" ||
            std::atoi(tagValue.szGet(EROW_Index, row)) != m_iBookingId)
            continue;
        const int32_t news = tagNews.iGet(EROW_Index, row);
        if (object.iGet(EROW_Key, news) == 9995 && std::find(doomed.begin(), doomed.end(), news) == doomed.end())
            doomed.push_back(news);
    }
    for (int32_t news : doomed)
        GM2_CNews::s_fn_vDeleteNews(news, m_poDatabase);
    DBS_CAccessor(m_poDatabase, DYN_news).DeleteNow();
    DBS_CAccessor(m_poDatabase, DYN_news_tag).DeleteNow();
}

void CTrainingStage::m_fn_vSetResults(int32_t _iParticipantRow, const std::vector<int32_t>& _aiValues) const
{
    DBS_CAccessor results(m_poDatabase, DYN_training_stage_cyclist_value_ilist_results);
    results.SetListSize(EROW_Key, _iParticipantRow, static_cast<int32_t>(_aiValues.size()));
    for (size_t i = 0; i < _aiValues.size(); ++i)
        results.iListSet(EROW_Key, _iParticipantRow, static_cast<int32_t>(i), _aiValues[i]);
}

void CTrainingStage::m_fn_vSetResult(int32_t _iParticipantRow, int32_t _iElement, int32_t _iValue) const
{
    DBS_CAccessor(m_poDatabase, DYN_training_stage_cyclist_value_ilist_results).iListSet(EROW_Key, _iParticipantRow, _iElement, _iValue);
}

// ---- Characteristic bonuses --------------------------------------------------------------------

int32_t CTrainingStage::m_fn_iGetBaseCarac(int32_t _iCyclistId, int32_t _eCarac) const
{
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_bonus_fkIDcyclist);
    DBS_CAccessor carac(m_poDatabase, DYN_training_stage_bonus_value_i_carac);
    for (int32_t row = 0; row < rider.GetNumRows(); ++row)
        if (rider.iGet(EROW_Index, row) == _iCyclistId && carac.iGet(EROW_Index, row) == _eCarac)
            return DBS_CAccessor(m_poDatabase, DYN_training_stage_bonus_value_i_base_carac).iGet(EROW_Index, row);
    return RegSignal_GetCyclistCarac::Fire(_iCyclistId, _eCarac);
}

float CTrainingStage::m_fn_fGetCaracBonusSum(int32_t _iCyclistId, int32_t _eCarac) const
{
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_bonus_fkIDcyclist);
    DBS_CAccessor carac(m_poDatabase, DYN_training_stage_bonus_value_i_carac);
    DBS_CAccessor bonus(m_poDatabase, DYN_training_stage_bonus_value_f_bonus);
    float sum = 0.0f;
    for (int32_t row = 0; row < rider.GetNumRows(); ++row)
        if (rider.iGet(EROW_Index, row) == _iCyclistId && carac.iGet(EROW_Index, row) == _eCarac)
            sum += bonus.fGet(EROW_Index, row);
    return sum;
}

int32_t CTrainingStage::m_fn_iGetType8Count(int32_t _iCyclistId) const
{
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_type8_count_fkIDcyclist);
    const int32_t row = rider.iFind(EROW_Index, _iCyclistId);
    return row >= 0 ? DBS_CAccessor(m_poDatabase, DYN_training_stage_type8_count_value_i_count).iGet(EROW_Index, row) : 0;
}

void CTrainingStage::m_fn_vGiveCaracBonuses(bool _bCancelled, bool _bType8)
{
    const int32_t type = m_fn_iGetType();
    float wa = 0.0f;
    float wb = 0.0f;
    const int32_t a = TrainingStage_GetCaracsOfType(type, true, &wa);
    const int32_t b = TrainingStage_GetCaracsOfType(type, false, &wb);
    const float f = m_oConstants.GetLengthFactor(m_fn_iGetLengthInDays(_bCancelled));
    DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_value_i_bonus_days).iSet(EROW_Key, m_iBookingId, m_oConstants.m_iBonusDays);
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_cyclist_fkIDcyclist);
    for (int32_t row : m_fn_vecGetParticipantRows())
    {
        const int32_t r = rider.iGet(EROW_Key, row);
        const int32_t ba = m_fn_iGetBaseCarac(r, a);
        const int32_t bb = m_fn_iGetBaseCarac(r, b);
        const float cap = TrainingStage_GetBonusCap(ba);
        const float p = cap * f;
        const float bonusA = p * wa;
        const float bonusB = p * wb;
        if (_bType8)
        {
            const int32_t k = std::min(m_fn_iGetType8Count(r) + 1, 3);
            m_fn_vSetResults(row, {static_cast<int32_t>(10.0f * bonusA), static_cast<int32_t>(10.0f * bonusB), _bCancelled ? 0 : k});
            if (!_bCancelled)
            {
                DBS_CAccessor counts(m_poDatabase, DYN_training_stage_type8_count_fkIDcyclist);
                int32_t key = 0;
                const int32_t found = counts.iFind(EROW_Index, r);
                key = found >= 0 ? counts.GetRow(found, EROW_Index, EROW_Key) : DBS_CAccessor(m_poDatabase, DYN_training_stage_type8_count).AddRow(EROW_Key);
                counts.iSet(EROW_Key, key, r);
                DBS_CAccessor(m_poDatabase, DYN_training_stage_type8_count_value_i_count).iSet(EROW_Key, key, k);
            }
        }
        else
            m_fn_vSetResults(row, {static_cast<int32_t>(10.0f * bonusA), static_cast<int32_t>(10.0f * bonusB)});
        if (a == 9 && b == 9)
            continue; // a camp type without characteristics raises nothing
        auto add = [this, r](int32_t _eCarac, float _fBonus, int32_t _iBase) {
            const int32_t key = DBS_CAccessor(m_poDatabase, DYN_training_stage_bonus).AddRow(EROW_Key);
            DBS_CAccessor(m_poDatabase, DYN_training_stage_bonus_fkIDcyclist).iSet(EROW_Key, key, r);
            DBS_CAccessor(m_poDatabase, DYN_training_stage_bonus_value_i_carac).iSet(EROW_Key, key, _eCarac);
            DBS_CAccessor(m_poDatabase, DYN_training_stage_bonus_value_f_bonus).fSet(EROW_Key, key, _fBonus);
            DBS_CAccessor(m_poDatabase, DYN_training_stage_bonus_value_i_base_carac).iSet(EROW_Key, key, _iBase);
            DBS_CAccessor(m_poDatabase, DYN_training_stage_bonus_value_i_days_left).iSet(EROW_Key, key, m_oConstants.m_iBonusDays);
        };
        add(a, bonusA, ba);
        add(b, bonusB, bb);
        RegSignal_SetCyclistCarac::Fire(r, a, ba + static_cast<int32_t>(std::min(m_fn_fGetCaracBonusSum(r, a), cap)));
        RegSignal_SetCyclistCarac::Fire(r, b, bb + static_cast<int32_t>(std::min(m_fn_fGetCaracBonusSum(r, b), cap)));
    }
}

void CTrainingStageCarac::m_fn_vEnd(bool _bCancelled)
{
    m_fn_vEndCommon(_bCancelled);
    m_fn_vGiveCaracBonuses(_bCancelled, false);
}

void CTrainingStageType8::m_fn_vEnd(bool _bCancelled)
{
    m_fn_vEndCommon(_bCancelled);
    m_fn_vGiveCaracBonuses(_bCancelled, true);
}

// ---- Types 1 and 2 -----------------------------------------------------------------------------

void CTrainingStageType1::m_fn_vStart()
{
    for (int32_t row : m_fn_vecGetParticipantRows())
        m_fn_vSetResults(row, {0, 0});
    m_fn_vStartCommon();
}

void CTrainingStageType1::m_fn_vEnd(bool _bCancelled)
{
    m_fn_vEndCommon(_bCancelled);
    for (int32_t row : m_fn_vecGetParticipantRows())
        m_fn_vSetResult(row, 1, 0);
}

namespace
{
int32_t CurrentForme(GM2_CGameProcess_TrainingStages* _poProcess, int32_t _iCyclistId)
{
    GM2_CGameProcess_Fitness* fitness = _poProcess ? _poProcess->m_fn_poGetFitness() : nullptr;
    if (fitness == nullptr || fitness->GetProfiles().count(_iCyclistId) == 0)
        return 0;
    return static_cast<int32_t>(fitness->m_fn_fGetCyclistForme(_iCyclistId));
}
} // namespace

void CTrainingStageType2::m_fn_vStart()
{
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_cyclist_fkIDcyclist);
    for (int32_t row : m_fn_vecGetParticipantRows())
    {
        const int32_t forme = CurrentForme(m_poProcess, rider.iGet(EROW_Key, row));
        m_fn_vSetResults(row, {0, forme, forme});
    }
    m_fn_vStartCommon();
}

void CTrainingStageType2::m_fn_vDay()
{
    // The fitness profiles' camp-day hook does nothing in every profile kind; only a participant
    // without a profile is reported.
    GM2_CGameProcess_Fitness* fitness = m_poProcess ? m_poProcess->m_fn_poGetFitness() : nullptr;
    if (fitness == nullptr)
        return;
    for (int32_t rider : m_fn_vecGetParticipants())
        TWK_ASSERT_AS(2, fitness->GetProfiles().count(rider) != 0, "iter != m_mapFitnessProfiles.end()",
                      String_Printf("No fitnessProfile for rider %d", rider));
}

void CTrainingStageType2::m_fn_vEnd(bool _bCancelled)
{
    m_fn_vEndCommon(_bCancelled);
    if (_bCancelled)
        m_fn_vDeleteBookedStageNews();
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_cyclist_fkIDcyclist);
    for (int32_t row : m_fn_vecGetParticipantRows())
        m_fn_vSetResult(row, 2, CurrentForme(m_poProcess, rider.iGet(EROW_Key, row)));
}

// ---- Reconnaissance ----------------------------------------------------------------------------

int32_t CTrainingStageReconnaissance::m_fn_iFindMassifRow(DBS_CDatabase* _poDatabase, int32_t _iTrainingStage)
{
    DBS_CAccessor camp(_poDatabase, STA_training_stages_massifs_fkIDtraining_stage);
    const int32_t row = camp.iFind(EROW_Index, _iTrainingStage);
    return row >= 0 ? camp.GetRow(row, EROW_Index, EROW_Key) : 0;
}

void CTrainingStageReconnaissance::m_fn_vEnd(bool _bCancelled)
{
    m_fn_vEndCommon(_bCancelled);
    if (_bCancelled)
        return;
    const int32_t massif = m_fn_iFindMassifRow(m_poDatabase, m_fn_iGetTrainingStage());
    if (massif == 0)
    {
        TWK_ASSERT_AS(2, false, "0", "This training stage is NOT a reco stage!!");
        return;
    }
    DBS_CAccessor stages(m_poDatabase, STA_training_stages_massifs_value_ilist_stages);
    const int32_t n = stages.GetListSize(EROW_Key, massif);
    std::vector<int32_t> list;
    for (int32_t j = 0; j < n; ++j)
        list.push_back(stages.iListGet(EROW_Key, massif, j));
    DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_value_i_bonus_days).iSet(EROW_Key, m_iBookingId, -1);
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_cyclist_fkIDcyclist);
    for (int32_t row : m_fn_vecGetParticipantRows())
    {
        const int32_t r = rider.iGet(EROW_Key, row);
        m_fn_vSetResults(row, list);
        for (int32_t stage : list)
        {
            const int32_t key = DBS_CAccessor(m_poDatabase, DYN_training_stage_reconnaissance).AddRow(EROW_Key);
            DBS_CAccessor(m_poDatabase, DYN_training_stage_reconnaissance_fkIDcyclist).iSet(EROW_Key, key, r);
            DBS_CAccessor(m_poDatabase, DYN_training_stage_reconnaissance_fkIDstage).iSet(EROW_Key, key, stage);
        }
    }
}
