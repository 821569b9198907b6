#include "career/contract/gameprocess_contract.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"
#include "career/race/gm2_raceseams.h"
#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_tablerows.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Level 1..3 of each contract criterion 0..2, per preset 1..7 (3 = most important).
constexpr int32_t s_aaiPresetLevels[GameProcess_Contract::s_iPreferencePresetCount][GameProcess_Contract::s_iCriterionCount] = {
    {1, 2, 3}, {2, 1, 3}, {1, 3, 2}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}, {2, 2, 2}};

// Weight of fidelity i + 1.
constexpr std::array<double, GameProcess_Contract::s_iFidelityMax> s_adFidelityWeights = {0.1, 0.2, 0.4, 0.2, 0.1};

bool IsValidFidelity(int32_t _iFidelity)
{
    return _iFidelity > 0 && _iFidelity <= GameProcess_Contract::s_iFidelityMax;
}

bool IsValidPreset(int32_t _iPreset)
{
    return _iPreset > 0 && _iPreset <= GameProcess_Contract::s_iPreferencePresetCount;
}


// The shared generator's raw value as a uniform float in [0, 1].
float SharedUniform01()
{
    Random_CMersenneTwister* generator = s_fn_poGetRandomGenerator();
    return static_cast<float>(generator->uiGet()) / static_cast<float>(generator->uiGetMax());
}

constexpr int32_t s_iPalmaresContract = 13;

void Unlock(const char* _szName)
{
    if (GM2_IAchievements* achievements = GM2_GetAchievements())
        achievements->UnlockAchievement(_szName);
}

void Forward(const char* _szName, int32_t _iValue)
{
    if (GM2_IAchievements* achievements = GM2_GetAchievements())
        achievements->ForwardAchievement(_szName, _iValue);
}
} // namespace

void GameProcess_Contract::RequestNextSeasonStrength(int32_t _iTeamId)
{
    for (const auto& process : m_poManager->GetProcesses())
        if (auto* teamManager = dynamic_cast<GM2_CGameProcess_TeamManager*>(process.get()))
        {
            teamManager->m_fn_fComputeNextSeasonValue(_iTeamId);
            return;
        }
}

void GameProcess_Contract::AddContractPalmaresLine(int32_t _iCyclistId, int32_t _iYear)
{
    const int32_t contract = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, _iCyclistId);
    const int32_t salary = contract > 0 ? DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iSalary).iGet(EROW_Key, contract) : 0;
    GM2_CGameProcess_ClassifPalmares::s_fn_vAddPalmares(m_poDatabase, _iCyclistId, salary, _iYear, 0, s_iPalmaresContract);
}

// ---- Default hooks ------------------------------------------------------------------------

int32_t GameProcess_ContractHooks::GetWageDemand(int32_t)
{
    return -1;
}

int32_t GameProcess_ContractHooks::DrawContractLength(float _fUniform, int32_t, int32_t, bool _bRetiring, bool)
{
    if (_bRetiring)
        return 1;
    return 1 + std::clamp(static_cast<int32_t>(std::floor(_fUniform * 3.0f)), 0, 2);
}

void GameProcess_ContractHooks::InitRole(int32_t, int32_t) {}

void GameProcess_ContractHooks::ScoutTeamCyclists(int32_t _iTeamId)
{
    RegSignal_ScoutTeamCyclists::Fire(_iTeamId);
}

// ---- Construction ---------------------------------------------------------------------------

GameProcess_Contract::GameProcess_Contract(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      DebugActionGroup(0),
      m_oOnInit(this, static_cast<void (GameProcess_Contract::*)()>(&GameProcess_Contract::Init)),
      m_oOnYearTurn(this, static_cast<void (GameProcess_Contract::*)(Timer_CTime*)>(&GameProcess_Contract::YearTurn)),
      m_oOnInterSeason(this, &GameProcess_Contract::InterSeason),
      m_oOnDayTurn(this, &GameProcess_Contract::DayTurn),
      m_oOnNewSeasonDate(this, &GameProcess_Contract::NewYearWithDate),
      m_poHooks(std::make_unique<GameProcess_ContractHooks>())
{
    m_sName = "Contracts";
    for (const char* action : {"setDApts", "setCyclistDApts", "CyclistClose"})
        AddAction(action, nullptr);
    m_oFidelityGenerator.vSeed(s_fn_iGetRandomInt());
    double sum = 0.0;
    for (double weight : s_adFidelityWeights)
        sum += weight;
    double cumulative = 0.0;
    for (size_t i = 0; i < s_adFidelityWeights.size(); ++i)
    {
        cumulative += s_adFidelityWeights[i] / sum;
        m_adFidelityCumulative[i] = cumulative;
    }
    BuildTeamEvaluation();
}

GameProcess_Contract::~GameProcess_Contract() = default;

int32_t GameProcess_Contract::WageDemand(int32_t _iCyclistId, int32_t _iContractId)
{
    const int32_t demand = Hooks().GetWageDemand(_iCyclistId);
    if (demand >= 0)
        return demand;
    const int32_t contract = _iContractId > 0 ? _iContractId : DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, _iCyclistId);
    return contract > 0 ? DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iSalary).iGet(EROW_Key, contract) : 0;
}

