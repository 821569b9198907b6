// The equipment process: prototypes, the daily progress of research and development, the tests
// and the release of a model, and the 20 June preview.
#include "career/equipment/gm2_cgameprocess_equipments.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>
#include <map>

namespace
{
// Steps of the state word: one day or one test point is 4, one phase 2048.
constexpr int32_t STEP = 4;
constexpr int32_t RESEARCH_TO_TESTS = 0x1640;    // phase 1 -> 3, counter 0 -> 400
constexpr int32_t DEVELOPMENT_TO_TESTS = 0xE40;  // phase 2 -> 3, counter 0 -> 400
constexpr int32_t TESTS_TO_IDLE = 0x1800;        // phase 3 -> 0
constexpr int32_t IDLE_TO_DEVELOPMENT = 0x1000;  // phase 0 -> 2
constexpr int32_t DAILY_TEST_POINTS = 20;

int32_t Phase(int32_t _iWord)
{
    return (_iWord >> 11) % 4;
}

int32_t Counter(int32_t _iWord)
{
    return (_iWord >> 2) % 512;
}

struct SUpValues
{
    float m_fGain;   // improvement sought over the base level
    float m_fSpread; // quality spread of a prototype of a model the team already rides
};
constexpr SUpValues s_aUpValues[] = {{0.03f, 20.0f}, {0.08f, 30.0f}, {0.15f, 40.0f}};

float Clamp100(float _fValue)
{
    return _fValue <= 0.0f ? 0.0f : _fValue > 100.0f ? 100.0f : _fValue;
}
}

// ---- Prototypes ---------------------------------------------------------------------------------

float GM2_CGameProcess_Equipments::GetUpGain(int32_t _iUp)
{
    if (_iUp >= 1 && _iUp <= 3)
        return s_aUpValues[_iUp - 1].m_fGain;
    TWK_ASSERT_AS(1, false, "false", "Weird Update..");
    return 1.0f;
}

float GM2_CGameProcess_Equipments::GetUpSpread(int32_t _iUp)
{
    if (_iUp >= 1 && _iUp <= 3)
        return s_aUpValues[_iUp - 1].m_fSpread;
    TWK_ASSERT_AS(1, false, "false", "Weird Update..");
    return 0.0f;
}

float GM2_CGameProcess_Equipments::GetBestBrandLevel(int32_t _iBrand) const
{
    DBS_CAccessor models(m_poDatabase, DYN_team_equipment_fkIDequipment_model);
    DBS_CAccessor levels(m_poDatabase, DYN_team_equipment_value_f_level);
    float best = 0.0f;
    for (int32_t row = 0; row < models.GetNumRows(); ++row)
        if (Get(STA_equipment_model_fkIDequipment_marque, models.iGet(EROW_Index, row)) == _iBrand)
            best = std::max(best, levels.fGet(EROW_Index, row));
    return best;
}

void GM2_CGameProcess_Equipments::CreatePrototype(int32_t _iModel, int32_t _iWord)
{
    const int32_t brand = Get(STA_equipment_model_fkIDequipment_marque, _iModel);
    const int32_t research = Get(STA_brand_fkIDresearch_team, brand);
    const int32_t word = _iWord + RESEARCH_TO_TESTS;
    Set(STA_equipment_model_value_i_rd_state, _iModel, word);
    // A brand without research team has nobody to hold the prototype: the tests run without one.
    if (research <= 0)
    {
        TWK_ASSERT_AS(1, false, "iResearchTeam > 0",
                      String_Printf("No research team for the prototype of model %d", _iModel));
        return;
    }
    const int32_t up = word % 4;
    const float gain = GetUpGain(up);
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    const int32_t old = FindTeamEquipment(research, _iModel, 0);
    float level, quality1, quality2;
    if (old == 0)
    {
        const float r = random->fGetFloat(0.25f, 0.75f);
        const float best = GetBestBrandLevel(brand);
        quality1 = random->fGetFloat(0.0f, 100.0f);
        quality2 = random->fGetFloat(0.0f, 100.0f);
        level = best * (r * gain + 1.0f);
        TWK_ASSERT_AS(1, level > 0.0f, "fScoring>0.0f", "Scoring is null..");
    }
    else
    {
        const float base = static_cast<float>(Get(STA_equipment_model_value_i_level, _iModel));
        const float spread = GetUpSpread(up);
        const float r = random->fGetFloat(0.25f, 0.75f);
        quality1 = Clamp100(GetF(DYN_team_equipment_value_f_quality_1, old) + random->fGetFloat(0.0f, 2.0f * spread) - spread);
        quality2 = Clamp100(GetF(DYN_team_equipment_value_f_quality_2, old) + random->fGetFloat(0.0f, 2.0f * spread) - spread);
        level = (r * gain + 1.0f) * base;
    }
    const int32_t proto = AddTeamItem(research, _iModel, level, quality1, quality2);
    if (const int32_t u23 = U23TeamOf(research); u23 > 0)
        AddTeamItem(u23, _iModel, level, quality1, quality2);
    Set(STA_brand_fkIDnew_techno, brand, proto);
    if (research == RegSignal_GetUserTeamID::Fire())
        m_oNews.NotifyAvailableProto(_iModel, true);
}

