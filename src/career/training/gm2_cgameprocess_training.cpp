#include "career/training/gm2_cgameprocess_training.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/race/gm2_raceseams.h"
#include "career/training/gm2_cgameprocess_trainer.h"
#include "career/training/procyclisttools.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"
#include "manager/persistenttools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
Random_CMersenneTwister* Rng()
{
    return s_fn_poGetRandomGenerator();
}

int32_t RandomInt(int32_t _iMin, int32_t _iMax)
{
    return static_cast<int32_t>(Rng()->uiGetRange(static_cast<uint32_t>(_iMin), static_cast<uint32_t>(_iMax)));
}

// GAM_procyclist_data keys.
constexpr int32_t KEY_TEAMMATE_REQUEST_COST_P1 = 11;
constexpr int32_t KEY_TEAMMATE_REQUEST_COST_P3 = 13;
constexpr int32_t KEY_MONTHLY_XP = 23;
} // namespace

GM2_CGameProcess_Training::CXpActions::CXpActions(GM2_CGameProcess_Training* _poProcess) : m_poProcess(_poProcess)
{
    AddAction("give", nullptr);
    AddAction("remove", nullptr);
    AddAction("level_up", nullptr);
}

GM2_CGameProcess_Training::GM2_CGameProcess_Training(GM2_CAbstractGameManager* _poManager,
                                                     GM2_CGameProcess_Fitness* _poFitness,
                                                     GM2_CGameProcess_Trainer* _poTrainer)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_Training::OnInit),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Training::OnWeekTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_Training::OnMonthTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Training::OnYearTurn),
      m_poFitness(_poFitness),
      m_poTrainer(_poTrainer),
      m_oXpActions(this)
{
    m_sName = "Training";
    RegSignal_SetTrainerAndExercise::Connect(m_oSetTrainer, this, &GM2_CGameProcess_Training::OnTrainerSignal);
    m_fn_vRegisterDebugActions(GM2_GetDebugRoot());
}

GM2_CGameProcess_Training::~GM2_CGameProcess_Training() = default;

void GM2_CGameProcess_Training::m_fn_vRegisterDebugActions(DebugActionGroup* _poRoot)
{
    m_oDebugRegistration.Register(_poRoot, "xp", &m_oXpActions);
}

// ---- Helpers -----------------------------------------------------------------------------------

bool GM2_CGameProcess_Training::m_fn_bIsCareerMode() const
{
    return m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER;
}

bool GM2_CGameProcess_Training::m_fn_bIsProCyclistMode() const
{
    return m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST;
}

int32_t GM2_CGameProcess_Training::m_fn_iGetStartingYear() const
{
    return DBS_CAccessor(m_poDatabase, GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
}

int32_t GM2_CGameProcess_Training::m_fn_iGetAge(int32_t _iCyclistId) const
{
    return RegSignal_GetCyclistAge::Fire(0, _iCyclistId);
}

cCaracManager* GM2_CGameProcess_Training::m_fn_poGetCaracManager(int32_t _iCyclistId) const
{
    if (m_poFitness == nullptr || m_poFitness->GetCaracManagers().count(_iCyclistId) == 0)
        return nullptr;
    return m_poFitness->m_fn_poGetCaracManager(_iCyclistId);
}

std::vector<int32_t> GM2_CGameProcess_Training::m_fn_vecGetRiders() const
{
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    std::vector<int32_t> keys;
    keys.reserve(static_cast<size_t>(std::max(riders.GetNumRows(), 0)));
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        keys.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
    return keys;
}

std::vector<int32_t> GM2_CGameProcess_Training::m_fn_vecGetRiderTypes() const
{
    DBS_CAccessor types(m_poDatabase, STA_type_rider);
    std::vector<int32_t> keys;
    for (int32_t row = 0; row < types.GetNumRows(); ++row)
        keys.push_back(types.GetRow(row, EROW_Index, EROW_Key));
    return keys;
}

// ---- Turns -------------------------------------------------------------------------------------

void GM2_CGameProcess_Training::OnInit()
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_progression).DeleteAllRows();
    DBS_CAccessor(m_poDatabase, DYN_cyclist_progression).DeleteNow();
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_rider_training).iSetAllRows(0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_xp).fSetAllRows(0.0f);
    DBS_CAccessor(m_poDatabase, DYN_procyclist_value_i_xp).iSetAllRows(0);
    const int32_t start = m_fn_iGetStartingYear();
    for (int32_t rider : m_fn_vecGetRiders())
    {
        m_fn_vInitMaturity(rider);
        m_fn_vInitProgressionAges(rider, false);
        if (!ProCyclistTools::IsProCyclist(rider))
            m_fn_vInitXp(rider);
        m_fn_vChooseTrainingTarget(rider, true);
        m_fn_vCreateYearProgression(rider, start, start);
    }
    if (m_fn_bIsProCyclistMode())
    {
        m_fn_vInitProgressionAges(RegSignal_GetUserCyclistID::Fire(), true);
        ProCyclistTools::UpdateProCyclistPropoints(false);
    }
}