void GameProcess_Contract::SetHooks(std::unique_ptr<GameProcess_ContractHooks> _poHooks)
{
    m_poHooks = _poHooks ? std::move(_poHooks) : std::make_unique<GameProcess_ContractHooks>();
}

// ---- Fidelity and preference presets ---------------------------------------------------------

int32_t GameProcess_Contract::ComputeContractFidelity(int32_t _iCyclistId)
{
    // Uniform in [0, 1): one raw 24-bit value of the private generator.
    const double x = static_cast<double>(m_oFidelityGenerator.uiGet()) / (static_cast<double>(m_oFidelityGenerator.uiGetMax()) + 1.0);
    const auto it = std::lower_bound(m_adFidelityCumulative.begin(), m_adFidelityCumulative.end(), x);
    int32_t fidelity = static_cast<int32_t>(it - m_adFidelityCumulative.begin()) + 1;
    TWK_ASSERT_AS(2, IsValidFidelity(fidelity), "iContractFidelity > 0 && iContractFidelity <= GameProcess_Contract::s_iFidelityMax",
                  "GameProcess_Contract::ComputeContractFidelity: Bad random generation!");
    fidelity = std::min(fidelity, s_iFidelityMax);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_iContract_fidelity).iSet(EROW_Key, _iCyclistId, fidelity);
    return fidelity;
}

int32_t GameProcess_Contract::ComputeContractPreferencePreset(int32_t _iCyclistId)
{
    const int32_t preset = 1 + s_fn_iGetRandomInt() % s_iPreferencePresetCount;
    TWK_ASSERT_AS(2, IsValidPreset(preset),
                  "iIdContractPreferencePreset > 0 && iIdContractPreferencePreset <= GameProcess_Contract::s_iPreferencePresetCount",
                  "GameProcess_Contract::ComputeContractPreferencePreset: Bad random generation!");
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract_preference_preset).iSet(EROW_Key, _iCyclistId, preset);
    return preset;
}

int32_t GameProcess_Contract::GetContractFidelity(int32_t _iCyclistId)
{
    const int32_t fidelity = DBS_CAccessor(m_poDatabase, DYN_cyclist_iContract_fidelity).iGet(EROW_Key, _iCyclistId);
    TWK_ASSERT_AS(2, IsValidFidelity(fidelity), "iContractFidelity > 0 && iContractFidelity <= GameProcess_Contract::s_iFidelityMax",
                  String_Printf("GetContractFidelity: Invalid iContractFidelity=%d", fidelity));
    return fidelity;
}

int32_t GameProcess_Contract::GetContractPreferencePreset(int32_t _iCyclistId)
{
    const int32_t preset = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract_preference_preset).iGet(EROW_Key, _iCyclistId);
    if (IsValidPreset(preset))
        return preset;
    TWK_ASSERT_AS(2, false, "iIdContractPreferencePreset",
                  String_Printf("GameProcess_Contract::GetContractPreferencePreset: Invalid iIdContractPreferencePreset=%d for "
                                "_iIdCyclist=%d (InitContractPreferencesNew not called?)",
                                preset, _iCyclistId));
    return ComputeContractPreferencePreset(_iCyclistId);
}