void GM2_CGameProcess_Equipments::ImprovePrototype(int32_t _iModel, int32_t _iWord)
{
    const float gain = GetUpGain(_iWord % 4);
    const int32_t proto = Get(STA_brand_fkIDnew_techno, Get(STA_equipment_model_fkIDequipment_marque, _iModel));
    const int32_t base = Get(STA_equipment_model_value_i_level, _iModel);
    const int32_t current = Math_iTruncateToInt(GetF(DYN_team_equipment_value_f_level, proto));
    const float q1 = GetF(DYN_team_equipment_value_f_quality_1, proto);
    const float q2 = GetF(DYN_team_equipment_value_f_quality_2, proto);
    // Five points per iteration: first to the weaker qualities, the rest to the level.
    const auto points = [](float q, int32_t cap) { return std::min(cap, q < 30.0f ? 3 : q < 60.0f ? 2 : q < 90.0f ? 1 : 0); };
    const int32_t k = points(q1, 3);
    const int32_t l = 5 - k;
    const int32_t m = points(q2, l);
    const int32_t p = l - m;
    const float ratio = base > 0 ? static_cast<float>(current) / static_cast<float>(base) : 1.0f;
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    const float r = random->fGetFloat(0.03f, 0.05f);
    const float multiplier = std::min(1.0f + gain, ratio + r * static_cast<float>(p));
    const float reference = static_cast<float>(base > 0 ? base : current);
    const float newQ1 = Clamp100(q1 + static_cast<float>(k * static_cast<int32_t>(random->uiGetRange(5, 10))));
    const float newQ2 = Clamp100(q2 + static_cast<float>(m * static_cast<int32_t>(random->uiGetRange(5, 10))));
    SetF(DYN_team_equipment_value_f_level, proto, reference * multiplier);
    SetF(DYN_team_equipment_value_f_quality_1, proto, newQ1);
    SetF(DYN_team_equipment_value_f_quality_2, proto, newQ2);
}

void GM2_CGameProcess_Equipments::EndPrototypeDevelopment(int32_t _iModel, int32_t _iWord)
{
    const int32_t word = _iWord + DEVELOPMENT_TO_TESTS;
    Set(STA_equipment_model_value_i_rd_state, _iModel, word);
    // The other brands improved their prototype when the iteration began.
    const int32_t research = Get(STA_brand_fkIDresearch_team, Get(STA_equipment_model_fkIDequipment_marque, _iModel));
    if (research > 0 && research == RegSignal_GetUserTeamID::Fire())
    {
        ImprovePrototype(_iModel, word);
        m_oNews.NotifyAvailableProto(_iModel, false);
    }
}

// ---- Progress, tests and validation ---------------------------------------------------------------

