#include "career/training/gm2_cgameprocess_trainingstages.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
constexpr int32_t NEWS_TYPE_CAMP = 5;
constexpr int32_t RACE_RECO_GOAL = 135;

// The booking news by kind: object and body text ids.
struct SBookingNews
{
    int32_t m_iObject;
    int32_t m_iBody;
};
constexpr SBookingNews s_aBookingNews[] = {
    {9533, 10619}, // confirmation
    {9534, 10620}, // start
    {9535, 10621}, // cancelled before its start
    {9535, 10622}, // cancelled while running
    {10596, 10623}, // end
};

int64_t DayOf(int64_t _i64Time)
{
    return _i64Time >= 0 ? _i64Time / SECONDS_PER_DAY : -((-_i64Time + SECONDS_PER_DAY - 1) / SECONDS_PER_DAY);
}

int64_t ReadDate(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    return static_cast<uint32_t>(DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iKey));
}

std::string LocText(int32_t _iText)
{
    const char* text = RegSignal_GetLocText::Fire(_iText);
    return text ? text : "";
}
} // namespace

GM2_CGameProcess_TrainingStages::GM2_CGameProcess_TrainingStages(GM2_CAbstractGameManager* _poManager,
                                                                 GM2_CGameProcess_Fitness* _poFitness)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_TrainingStages::SFLB12_TrainingStage_Init),
      m_oOnYearTurn(this, &GM2_CGameProcess_TrainingStages::OnYearTurn),
      m_oOnDayTurn(this, &GM2_CGameProcess_TrainingStages::m_fn_vDayTurn),
      m_poFitness(_poFitness),
      m_oConstants(CTrainingStageConstants::Build(m_poDatabase))
{
    m_sName = "Training Stages";
    RegSignal_GetTrainingCampCost::Connect(m_oCost, this, &GM2_CGameProcess_TrainingStages::m_fn_iGetCost);
    RegSignal_GetTrainingCampRequestStaff::Connect(m_oStaff, this, &GM2_CGameProcess_TrainingStages::m_fn_bRequestStaff);
    RegSignal_GetTrainingCampLengthMinMax::Connect(m_oLength, this, &GM2_CGameProcess_TrainingStages::m_fn_iGetLengthMinMax);
    RegSignal_GetTrainingStageMinParticipant::Connect(m_oBound, this, &GM2_CGameProcess_TrainingStages::m_fn_iGetParticipantBound);
    RegSignal_CancelStage::Connect(m_oCancel, this, &GM2_CGameProcess_TrainingStages::m_fn_vCancelStage);
    RegSignal_SendNewsStageConfirmation::Connect(m_oConfirm, this, &GM2_CGameProcess_TrainingStages::m_fn_vSendConfirmationNews);
}

GM2_CGameProcess_TrainingStages::~GM2_CGameProcess_TrainingStages() = default;

bool GM2_CGameProcess_TrainingStages::m_fn_bIsKey(int32_t _iTrainingStage) const
{
    return DBS_CAccessor(m_poDatabase, STA_training_stages).IsKey(_iTrainingStage);
}

int32_t GM2_CGameProcess_TrainingStages::m_fn_iGetCampType(int32_t _iTrainingStage) const
{
    return DBS_CAccessor(m_poDatabase, STA_training_stages_fkIDtype_stage).iGet(EROW_Key, _iTrainingStage);
}

// ---- Init --------------------------------------------------------------------------------------

void GM2_CGameProcess_TrainingStages::SFLB12_TrainingStage_Init()
{
    for (int32_t table : {DYN_training_stage_booked, DYN_training_stage_cyclist, DYN_training_stage_bonus,
                          DYN_training_stage_type8_count, DYN_training_stage_reconnaissance})
    {
        DBS_CAccessor rows(m_poDatabase, table);
        rows.DeleteAllRows();
        rows.DeleteNow();
    }
    m_fn_vRebuildMassifStages();
}