int32_t GameProcess_Contract::GetPresetLevel(int32_t _iPreset, int32_t _iCriterion)
{
    if (_iCriterion < 0 || _iCriterion >= s_iCriterionCount)
    {
        TWK_ASSERT_AS(2, false, "iCriterion", String_Printf("contract criterion %d out of range", _iCriterion));
        return 2;
    }
    if (!IsValidPreset(_iPreset))
    {
        TWK_ASSERT_AS(2, false, "iIdContractPreferencePreset", String_Printf("contract preference preset %d out of range", _iPreset));
        _iPreset = s_iDefaultPreferencePreset;
    }
    return s_aaiPresetLevels[_iPreset - 1][_iCriterion];
}

int32_t GameProcess_Contract::GetContractPreference(int32_t _iCyclistId, int32_t _iCriterion)
{
    return GetPresetLevel(GetContractPreferencePreset(_iCyclistId), _iCriterion);
}

void GameProcess_Contract::InitContractPreferencesNew()
{
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor presets(m_poDatabase, DYN_cyclist_fkIDcontract_preference_preset);
    DBS_CAccessor fidelities(m_poDatabase, DYN_cyclist_iContract_fidelity);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        if (!IsValidPreset(presets.iGet(EROW_Index, row)))
            ComputeContractPreferencePreset(cyclist);
        if (!IsValidFidelity(fidelities.iGet(EROW_Index, row)))
            ComputeContractFidelity(cyclist);
    }
}

// ---- Contract lifecycle -----------------------------------------------------------------------

int32_t GameProcess_Contract::AddContractRow(int32_t _iCyclistId, int32_t _iTeamId, int32_t _iPreviousTeam, int32_t _iSalary)
{
    const int32_t contract = DBS_CAccessor(m_poDatabase, DYN_contract_cyclist).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDcyclist).iSet(EROW_Key, contract, _iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam).iSet(EROW_Key, contract, _iTeamId);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam_previous).iSet(EROW_Key, contract, _iPreviousTeam);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iSalary).iSet(EROW_Key, contract, _iSalary);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_gene_i_role).iSet(EROW_Key, contract, -1);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_b_active).iSet(EROW_Key, contract, 0);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_b_marked).iSet(EROW_Key, contract, 0);
    return contract;
}

void GameProcess_Contract::MakeCurrentContract(int32_t _iCyclistId, int32_t _iContractId, int32_t _iTeamId)
{
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_b_active).iSet(EROW_Key, _iContractId, 1);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iSet(EROW_Key, _iCyclistId, _iContractId);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDnext_contract).iSet(EROW_Key, _iCyclistId, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iSet(EROW_Key, _iCyclistId, _iTeamId);
}

void GameProcess_Contract::ComputeContractLength(int32_t _iContractId, int32_t _iCyclistId, bool _bAtStart)
{
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam).iGet(EROW_Key, _iContractId);
    if (team == DYN_team_LOOSER_TEAM)
    {
        TWK_ASSERT_AS(2, false, "iContractTeamId != DYN_team_LOOSER_TEAM",
                      "Trying to compute contract length for DYN_team_LOOSER_TEAM... Will be ignored!");
        return;
    }
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor yearEnd(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    const int32_t end = yearEnd.iGet(EROW_Key, _iContractId);
    if (end >= year && end <= year + 2)
        return;
    int32_t seasons = 1;
    const int32_t userCyclist = RegSignal_GetUserControlledCyclistID::Fire();
    if (userCyclist == 0 || userCyclist != _iCyclistId)
    {
        const float u = SharedUniform01();
        const int32_t age = RegSignal_GetCyclistAge::Fire(0, _iCyclistId);
        const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, team);
        const bool retiring = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_b_retiring).iGet(EROW_Key, _iCyclistId) != 0;
        seasons = retiring ? 1 : std::max(1, Hooks().DrawContractLength(u, age, division, retiring, _bAtStart));
    }
    const int32_t begin = _bAtStart ? year : year + 1;
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearBegin).iSet(EROW_Key, _iContractId, begin);
    yearEnd.iSet(EROW_Key, _iContractId, begin + seasons - 1);
}

int32_t GameProcess_Contract::CreateContract(int32_t _iCyclistId, int32_t _iTeamId, bool _bMayMark)
{
    const int32_t salary = WageDemand(_iCyclistId);
    const int32_t previous = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    const int32_t contract = AddContractRow(_iCyclistId, _iTeamId, previous, salary);
    Hooks().InitRole(contract, _iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDnext_contract).iSet(EROW_Key, _iCyclistId, contract);
    ComputeContractLength(contract, _iCyclistId, false);

    bool marked = false;
    if (_bMayMark && previous == DYN_team_LOOSER_TEAM)
    {
        const int32_t year = RegSignal_GetCurrentYear::Fire();
        const int32_t birth = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iCyclistId);
        if (birth >= (year - 22) * 10000 + 101 && RegSignal_GetCurrentMonth::Fire() <= 7)
            marked = s_fn_fGetRandom01() < 0.5f;
    }
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_b_marked).iSet(EROW_Key, contract, marked ? 1 : 0);
    return contract;
}

