// The equipment process: construction, turns, item values and scores, race equipment.
#include "career/equipment/gm2_cgameprocess_equipments.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/race/gm2_raceseams.h"
#include "career/sponsor/gm2_cgameprocess_sponsors.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/math_tool.h"
#include "foundation/strings.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
// The weighted mean of a template's weights for one kind of stage.
float Evaluate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum, float _fAero, float _fComfort,
               float _fLight)
{
    if (!_poProcess || _fSum <= 0.0f)
        return 0.0f;
    const cEquipmentScores w = _poProcess->GetTemplateWeights(_iTemplate);
    return (_fAero * w.m_fAero + _fComfort * w.m_fConfort + _fLight * w.m_fLight) / _fSum / 12.0f;
}

float Ratio(float _fValue, float _fMax)
{
    return _fMax > 0.0f ? _fValue / _fMax : 0.0f;
}

constexpr int32_t RELIEF_HILL = 2;
constexpr int32_t RELIEF_MOUNTAIN = 4;
}

float EvaluateCobbleTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum)
{
    return Evaluate(_poProcess, _iTemplate, _fSum, 1.0f, 10.0f, 1.0f);
}

float EvaluateMountainTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum)
{
    return Evaluate(_poProcess, _iTemplate, _fSum, 1.0f, 1.0f, 10.0f);
}

float EvaluateHillTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum)
{
    return Evaluate(_poProcess, _iTemplate, _fSum, 4.0f, 1.0f, 7.0f);
}

float EvaluateFlatTemplate(GM2_CGameProcess_Equipments* _poProcess, int32_t _iTemplate, float _fSum)
{
    return Evaluate(_poProcess, _iTemplate, _fSum, 10.0f, 1.0f, 1.0f);
}

GM2_CGameProcess_Equipments::GM2_CGameProcess_Equipments(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_Equipments::OnInit),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_Equipments::OnInit),
      m_oOnDayTurn(this, &GM2_CGameProcess_Equipments::OnDayTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Equipments::OnYearTurn),
      m_oOnPreStage(this, &GM2_CGameProcess_Equipments::OnPreStage),
      m_oNews(m_poDatabase),
      m_oPresentationDate(static_cast<int64_t>(0))
{
    RegSignal_GetEquipmentProcess::Connect(m_oGetEquipmentProcess, this, &GM2_CGameProcess_Equipments::OnGetEquipmentProcess);
}

GM2_CGameProcess_Equipments::~GM2_CGameProcess_Equipments() = default;

int32_t GM2_CGameProcess_Equipments::Get(int32_t _iColumn, int32_t _iKey) const
{
    return DBS_CAccessor(m_poDatabase, _iColumn).iGet(EROW_Key, _iKey);
}

float GM2_CGameProcess_Equipments::GetF(int32_t _iColumn, int32_t _iKey) const
{
    return DBS_CAccessor(m_poDatabase, _iColumn).fGet(EROW_Key, _iKey);
}

void GM2_CGameProcess_Equipments::Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue)
{
    DBS_CAccessor(m_poDatabase, _iColumn).iSet(EROW_Key, _iKey, _iValue);
}

void GM2_CGameProcess_Equipments::SetF(int32_t _iColumn, int32_t _iKey, float _fValue)
{
    DBS_CAccessor(m_poDatabase, _iColumn).fSet(EROW_Key, _iKey, _fValue);
}

void GM2_CGameProcess_Equipments::SetPresentationYear(int32_t _iYear)
{
    m_oPresentationDate.SetTime(Timer_CTime::MakeDate(_iYear, 5, 31));
}

// ---- Turns --------------------------------------------------------------------------------------

