#include "manager/gm2_ccommonservices.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/cyclisttools.h"
#include "manager/gametools.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "services/usermanager.h"

#include <cstdlib>
#include <vector>

struct GM2_CCommonServices::SConnections
{
    RegSignal_GetCyclistAge::Connection m_oGetCyclistAge;
    RegSignal_GetYearOfDate::Connection m_oGetYearOfDate;
    RegSignal_BuildDate::Connection m_oBuildDate;
    RegSignal_IsUserControlledCyclist::Connection m_oIsUserControlledCyclist;
    RegSignal_IsUserTeam::Connection m_oIsUserTeam;
    RegSignal_GetUserTeamID::Connection m_oGetUserTeamID;
    RegSignal_GetUserCyclistID::Connection m_oGetUserCyclistID;
    RegSignal_GetUserControlledCyclistID::Connection m_oGetUserControlledCyclistID;
    RegSignal_GetUserNationalTeamID::Connection m_oGetUserNationalTeamID;
    RegSignal_SetUserNationalTeamID::Connection m_oSetUserNationalTeamID;
    RegSignal_MakeDateTime::Connection m_oMakeDateTime;
    RegSignal_GetSprintTypeID::Connection m_oGetSprintTypeID;
    RegSignal_GetRampFactor::Connection m_oGetRampFactor;
    RegSignal_GetNumberText::Connection m_oGetNumberText;
    RegSignal_GetMonthName::Connection m_oGetMonthName;
    RegSignal_GetDateText::Connection m_oGetDateText;
    RegSignal_IsInterSeason::Connection m_oIsInterSeason;
    RegSignal_GetCyclistForme::Connection m_oGetCyclistForme;
    RegSignal_SetCyclistCarac::Connection m_oSetCyclistCarac;
    RegSignal_GetCyclistCaracManagerForStage::Connection m_oGetCyclistCaracManagerForStage;
    RegSignal_GetCyclistFitnessProfile::Connection m_oGetCyclistFitnessProfile;
    RegSignal_GetCyclistRiderTypeScore::Connection m_oGetCyclistRiderTypeScore;
    RegSignal_GetCyclistRiderType::Connection m_oGetCyclistRiderType;
    RegSignal_GetCyclistMainRiderType::Connection m_oGetCyclistMainRiderType;
};