void GameProcess_Contract::CreateContractFromOffer(int32_t _iOfferId, bool _bNow, bool _bMarked)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t cyclist = DBS_CAccessor(m_poDatabase, DYN_contract_offer_fkIDcyclist).iGet(EROW_Key, _iOfferId);
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_contract_offer_fkIDteam).iGet(EROW_Key, _iOfferId);
    if (cyclist <= 0 || team <= 0)
    {
        TWK_ASSERT_AS(2, false, "IsKey(iOfferId)", String_Printf("contract offer %d names no rider or team", _iOfferId));
        return;
    }
    const int32_t salary = DBS_CAccessor(m_poDatabase, DYN_contract_offer_iSalary).iGet(EROW_Key, _iOfferId);
    const int32_t role = DBS_CAccessor(m_poDatabase, DYN_contract_offer_value_i_role).iGet(EROW_Key, _iOfferId);
    const int32_t years = std::max(1, DBS_CAccessor(m_poDatabase, DYN_contract_offer_value_i_years).iGet(EROW_Key, _iOfferId));
    const int32_t previous = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, cyclist);

    const int32_t contract = AddContractRow(cyclist, team, previous, salary);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearBegin).iSet(EROW_Key, contract, year + 1);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iSet(EROW_Key, contract, year + years);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_gene_i_role).iSet(EROW_Key, contract, role);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_b_marked).iSet(EROW_Key, contract, _bMarked ? 1 : 0);
    if (_bNow)
    {
        // Signed during the inter-season: the old current contract ends now, so the rider keeps
        // exactly one active contract.
        const int32_t old = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, cyclist);
        if (old > 0 && old != contract)
            DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_b_active).iSet(EROW_Key, old, 0);
        MakeCurrentContract(cyclist, contract, team);
    }
    else
    {
        DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDnext_contract).iSet(EROW_Key, cyclist, contract);
    }
    RequestNextSeasonStrength(team);
}

void GameProcess_Contract::SignContract(int32_t _iOfferId)
{
    const CDateYMD today = RegSignal_GetCurrentDateYMD::Fire();
    const bool now = IsEventAtDate(EDATEDEVENT_InterSeason, today);
    const bool marked = DBS_CAccessor(m_poDatabase, DYN_contract_offer_value_i_flag).iGet(EROW_Key, _iOfferId) == 1;
    CreateContractFromOffer(_iOfferId, now, marked);
    Unlock("CAR_SIGNCONTRACT");
}

void GameProcess_Contract::ContractOfferAcceptedByCyclist(int32_t _iOfferId)
{
    const int32_t cyclist = DBS_CAccessor(m_poDatabase, DYN_contract_offer_fkIDcyclist).iGet(EROW_Key, _iOfferId);
    if (DBS_CAccessor(m_poDatabase, DYN_cyclist_IDcyclist).iFind(EROW_Index, cyclist) < 0)
    {
        TWK_ASSERT_AS(2, false, "falsex", String_Printf("%d is not a key in DYN_cyclist", cyclist));
        return;
    }
    GM2_CNews news(7040, 4102, 9);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Cyclist, cyclist);
    news.m_fn_vSetFlag(1);
    news.m_fn_vAddFlag(2);
    news.m_fn_vAddFlag(3);
    news.m_fn_vSetButtonTexts(322, 78);
    news.m_fn_vSetTagInt("OFFERID", _iOfferId, true);
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, cyclist);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, cyclist), false);
    news.m_fn_vSetTag("CYCLISTFIRSTLASTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, cyclist), false);
    news.m_fn_vSetTag("CYCLISTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, cyclist), false);
    news.m_fn_vSetTagInt("CYCLIST", cyclist, false);
    news.m_fn_vSetTagInt("TEAM", team, false);
    news.m_fn_vSetTag("TEAMNAME", DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_shortname).szGet(EROW_Key, team), false);
    news.m_fn_vSetDate(RegSignal_GetCurrentDate::Fire());
    news.m_fn_bSend();
    // Only a distributed database has peers to tell.
    if (auto* data = dynamic_cast<DBS_CDatabaseData*>(m_poDatabase); data != nullptr && data->IsSynchronized())
        data->SendSynchronization(nullptr);
}

