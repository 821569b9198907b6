#include "career/contract/gm2_cgameprocess_cyclistinvitation.h"

#include "career/contract/gameprocess_contract.h"
#include "career/fitness/ccyclistranks.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t s_iNewsObject = 10222;
constexpr int32_t s_iNewsBodyStageRace = 10223;
constexpr int32_t s_iNewsBodyOneDay = 10224;
constexpr int32_t s_iAcceptText = 4697;
constexpr int32_t s_iFeeObject = 10255;
constexpr int32_t s_iFeeBody = 10256;
constexpr int32_t s_iNewsType = 1;
constexpr int32_t s_iBestRiders = 3;

struct SChance
{
    float fAbove76Base, fAbove76Span; // e > 76
    float fAbove72Base, fAbove72Span; // 72 < e <= 76
    float fBelowSpan;                 // e <= 72: fBelowSpan x Step(e, 68, 72)
};
constexpr SChance s_oCompatriot{40.0f, 35.0f, 15.0f, 25.0f, 15.0f};
constexpr SChance s_oOther{15.0f, 15.0f, 5.0f, 10.0f, 5.0f};

float Draw(float _fMin, float _fMax)
{
    return s_fn_poGetRandomGenerator()->fGetFloat(_fMin, _fMax);
}

struct SSelected
{
    int32_t iCyclist;
    float fRating;
    int32_t iCountry;
};
} // namespace

GM2_CGameProcess_CyclistInvitation::GM2_CGameProcess_CyclistInvitation(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnDayTurn(this, &GM2_CGameProcess_CyclistInvitation::m_fn_vDayTurn),
      m_oOnStageEndRace(this, &GM2_CGameProcess_CyclistInvitation::m_fn_vStageResults)
{
    m_sName = "CyclistInvitation";
    RegSignal_ValidateInvitationNegociation::Connect(m_oValidateNegociation, this,
                                                      &GM2_CGameProcess_CyclistInvitation::m_fn_iValidateNegociation);
    RegSignal_GetInvitationCounterProposal::Connect(m_oCounterProposal, this, &GM2_CGameProcess_CyclistInvitation::m_fn_fGetCounterProposal);
}

GM2_CGameProcess_CyclistInvitation::~GM2_CGameProcess_CyclistInvitation() = default;

int32_t GM2_CGameProcess_CyclistInvitation::GetDaysAhead(int32_t _iMonth)
{
    return _iMonth == 1 ? 15 : _iMonth == 2 ? 20 : 30;
}

float GM2_CGameProcess_CyclistInvitation::GetInvitationChance(float _fRating, bool _bCompatriot)
{
    const SChance& chance = _bCompatriot ? s_oCompatriot : s_oOther;
    if (_fRating > 76.0f)
        return chance.fAbove76Base + chance.fAbove76Span * std::min(1.0f, (_fRating - 76.0f) / 4.0f);
    if (_fRating > 72.0f)
        return chance.fAbove72Base + chance.fAbove72Span * std::min(1.0f, (_fRating - 72.0f) / 4.0f);
    return chance.fBelowSpan * Math_fLinearStep(_fRating, 68.0f, 72.0f);
}

float GM2_CGameProcess_CyclistInvitation::GetFairFee(float _fRating)
{
    if (_fRating > 80.0f)
        return Math_fLerp(Math_fLinearStep(_fRating, 80.0f, 82.0f), 10000.0f, 15000.0f);
    if (_fRating > 76.0f)
        return Math_fLerp(Math_fLinearStep(_fRating, 76.0f, 82.0f), 5000.0f, 10000.0f);
    return Math_fLerp(Math_fLinearStep(_fRating, 68.0f, 76.0f), 2000.0f, 5000.0f);
}

int32_t GM2_CGameProcess_CyclistInvitation::ChooseCyclist(int32_t _iTeamId, int32_t _iCountry)
{
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor ratings(m_poDatabase, DYN_cyclist_value_f_evaluation);
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    std::vector<SSelected> selected;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeamId)
            selected.push_back({keys.iGet(EROW_Index, row), ratings.fGet(EROW_Index, row),
                                GameProcess_Contract::s_fn_iGetCountryOfRegion(m_poDatabase, regions.iGet(EROW_Index, row))});
    if (selected.empty())
        TWK_ASSERT_AS(2, false, "iNumRows > 0", "GM2_CGameProcess_CyclistInvitation::m_fn_vDayTurn No cyclist was found in the team");

    const bool anyCompatriot =
        std::any_of(selected.begin(), selected.end(), [&](const SSelected& _o) { return _o.iCountry == _iCountry; });
    if (!anyCompatriot)
    {
        CCyclistRankList best(s_iBestRiders, false);
        for (const SSelected& rider : selected)
            best.m_fn_vInsert(rider.iCyclist, rider.fRating);
        if (best.m_fn_iGetCount() == 0)
        {
            TWK_ASSERT_AS(2, false, "oRankList.m_fn_iGetCount() > 0", "There is no cyclist in the team?");
            return 0;
        }
        const int32_t pick = static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetRange(0, static_cast<uint32_t>(best.m_fn_iGetCount() - 1)));
        const float chance = GetInvitationChance(best.m_fn_fGetValue(pick), false);
        if (chance == 0.0f)
            return 0;
        const float a = Draw(0.0f, 10.0f);
        const float b = Draw(0.0f, 100.0f);
        return a + chance > b ? best.m_fn_iGetCyclist(pick) : 0;
    }
    const SSelected* compatriot = nullptr;
    for (const SSelected& rider : selected)
        if (rider.iCountry == _iCountry && (compatriot == nullptr || rider.fRating > compatriot->fRating))
            compatriot = &rider;
    if (compatriot == nullptr)
    {
        TWK_ASSERT_AS(2, false, "iBestCyclist > 0",
                      "GM2_CGameProcess_CyclistInvitation::m_fn_vDayTurn No cyclist from the country was found in the team");
        return 0;
    }
    const float chance = GetInvitationChance(compatriot->fRating, true);
    const float a = Draw(0.0f, 10.0f);
    const float b = Draw(0.0f, 100.0f);
    return a + chance > b ? compatriot->iCyclist : 0;
}