GM2_CCommonServices::GM2_CCommonServices(GM2_CAbstractGameManager* _poManager)
    : m_poManager(_poManager), m_poConnections(std::make_unique<SConnections>())
{
    CyclistTools::InitRiderCategoryTables();
    SConnections& c = *m_poConnections;
    using S = GM2_CCommonServices;
    RegSignal_GetCyclistAge::Connect(c.m_oGetCyclistAge, this, &S::GetCyclistAge);
    RegSignal_GetYearOfDate::Connect(c.m_oGetYearOfDate, this, &S::GetYearOfDate);
    RegSignal_BuildDate::Connect(c.m_oBuildDate, this, &S::BuildDate);
    RegSignal_IsUserControlledCyclist::Connect(c.m_oIsUserControlledCyclist, this, &S::IsUserControlledCyclist);
    RegSignal_IsUserTeam::Connect(c.m_oIsUserTeam, this, &S::IsUserTeam);
    RegSignal_GetUserTeamID::Connect(c.m_oGetUserTeamID, this, &S::GetUserTeamID);
    RegSignal_GetUserCyclistID::Connect(c.m_oGetUserCyclistID, this, &S::GetUserCyclistID);
    RegSignal_GetUserControlledCyclistID::Connect(c.m_oGetUserControlledCyclistID, this, &S::GetUserControlledCyclistID);
    RegSignal_GetUserNationalTeamID::Connect(c.m_oGetUserNationalTeamID, this, &S::GetUserNationalTeamID);
    RegSignal_SetUserNationalTeamID::Connect(c.m_oSetUserNationalTeamID, this, &S::SetUserNationalTeamID);
    RegSignal_MakeDateTime::Connect(c.m_oMakeDateTime, this, &S::MakeDateTime);
    RegSignal_GetSprintTypeID::Connect(c.m_oGetSprintTypeID, this, &S::GetSprintTypeID);
    RegSignal_GetRampFactor::Connect(c.m_oGetRampFactor, this, &S::GetRampFactor);
    RegSignal_GetNumberText::Connect(c.m_oGetNumberText, this, &S::GetNumberText);
    RegSignal_GetMonthName::Connect(c.m_oGetMonthName, this, &S::GetMonthName);
    RegSignal_GetDateText::Connect(c.m_oGetDateText, this, &S::GetDateText);
    RegSignal_IsInterSeason::Connect(c.m_oIsInterSeason, this, &S::IsInterSeason);
    RegSignal_GetCyclistForme::Connect(c.m_oGetCyclistForme, this, &S::GetCyclistForme);
    RegSignal_SetCyclistCarac::Connect(c.m_oSetCyclistCarac, this, &S::SetCyclistCarac);
    RegSignal_GetCyclistCaracManagerForStage::Connect(c.m_oGetCyclistCaracManagerForStage, this,
                                                      &S::GetCyclistCaracManagerForStage);
    RegSignal_GetCyclistFitnessProfile::Connect(c.m_oGetCyclistFitnessProfile, this, &S::GetCyclistFitnessProfile);
    RegSignal_GetCyclistRiderTypeScore::Connect(c.m_oGetCyclistRiderTypeScore, this, &S::GetCyclistRiderTypeScore);
    RegSignal_GetCyclistRiderType::Connect(c.m_oGetCyclistRiderType, this, &S::GetCyclistRiderType);
    RegSignal_GetCyclistMainRiderType::Connect(c.m_oGetCyclistMainRiderType, this, &S::GetCyclistRiderType);
}

GM2_CCommonServices::~GM2_CCommonServices() = default;

int32_t GM2_CCommonServices::GetCyclistAge(int32_t, int32_t _iCyclistId)
{
    const int32_t birth = DBS_CAccessor(m_poManager->m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iCyclistId);
    const Timer_CTime now(RegSignal_GetCurrentDate::Fire());
    const int32_t birthMonth = (birth % 10000) / 100;
    const int32_t birthDay = birth % 100;
    int32_t age = now.GetYear() - birth / 10000;
    const bool birthdayPassed =
        birthMonth < now.GetMonth() || (birthMonth == now.GetMonth() && now.GetDay() >= birthDay);
    if (!birthdayPassed)
        --age;
    return age;
}

bool GM2_CCommonServices::IsUserControlledCyclist(int32_t _iCyclistId)
{
    return DBS_CAccessor(m_poManager->m_poDatabase, GAM_user_profile_fkIDcyclist_controlled).iFind(EROW_Key, _iCyclistId) != -1;
}

bool GM2_CCommonServices::IsUserTeam(int32_t _iTeamId)
{
    if (_iTeamId == 0)
        return false;
    return DBS_CAccessor(m_poManager->m_poDatabase, GAM_user_profile_fkIDteam).iFind(EROW_Key, _iTeamId) != -1;
}

int32_t GM2_CCommonServices::FindUserRow()
{
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    int32_t row = local ? DBS_CAccessor(local, GAM_local_user_fkIDuser).iGet(EROW_Index, 0) : 0;
    if (row == 0)
    {
        const std::string name = GetCurrentUserName();
        row = DBS_CAccessor(m_poManager->m_poDatabase, GAM_user_profile_gene_sz_name).szFind(EROW_Key, name.c_str());
    }
    return row;
}

int32_t GM2_CCommonServices::GetUserValue(uint16_t _uiColumn)
{
    DBS_CAccessor column(m_poManager->m_poDatabase, _uiColumn);
    if (RegSignal_GetGameMode::Fire() == GM2_CAbstractGameManager::GAMEMODE_MULTI)
    {
        const int32_t row = FindUserRow();
        return row <= 0 ? -1 : column.iGet(EROW_Key, row);
    }
    int32_t best = 0;
    const int32_t rows = column.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        best = row == 0 ? column.iGet(EROW_Index, row) : std::max(best, column.iGet(EROW_Index, row));
    return best;
}