float GM2_CGameProcess_Training::m_fn_fGetWeeklySlope(int32_t _iCyclistId, int32_t _iPhase)
{
    DBS_CAccessor ages(m_poDatabase, DYN_cyclist_value_i_progression_ages);
    DBS_CAccessor injury(m_poDatabase, DYN_cyclist_fkIDinjury);
    float slope = FindProgressionSlope(m_poDatabase, ages.iGet(EROW_Key, _iCyclistId), m_fn_iGetAge(_iCyclistId),
                                       injury.iGet(EROW_Key, _iCyclistId), _iPhase);
    if (m_fn_bIsCareerMode() && m_poTrainer != nullptr &&
        DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId) == RegSignal_GetUserTeamID::Fire())
        slope = m_poTrainer->GetCoachTrainingModifier(
            slope, _iCyclistId, DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDstaff_trainer).iGet(EROW_Key, _iCyclistId));
    return slope;
}

void GM2_CGameProcess_Training::OnWeekTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return;
    int32_t phase = 0;
    if (_poDate->GetMonth() == 12)
        phase = 2;
    else if (RegSignal_IsInterSeason::Fire(_poDate->GetTime()))
        phase = 1;
    DBS_CAccessor rate(m_poDatabase, DYN_cyclist_value_f_xp_rate);
    for (int32_t rider : m_fn_vecGetRiders())
    {
        if (ProCyclistTools::IsProCyclist(rider))
            continue;
        m_fn_vAddXp(rider, rate.fGet(EROW_Key, rider) * m_fn_fGetWeeklySlope(rider, phase));
    }
    const int32_t week = _poDate->GetWeekOfYear();
    if (week >= 5 && week <= 49 && week % 8 == 0)
        m_fn_vStorePeriodProgression(week / 8);
}

void GM2_CGameProcess_Training::OnMonthTurn(Timer_CTime*)
{
    if (!m_fn_bIsProCyclistMode())
        return;
    const int32_t rider = RegSignal_GetUserCyclistID::Fire();
    float f = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_xp_rate).fGet(EROW_Key, rider);
    if (f > 0.0f)
    {
        switch (ProCyclistTools::GetSkillLevel(5))
        {
        case 1: f *= 1.1f; break;
        case 2: f *= 1.2f; break;
        case 3: f *= 1.3f; break;
        default: break;
        }
        f = std::trunc(f);
        // The pro-cyclist trigger object raises trigger 6 with the value; it keeps the month's XP.
        if (m_poManager && m_poManager->m_fn_poGetProCyclistTriggers() != nullptr)
            DBS_CAccessor(m_poDatabase, GAM_procyclist_data_value).iSet(EROW_Key, KEY_MONTHLY_XP, static_cast<int32_t>(f));
    }
    m_fn_vAddXp(rider, f);
}

void GM2_CGameProcess_Training::OnYearTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return;
    const int32_t start = m_fn_iGetStartingYear();
    for (int32_t rider : m_fn_vecGetRiders())
    {
        m_fn_vCreateYearProgression(rider, _poDate->GetYear(), start);
        m_fn_vAgeMaturity(rider);
    }
    if (m_fn_bIsProCyclistMode())
    {
        ProCyclistTools::UpdateProCyclistPropoints(false);
        DBS_CAccessor cost(m_poDatabase, GAM_procyclist_data_value);
        for (int32_t key = KEY_TEAMMATE_REQUEST_COST_P1; key <= KEY_TEAMMATE_REQUEST_COST_P3; ++key)
            cost.iSet(EROW_Key, key, 0);
    }
}