void GM2_CGameProcess_Equipments::OnInit()
{
    SetPresentationYear(RegSignal_GetCurrentYear::Fire());
    FillBrandNeeds();
    if (!m_poManager || m_poManager->GetGameMode() != GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        BuildTeamEquipment(false);
        UpdateMaxEquipmentScores();
        return;
    }
    BuildTeamEquipment(true);
    AssignContractLengths();
    AssignContractAmounts();
    RebuildBrands();
    AssignResearchTeams(nullptr);
    UpdateMaxEquipmentScores();
    std::map<int32_t, int32_t> contracts = GetPlayerContractsByType();
    const auto brand = [&](int32_t type) {
        const auto it = contracts.find(type);
        return it == contracts.end() ? 0 : Get(DYN_brand_contract_fkIDbrand, it->second);
    };
    m_oNews.NotifyYearPresentationDay(brand(1), brand(2), brand(3));
}

void GM2_CGameProcess_Equipments::OnDayTurn(Timer_CTime* _poDate)
{
    if (!_poDate)
        return;
    const int32_t month = _poDate->GetMonth(), day = _poDate->GetDay();
    if (month == 9 && day == 1)
    {
        RebuildBrands();
        BuildBrandOffers();
        m_iPropositionDay = 0;
    }
    else if (month == 1 && day == 2)
        LaunchAIBrandResearches();
    else if (month == 6 && day == 20)
        AvantPremiere();
    // After the dated work, so that a research launched on 2 January loses its first day at once.
    UpdateResearch();
    if (m_iPropositionDay < 0)
        return;
    const int32_t c = month == 9 ? 3 : month == 10 ? 2 : 1;
    if (m_iPropositionDay % c == 0)
    {
        SelectCurrentOffers();
        RunOfferTurn();
        DBS_CAccessor ranks(m_poDatabase, DYN_brand_offer_value_i_rank);
        int32_t largest = 0;
        for (int32_t row = 0; row < ranks.GetNumRows(); ++row)
            largest = std::max(largest, ranks.iGet(EROW_Index, row));
        if (largest == 0)
        {
            m_iPropositionDay = -1;
            return;
        }
    }
    ++m_iPropositionDay;
}

void GM2_CGameProcess_Equipments::OnYearTurn(Timer_CTime* _poDate)
{
    const int32_t year = _poDate ? _poDate->GetYear() : RegSignal_GetCurrentYear::Fire() + 1;
    UpdateReleasedEquipments();
    std::map<int32_t, int32_t> positions;
    const int32_t frame = ApplyBrandOffers(year, 1, positions);
    const int32_t wheel = ApplyBrandOffers(year, 2, positions);
    const int32_t gear = ApplyBrandOffers(year, 3, positions);
    m_oNews.NotifyYearPresentationDay(frame, wheel, gear);
    DBS_CAccessor(m_poDatabase, DYN_brand_offer).DeleteAllRows();
    DBS_CAccessor(m_poDatabase, STA_equipment_model_value_i_rd_state).iSetAllRows(0);
    RebuildBrands();
    AssignResearchTeams(&positions);
    SetPresentationYear(year);
}

void GM2_CGameProcess_Equipments::OnPreStage(int32_t _iStage)
{
    AddHumanRaceTestPoints(_iStage);
}

void GM2_CGameProcess_Equipments::NotifyLoadGame()
{
    if (!m_poManager || m_poManager->GetGameMode() != GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        UpdateMaxEquipmentScores();
        return;
    }
    const int32_t remembered = RegSignal_GetCurrentYear::Fire();
    const int32_t date = DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iGet(EROW_Index, 0);
    const int32_t year = Timer_CTime(Timer_CTime::FromCell(date)).GetYear();
    RebuildBrands();
    m_iPropositionDay = -1;
    DBS_CAccessor ranks(m_poDatabase, DYN_brand_offer_value_i_rank);
    int32_t largest = 0;
    for (int32_t row = 0; row < ranks.GetNumRows(); ++row)
        largest = std::max(largest, ranks.iGet(EROW_Index, row));
    if (largest != 0)
    {
        const int64_t t1 = Timer_CTime::MakeDate(year, 9, 1);
        const int64_t t2 = Timer_CTime::FromCell(date);
        m_iPropositionDay = static_cast<int32_t>(std::llabs(t1 - t2) / 86400) + 1;
    }
    SetPresentationYear(year);
    UpdateMaxEquipmentScores();
    Log::WriteLine(String_Printf("GM2_CGameProcess_Equipments::NotifyLoadGame iCurrentYear_Wrong=%d", remembered));
}