void GM2_CGameProcess_TrainingStages::m_fn_vRebuildMassifStages()
{
    DBS_CAccessor massifs(m_poDatabase, STA_training_stages_massifs);
    DBS_CAccessor raceOf(m_poDatabase, STA_training_stages_massifs_fkIDrace);
    DBS_CAccessor massifList(m_poDatabase, STA_training_stages_massifs_gene_ilist_massifs);
    DBS_CAccessor stageList(m_poDatabase, STA_training_stages_massifs_value_ilist_stages);
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < massifs.GetNumRows(); ++row)
        rows.push_back(massifs.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) { return raceOf.iGet(EROW_Key, a) < raceOf.iGet(EROW_Key, b); });
    int32_t previousRace = -1;
    std::vector<int32_t> raceStages;
    DBS_CAccessor stageRace(m_poDatabase, STA_stage_fkIDrace);
    for (int32_t row : rows)
    {
        std::set<int32_t> covered;
        for (int32_t i = 0; i < massifList.GetListSize(EROW_Key, row); ++i)
            covered.insert(massifList.iListGet(EROW_Key, row, i));
        const int32_t race = raceOf.iGet(EROW_Key, row);
        if (race != previousRace)
        {
            raceStages.clear();
            for (int32_t s = 0; s < stageRace.GetNumRows(); ++s)
                if (stageRace.iGet(EROW_Index, s) == race)
                    raceStages.push_back(stageRace.GetRow(s, EROW_Index, EROW_Key));
            previousRace = race;
        }
        std::set<int32_t> kept;
        for (int32_t stage : raceStages)
        {
            const std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(stage);
            if (!facts)
                continue;
            const bool relief = facts->iRelief == 2 || facts->iRelief == 4;
            const bool kind = facts->iStageType == 1 || facts->iStageType == 2;
            if (relief && kind && covered.count(facts->iMassif) != 0)
                kept.insert(stage);
        }
        stageList.SetListSize(EROW_Key, row, static_cast<int32_t>(kept.size()));
        int32_t i = 0;
        for (int32_t stage : kept)
            stageList.iListSet(EROW_Key, row, i++, stage);
    }
}

// ---- Day turn ----------------------------------------------------------------------------------

void GM2_CGameProcess_TrainingStages::m_fn_vDayTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return;
    m_fn_vUpdateCaracBonuses();
    m_fn_vSendCalendarNews(*_poDate);
    const int64_t today = DayOf(_poDate->GetTime());
    DBS_CAccessor bookings(m_poDatabase, DYN_training_stage_booked);
    DBS_CAccessor state(m_poDatabase, DYN_training_stage_booked_value_i_state);
    std::vector<int32_t> running;
    for (int32_t row = 0; row < bookings.GetNumRows(); ++row)
    {
        const int32_t key = bookings.GetRow(row, EROW_Index, EROW_Key);
        const int64_t first = DayOf(ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_begin, key));
        const int64_t last = DayOf(ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_end, key));
        if (first <= today && last >= today - 1)
            running.push_back(key);
    }
    for (int32_t key : running)
    {
        std::unique_ptr<CTrainingStage> camp = m_fn_poCreateTrainingStage(key);
        const int64_t first = DayOf(ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_begin, key));
        const int64_t last = DayOf(ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_end, key));
        switch (state.iGet(EROW_Key, key))
        {
        case TRAININGSTAGE_STATE_BOOKED:
        case TRAININGSTAGE_STATE_RUNNING:
            if (first == today)
                camp->m_fn_vStart();
            else
                camp->m_fn_vDay();
            if (last < today)
                camp->m_fn_vEnd(false);
            else
                camp->m_fn_vContinue();
            break;
        case TRAININGSTAGE_STATE_CANCELLED_BEFORE:
            if (first == today)
                camp->m_fn_vChargeCancellation();
            break;
        default: break;
        }
    }
}

