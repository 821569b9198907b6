#include "services/cachievements.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "script/vm_cmemory.h"
#include "services/steamwrapper.h"

#include <cmath>

namespace
{
DBS_CDatabase* Server()
{
    return RegSignal_GetManagerDatabase::Fire();
}

DBS_CDatabase* Client()
{
    return RegSignal_GetClientDatabase::Fire();
}

// A cell by row key; 0 (or "") when the database, the column or the row is missing.
int32_t Int(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    if (_poDatabase == nullptr || !_poDatabase->HasColumn(_iColumn) || _iKey <= 0)
        return 0;
    DBS_CAccessor oAccessor(_poDatabase, _iColumn);
    return oAccessor.IsKey(_iKey) ? oAccessor.iGet(EROW_Key, _iKey) : 0;
}

std::string Text(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    if (_poDatabase == nullptr || !_poDatabase->HasColumn(_iColumn) || _iKey <= 0)
        return std::string();
    DBS_CAccessor oAccessor(_poDatabase, _iColumn);
    return oAccessor.IsKey(_iKey) ? oAccessor.szGet(EROW_Key, _iKey) : "";
}

// Rows of a table (as row indexes) through one of its columns; 0 when absent.
int32_t NumRows(DBS_CDatabase* _poDatabase, int32_t _iColumn)
{
    return (_poDatabase != nullptr && _poDatabase->HasColumn(_iColumn)) ? DBS_CAccessor(_poDatabase, _iColumn).GetNumRows() : 0;
}

int32_t IntAt(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iRow)
{
    return DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Index, _iRow);
}

void Script_FromScript(void* _pvUser, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    static_cast<cAchievements*>(_pvUser)->UnlockAchievement(ScriptLib_GetParam(n, p, 0).GetString());
}

void Script_Forward(void* _pvUser, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    static_cast<cAchievements*>(_pvUser)->ForwardAchievement(ScriptLib_GetParam(n, p, 0).GetString(),
                                                             ScriptLib_GetParam(n, p, 1).Get_i32Value());
}

constexpr ScriptLib_SFunction SCRIPT_FUNCTIONS[] = {
    {"Ach_FromScript", &Script_FromScript},
    {"Ach_ForwardAchievement", &Script_Forward},
};
}  // namespace

cAchievements::cAchievements(cAchievementsGame* _poGame) : DebugActionGroup(0), m_poGame(_poGame ? _poGame : &m_oNoGame)
{
    m_mapHandlers = {
        {"UseSkill", &cAchievements::OnUseSkill},
        {"BuySkill", &cAchievements::OnBuySkill},
        {"SendProCyclistLevelUpdate", &cAchievements::OnLevelUpdate},
        {"ProCyclistChangeTeam", &cAchievements::OnChangeTeam},
        {"CheckDreamTeamTrigger", &cAchievements::OnDreamTeam},
        {"CareerObjectives", &cAchievements::OnCareerObjectives},
        {"KorvaneTrophy", &cAchievements::OnTrophy},
        {"ObjectiveCatch", &cAchievements::OnObjectiveCatch},
        {"EnergyGelConsumed", &cAchievements::OnEnergyGel},
        {"FirstCyclist", &cAchievements::OnFirstCyclist},
        {"SendBreakAwayUpdate", &cAchievements::OnBreakaway},
        {"ProcessStageResults", &cAchievements::OnStageResults},
    };
}

int32_t cAchievements::RegisterScriptFunctions(VM_CMemory& _oMemory)
{
    return ScriptLib_LinkFunctions(_oMemory, this, SCRIPT_FUNCTIONS);
}

bool cAchievements::UnlockAchievement(const std::string& _sName)
{
    if (m_setCompleted.count(_sName))
        return true;
    const std::string sBanner(15, static_cast<char>(0xA4));
    Log::SetLineEnabled(true);
    Log::WriteLine(sBanner + " COMPLETED ACHIEVEMENT " + _sName + " " + std::string(18, static_cast<char>(0xA4)));
    m_setCompleted.insert(_sName);
    return SteamWrapper::SetAchievement(_sName);
}

void cAchievements::ForwardAchievement(const std::string& _sEvent, int32_t _iValue)
{
    auto it = m_mapHandlers.find(_sEvent);
    if (it == m_mapHandlers.end())
    {
        TWK_ASSERT_AS(2, false, "falsex", String_Printf("ForwardAchievement: unknown achievement %s", _sEvent.c_str()));
        return;
    }
    (this->*(it->second))(_iValue);
}