// ---- Item values and scores --------------------------------------------------------------------

cEquipmentScores GM2_CGameProcess_Equipments::GetTemplateWeights(int32_t _iTemplate) const
{
    cEquipmentScores w;
    w.m_fAero = static_cast<float>(Get(STA_equipment_template_value_i_aero, _iTemplate));
    w.m_fLight = static_cast<float>(Get(STA_equipment_template_value_i_light, _iTemplate));
    w.m_fConfort = static_cast<float>(Get(STA_equipment_template_value_i_confort, _iTemplate));
    return w;
}

cEquipmentScores GM2_CGameProcess_Equipments::GetItemScores(int32_t _iItem) const
{
    const float level = GetF(DYN_team_equipment_value_f_level, _iItem);
    const int32_t model = Get(DYN_team_equipment_fkIDequipment_model, _iItem);
    const cEquipmentScores w = GetTemplateWeights(Get(STA_equipment_model_fkIDequipment_template, model));
    const float sum = w.m_fAero + w.m_fLight + w.m_fConfort;
    cEquipmentScores s;
    if (sum <= 0.0f)
        return s;
    s.m_fAero = level * w.m_fAero / sum;
    s.m_fLight = level * w.m_fLight / sum;
    s.m_fConfort = level * w.m_fConfort / sum;
    return s;
}

bool GM2_CGameProcess_Equipments::IsPrototype(int32_t _iItem) const
{
    return DBS_CAccessor(m_poDatabase, STA_brand_fkIDnew_techno).iFind(EROW_Key, _iItem) > 0;
}

int32_t GM2_CGameProcess_Equipments::BrandTypeOfItem(int32_t _iItem) const
{
    const int32_t model = Get(DYN_team_equipment_fkIDequipment_model, _iItem);
    return Get(STA_brand_fkIDbrand_type, Get(STA_equipment_model_fkIDequipment_marque, model));
}

cEquipmentScores GM2_CGameProcess_Equipments::ComputeMaxEquipmentScores(int32_t _iType) const
{
    cEquipmentScores best;
    DBS_CAccessor items(m_poDatabase, DYN_team_equipment);
    for (int32_t row = 0; row < items.GetNumRows(); ++row)
    {
        const int32_t item = items.GetRow(row, EROW_Index, EROW_Key);
        if (BrandTypeOfItem(item) != _iType || IsPrototype(item))
            continue;
        const cEquipmentScores s = GetItemScores(item);
        best.m_fAero = std::max(best.m_fAero, s.m_fAero);
        best.m_fLight = std::max(best.m_fLight, s.m_fLight);
        best.m_fConfort = std::max(best.m_fConfort, s.m_fConfort);
    }
    return best;
}

void GM2_CGameProcess_Equipments::UpdateMaxEquipmentScores()
{
    m_oMaxFrameScores = ComputeMaxEquipmentScores(1);
    m_oMaxWheelScores = ComputeMaxEquipmentScores(2);
}

float GM2_CGameProcess_Equipments::GetEquipmentRatioScore(int32_t _iItem, int32_t _iType, int32_t _iColumn) const
{
    const cEquipmentScores s = GetItemScores(_iItem);
    const cEquipmentScores& max = _iType == 1 ? m_oMaxFrameScores : m_oMaxWheelScores;
    if (_iColumn == STA_equipment_template_value_i_aero)
        return Ratio(s.m_fAero, max.m_fAero);
    if (_iColumn == STA_equipment_template_value_i_light)
        return Ratio(s.m_fLight, max.m_fLight);
    if (_iColumn == STA_equipment_template_value_i_confort)
        return Ratio(s.m_fConfort, max.m_fConfort);
    TWK_ASSERT_AS(1, false, "false", "GetEquipmentRatioScore only returns for aero, light and confort");
    return 0.0f;
}

