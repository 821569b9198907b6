#include "career/race/gm2_raceseams.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cprocessstandin.h"
#include "stage/ctstagedata.h"

namespace
{
GM2_IStageDataProvider* s_poStageData = nullptr;
GM2_IWeatherEngineManager* s_poWeather = nullptr;
GM2_IRaceCore* s_poRaceCore = nullptr;
GM2_IAchievements* s_poAchievements = nullptr;
}

GM2_IStageDataProvider* GM2_SetStageDataProvider(GM2_IStageDataProvider* _poProvider)
{
    GM2_IStageDataProvider* previous = s_poStageData;
    s_poStageData = _poProvider;
    return previous;
}

std::optional<GM2_SStageFacts> GM2_GetStageFacts(int32_t _iStageId)
{
    if (s_poStageData == nullptr)
        return std::nullopt;
    return s_poStageData->GetStageFacts(_iStageId);
}

int32_t GM2_GetStageType(int32_t _iStageId)
{
    const std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(_iStageId);
    return facts ? facts->iStageType : 1;
}

GM2_IWeatherEngineManager* GM2_SetWeatherEngineManager(GM2_IWeatherEngineManager* _poManager)
{
    GM2_IWeatherEngineManager* previous = s_poWeather;
    s_poWeather = _poManager;
    return previous;
}

GM2_IWeatherEngineManager* GM2_GetWeatherEngineManager()
{
    return s_poWeather;
}

GM2_IRaceCore* GM2_SetRaceCore(GM2_IRaceCore* _poCore)
{
    GM2_IRaceCore* previous = s_poRaceCore;
    s_poRaceCore = _poCore;
    return previous;
}

GM2_IRaceCore* GM2_GetRaceCore()
{
    return s_poRaceCore;
}

GM2_IAchievements* GM2_SetAchievements(GM2_IAchievements* _poAchievements)
{
    GM2_IAchievements* previous = s_poAchievements;
    s_poAchievements = _poAchievements;
    return previous;
}

GM2_IAchievements* GM2_GetAchievements()
{
    return s_poAchievements;
}

void GM2_ResetRaceSeams()
{
    s_poAchievements = nullptr;
    s_poStageData = nullptr;
    s_poWeather = nullptr;
    s_poRaceCore = nullptr;
}

void GM2_SetTeamDefaultRaceStatus(int32_t _iRaceId, int32_t _iTeamId, const GM2_CyclistIdList& _aiRiders,
                                  DBS_CDatabase* _poDatabase)
{
    DBS_CAccessor races(_poDatabase, DYN_race_status_fkIDrace);
    DBS_CAccessor teams(_poDatabase, DYN_race_status_fkIDteam);
    DBS_CAccessor riders(_poDatabase, DYN_race_status_fkIDcyclist);
    DBS_CAccessor orders(_poDatabase, DYN_race_status_value_i_orders);
    size_t next = 0;
    const int32_t rows = races.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        if (races.iGet(EROW_Index, row) != _iRaceId || teams.iGet(EROW_Index, row) != _iTeamId)
            continue;
        riders.iSet(EROW_Index, row, next < _aiRiders.size() ? _aiRiders[next] : 0);
        orders.iSet(EROW_Index, row, 0);
        ++next;
    }
    if (s_poRaceCore != nullptr)
        s_poRaceCore->SetTeamDefaultRaceStatus(_iRaceId, _iTeamId, _poDatabase);
}

float GM2_GetTimeTrialDistanceWeight(float _fKilometres)
{
    if (_fKilometres <= 5.0f)
        return 0.0f;
    if (_fKilometres >= 20.0f)
        return 1.0f;
    return (_fKilometres - 5.0f) * 0.0666667f;
}

int32_t GM2_GetCyclistCarac(int32_t _iRider, int32_t _iCarac)
{
    return RegSignal_GetCyclistCarac::Fire(_iRider, _iCarac);
}

int32_t GM2_GetCyclistNation(DBS_CDatabase* _poDatabase, int32_t _iRider)
{
    return DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDregion, STA_region_fkIDcountry, STA_country_fkIDnational_team)
        .iGet(EROW_Key, _iRider);
}

int32_t GetNumTitulaires(DBS_CDatabase* _poDatabase, int32_t _iNationalTeam, int32_t _iRaceId)
{
    const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    if (uciClass == 20)
        return DBS_CAccessor(_poDatabase, DYN_national_team_value_i_ranking).iGet(EROW_Key, _iNationalTeam);
    if (uciClass == 21)
        return DBS_CAccessor(_poDatabase, DYN_national_team_value_i_ranking_class21).iGet(EROW_Key, _iNationalTeam);
    TWK_ASSERT_AS(2, false, "0", String_Printf("not a valid UCI class for a world championship : %d", uciClass));
    return 0;
}

void GM2_SendSynchronization(DBS_CDatabase* _poDatabase)
{
    auto* data = dynamic_cast<DBS_CDatabaseData*>(_poDatabase);
    if (data != nullptr && data->IsSynchronized())
        data->SendSynchronization(nullptr);
}

void GM2_RecordRun(const char* _szSlot, const std::string& _sWhat)
{
    if (std::vector<std::string>* journal = GM2_CProcessStandIn::GetJournal())
        journal->push_back(std::string(_szSlot) + "." + _sWhat);
}

std::string GM2_TurnText(const char* _szSignal, const Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return _szSignal; // a handler run without a date (tests, direct calls)
    return String_Printf("%s %d-%d-%d", _szSignal, _poDate->GetYear(), _poDate->GetMonth(), _poDate->GetDay());
}

std::vector<int32_t> GM2_GetParticipationRows(DBS_CDatabase* _poDatabase, int32_t _iRaceId, bool _bCommittedOnly)
{
    std::vector<int32_t> rows;
    DBS_CAccessor races(_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor participation(_poDatabase, DYN_team_race_fkIDinvitation_state, STA_invitation_state_value_i_participation);
    const int32_t count = races.GetNumRows();
    for (int32_t row = 0; row < count; ++row)
        if (races.iGet(EROW_Index, row) == _iRaceId && (!_bCommittedOnly || participation.iGet(EROW_Index, row) == 1))
            rows.push_back(row);
    return rows;
}

GM2_SStageFacts GM2_MakeStageFacts(const CTStageData& _oData)
{
    GM2_SStageFacts facts;
    facts.sName = _oData.strName;
    facts.iRegion = _oData.iCountryId;
    facts.iRelief = _oData.iReliefType;
    facts.iStageType = _oData.GetStageType();
    facts.fLength = _oData.fLength;
    for (const CTStageDataSplineDescription& description : _oData.vSplineDescriptions)
        if (description.iType == static_cast<int32_t>(CTStageData::SPLINE_TYPE_COBBLESTONE))
            ++facts.iCobbleSectors;
    float score = 0.0f;
    int level = 0;
    _oData.ComputeCobblestoneDifficulty(score, level);
    facts.iCobbleLevel = level;
    facts.fStat1 = _oData.GetStat(1);
    facts.fStat6 = _oData.GetStat(6);
    for (auto it = _oData.vSprints.rbegin(); it != _oData.vSprints.rend(); ++it)
        if (it->iType == 3 || it->iType == 4)
        {
            facts.iFinishCategory = it->iCategory;
            break;
        }
    return facts;
}

std::optional<GM2_SStageFacts> GM2_CStageDataProvider::GetStageFacts(int32_t _iStageId)
{
    const CTStageData* data = m_fnLoader ? m_fnLoader(_iStageId) : nullptr;
    if (data == nullptr)
        return std::nullopt;
    return GM2_MakeStageFacts(*data);
}