std::string cAchievements::Execute(const std::string& _sCommand)
{
    if (_sCommand == "reset")
    {
        SteamWrapper::ResetStatsAndAchievements();
        m_setCompleted.clear();
        return "Stats reset";
    }
    return String_Printf(UnlockAchievement(_sCommand) ? "Unlocked achievement %s" : "Unknown achievement %s", _sCommand.c_str());
}

// ---- Shared rules -------------------------------------------------------------------------------

bool cAchievements::IsUserRider(int32_t _iRider) const
{
    if (_iRider <= 0)
        return false;
    const int32_t iOwn = RegSignal_GetUserCyclistID::Fire();
    if (iOwn > 0)
        return _iRider == iOwn;
    return Int(Client(), 0x0B04, _iRider) == RegSignal_GetUserTeamID::Fire();
}

bool cAchievements::IsUserNationalRider(int32_t _iRider) const
{
    const int32_t iNational = RegSignal_GetUserNationalTeamID::Fire();
    DBS_CDatabase* poClient = Client();
    if (iNational <= 0 || Int(poClient, 0x0B76, _iRider) == 0)
        return false;
    const int32_t iCountry = Int(poClient, 0x8303, Int(poClient, 0x0B0E, _iRider));
    return Int(poClient, 0x5702, iCountry) == iNational;
}

int32_t cAchievements::GetRaceLeader(int32_t _iRace) const
{
    DBS_CDatabase* poServer = Server();
    for (int32_t r = 0, n = NumRows(poServer, 0x0501); r < n; ++r)
        if (IntAt(poServer, 0x0501, r) == _iRace && IntAt(poServer, 0x0506, r) == 1 && IntAt(poServer, 0x0504, r) == 1)
            return IntAt(poServer, 0x0502, r);
    return 0;
}

// ---- Handlers --------------------------------------------------------------------------------------

void cAchievements::OnUseSkill(int32_t _iSkill)
{
    if (Text(Server(), 0xD703, _iSkill) == "Sk_Explo_Observation")
        SteamWrapper::SetStat("PCY_INRACEOBSERVATION", 1, true);
}

void cAchievements::OnBuySkill(int32_t _iSkill)
{
    DBS_CDatabase* poServer = Server();
    const int32_t iBranch = Int(poServer, 0xD705, _iSkill);
    if (iBranch <= 0)
        return;
    static const std::map<std::string, const char*> BRANCHES = {
        {"Sk_Perf", "PCY_SKBRANCHPERF"}, {"Sk_Perso", "PCY_SKBRANCHPERSO"}, {"Sk_Explo", "PCY_SKBRANCHEXPLO"}, {"Sk_InRace", "PCY_SKBRANCHINRACE"}};
    auto it = BRANCHES.find(Text(poServer, 0xD902, iBranch));
    TWK_ASSERT_AS(2, it != BRANCHES.end(), "false", "Unknown skill branch");
    int32_t iSum = 0;
    for (int32_t iSkill : m_poGame->GetBranchSkills(iBranch))
        iSum += Int(poServer, 0xD704, iSkill);
    // An unknown branch has no statistic: nothing is set under an empty name.
    if (it != BRANCHES.end())
        SteamWrapper::SetStat(it->second, iSum, false);
}

void cAchievements::OnLevelUpdate(int32_t _iLevel)
{
    SteamWrapper::SetStat("PCY_LVL", _iLevel, false);
}

void cAchievements::OnChangeTeam(int32_t _iTeam)
{
    UnlockAchievement("PCY_NEWTEAM");
    if (Int(Server(), 0x2C09, _iTeam) == 10)
        UnlockAchievement("PCY_WTTEAM");
}

void cAchievements::OnDreamTeam(int32_t _iRider)
{
    if (m_setCompleted.count("CAR_DREAMTEAM"))
        return;
    if (_iRider >= 1 && (!IsUserRider(_iRider) || m_poGame->GetRiderScore(_iRider) < 80))
        return;
    DBS_CDatabase* poServer = Server();
    const int32_t iTeam = RegSignal_GetUserTeamID::Fire();
    int32_t iCount = 0;
    for (int32_t r = 0, n = NumRows(poServer, 0x0B04); r < n; ++r)
        if (IntAt(poServer, 0x0B04, r) == iTeam &&
            m_poGame->GetRiderScore(DBS_CAccessor(poServer, 0x0B04).GetRow(r, EROW_Index, EROW_Key)) >= 80)
            ++iCount;
    if (iCount >= 3)
        UnlockAchievement("CAR_DREAMTEAM");
}