int32_t GM2_CGameProcess_Equipments::FindTeamEquipment(int32_t _iTeam, int32_t _iModel, int32_t _iExcludedKey) const
{
    DBS_CAccessor items(m_poDatabase, DYN_team_equipment);
    DBS_CAccessor teams(m_poDatabase, DYN_team_equipment_fkIDteam);
    DBS_CAccessor models(m_poDatabase, DYN_team_equipment_fkIDequipment_model);
    for (int32_t row = 0; row < items.GetNumRows(); ++row)
    {
        const int32_t key = items.GetRow(row, EROW_Index, EROW_Key);
        if (teams.iGet(EROW_Index, row) == _iTeam && models.iGet(EROW_Index, row) == _iModel && key != _iExcludedKey)
            return key;
    }
    return 0;
}

std::vector<int32_t> GM2_CGameProcess_Equipments::ModelsReleasedThisYear() const
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor models(m_poDatabase, STA_equipment_model);
    DBS_CAccessor years(m_poDatabase, STA_equipment_model_value_i_year);
    std::vector<int32_t> released;
    for (int32_t row = 0; row < models.GetNumRows(); ++row)
        if (years.iGet(EROW_Index, row) == year)
            released.push_back(models.GetRow(row, EROW_Index, EROW_Key));
    return released;
}

void GM2_CGameProcess_Equipments::UpdateReleasedEquipments()
{
    DBS_CAccessor items(m_poDatabase, DYN_team_equipment);
    DBS_CAccessor itemModel(m_poDatabase, DYN_team_equipment_fkIDequipment_model);
    DBS_CAccessor itemTeam(m_poDatabase, DYN_team_equipment_fkIDteam);
    for (const int32_t model : ModelsReleasedThisYear())
    {
        const int32_t brand = Get(STA_equipment_model_fkIDequipment_marque, model);
        const int32_t research = Get(STA_brand_fkIDresearch_team, brand);
        const int32_t dev = Get(STA_brand_fkIDdev_team, brand);
        const int32_t proto = FindTeamEquipment(research, model, 0);
        // A model whose research team holds no item of it is skipped (nothing to release).
        if (proto <= 0)
            continue;
        const int32_t level = Math_iTruncateToInt(GetF(DYN_team_equipment_value_f_level, proto));
        DBS_CAccessor(m_poDatabase, STA_equipment_model_value_i_level).iSet(EROW_Key, model, level);
        const float q1 = GetF(DYN_team_equipment_value_f_quality_1, proto);
        const float q2 = GetF(DYN_team_equipment_value_f_quality_2, proto);
        for (int32_t i = 0; i < items.GetNumRows(); ++i)
        {
            const int32_t team = itemTeam.iGet(EROW_Index, i);
            if (itemModel.iGet(EROW_Index, i) != model || team == research || team == dev)
                continue;
            const int32_t item = items.GetRow(i, EROW_Index, EROW_Key);
            DBS_CAccessor(m_poDatabase, DYN_team_equipment_value_f_level).fSet(EROW_Key, item, static_cast<float>(level));
            DBS_CAccessor(m_poDatabase, DYN_team_equipment_value_f_quality_1).fSet(EROW_Key, item, q1);
            DBS_CAccessor(m_poDatabase, DYN_team_equipment_value_f_quality_2).fSet(EROW_Key, item, q2);
        }
    }
    UpdateMaxEquipmentScores();
}

int32_t GM2_CGameProcess_Equipments::GetMaxUpEquipment(int32_t _bResearch) const
{
    const int64_t today = RegSignal_GetCurrentDate::Fire();
    const int64_t deadline = m_oPresentationDate.GetTime();
    if (today >= deadline)
        return 0;
    const int64_t days = (deadline - today) / 86400;
    const int64_t step = _bResearch ? 20 : 10;
    return static_cast<int32_t>((days >= step) + (days >= 2 * step) + (days >= 3 * step));
}