void GM2_CGameProcess_Training::OnSetCyclistTrainer(int32_t _iCyclistId, int32_t _iCoach)
{
    if (m_poTrainer == nullptr)
        return;
    if (_iCoach != DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDstaff_trainer).iGet(EROW_Key, _iCyclistId))
        m_poTrainer->m_fn_vSetCyclistCoach(_iCoach, _iCyclistId, _iCoach > 0);
}

// ---- XP and levels -----------------------------------------------------------------------------

int32_t GM2_CGameProcess_Training::m_fn_iGetLevelFromXp(float _fXp)
{
    int32_t level = 0;
    for (int32_t threshold : s_aiLevelXp)
        if (_fXp >= static_cast<float>(threshold))
            ++level;
    return level;
}

int32_t GM2_CGameProcess_Training::m_fn_iGetLevelXpThreshold(int32_t _iLevel)
{
    return s_aiLevelXp[std::clamp(_iLevel, 0, LEVEL_COUNT - 1)];
}

void GM2_CGameProcess_Training::m_fn_vAddXp(int32_t _iCyclistId, float _fXp)
{
    const bool pro = ProCyclistTools::IsProCyclist(_iCyclistId);
    int32_t oldLevel;
    int32_t newLevel;
    if (pro)
    {
        oldLevel = ProCyclistTools::GetProCyclistLevel(0);
        newLevel = ProCyclistTools::GetProCyclistLevel(static_cast<int32_t>(_fXp));
        ProCyclistTools::AddProCyclistXp(static_cast<int32_t>(_fXp));
    }
    else
    {
        DBS_CAccessor xp(m_poDatabase, DYN_cyclist_value_f_xp);
        const float a = xp.fGet(EROW_Key, _iCyclistId);
        oldLevel = m_fn_iGetLevelFromXp(a);
        newLevel = m_fn_iGetLevelFromXp(a + _fXp);
        xp.fSet(EROW_Key, _iCyclistId, std::max(a + _fXp, 0.0f));
    }
    if (oldLevel == newLevel)
        return;
    if (newLevel > oldLevel)
    {
        m_fn_vApplyLevelChange(_iCyclistId, 1);
        if (pro && m_fn_bIsProCyclistMode())
        {
            ProCyclistTools::UpdateProCyclistPropoints(true);
            ProCyclistTools::AddProCyclistCompetence(1);
            if (GM2_IAchievements* achievements = GM2_GetAchievements())
                achievements->ForwardAchievement("SendProCyclistLevelUpdate", newLevel);
        }
    }
    else
        m_fn_vApplyLevelChange(_iCyclistId, 0);
    if (m_poFitness && m_fn_poGetCaracManager(_iCyclistId) != nullptr)
        m_poFitness->m_fn_vComputeCyclistRiderTypes(_iCyclistId);
    m_fn_vChooseTrainingTarget(_iCyclistId, false);
    if (newLevel > oldLevel)
        if (GM2_IAchievements* achievements = GM2_GetAchievements())
            achievements->ForwardAchievement("CheckDreamTeamTrigger", _iCyclistId);
}

void GM2_CGameProcess_Training::m_fn_vAddProCyclistXp(int32_t _iXp)
{
    m_fn_vAddXp(RegSignal_GetUserCyclistID::Fire(), static_cast<float>(_iXp));
}

// ---- Rider set-up ------------------------------------------------------------------------------

void GM2_CGameProcess_Training::InitNewCyclists(const std::vector<int32_t>& _aiCyclists)
{
    const int32_t start = m_fn_iGetStartingYear();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    for (int32_t rider : _aiCyclists)
    {
        m_fn_vInitMaturity(rider);
        m_fn_vInitProgressionAges(rider, false);
        m_fn_vInitXp(rider);
        m_fn_vChooseTrainingTarget(rider, true);
        // A rider arriving during a season gets the season's progression row the year turn gave
        // the others (the period stores read it).
        if (DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDyear_progression).iGet(EROW_Key, rider) <= 0)
            m_fn_vCreateYearProgression(rider, year, start);
    }
}