void cAchievements::OnCareerObjectives(int32_t _iTeam)
{
    DBS_CDatabase* poServer = Server();
    for (int32_t r = 0, n = NumRows(poServer, 0xA60C); r < n; ++r)
    {
        if (IntAt(poServer, 0xA60C, r) != 0)
            continue;
        const int32_t iRider = IntAt(poServer, 0xA600, r);
        if (Int(poServer, 0x0B04, iRider) != _iTeam)
            continue;
        if (m_poGame->GetSeasonTargetSatisfaction(iRider) < 0.9f)
            return;
    }
    UnlockAchievement("CAR_SATIS90");
}

void cAchievements::OnTrophy(int32_t _iRider)
{
    if (IsUserRider(_iRider))
        UnlockAchievement("CAR_KORTROPHY");
}

void cAchievements::OnObjectiveCatch(int32_t)
{
    DBS_CDatabase* poServer = Server();
    int32_t iCount = 0;
    for (int32_t r = 0, n = NumRows(poServer, 0x1903); r < n; ++r)
    {
        const int32_t iAchieved = IntAt(poServer, 0x1903, r);
        if (iAchieved > 0 && iAchieved <= IntAt(poServer, 0x1901, r))
            ++iCount;
    }
    if (iCount >= 10)
        UnlockAchievement("CAR_OBJ10");
    if (iCount >= 5)
        UnlockAchievement("CAR_OBJ5");
    if (iCount >= 3)
        UnlockAchievement("CAR_OBJ3");
}

void cAchievements::OnEnergyGel(int32_t _iUsage)
{
    m_iEnergyGels = _iUsage;
    Log::SetLineEnabled(true);
    Log::WriteLine(String_Printf("Energy Consumed ? %d", _iUsage));
}

void cAchievements::OnFirstCyclist(int32_t _iRider)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(String_Printf("Victory for rider %s", Text(Client(), 0x0B03, _iRider).c_str()));
    if (!IsUserRider(_iRider))
        return;
    if (m_iEnergyGels <= 0)
        UnlockAchievement("GAM_WINNOGEL");
    if (m_poGame->IsLadderTournament())
        UnlockAchievement("MUL_WINLADDER");
}

void cAchievements::OnBreakaway(int32_t _iDistance)
{
    const float fKm = static_cast<float>(_iDistance) * 10.0f / 1000.0f;
    m_iBreakaway = std::isfinite(fKm) ? static_cast<int32_t>(std::trunc(fKm)) : 0;
    if (m_iBreakaway <= 0)
        return;
    UnlockAchievement(m_iBreakaway >= 150 ? "GAM_BRK4" : m_iBreakaway >= 100 ? "GAM_BRK3" : m_iBreakaway >= 20 ? "GAM_BRK2" : "GAM_BRK1");
}

void cAchievements::OnStageResults(int32_t _iStage)
{
    DBS_CDatabase* poServer = Server();
    const int32_t iRace = Int(poServer, 0x8901, _iStage);
    const int32_t iTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t iState = RegSignal_GetInvitationState::Fire(iTeam, iRace);
    if (iState > 0 && Int(poServer, 0x6E03, iState) > 0)
        UnlockAchievement("GAM_BAPT");
    const int32_t iLast = Int(poServer, 0x7A09, iRace);
    CheckStageWin(_iStage);
    CheckRaceClassifications(iRace, _iStage == iLast);
    if (RegSignal_GetGameMode::Fire() == 2 && _iStage == iLast)
        CheckProCyclistRaceWin(iRace);
}