// ---- Race equipment -----------------------------------------------------------------------------

int32_t GM2_CGameProcess_Equipments::GetBestTeamEquipment(int32_t _iTeam, int32_t _iType, bool _bTimeTrial,
                                                          Evaluator _pfnEvaluator) const
{
    DBS_CAccessor items(m_poDatabase, DYN_team_equipment);
    DBS_CAccessor teams(m_poDatabase, DYN_team_equipment_fkIDteam);
    DBS_CAccessor levels(m_poDatabase, DYN_team_equipment_value_f_level);
    float best = -1.0f;
    int32_t result = 0;
    bool any = false;
    for (int32_t row = 0; row < items.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != _iTeam)
            continue;
        const int32_t item = items.GetRow(row, EROW_Index, EROW_Key);
        if (BrandTypeOfItem(item) != _iType)
            continue;
        const int32_t templ = Get(STA_equipment_model_fkIDequipment_template, Get(DYN_team_equipment_fkIDequipment_model, item));
        const bool timeTrialTemplate = Get(STA_equipment_template_value_i_timetrial, templ) > 0;
        if (!_bTimeTrial && timeTrialTemplate)
            continue;
        any = true;
        const cEquipmentScores w = GetTemplateWeights(templ);
        const float sum = w.m_fAero + w.m_fLight + w.m_fConfort;
        float score = _pfnEvaluator(const_cast<GM2_CGameProcess_Equipments*>(this), templ, sum) *
                      levels.fGet(EROW_Index, row);
        if (_bTimeTrial && timeTrialTemplate)
            score += 1000.0f;
        if (score > best)
            best = score, result = item;
    }
    if (any)
        return result;
    TWK_ASSERT_AS(1, false, "false", String_Printf("No equipments for team %d and type %d", _iTeam, _iType));
    const int32_t templ = DBS_CAccessor(m_poDatabase, STA_equipment_template_fkIDequipment_type).iFind(EROW_Key, _iType);
    const int32_t model = templ > 0 ? DBS_CAccessor(m_poDatabase, STA_equipment_model_fkIDequipment_template).iFind(EROW_Key, templ) : -1;
    const int32_t item = model > 0 ? DBS_CAccessor(m_poDatabase, DYN_team_equipment_fkIDequipment_model).iFind(EROW_Key, model) : -1;
    return item > 0 ? item : -1;
}