void GameProcess_Contract::ValidateProcyclistContract(int32_t _iOfferId)
{
    DBS_CAccessor states(m_poDatabase, DYN_procyclist_contract_offer_value_i_state);
    states.iSet(EROW_Key, _iOfferId, 3);
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t cyclist = RegSignal_GetUserCyclistID::Fire();
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_fkIDteam).iGet(EROW_Key, _iOfferId);
    const int32_t previous = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, cyclist);
    const int32_t contract = AddContractRow(cyclist, team, previous, WageDemand(cyclist));
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearBegin).iSet(EROW_Key, contract, year + 1);
    DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iSet(EROW_Key, contract, year + 1);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDnext_contract).iSet(EROW_Key, cyclist, contract);
    RequestNextSeasonStrength(team);

    const int32_t today = RegSignal_GetCurrentDateYMD::Fire().ToInt();
    DBS_CAccessor offered(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_offer);
    DBS_CAccessor limits(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_limit);
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
        if (states.iGet(EROW_Index, row) == 0 && offered.iGet(EROW_Index, row) <= today && limits.iGet(EROW_Index, row) >= today)
            states.iSet(EROW_Index, row, 2);
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
        if (states.iGet(EROW_Index, row) == 0)
            states.iSet(EROW_Index, row, -1);
}

std::string GameProcess_Contract::Execute(const std::string& _sCommand)
{
    std::istringstream words(_sCommand);
    std::string action;
    words >> action;
    std::vector<int64_t> values;
    for (int64_t value = 0; words >> value;)
        values.push_back(value);
    const auto valid = [](int64_t _iValue) { return _iValue >= -32768 && _iValue <= 32767; };
    const std::string invalid = "invalide value to set [-32768;32767]";
    if (action == "setDApts")
    {
        if (values.empty() || !valid(values[0]))
            return invalid;
        SetDApts(static_cast<float>(values[0]));
        return "DApts set";
    }
    if (action == "setCyclistDApts")
    {
        if (values.size() < 2 || !valid(values[1]))
            return invalid;
        const int32_t cyclist = static_cast<int32_t>(values[0]);
        if (!DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist).IsKey(cyclist))
            return "wrong cyclist id";
        DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_i_DApts).iSet(EROW_Key, cyclist, static_cast<int32_t>(values[1]));
        return "DApts set";
    }
    if (action == "CyclistClose")
    {
        const int32_t cyclist = values.empty() ? 0 : static_cast<int32_t>(values[0]);
        if (!DBS_CAccessor(m_poDatabase, DYN_career_precontract_cyclist).IsKey(cyclist))
            return "wrong cyclist id";
        DBS_CAccessor closed(m_poDatabase, DYN_career_precontract_cyclist_value_b_isClose);
        const bool wasClosed = closed.iGet(EROW_Key, cyclist) != 0;
        closed.iSet(EROW_Key, cyclist, wasClosed ? 0 : 1);
        DBS_CAccessor dapts(m_poDatabase, DYN_transfer_available_cyclist_gene_i_DApts);
        if (DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist).IsKey(cyclist))
            dapts.iSet(EROW_Key, cyclist, -dapts.iGet(EROW_Key, cyclist));
        DBS_CAccessor interest(m_poDatabase, DYN_career_precontract_cyclist_value_i_interest_current);
        interest.iSet(EROW_Key, cyclist, -interest.iGet(EROW_Key, cyclist));
        return wasClosed ? "open" : "close";
    }
    return "Wrong contract operation !";
}

float GameProcess_Contract::GetDApts() const
{
    return DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_DAPTS);
}

void GameProcess_Contract::SetDApts(float _fValue)
{
    DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fSet(EROW_Key, GAM_career_data_DAPTS, _fValue);
}

void GameProcess_Contract::DeleteEndedContracts()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    GM2_DeleteTableRowsWhere(m_poDatabase, DYN_contract_cyclist, [&](int32_t row) { return ends.iGet(EROW_Index, row) <= year; });
}