void GM2_CGameProcess_Equipments::UpdateResearch()
{
    const int64_t today = RegSignal_GetCurrentDate::Fire();
    DBS_CAccessor models(m_poDatabase, STA_equipment_model);
    DBS_CAccessor words(m_poDatabase, STA_equipment_model_value_i_rd_state);
    for (int32_t row = 0; row < models.GetNumRows(); ++row)
    {
        const int32_t model = models.GetRow(row, EROW_Index, EROW_Key);
        const int32_t word = words.iGet(EROW_Key, model);
        const int32_t phase = Phase(word);
        if (phase == 3)
        {
            const int32_t points = Counter(word);
            if (points <= 0)
                continue; // a finished test waiting for the player
            if (points <= DAILY_TEST_POINTS)
                EndPrototypeTest(model, word - STEP * points);
            else
                words.iSet(EROW_Key, model, word - STEP * DAILY_TEST_POINTS);
        }
        else if (phase == 1 || phase == 2)
        {
            if (today > m_oPresentationDate.GetTime())
                continue;
            const int32_t next = word - STEP;
            if (Counter(next) != 0)
                words.iSet(EROW_Key, model, next);
            else if (phase == 1)
                CreatePrototype(model, next);
            else
                EndPrototypeDevelopment(model, next);
        }
    }
}

int32_t GM2_CGameProcess_Equipments::BrandOfPrototype(int32_t _iItem) const
{
    if (_iItem <= 0)
        return 0;
    return std::max(0, DBS_CAccessor(m_poDatabase, STA_brand_fkIDnew_techno).iFind(EROW_Key, _iItem));
}

// 4 test points per rider; the tests end when the points left are used up.
void GM2_CGameProcess_Equipments::UseTestPoints(int32_t _iModel, int32_t _iRiders)
{
    const int32_t word = Get(STA_equipment_model_value_i_rd_state, _iModel);
    if (Phase(word) != 3)
        return;
    const int32_t points = Counter(word);
    if (points > STEP * _iRiders)
        Set(STA_equipment_model_value_i_rd_state, _iModel, word - STEP * STEP * _iRiders);
    else if (points > 0)
        EndPrototypeTest(_iModel, word - STEP * points);
}

void GM2_CGameProcess_Equipments::AddRaceTestPoints(int32_t _iTeam, int32_t _iItem, int32_t _iRiders)
{
    const int32_t mode = m_poManager ? m_poManager->GetGameMode() : 0;
    if (mode != GM2_CAbstractGameManager::GAMEMODE_CAREER && mode != GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        return;
    const int32_t brand = BrandOfPrototype(_iItem);
    if (brand <= 0 || Get(STA_brand_fkIDresearch_team, brand) != _iTeam)
        return;
    UseTestPoints(Get(DYN_team_equipment_fkIDequipment_model, _iItem), _iRiders);
}

void GM2_CGameProcess_Equipments::AddHumanRaceTestPoints(int32_t)
{
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist_race_equipment_fkIDcyclist);
    DBS_CAccessor frames(m_poDatabase, DYN_cyclist_race_equipment_fkIDframe);
    DBS_CAccessor wheels1(m_poDatabase, DYN_cyclist_race_equipment_fkIDwheel_first);
    DBS_CAccessor wheels2(m_poDatabase, DYN_cyclist_race_equipment_fkIDwheel_second);
    std::map<int32_t, int32_t> counts; // item -> columns naming it
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        if (Get(DYN_cyclist_fkIDteam, riders.iGet(EROW_Index, row)) != user)
            continue;
        ++counts[frames.iGet(EROW_Index, row)];
        ++counts[wheels1.iGet(EROW_Index, row)];
        ++counts[wheels2.iGet(EROW_Index, row)];
    }
    for (const auto& [item, count] : counts)
        if (BrandOfPrototype(item) > 0)
            UseTestPoints(Get(DYN_team_equipment_fkIDequipment_model, item), count);
}