int32_t GM2_CGameProcess_Training::m_fn_iDrawMaturityStyle(int32_t _iAge)
{
    const float t = Math_fLinearStepInt(_iAge, 19, 29);
    const float u = Rng()->fGetUnit();
    if (u < 1.0f - t)
        return 0;
    if (u < 1.0f - t + Math_fLinearStepInt(_iAge, 25, 35))
        return 2;
    return 1;
}

void GM2_CGameProcess_Training::m_fn_vInitMaturity(int32_t _iCyclistId)
{
    const int32_t n = RandomInt(0, 99);
    const int32_t birth = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iCyclistId);
    const int32_t o = m_fn_iGetStartingYear() - birth / 10000 - 1;
    // Styles 0, 2, 1 are written as the thousands 0, 2000, 1000.
    const int32_t style = m_fn_iDrawMaturityStyle(o);
    int32_t code = n + style * 1000;
    const float v = Math_fLinearStepInt(m_fn_iGetAge(_iCyclistId), 22, 30);
    if (v >= Rng()->fGetUnit())
        code += 100;
    DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_maturity).iSet(EROW_Key, _iCyclistId, code);
}

void GM2_CGameProcess_Training::m_fn_vAgeMaturity(int32_t _iCyclistId)
{
    DBS_CAccessor maturity(m_poDatabase, DYN_cyclist_value_i_maturity);
    int32_t k = maturity.iGet(EROW_Key, _iCyclistId);
    if (k > 1999)
        return;
    const int32_t age = m_fn_iGetAge(_iCyclistId);
    if ((k / 100) % 2 == 0 && Math_fLinearStepInt(age, 22, 26) >= Rng()->fGetUnit())
        k += 100;
    const uint32_t birth =
        static_cast<uint32_t>(DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iCyclistId));
    const uint32_t s = (birth & 0xFFu) + ((birth >> 8) & 0xFFu) + ((birth >> 16) & 0xFFu) + ((birth >> 24) & 0xFFu) +
                       (static_cast<uint32_t>(_iCyclistId) & 0xFFu);
    const float q = static_cast<float>(s % 256u) / 255.0f;
    const float m = std::clamp(Math_fLinearStepInt(age, 22, 35) - (q - 0.5f) * 0.5f, 0.0f, 1.0f);
    maturity.iSet(EROW_Key, _iCyclistId, Rng()->fGetUnit() < m ? k + 1000 : k);
}

void GM2_CGameProcess_Training::m_fn_vInitProgressionAges(int32_t _iCyclistId, bool _bPro)
{
    int32_t d1, d2, d3, d4;
    if (_bPro)
    {
        d1 = RandomInt(25, 26);
        d2 = RandomInt(4, 5);
        d3 = RandomInt(4, 5);
        d4 = RandomInt(4, 5);
    }
    else
    {
        d1 = RandomInt(25, 27);
        d2 = RandomInt(3, 5);
        d3 = RandomInt(3, 4);
        d4 = RandomInt(3, 4);
    }
    DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_progression_ages)
        .iSet(EROW_Key, _iCyclistId, d1 * 1000 + d2 * 100 + d3 * 10 + d4);
}

void GM2_CGameProcess_Training::m_fn_vInitXp(int32_t _iCyclistId)
{
    const float a = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_carac_average).fGet(EROW_Key, _iCyclistId);
    const float b = a >= 58.0f ? std::min(26.0f, (a - 58.0f) * 0.85f) + 1.0f : std::max(0.0f, (a - 50.0f) * 0.125f);
    const int32_t d = static_cast<int32_t>(std::floor(b));
    float xp;
    if (d == 0)
        xp = 100.0f * b;
    else if (d < LEVEL_COUNT - 1)
        xp = static_cast<float>(s_aiLevelXp[d]) +
             static_cast<float>(s_aiLevelXp[d + 1] - s_aiLevelXp[d]) * (b - static_cast<float>(d));
    else
        xp = static_cast<float>(s_aiLevelXp[LEVEL_COUNT - 1]);
    if (ProCyclistTools::IsProCyclist(_iCyclistId))
        ProCyclistTools::AddProCyclistXp(static_cast<int32_t>(xp) - ProCyclistTools::GetProCyclistXp());
    else
        DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_xp).fSet(EROW_Key, _iCyclistId, xp);
}