void GameProcess_Contract::CloseInterSeasonOffers()
{
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor countdown(m_poDatabase, DYN_cyclist_value_i_offer_countdown);
    DBS_CAccessor offerCyclist(m_poDatabase, DYN_contract_offer_fkIDcyclist);
    DBS_CAccessor offerState(m_poDatabase, DYN_contract_offer_value_i_state);
    std::vector<int32_t> closed;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        countdown.iSet(EROW_Index, row, std::max(countdown.iGet(EROW_Index, row) - 1, 0));
        const int32_t offerRow = offerCyclist.iFind(EROW_Index, keys.iGet(EROW_Index, row));
        if (offerRow >= 0)
        {
            offerState.iSet(EROW_Index, offerRow, 6);
            closed.push_back(offerRow);
        }
    }
    GM2_DeleteTableRowsWhere(m_poDatabase, DYN_contract_offer,
                    [&](int32_t row) { return std::find(closed.begin(), closed.end(), row) != closed.end(); });
}

// ---- Turn handlers ------------------------------------------------------------------------------

void GameProcess_Contract::Init()
{
    InitContractPreferencesNew();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor contractCyclist(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor u23Teams(m_poDatabase, DYN_u23_link_fkIDu23team);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        const int32_t team = teams.iGet(EROW_Index, row);
        if (team == DYN_team_LOOSER_TEAM)
            continue;
        int32_t contract = contractCyclist.iFind(EROW_Key, cyclist);
        if (contract <= 0)
            contract = AddContractRow(cyclist, 0, 0, 0);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam).iSet(EROW_Key, contract, team);
        DBS_CAccessor previous(m_poDatabase, DYN_contract_cyclist_fkIDteam_previous);
        if (previous.iGet(EROW_Key, contract) <= 0)
            previous.iSet(EROW_Key, contract, team);
        const int32_t salary = u23Teams.iFind(EROW_Index, team) >= 0 ? 1000 : WageDemand(cyclist, contract);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iSalary).iSet(EROW_Key, contract, salary);
        MakeCurrentContract(cyclist, contract, team);
        ComputeContractLength(contract, cyclist, true);
    }
    Hooks().InitMissingRoles();
    if (const int32_t proCyclist = RegSignal_GetUserCyclistID::Fire(); proCyclist != 0)
        AddContractPalmaresLine(proCyclist, RegSignal_GetCurrentYear::Fire());
    Hooks().DecideRetirements(RegSignal_GetCurrentYear::Fire(), true);
    Forward("CheckDreamTeamTrigger", 0);
    m_bInit = 1;
}

void GameProcess_Contract::YearTurn()
{
    DeleteEndedContracts();
    InitContractPreferencesNew();
    Hooks().RemoveRetiredCyclists();
    // The decisions are for the season that begins (the turn engine still stores its eve).
    Hooks().DecideRetirements(RegSignal_GetCurrentYear::Fire() + 1, true);
    DBS_CAccessor(m_poDatabase, DYN_career_precontract_cyclist).DeleteAllRows();
    SetDApts(0.0f);
    Unlock(RegSignal_GetGameMode::Fire() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST ? "PCY_SEASON" : "CAR_SEASON");
}

void GameProcess_Contract::SendCareerNews(int32_t _iObject, int32_t _iBody, int64_t _i64Date, bool _bConfirm, bool _bDossierTags)
{
    GM2_CNews news(_iObject, _iBody, 9);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    if (_bConfirm)
        news.m_fn_vSetFlag(GM2_CNews::FLAG_BIT_OK);
    news.m_fn_vSetTagInt("NEXTYEAR", RegSignal_GetCurrentYear::Fire() + 1, false);
    if (_bDossierTags)
    {
        news.m_fn_vSetTag("PAGEDOSSIER", "3", false);
        const char* name = RegSignal_GetLocText::Fire(18170);
        news.m_fn_vSetTag("PAGEDOSSIER_NAME", name ? name : "", false);
    }
    if (_i64Date > 0)
        news.m_fn_vSetDate(_i64Date);
    news.m_fn_bSend();
}