void GM2_CGameProcess_Equipments::EndPrototypeTest(int32_t _iModel, int32_t _iWord)
{
    const int32_t brand = Get(STA_equipment_model_fkIDequipment_marque, _iModel);
    const int32_t research = Get(STA_brand_fkIDresearch_team, brand);
    const int32_t blocks = GetMaxUpEquipment(0);
    int32_t word = _iWord;
    if (research > 0 && research == RegSignal_GetUserTeamID::Fire())
        // The prototype waits, tests done, for the player's release or iteration.
        m_oNews.NotifyTestOver(_iModel, blocks >= 1);
    else
    {
        word -= TESTS_TO_IDLE;
        const int32_t up = word % 4;
        if (!IsPrototypeReady(_iModel) && blocks > 0 && up <= blocks)
        {
            // One more iteration, the prototype improved as it begins.
            word += IDLE_TO_DEVELOPMENT;
            if (up >= 1 && up <= 3)
                word += STEP * GetNumDaysForResearch(2, up);
            else
                TWK_ASSERT_AS(1, false, "false", "Unknown Up, returning 0");
            ImprovePrototype(_iModel, word);
        }
        else
        {
            ValidateEquipment(_iModel);
            LaunchBrandResearch(brand);
        }
    }
    Set(STA_equipment_model_value_i_rd_state, _iModel, word);
}

bool GM2_CGameProcess_Equipments::IsPrototypeReady(int32_t _iModel) const
{
    const int32_t proto = Get(STA_brand_fkIDnew_techno, Get(STA_equipment_model_fkIDequipment_marque, _iModel));
    if (std::min(GetF(DYN_team_equipment_value_f_quality_1, proto), GetF(DYN_team_equipment_value_f_quality_2, proto)) < 60.0f)
        return false;
    const float base = static_cast<float>(Get(STA_equipment_model_value_i_level, _iModel));
    const float level = GetF(DYN_team_equipment_value_f_level, proto);
    // A model never on the market has no base level to measure against: its prototype, the
    // first of its kind, is ready once its qualities are.
    if (base <= 0.0f)
        return level > 0.0f;
    return level / base >= GetUpGain(Get(STA_equipment_model_value_i_rd_state, _iModel) % 4) * 0.6f + 1.0f;
}

void GM2_CGameProcess_Equipments::ValidateEquipment(int32_t _iModel)
{
    const int32_t brand = Get(STA_equipment_model_fkIDequipment_marque, _iModel);
    const int32_t proto = Get(STA_brand_fkIDnew_techno, brand);
    // Without a prototype there is nothing to release, and the research team's own item of the
    // model (which would be taken for the older one) stays.
    if (proto <= 0)
    {
        TWK_ASSERT_AS(1, false, "iNewTechno > 0",
                      String_Printf("ValidateEquipment: the brand %d of model %d has no prototype", brand, _iModel));
        return;
    }
    Set(STA_equipment_model_value_i_year, _iModel, RegSignal_GetCurrentYear::Fire());
    const int32_t old = FindTeamEquipment(Get(STA_brand_fkIDresearch_team, brand), _iModel, proto);
    if (old != 0)
    {
        DBS_CAccessor items(m_poDatabase, DYN_team_equipment);
        GM2_DeleteRowsWhere(items, [&](int32_t row) { return items.GetRow(row, EROW_Index, EROW_Key) == old; });
    }
    Set(STA_brand_fkIDnew_techno, brand, 0);
}

void GM2_CGameProcess_Equipments::AvantPremiere()
{
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    std::map<int32_t, int32_t> previews; // brand -> model, -1 for several
    for (const int32_t model : ModelsReleasedThisYear())
    {
        const int32_t brand = Get(STA_equipment_model_fkIDequipment_marque, model);
        const int32_t dev = Get(STA_brand_fkIDdev_team, brand);
        if (dev == 0)
            continue;
        const int32_t source = FindTeamEquipment(Get(STA_brand_fkIDresearch_team, brand), model, 0);
        const int32_t target = FindTeamEquipment(dev, model, source);
        if (dev == user)
        {
            const auto [it, inserted] = previews.emplace(brand, model);
            if (!inserted)
                it->second = -1;
        }
        // A research team that no longer rides the model has nothing to show: the development
        // team's item keeps its values.
        if (source == 0 || target == 0)
            continue;
        SetF(DYN_team_equipment_value_f_level, target, GetF(DYN_team_equipment_value_f_level, source));
        SetF(DYN_team_equipment_value_f_quality_1, target, GetF(DYN_team_equipment_value_f_quality_1, source));
        SetF(DYN_team_equipment_value_f_quality_2, target, GetF(DYN_team_equipment_value_f_quality_2, source));
    }
    if (!previews.empty())
        m_oNews.NotifyAvantPremiereProto(previews);
}