std::unique_ptr<CTrainingStage> GM2_CGameProcess_TrainingStages::m_fn_poCreateTrainingStage(int32_t _iBookingId)
{
    const int32_t stage = DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_fkIDtraining_stage).iGet(EROW_Key, _iBookingId);
    switch (m_fn_iGetCampType(stage))
    {
    case 1: return std::make_unique<CTrainingStageType1>(_iBookingId, m_poDatabase, m_oConstants, this);
    case 2: return std::make_unique<CTrainingStageType2>(_iBookingId, m_poDatabase, m_oConstants, this);
    case 8: return std::make_unique<CTrainingStageType8>(_iBookingId, m_poDatabase, m_oConstants, this);
    case 9: return std::make_unique<CTrainingStageReconnaissance>(_iBookingId, m_poDatabase, m_oConstants, this);
    default: return std::make_unique<CTrainingStageCarac>(_iBookingId, m_poDatabase, m_oConstants, this);
    }
}

void GM2_CGameProcess_TrainingStages::m_fn_vCancelStage(int32_t _iBookingId)
{
    DBS_CAccessor state(m_poDatabase, DYN_training_stage_booked_value_i_state);
    switch (state.iGet(EROW_Key, _iBookingId))
    {
    case TRAININGSTAGE_STATE_BOOKED:
        state.iSet(EROW_Key, _iBookingId, TRAININGSTAGE_STATE_CANCELLED_BEFORE);
        m_fn_vSendBookingNews(_iBookingId, 2);
        break;
    case TRAININGSTAGE_STATE_RUNNING:
        state.iSet(EROW_Key, _iBookingId, TRAININGSTAGE_STATE_CANCELLED_RUNNING);
        DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_value_i_date_end)
            .iSet(EROW_Key, _iBookingId, static_cast<int32_t>(static_cast<uint32_t>(RegSignal_GetCurrentDate::Fire())));
        m_fn_poCreateTrainingStage(_iBookingId)->m_fn_vEnd(true);
        break;
    default: break;
    }
    GM2_SendSynchronization(m_poDatabase);
}

void GM2_CGameProcess_TrainingStages::m_fn_vSendConfirmationNews(int32_t _iBookingId)
{
    const int64_t first = ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_begin, _iBookingId);
    if (first > static_cast<int64_t>(RegSignal_GetCurrentDate::Fire()) + SECONDS_PER_DAY)
        m_fn_vSendBookingNews(_iBookingId, 0);
}

// ---- Query answers -----------------------------------------------------------------------------

int32_t GM2_CGameProcess_TrainingStages::m_fn_iGetCost(int32_t _iTrainingStage, int32_t _iFlag)
{
    if (!m_fn_bIsKey(_iTrainingStage))
        return 0;
    if (_iFlag != 0)
        return m_oConstants.m_iFixedCost;
    const int32_t type = m_fn_iGetCampType(_iTrainingStage);
    const int32_t base = type == 8 ? m_oConstants.m_iCostBaseType8
                         : type == 1 || type == 2 || type == 9 ? m_oConstants.m_iCostBaseStaffed
                                                               : m_oConstants.m_iCostBaseOther;
    static constexpr float s_afLevelMarkup[5] = {0.0f, 0.75f, 1.5f, 3.0f, 5.0f};
    const int32_t level = std::clamp(DBS_CAccessor(m_poDatabase, STA_training_stages_gene_i_level).iGet(EROW_Key, _iTrainingStage), 1, 5);
    return 10 * static_cast<int32_t>((1.0f + s_afLevelMarkup[level - 1]) * static_cast<float>(base) / 10.0f);
}