void GameProcess_Contract::DayTurn(Timer_CTime* _poDate)
{
    if (m_poManager->GetGameMode() != GM2_CAbstractGameManager::GAMEMODE_CAREER || _poDate == nullptr)
        return;
    const CDateYMD today = _poDate->ToDateYMD();
    for (GM2_CEvent* event : GetEventsAtDate(today))
    {
        switch (event->GetKind())
        {
        case EDATEDEVENT_Mail_04_25: SendCareerNews(18152, 18173, 0, false, false); break;
        case EDATEDEVENT_PreContractCareer:
            if (event->GetStart() == today)
            {
                if (!event->GetRepetitions().empty() && event->GetIndex() != 0)
                {
                    SetDApts(GetDApts() + 6.0f);
                    UpdatePreContractInterest();
                }
                else
                {
                    if (m_fnFillAvailableCyclists)
                        m_fnFillAvailableCyclists();
                    SetDApts(30.0f);
                }
            }
            {
                DBS_CAccessor sendDates(m_poDatabase, DYN_career_precontract_news_value_i_date_send);
                const int32_t row = sendDates.iFind(EROW_Index, today.ToInt());
                if (row >= 0)
                    SendPreContractNews(sendDates.GetRow(row, EROW_Index, EROW_Key));
            }
            break;
        case EDATEDEVENT_PreContractCareer_Mail: PlanPreContractNews(today); break;
        case EDATEDEVENT_MarketOpening:
            UpdatePreContractInterest();
            SendCareerNews(18174, 18175, 0, false, true);
            break;
        default: break;
        }
    }
}

void GameProcess_Contract::NewYearWithDate(CDateYMD, int32_t)
{
    if (m_poManager->GetGameMode() != GM2_CAbstractGameManager::GAMEMODE_CAREER)
        return;
    for (GM2_CEvent* event : GetAllEvents())
        if (event->GetKind() == EDATEDEVENT_PreContractCareer)
            SendCareerNews(18152, event->GetIndex() == 0 ? 18150 : 18151, Timer_CTime(event->GetStart()).GetTime(), true, true);
}

void GameProcess_Contract::InterSeason()
{
    InitContractPreferencesNew();
    CloseInterSeasonOffers();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t proCyclist = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iSetAllRows(DYN_team_LOOSER_TEAM);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iSetAllRows(0);

    DBS_CAccessor keys(m_poDatabase, DYN_contract_cyclist_IDcontract_cyclist);
    DBS_CAccessor cyclists(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor active(m_poDatabase, DYN_contract_cyclist_value_b_active);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t contract = keys.iGet(EROW_Index, row);
        const int32_t cyclist = cyclists.iGet(EROW_Index, row);
        if (ends.iGet(EROW_Index, row) <= year)
        {
            active.iSet(EROW_Index, row, 0);
            continue;
        }
        // A rider with two running contracts keeps the later one: the earlier one is no longer
        // active, so he has exactly one active contract.
        const int32_t earlier = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, cyclist);
        if (earlier > 0 && earlier != contract)
            active.iSet(EROW_Key, earlier, 0);
        const int32_t team = teams.iGet(EROW_Index, row);
        if (proCyclist != 0 && cyclist == proCyclist && active.iGet(EROW_Index, row) == 0)
            ProCyclistChangesTeam(userTeam, team);
        MakeCurrentContract(cyclist, contract, team);
    }
    if (proCyclist != 0)
        AddContractPalmaresLine(proCyclist, year + 1);
    Hooks().DecideRetirements(year, false);
    DBS_CAccessor mainTeams(m_poDatabase, DYN_u23_link_fkIDmain_team);
    DBS_CAccessor u23Teams(m_poDatabase, DYN_u23_link_fkIDu23team);
    for (int32_t row = 0; row < mainTeams.GetNumRows(); ++row)
        if (RegSignal_IsUserTeam::Fire(mainTeams.iGet(EROW_Index, row)))
        {
            Hooks().ScoutTeamCyclists(u23Teams.iGet(EROW_Index, row));
            break;
        }
    Forward("CheckDreamTeamTrigger", 0);
}

void GameProcess_Contract::ProCyclistChangesTeam(int32_t _iOldTeam, int32_t _iNewTeam)
{
    DBS_CAccessor profileTeams(m_poDatabase, GAM_user_profile_fkIDteam);
    for (int32_t row = 0; row < profileTeams.GetNumRows(); ++row)
        if (profileTeams.iGet(EROW_Index, row) == _iOldTeam)
            profileTeams.iSet(EROW_Index, row, _iNewTeam);
    Forward("ProCyclistChangeTeam", _iNewTeam);
}