int32_t GM2_CCommonServices::GetUserTeamID()
{
    return GetUserValue(GAM_user_profile_fkIDteam);
}

int32_t GM2_CCommonServices::GetUserCyclistID()
{
    return GetUserValue(GAM_user_profile_fkIDcyclist);
}

int32_t GM2_CCommonServices::GetUserControlledCyclistID()
{
    return GetUserValue(GAM_user_profile_fkIDcyclist_controlled);
}

int32_t GM2_CCommonServices::GetUserNationalTeamID()
{
    return GetUserValue(GAM_user_profile_fkIDteam_national);
}

void GM2_CCommonServices::SetUserNationalTeamID(int32_t _iTeamId)
{
    const int32_t row = FindUserRow();
    if (row > 0)
        DBS_CAccessor(m_poManager->m_poDatabase, GAM_user_profile_fkIDteam_national).iSet(EROW_Key, row, _iTeamId);
}

RegSignalTime GM2_CCommonServices::MakeDateTime(int32_t _iDay, int32_t _iMonth, int32_t _iYear)
{
    Timer_CTime time(Timer_CTime::MakeDate(1970, 1, 1));
    time.AddYears(_iYear - 1970);
    time.AddMonths(_iMonth - 1);
    time.AddDays(_iDay - 1);
    return time.GetTime();
}

int32_t GM2_CCommonServices::GetSprintTypeID(std::string _sName)
{
    DBS_CAccessor names(m_poManager->m_poDatabase, STA_type_sprint_gene_sz_name);
    const int32_t rows = names.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (_sName == names.szGet(EROW_Index, row))
            return names.GetRow(row, EROW_Index, EROW_Key);
    TWK_ASSERT_AS(2, false, "0", String_Printf("sprint %s not found", _sName.c_str()));
    return 8;
}

float GM2_CCommonServices::GetRampFactor(float _fValue)
{
    if (_fValue <= 5.0f)
        return 0.0f;
    if (_fValue >= 20.0f)
        return 1.0f;
    return (_fValue - 5.0f) * 0.06666667f;
}

std::string GM2_CCommonServices::GetNumberText(int32_t _iAmount)
{
    int64_t rest = std::llabs(static_cast<int64_t>(_iAmount));
    std::string digits;
    if (rest == 0)
        digits = "0";
    else
    {
        digits = String_Printf(rest < 1000 ? "%d" : "%03d", static_cast<int32_t>(rest % 1000));
        rest /= 1000;
        while (rest > 0)
        {
            digits = String_Printf(rest >= 1000 ? "%03d." : "%d.", static_cast<int32_t>(rest % 1000)) + digits;
            rest /= 1000;
        }
    }
    return (_iAmount < 0 ? "-" : "") + digits + " \xE2\x82\xAC";
}

std::string GM2_CCommonServices::GetMonthName(int32_t _iMonth)
{
    if (_iMonth < 1 || _iMonth > 12)
    {
        TWK_ASSERT_AS(2, false, "iLocalized>0", String_Printf("Wrong Month %d entered, returning NULL", _iMonth));
        return "";
    }
    const char* text = RegSignal_GetLocText::Fire(CMonth::GetLocId(_iMonth - 1));
    return text ? text : "";
}

std::string GM2_CCommonServices::GetDateText(RegSignalTime _i64Time, int32_t _iStyle)
{
    const Timer_CTime time(_i64Time);
    switch (_iStyle)
    {
    case 1:
        return String_Printf("%d %s", time.GetDay(), RegSignal_GetMonthName::Fire(time.GetMonth()).c_str());
    case 2:
        return String_Printf("%d %s %d", time.GetDay(), RegSignal_GetMonthName::Fire(time.GetMonth()).c_str(),
                             time.GetYear());
    default:
        return String_Printf("%d/%d/%d", time.GetDay(), time.GetMonth(), time.GetYear());
    }
}