int32_t GM2_CGameProcess_TrainingStages::m_fn_iGetLengthMinMax(int32_t _iTrainingStage, int32_t _iFlag)
{
    if (!m_fn_bIsKey(_iTrainingStage))
        return 0;
    switch (m_fn_iGetCampType(_iTrainingStage))
    {
    case 8: return m_oConstants.m_iType8Length;
    case 9:
    {
        const int32_t massif = CTrainingStageReconnaissance::m_fn_iFindMassifRow(m_poDatabase, _iTrainingStage);
        if (massif == 0)
        {
            TWK_ASSERT_AS(2, false, "falsex", String_Printf("Training stage massif for stage %d not found", _iTrainingStage));
            return 1;
        }
        return TrainingStage_GetRecoLength(
            DBS_CAccessor(m_poDatabase, STA_training_stages_massifs_value_ilist_stages).GetListSize(EROW_Key, massif));
    }
    default: return _iFlag != 0 ? m_oConstants.m_iMinLength : m_oConstants.m_iMaxLength;
    }
}

int32_t GM2_CGameProcess_TrainingStages::m_fn_bRequestStaff(int32_t _iTrainingStage)
{
    if (!m_fn_bIsKey(_iTrainingStage))
        return 0;
    return TrainingStage_GetTypeInfo(m_fn_iGetCampType(_iTrainingStage)).m_bRequestsStaff ? 1 : 0;
}

int32_t GM2_CGameProcess_TrainingStages::m_fn_iGetParticipantBound(int32_t _iTrainingStage, int32_t _iFlag)
{
    const STrainingStageType& info = TrainingStage_GetTypeInfo(m_fn_iGetCampType(_iTrainingStage));
    return _iFlag != 0 ? info.m_iBoundWithFlag : info.m_iBoundWithout;
}

// ---- Bonus pass --------------------------------------------------------------------------------

void GM2_CGameProcess_TrainingStages::m_fn_vUpdateCaracBonuses()
{
    DBS_CAccessor table(m_poDatabase, DYN_training_stage_bonus);
    if (table.GetNumRows() <= 0)
        return;
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_bonus_fkIDcyclist);
    DBS_CAccessor carac(m_poDatabase, DYN_training_stage_bonus_value_i_carac);
    DBS_CAccessor bonus(m_poDatabase, DYN_training_stage_bonus_value_f_bonus);
    DBS_CAccessor base(m_poDatabase, DYN_training_stage_bonus_value_i_base_carac);
    DBS_CAccessor days(m_poDatabase, DYN_training_stage_bonus_value_i_days_left);
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < table.GetNumRows(); ++row)
        rows.push_back(table.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) { return rider.iGet(EROW_Key, a) < rider.iGet(EROW_Key, b); });
    const int32_t fading = m_oConstants.m_iFadingDays;
    std::vector<int32_t> doomed;
    struct SCarac
    {
        int32_t m_iBase = 0;
        float m_fBefore = 0.0f;
        float m_fAfter = 0.0f;
    };
    size_t i = 0;
    while (i < rows.size())
    {
        const int32_t r = rider.iGet(EROW_Key, rows[i]);
        SCarac record[13];
        for (; i < rows.size() && rider.iGet(EROW_Key, rows[i]) == r; ++i)
        {
            const int32_t key = rows[i];
            const int32_t c = carac.iGet(EROW_Key, key);
            if (c < 0 || c >= 13)
                continue;
            float x = bonus.fGet(EROW_Key, key);
            const int32_t n = days.iGet(EROW_Key, key) - 1;
            record[c].m_iBase = base.iGet(EROW_Key, key);
            record[c].m_fBefore += x;
            days.iSet(EROW_Key, key, n);
            if (n <= -fading)
                doomed.push_back(key);
            else
            {
                if (n <= 0)
                {
                    x = x * static_cast<float>(fading + n) / static_cast<float>(fading + 1 + n);
                    bonus.fSet(EROW_Key, key, x);
                }
                record[c].m_fAfter += x;
            }
        }
        if (m_poFitness == nullptr || m_poFitness->GetCaracManagers().count(r) == 0)
            continue;
        for (int32_t c = 0; c < 13; ++c)
        {
            const SCarac& e = record[c];
            if (std::trunc(e.m_fBefore) != std::trunc(e.m_fAfter))
                m_poFitness->m_fn_vSetCyclistCarac(
                    r, c, e.m_iBase + static_cast<int32_t>(std::min(e.m_fAfter, TrainingStage_GetBonusCap(e.m_iBase))));
        }
        m_poFitness->m_fn_vComputeCyclistRiderTypes(r);
    }
    for (int32_t key : doomed)
        table.DeleteRow(key, EROW_Key);
    table.DeleteNow();
}