void cAchievements::CheckStageWin(int32_t _iStage)
{
    DBS_CDatabase* poServer = Server();
    const int32_t iType = m_poGame->GetStageType(_iStage);
    int32_t iFirst = -1, iHundredth = -1;
    for (int32_t r = 0, n = NumRows(poServer, 0x0601); r < n; ++r)
    {
        if (IntAt(poServer, 0x0601, r) != _iStage || IntAt(poServer, 0x0604, r) != 1)
            continue;
        const int32_t iRank = IntAt(poServer, 0x0606, r);
        if (iRank == 1 && iFirst < 0)
            iFirst = r;
        else if (iRank == 100 && iHundredth < 0)
            iHundredth = r;
    }
    if (iFirst < 0)
    {
        TWK_ASSERT_AS(2, false, "iRowFirst > 0", "No rank #1 in the subset?");
        return;
    }
    const int32_t iWinner = IntAt(poServer, 0x0602, iFirst);
    if (!IsUserRider(iWinner))
        return;
    int32_t iFeeling = 0;
    if (m_poGame->GetDayFeeling(iWinner, iFeeling) && iFeeling < 0)
        UnlockAchievement("GAM_WINBADDAY");
    if (iType == 1)
    {
        if (m_iBreakaway > 200)
            UnlockAchievement("GAM_PELDO");
        if (iHundredth >= 0 && IntAt(poServer, 0x0605, iHundredth) == IntAt(poServer, 0x0605, iFirst))
            UnlockAchievement("GAM_WINSPR100");
        const int32_t iRelief = m_poGame->GetStageRelief(_iStage);
        if (iRelief == 1)
            UnlockAchievement("GAM_WINFLAT");
        else if (iRelief == 2)
            UnlockAchievement("GAM_WINHILL");
        else if (iRelief == 4)
            UnlockAchievement("GAM_WINMONT");
    }
    else if (iType == 2)
        UnlockAchievement("GAM_WINITT");
    else if (iType == 3)
        UnlockAchievement("GAM_WINTTT");
}

void cAchievements::CheckRaceClassifications(int32_t _iRace, bool _bLast)
{
    DBS_CDatabase* poServer = Server();
    const int32_t iLeader = GetRaceLeader(_iRace);
    if (_iRace == 25 && IsUserRider(iLeader))
        UnlockAchievement("GAM_GVXLEAD");
    if (!_bLast)
        return;
    const int32_t iClass = Int(poServer, 0x7A06, _iRace);
    if ((iClass == 20 || iClass == 21) && RegSignal_GetGameMode::Fire() == 1 && (IsUserRider(iLeader) || IsUserNationalRider(iLeader)))
        UnlockAchievement("CAR_WINWORLD");
    if (Int(poServer, 0x7A0B, _iRace) < 2)
        return;
    const bool bGrandTour = iClass == 1 || iClass == 2;
    const int32_t iTeam = RegSignal_GetUserTeamID::Fire();
    static const char* const NAMES[5][2] = {{"GAM_LEADT_GT", "GAM_LEADT_RACE"}, {"GAM_LEADM_GT", "GAM_LEADM_RACE"},
                                            {"GAM_LEADP_GT", "GAM_LEADP_RACE"}, {"GAM_LEADY_GT", "GAM_LEADY_RACE"},
                                            {"GAM_LEADE_GT", "GAM_LEADE_RACE"}};
    for (int32_t r = 0, n = NumRows(poServer, 0x0501); r < n; ++r)
    {
        if (IntAt(poServer, 0x0501, r) != _iRace || IntAt(poServer, 0x0506, r) != 1)
            continue;
        const int32_t iType = IntAt(poServer, 0x0504, r);
        if (iType == 5)
        {
            if (IntAt(poServer, 0x0503, r) == iTeam)
                UnlockAchievement(NAMES[4][bGrandTour ? 0 : 1]);
        }
        else if (IsUserRider(IntAt(poServer, 0x0502, r)))
        {
            if (iType >= 1 && iType <= 4)
                UnlockAchievement(NAMES[iType - 1][bGrandTour ? 0 : 1]);
            else
                TWK_ASSERT_AS(2, false, "false", "unknown classif type");
        }
    }
}

void cAchievements::CheckProCyclistRaceWin(int32_t _iRace)
{
    if (!IsUserRider(GetRaceLeader(_iRace)))
        return;
    DBS_CDatabase* poServer = Server();
    UnlockAchievement(Int(poServer, 0x7A0B, _iRace) > 1 ? "PCY_WIN_SR" : "PCY_WIN_CLA");
    const int32_t iClass = Int(poServer, 0x7A06, _iRace);
    if (iClass == 1 || iClass == 2)
        UnlockAchievement("PCY_WIN_GT");
    if (iClass == 20 || iClass == 21)
        UnlockAchievement("PCY_WIN_WORLD");
    if (iClass == 6)
        UnlockAchievement("PCY_WIN_MON");
}