void GM2_CGameProcess_CyclistInvitation::SendInvitation(int32_t _iRaceId, int32_t _iCyclistId, int64_t _i64FirstStageDate)
{
    const bool oneDay = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceId) == 1;
    GM2_CNews news(s_iNewsObject, oneDay ? s_iNewsBodyOneDay : s_iNewsBodyStageRace, s_iNewsType);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Race, _iRaceId);
    news.m_fn_vAddFlag(2);
    news.m_fn_vSetButton(1, s_iAcceptText);
    news.m_fn_vSetTag("DATE2", RegSignal_GetDateText::Fire(_i64FirstStageDate, 0), true);
    news.m_fn_vSetTagInt("CYCLIST", _iCyclistId, true);
    news.m_fn_vSetTag("CYCLISTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclistId), true);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclistId), true);
    news.m_fn_vSetTagInt("RACE", _iRaceId, true);
    news.m_fn_vSetTag("RACENAME", DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, _iRaceId), true);
    news.m_fn_bSend();
}

void GM2_CGameProcess_CyclistInvitation::m_fn_vDayTurn(Timer_CTime* _poDate)
{
    m_fn_vLogStart();
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    // The month of the day examined (the turn engine still stores the previous day while the day
    // turn runs, which on the 1st would name the month before).
    const int32_t month = _poDate != nullptr ? _poDate->GetMonth() : RegSignal_GetCurrentMonth::Fire();
    const int32_t mode = m_poManager->GetGameMode();
    DBS_CAccessor races(m_poDatabase, STA_race_IDrace);
    DBS_CAccessor firstStages(m_poDatabase, STA_race_fkIDfirst_stage);
    DBS_CAccessor chances(m_poDatabase, STA_race_gene_f_invitation_probability);
    DBS_CAccessor teams(m_poDatabase, STA_race_gene_ilist_fkIDteam);
    DBS_CAccessor countries(m_poDatabase, STA_race_fkIDcountry);
    DBS_CAccessor stageMonths(m_poDatabase, STA_stage_gene_i_month);
    DBS_CAccessor stageDates(m_poDatabase, STA_stage_gene_i_date);
    for (int32_t row = 0; _poDate != nullptr && row < races.GetNumRows(); ++row)
    {
        if (mode == 7 || mode == 8)
            continue;
        const int32_t firstStage = firstStages.iGet(EROW_Index, row);
        const int32_t raceMonth = stageMonths.iGet(EROW_Key, firstStage);
        if (raceMonth < month || raceMonth > month + 1)
            continue;
        const int64_t target = Timer_CTime::MakeDateTime(_poDate->GetYear(), _poDate->GetMonth(), _poDate->GetDay() + GetDaysAhead(raceMonth),
                                                         _poDate->GetHour(), _poDate->GetMinute(), _poDate->GetSecond());
        const int64_t firstDate = Timer_CTime::FromCell(stageDates.iGet(EROW_Key, firstStage));
        if (firstDate != target)
            continue;
        float chance = chances.fGet(EROW_Index, row);
        const float draw = Draw(0.0f, 1.0f);
        if (teams.iListFind(EROW_Index, row, userTeam) < 0)
            chance = 0.0f;
        if (!(chance > draw || chance == 1.0f))
            continue;
        const int32_t race = races.iGet(EROW_Index, row);
        const int32_t cyclist = ChooseCyclist(userTeam, countries.iGet(EROW_Index, row));
        if (cyclist > 0)
            SendInvitation(race, cyclist, firstDate);
    }
    m_fn_vLogEnd();
}