// ---- News --------------------------------------------------------------------------------------

std::string GM2_CGameProcess_TrainingStages::m_fn_sParticipantList(int32_t _iBookingId)
{
    CTrainingStage camp(_iBookingId, m_poDatabase, m_oConstants, nullptr);
    DBS_CAccessor name(m_poDatabase, DYN_cyclist_gene_sz_displayname);
    std::vector<std::string> names;
    for (int32_t rider : camp.m_fn_vecGetParticipants())
        names.emplace_back(name.szGet(EROW_Key, rider));
    std::stable_sort(names.begin(), names.end());
    std::string list;
    for (const std::string& entry : names)
        list += "\n" + entry;
    return list;
}

void GM2_CGameProcess_TrainingStages::m_fn_vSendBookingNews(int32_t _iBookingId, int32_t _iKind)
{
    if (_iKind < 0 || _iKind >= static_cast<int32_t>(std::size(s_aBookingNews)))
        return;
    const int32_t stage = DBS_CAccessor(m_poDatabase, DYN_training_stage_booked_fkIDtraining_stage).iGet(EROW_Key, _iBookingId);
    const int32_t typeText =
        DBS_CAccessor(m_poDatabase, STA_training_stages_type_fkIDloc_name).iGet(EROW_Key, m_fn_iGetCampType(stage));
    const int64_t first = ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_begin, _iBookingId);
    const int64_t last = ReadDate(m_poDatabase, DYN_training_stage_booked_value_i_date_end, _iBookingId);
    GM2_CNews news(s_aBookingNews[_iKind].m_iObject, s_aBookingNews[_iKind].m_iBody, NEWS_TYPE_CAMP);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetTag("TRAININGCAMPNAME", DBS_CAccessor(m_poDatabase, STA_training_stages_gene_sz_name).szGet(EROW_Key, stage), false);
    if (_iKind == 0 || _iKind == 1 || _iKind == 4)
        news.m_fn_vSetTag("TRAININGCAMPTYPE", LocText(typeText), false);
    if (_iKind == 0 || _iKind == 1)
        news.m_fn_vSetTag("CYCLISTSLIST", m_fn_sParticipantList(_iBookingId), false);
    if (_iKind == 0)
    {
        news.m_fn_vSetTag("DATEBEGIN", RegSignal_GetDateText::Fire(first, 1), false);
        news.m_fn_vSetTag("DATEFIN", RegSignal_GetDateText::Fire(last, 1), false);
    }
    if (_iKind == 2 || _iKind == 3)
        news.m_fn_vSetTag("DATEDEBUT", RegSignal_GetDateText::Fire(first, 1), false);
    if (_iKind == 2)
        news.m_fn_vSetTag("DATEFIN", RegSignal_GetDateText::Fire(last, 1), false);
    if (_iKind == 3 || _iKind == 4)
    {
        news.m_fn_vSetTagInt("PAGESTAGE", _iBookingId, false);
        news.m_fn_vSetTag("PAGESTAGENAME", LocText(5367), false);
    }
    news.m_fn_bSend();
}