void GM2_CGameProcess_Training::m_fn_vInitXpRate(int32_t _iCyclistId)
{
    struct SRange { float m_fMin, m_fMax; };
    static constexpr SRange s_aRanges[] = {{10, 14}, {12, 15}, {13, 16}, {14, 17}, {16, 18}, {17, 19}, {18, 20}};
    const int32_t grade = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_growth_grade).iGet(EROW_Key, _iCyclistId);
    const SRange range = grade >= 2 && grade <= 8 ? s_aRanges[grade - 2] : SRange{9, 13};
    const float rate = (range.m_fMin + (range.m_fMax - range.m_fMin) * Rng()->fGetUnit()) * Math_fLerp(0.75f, 0.8f, 1.2f);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_xp_rate).fSet(EROW_Key, _iCyclistId, rate);
}

std::vector<int32_t> GM2_CGameProcess_Training::m_fn_vecGetTargetTypes(int32_t _eCarac)
{
    switch (_eCarac)
    {
    case 0: return {7};
    case 1: return {1, 2};
    case 2: return {5};
    case 3: return {3, 1};
    case 5: return {6};
    case 6: return {4};
    case 7: return {5, 4};
    case 10: return {5, 6, 7};
    case 11: return {2, 3};
    case 12: return {1};
    default: return {1};
    }
}

void GM2_CGameProcess_Training::m_fn_vChooseTrainingTarget(int32_t _iCyclistId, bool _bInitial)
{
    if (ProCyclistTools::IsProCyclist(_iCyclistId))
    {
        ProCyclistTools::InitProCyclistXpRate();
        if (!_bInitial)
            return;
    }
    else
    {
        m_fn_vInitXpRate(_iCyclistId);
        if (!_bInitial && m_fn_bIsCareerMode() &&
            DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId) == RegSignal_GetUserTeamID::Fire())
            return;
    }
    cCaracManager* manager = m_fn_poGetCaracManager(_iCyclistId);
    if (manager == nullptr)
        return;
    std::vector<std::pair<int32_t, float>> scores;
    const float total = manager->m_fn_fGetProgressionScore(scores);
    const float r = Rng()->fGetFloat(0.0f, total);
    int32_t target = -1;
    float sum = 0.0f;
    for (size_t i = 0; i < scores.size() && i < 4; ++i)
    {
        sum += scores[i].second;
        if (sum > r)
        {
            target = scores[i].first;
            break;
        }
    }
    if (target < 0)
    {
        TWK_ASSERT_AS(2, false, "iTargetCarac >= 0", "No target carac found");
        TWK_ASSERT_AS(2, false, "iTargetCarac >= 0", "Wrong target carac found");
    }
    const std::vector<int32_t> types = m_fn_vecGetTargetTypes(target);
    const int32_t pick = RandomInt(0, static_cast<int32_t>(types.size()) - 1);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_rider_training)
        .iSet(EROW_Key, _iCyclistId, types[static_cast<size_t>(std::clamp(pick, 0, static_cast<int32_t>(types.size()) - 1))]);
}

// ---- Debug action ------------------------------------------------------------------------------

std::string GM2_CGameProcess_Training::Execute(const std::string& _sCommand)
{
    std::string word = _sCommand;
    std::string rest;
    SplitFirstWord(word, rest);
    const int32_t pro = RegSignal_GetUserCyclistID::Fire();
    auto synchronise = [this]() { GM2_SendSynchronization(m_poDatabase); };
    if (word == "level_up")
    {
        const int32_t level = ProCyclistTools::GetProCyclistLevel(0);
        m_fn_vAddXp(pro, static_cast<float>(ProCyclistTools::GetProCyclistLevelCost(level) -
                                            ProCyclistTools::GetProCyclistLevelXp(0)));
        synchronise();
        return "level up";
    }
    const char* text = rest.c_str();
    char* end = nullptr;
    const long amount = std::strtol(text, &end, 10);
    if (end == text)
        return "Wrong xp operation";
    int32_t n = static_cast<int32_t>(std::clamp<long>(amount, INT32_MIN / 2, INT32_MAX / 2));
    if (word == "remove")
        n = -std::min(ProCyclistTools::GetProCyclistXp(), n);
    m_fn_vAddXp(pro, static_cast<float>(n));
    synchronise();
    return "xp edit";
}