bool GM2_CCommonServices::IsInterSeason(RegSignalTime _i64Time)
{
    bool hasEventProcess = false;
    for (const auto& process : m_poManager->GetProcesses())
        hasEventProcess = hasEventProcess || dynamic_cast<GM2_CGameProcess_Event*>(process.get()) != nullptr;
    if (!hasEventProcess)
        return false;
    const Timer_CTime time(static_cast<int64_t>(_i64Time));
    const bool valid = CDateYMD::CheckDate(time.GetYear(), time.GetMonth(), time.GetDay(), false);
    const CDateYMD date = valid ? CDateYMD(time.GetYear(), CMonth(time.GetMonth()), time.GetDay())
                                : CDateYMD(0, CMonth(1), 1);
    return IsEventAtDate(EDATEDEVENT_InterSeason, date);
}

// ---- Through the fitness process --------------------------------------------------------------

GM2_CGameProcess_Fitness* GM2_CCommonServices::ReadyFitness() const
{
    auto* fitness = dynamic_cast<GM2_CGameProcess_Fitness*>(m_poManager->m_poProcessFitness);
    return fitness != nullptr && GM2_CGameProcess::m_fn_bIsReady(fitness) ? fitness : nullptr;
}

float GM2_CCommonServices::GetCyclistForme(int32_t _iCyclistId)
{
    GM2_CGameProcess_Fitness* fitness = ReadyFitness();
    return fitness ? fitness->m_fn_fGetCyclistForme(_iCyclistId) : 0.0f;
}

void GM2_CCommonServices::SetCyclistCarac(int32_t _iCyclistId, int32_t _eCarac, int32_t _iValue)
{
    GM2_CGameProcess_Fitness* fitness = ReadyFitness();
    if (fitness == nullptr)
        return;
    fitness->m_fn_vSetCyclistCarac(_iCyclistId, _eCarac, _iValue);
    if (fitness->GetCaracManagers().count(_iCyclistId) != 0)
        fitness->m_fn_vComputeCyclistRiderTypes(_iCyclistId);
}

cCaracManager* GM2_CCommonServices::GetCyclistCaracManagerForStage(int32_t _iCyclistId, int32_t _iStageId)
{
    GM2_CGameProcess_Fitness* fitness = ReadyFitness();
    return fitness ? fitness->m_fn_poComputeRaceCaracs(_iCyclistId, _iStageId) : nullptr;
}

cFitnessProfile* GM2_CCommonServices::GetCyclistFitnessProfile(int32_t _iCyclistId)
{
    GM2_CGameProcess_Fitness* fitness = ReadyFitness();
    return fitness ? fitness->m_fn_poGetFitnessProfile(_iCyclistId) : nullptr;
}

float GM2_CCommonServices::GetCyclistRiderTypeScore(int32_t _iCyclistId, int32_t _eType)
{
    GM2_CGameProcess_Fitness* fitness = ReadyFitness();
    if (fitness == nullptr)
        return 0.0f;
    const auto found = fitness->GetCaracManagers().find(_iCyclistId);
    if (found == fitness->GetCaracManagers().end())
        return fitness->m_fn_fGetCyclistRiderTypeScore(_iCyclistId, _eType); // reports, answers 0
    cCaracManager& manager = *found->second;
    const float score = manager.m_fn_fGetRiderTypeScore(_eType);
    if (score == 0.0f)
        manager.m_fn_vSetRiderTypeScore(_eType, 0.0f); // a type read once stays in the map
    return score;
}

int32_t GM2_CCommonServices::GetCyclistRiderType(int32_t _iCyclistId)
{
    GM2_CGameProcess_Fitness* fitness = ReadyFitness();
    return fitness ? fitness->m_fn_iGetCyclistRiderType(_iCyclistId, false) : 0;
}

// ---- Criteria and scores ----------------------------------------------------------------------