bool GM2_CGameProcess_TrainingStages::m_fn_bUserBookedType(const std::vector<int32_t>& _aiTypes)
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor bookingTeam(m_poDatabase, DYN_training_stage_booked_fkIDteam);
    DBS_CAccessor camp(m_poDatabase, DYN_training_stage_booked_fkIDtraining_stage);
    for (int32_t row = 0; row < bookingTeam.GetNumRows(); ++row)
    {
        if (bookingTeam.iGet(EROW_Index, row) != team)
            continue;
        const int32_t type = m_fn_iGetCampType(camp.iGet(EROW_Index, row));
        if (std::find(_aiTypes.begin(), _aiTypes.end(), type) != _aiTypes.end())
            return true;
    }
    return false;
}

bool GM2_CGameProcess_TrainingStages::m_fn_bDataHasType(const std::vector<int32_t>& _aiTypes)
{
    DBS_CAccessor type(m_poDatabase, STA_training_stages_fkIDtype_stage);
    for (int32_t row = 0; row < type.GetNumRows(); ++row)
        if (std::find(_aiTypes.begin(), _aiTypes.end(), type.iGet(EROW_Index, row)) != _aiTypes.end())
            return true;
    return false;
}

bool GM2_CGameProcess_TrainingStages::m_fn_bHasRecoBooked(int32_t _iRaceId)
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor raceOf(m_poDatabase, STA_training_stages_massifs_fkIDrace);
    DBS_CAccessor campOf(m_poDatabase, STA_training_stages_massifs_fkIDtraining_stage);
    DBS_CAccessor bookingTeam(m_poDatabase, DYN_training_stage_booked_fkIDteam);
    DBS_CAccessor bookingCamp(m_poDatabase, DYN_training_stage_booked_fkIDtraining_stage);
    for (int32_t row = 0; row < raceOf.GetNumRows(); ++row)
    {
        if (raceOf.iGet(EROW_Index, row) != _iRaceId)
            continue;
        const int32_t camp = campOf.iGet(EROW_Index, row);
        for (int32_t b = 0; b < bookingTeam.GetNumRows(); ++b)
            if (bookingTeam.iGet(EROW_Index, b) == team && bookingCamp.iGet(EROW_Index, b) == camp)
                return true;
    }
    return false;
}

bool GM2_CGameProcess_TrainingStages::m_fn_bIsRaceTeamGoal()
{
    if (DBS_CAccessor(m_poDatabase, DYN_objective_fkIDrace).iFind(EROW_Index, RACE_RECO_GOAL) >= 0)
        return true;
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor teamOf(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_cyclist_value_ilist_races);
    for (int32_t row = 0; row < teamOf.GetNumRows(); ++row)
        if (teamOf.iGet(EROW_Index, row) == team && races.iListFind(EROW_Index, row, RACE_RECO_GOAL) >= 0)
            return true;
    return false;
}

void GM2_CGameProcess_TrainingStages::m_fn_vSetMassifTags(GM2_CNews& _rNews, int32_t _iRaceId)
{
    DBS_CAccessor raceOf(m_poDatabase, STA_training_stages_massifs_fkIDrace);
    DBS_CAccessor stages(m_poDatabase, STA_training_stages_massifs_value_ilist_stages);
    std::vector<std::pair<int32_t, int32_t>> rows; // key, stage count
    for (int32_t row = 0; row < raceOf.GetNumRows(); ++row)
        if (raceOf.iGet(EROW_Index, row) == _iRaceId)
            rows.emplace_back(raceOf.GetRow(row, EROW_Index, EROW_Key), stages.GetListSize(EROW_Index, row));
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string list;
    DBS_CAccessor name(m_poDatabase, STA_training_stages_massifs_fkIDloc_name);
    DBS_CAccessor preposition(m_poDatabase, STA_training_stages_massifs_fkIDloc_preposition);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto [key, count] = rows[i];
        if (i == 0)
        {
            _rNews.m_fn_vSetTag("AUMASSIF",
                                LocText(preposition.iGet(EROW_Key, key)) + " " + LocText(name.iGet(EROW_Key, key)), false);
            _rNews.m_fn_vSetTag("NUMSTAGESMASSIF", String_Printf("%d", count), false);
        }
        else
            list += String_Printf("- %s (%d %s)\n", LocText(name.iGet(EROW_Key, key)).c_str(), count, LocText(181).c_str());
    }
    _rNews.m_fn_vSetTag("MASSIFSTAGELIST", list, false);
}