void GM2_CGameProcess_CyclistInvitation::m_fn_vStageResults(int32_t _iStageId, void*)
{
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    if (race <= 0 || DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, race) != _iStageId)
        return;
    DBS_CAccessor invitationRaces(m_poDatabase, DYN_cyclist_invitation_fkIDrace);
    const int32_t row = invitationRaces.iFind(EROW_Index, race);
    if (row < 0)
        return;
    const int32_t cyclist = DBS_CAccessor(m_poDatabase, DYN_cyclist_invitation_fkIDcyclist).iGet(EROW_Index, row);
    if (cyclist <= 0 || DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, cyclist) != race)
        return;
    const int32_t fee = DBS_CAccessor(m_poDatabase, DYN_cyclist_invitation_value_i_fee).iGet(EROW_Index, row);
    const std::string raceName = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, race);
    const std::string lastName = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, cyclist);
    RegSignal_AddFinanceLine::Fire(s_iFinanceKindFee, String_Printf("%s(%s)", raceName.c_str(), lastName.c_str()).c_str(), fee);

    GM2_CNews news(s_iFeeObject, s_iFeeBody, s_iNewsType);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Race, race);
    news.m_fn_vSetTag("RACENAME", raceName, true);
    news.m_fn_vSetTag("CYCLISTNAME", lastName, true);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, cyclist), true);
    news.m_fn_vSetTag("DATAMONEY1", RegSignal_GetNumberText::Fire(fee), true);
    news.m_fn_bSend();
}

float GM2_CGameProcess_CyclistInvitation::m_fn_fGetCounterProposal(float _fAmount)
{
    const float r = Draw(0.6f, 0.8f);
    return static_cast<float>(Math_iTruncateToInt(r * _fAmount / 50.0f) * 50);
}

int32_t GM2_CGameProcess_CyclistInvitation::m_fn_iValidateNegociation(int32_t _iCyclistId, float _fAmount)
{
    const float fair = GetFairFee(DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_evaluation).fGet(EROW_Key, _iCyclistId));
    if (_fAmount > 1.5f * fair)
        return s_iAnswerTooHigh;
    const float q = Math_fLerp(Math_fLinearStep(_fAmount, fair, 1.5f * fair), 1.0f, 0.0f);
    return q > Draw(0.0f, 1.0f) ? s_iAnswerAccepted : s_iAnswerRefused;
}