namespace
{
struct SWeight
{
    int32_t m_eCarac;
    float m_fWeight;
};

float WeightedCaracs(int32_t _iCyclistId, int32_t _eCriterium, std::initializer_list<SWeight> _aWeights)
{
    TWK_ASSERT_AS(2, _eCriterium == 0, "_eCriterium==0", "bordel de sa race");
    float sum = 0.0f;
    for (const SWeight& weight : _aWeights)
        sum += weight.m_fWeight * RegSignal_GetCyclistCaracValue::Fire(weight.m_eCarac, _iCyclistId);
    return sum;
}
}

float CyclistCriterium_TimeTrial(int32_t _iCyclistId, int32_t _eCriterium)
{
    return WeightedCaracs(_iCyclistId, _eCriterium, {{ECarac_CLM, 0.9f}, {ECarac_RES, 0.1f}});
}

float CyclistCriterium_Mountain(int32_t _iCyclistId, int32_t _eCriterium)
{
    return WeightedCaracs(_iCyclistId, _eCriterium,
                          {{ECarac_MO, 0.5f}, {ECarac_HI, 0.2f}, {ECarac_END, 0.2f}, {ECarac_RES, 0.1f}});
}

float CyclistCriterium_HillChampionship(int32_t _iCyclistId, int32_t _eCriterium)
{
    return WeightedCaracs(_iCyclistId, _eCriterium,
                          {{ECarac_PL, 0.1f}, {ECarac_HI, 0.5f}, {ECarac_END, 0.3f}, {ECarac_RES, 0.1f}});
}

float CyclistCriterium_Hill(int32_t _iCyclistId, int32_t _eCriterium)
{
    return WeightedCaracs(_iCyclistId, _eCriterium,
                          {{ECarac_PL, 0.1f}, {ECarac_HI, 0.6f}, {ECarac_END, 0.2f}, {ECarac_RES, 0.1f}});
}

float CyclistCriterium_Flat(int32_t _iCyclistId, int32_t _eCriterium)
{
    return WeightedCaracs(_iCyclistId, _eCriterium,
                          {{ECarac_PL, 0.25f}, {ECarac_HI, 0.15f}, {ECarac_SP, 0.25f}, {ECarac_END, 0.25f},
                           {ECarac_RES, 0.1f}});
}

float GetLeaderTypeScore(int32_t _iCyclistId, int32_t _iLeaderType)
{
    static const std::vector<SWeight> s_aTypes[5] = {
        {{ECarac_MO, 0.6f}, {ECarac_REC, 0.25f}, {ECarac_CLM, 0.15f}},
        {{ECarac_HI, 0.6f}, {ECarac_END, 0.2f}, {ECarac_PL, 0.2f}},
        {{ECarac_HI, 0.4f}, {ECarac_END, 0.2f}, {ECarac_CLM, 0.2f}, {ECarac_PL, 0.1f}, {ECarac_MO, 0.1f}},
        {{ECarac_PAV, 0.55f}, {ECarac_PL, 0.25f}, {ECarac_END, 0.1f}, {ECarac_HI, 0.1f}},
        {{ECarac_SP, 0.7f}, {ECarac_END, 0.1f}, {ECarac_REC, 0.1f}, {ECarac_PL, 0.1f}},
    };
    if (_iLeaderType < 0 || _iLeaderType > 4)
        return 0.0f;
    float score = 0.0f;
    for (const SWeight& weight : s_aTypes[_iLeaderType])
        score += weight.m_fWeight * static_cast<float>(RegSignal_GetCyclistCarac::Fire(_iCyclistId, weight.m_eCarac));
    return score;
}

bool IsInCyclistIntList(int32_t _iCyclistId, int32_t _iValue, DBS_CDatabase* _poDatabase)
{
    return DBS_CAccessor(_poDatabase, DYN_cyclist_gene_ilist_fkIDrace).iListFind(EROW_Key, _iCyclistId, _iValue) >= 0;
}

std::string GetCurrentUserName()
{
    UserInfo user;
    const UserManager* users = UserManager::GetInstance();
    if (users != nullptr && users->GetLogged(user))
        return user.strLogin;
    return "Korvane";
}