void GM2_CGameProcess_TrainingStages::m_fn_vSendCalendarNews(const Timer_CTime& _oDate)
{
    const int32_t day = _oDate.GetDay();
    const int32_t month = _oDate.GetMonth();
    std::vector<std::unique_ptr<GM2_CNews>> collected;
    auto reminder = [&](int32_t _iObject, int32_t _iBody) {
        collected.push_back(std::make_unique<GM2_CNews>(_iObject, _iBody, NEWS_TYPE_CAMP));
        return collected.back().get();
    };
    if (day == 3 && month == 1)
    {
        if (!m_fn_bUserBookedType({2}))
            reminder(10597, 10602);
    }
    else if (day == 15 && month == 1)
    {
        const std::vector<int32_t> caracTypes = {3, 7, 4, 5, 6};
        if (m_fn_bDataHasType(caracTypes) && !m_fn_bUserBookedType(caracTypes))
            reminder(10597, 10612);
    }
    if (m_fn_bDataHasType({8}) && m_oConstants.m_iChosenType8Camp != 0 && day == m_oConstants.m_iType8ReminderDay &&
        month == m_oConstants.m_iType8ReminderMonth && !m_fn_bUserBookedType({8}))
        reminder(10597, 10617)->m_fn_vSetTag(
            "TRAININGCAMPNAME",
            DBS_CAccessor(m_poDatabase, STA_training_stages_gene_sz_name).szGet(EROW_Key, m_oConstants.m_iChosenType8Camp), false);
    Timer_CTime ahead50 = _oDate;
    ahead50.AddDays(m_oConstants.m_iType5ReminderLead);
    const CTrainingStageConstants::SRaceDay* race4 = m_oConstants.FindRace(4);
    if (m_fn_bDataHasType({5}) && race4 && ahead50.GetDay() == race4->m_iDay && ahead50.GetMonth() == race4->m_iMonth &&
        !m_fn_bUserBookedType({5}))
        reminder(10597, 10613);
    Timer_CTime ahead70 = _oDate;
    ahead70.AddDays(m_oConstants.m_iRecoReminderLead);
    for (int32_t raceId : {135, 25, 18})
    {
        const CTrainingStageConstants::SRaceDay* race = m_oConstants.FindRace(raceId);
        if (race == nullptr || ahead70.GetDay() != race->m_iDay || ahead70.GetMonth() != race->m_iMonth)
            continue;
        const std::vector<int32_t>& alternates = m_oConstants.m_aiRecoAlternates;
        TWK_ASSERT_AS(2, !alternates.empty(), "uiAlternateNewsCount > 0", "Alternate news count should be > 0");
        if (!alternates.empty() && !m_fn_bHasRecoBooked(raceId) && (raceId != RACE_RECO_GOAL || m_fn_bIsRaceTeamGoal()))
        {
            const int32_t pick = static_cast<int32_t>(
                s_fn_poGetRandomGenerator()->uiGetRange(0, static_cast<uint32_t>(alternates.size() - 1)));
            GM2_CNews* news = reminder(10598, alternates[static_cast<size_t>(pick)]);
            news->m_fn_vSetTagInt("RACE", raceId, false);
            news->m_fn_vSetTag("RACENAME", DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, raceId), false);
            m_fn_vSetMassifTags(*news, raceId);
        }
        break; // the first matching race only
    }
    for (auto& news : collected)
    {
        news->m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
        news->m_fn_vSetTag("PAGESTAGE", "0", false);
        news->m_fn_vSetTag("PAGESTAGENAME", LocText(5366), false);
        news->m_fn_bSend();
    }
}