void GM2_CGameProcess_Equipments::EquipmentsPreraceInit(int32_t _iStage)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_race_equipment).DeleteAllRows();
    Evaluator evaluator = &EvaluateFlatTemplate;
    bool timeTrial = false;
    if (const std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(_iStage))
    {
        if (facts->iCobbleSectors > 0)
            evaluator = &EvaluateCobbleTemplate;
        else if (facts->iRelief == RELIEF_MOUNTAIN)
            evaluator = &EvaluateMountainTemplate;
        else if (facts->iRelief == RELIEF_HILL)
            evaluator = &EvaluateHillTemplate;
        timeTrial = (facts->iStageType == 2 || facts->iStageType == 3) && facts->iRelief != RELIEF_MOUNTAIN;
    }
    else
        Log::WriteLine(String_Printf("Equipments: no stage data for stage %d, road equipment for a flat stage", _iStage));

    const int32_t race = Get(STA_stage_fkIDrace, _iStage);
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    struct SChoice
    {
        int32_t frame, wheel1, wheel2, item4, item5, riders;
    };
    std::vector<int32_t> order;
    std::map<int32_t, SChoice> choices;
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor raceOf(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor teamOf(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor rows(m_poDatabase, DYN_cyclist_race_equipment);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        if (race <= 0 || raceOf.iGet(EROW_Index, row) != race)
            continue;
        const int32_t team = teamOf.iGet(EROW_Index, row);
        auto it = choices.find(team);
        if (it == choices.end())
        {
            SChoice c{};
            c.frame = GetBestTeamEquipment(team, 1, timeTrial, evaluator);
            c.wheel2 = GetBestTeamEquipment(team, 2, timeTrial, evaluator);
            c.wheel1 = timeTrial ? GetBestTeamEquipment(team, 2, false, evaluator) : c.wheel2;
            c.item4 = GetBestTeamEquipment(team, 4, timeTrial, evaluator);
            c.item5 = GetBestTeamEquipment(team, 5, timeTrial, evaluator);
            it = choices.emplace(team, c).first;
            order.push_back(team);
        }
        const int32_t key = rows.AddRow(EROW_Key);
        if (key <= 0)
            continue;
        const auto set = [&](int32_t column, int32_t value) { DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, key, value); };
        set(DYN_cyclist_race_equipment_fkIDcyclist, riders.GetRow(row, EROW_Index, EROW_Key));
        set(DYN_cyclist_race_equipment_fkIDframe, it->second.frame);
        set(DYN_cyclist_race_equipment_fkIDwheel_first, it->second.wheel1);
        set(DYN_cyclist_race_equipment_fkIDwheel_second, it->second.wheel2);
        set(DYN_cyclist_race_equipment_fkIDequipment_4, it->second.item4);
        set(DYN_cyclist_race_equipment_fkIDequipment_5, it->second.item5);
        set(DYN_cyclist_race_equipment_fkIDrace, race);
        ++it->second.riders;
    }
    for (const int32_t team : order)
    {
        if (team == user)
            continue;
        const SChoice& c = choices[team];
        AddRaceTestPoints(team, c.frame, c.riders);
        AddRaceTestPoints(team, c.wheel1, c.riders);
        if (c.wheel2 != c.wheel1)
            AddRaceTestPoints(team, c.wheel2, c.riders);
    }
}

void GM2_CGameProcess_Equipments::UpdateRaceEquipments(int32_t _iRace)
{
    auto* fitness = dynamic_cast<GM2_CGameProcess_Fitness*>(m_poManager ? m_poManager->m_poProcessFitness : nullptr);
    DBS_CAccessor raceOf(m_poDatabase, DYN_cyclist_race_equipment_fkIDrace);
    DBS_CAccessor riderOf(m_poDatabase, DYN_cyclist_race_equipment_fkIDcyclist);
    DBS_CAccessor frames(m_poDatabase, DYN_cyclist_race_equipment_fkIDframe);
    DBS_CAccessor wheels1(m_poDatabase, DYN_cyclist_race_equipment_fkIDwheel_first);
    DBS_CAccessor wheels2(m_poDatabase, DYN_cyclist_race_equipment_fkIDwheel_second);
    for (int32_t row = 0; row < raceOf.GetNumRows(); ++row)
    {
        if (raceOf.iGet(EROW_Index, row) != _iRace)
            continue;
        const int32_t rider = riderOf.iGet(EROW_Index, row);
        cCaracProfile* profile = fitness ? fitness->m_fn_poGetCaracManager(rider) : nullptr;
        TWK_ASSERT_AS(1, profile != nullptr, "poProfile",
                      String_Printf("GM2_CGameProcess_Equipments::UpdateRaceEquipments: Invalid cCaracProfile _iRaceId=%d "
                                    "iCyclistId=%d", _iRace, rider));
        if (!profile)
            continue;
        profile->m_fn_vClearEquipmentBonuses();
        const auto add = [&](int32_t item, const cEquipmentScores& max, bool full) {
            const cEquipmentScores s = GetItemScores(item);
            profile->m_fn_vAddEquipmentBonuses(full, Ratio(s.m_fAero, max.m_fAero), Ratio(s.m_fLight, max.m_fLight),
                                               Ratio(s.m_fConfort, max.m_fConfort));
        };
        add(frames.iGet(EROW_Index, row), m_oMaxFrameScores, true);
        add(wheels1.iGet(EROW_Index, row), m_oMaxWheelScores, false);
        add(wheels2.iGet(EROW_Index, row), m_oMaxWheelScores, false);
    }
}
