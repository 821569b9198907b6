#include "career/training/gm2_cgameprocess_trainer.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"
#include "manager/persistenttools.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t SECONDS_PER_DAY = 86400;
constexpr int32_t NEWS_TYPE_COACH = 3;

struct SStyleText
{
    int32_t m_iStyle;
    int32_t m_iText;
};
// The text of a style; any other style reads the last row's text.
constexpr SStyleText s_aStyleTexts[] = {{0, 1340}, {1, 1344}, {-1, 1355}};
} // namespace

GM2_CGameProcess_Trainer::GM2_CGameProcess_Trainer(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_Trainer::OnInit),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Trainer::OnWeekTurn),
      m_oOnInterSeason(this, &GM2_CGameProcess_Trainer::OnInterSeason)
{
    m_sName = "Trainer";
    DBS_CAccessor teams(m_poDatabase, DYN_coach_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == 0)
        {
            m_iFreeCoach = teams.GetRow(row, EROW_Index, EROW_Key);
            break;
        }
}

GM2_CGameProcess_Trainer::~GM2_CGameProcess_Trainer() = default;

std::string GM2_CGameProcess_Trainer::GetStyleText(int32_t _iStyle)
{
    int32_t text = s_aStyleTexts[std::size(s_aStyleTexts) - 1].m_iText;
    for (const SStyleText& row : s_aStyleTexts)
        if (row.m_iStyle == _iStyle)
            text = row.m_iText;
    const char* value = RegSignal_GetLocText::Fire(text);
    return value ? value : "";
}

// ---- Turns -------------------------------------------------------------------------------------

void GM2_CGameProcess_Trainer::m_fn_vResetAssignments()
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDstaff_trainer).iSetAllRows(0);
    DBS_CAccessor(m_poDatabase, DYN_coach_value_i_num_cyclists).iSetAllRows(0);
    m_fn_vAssignTeamCoaches();
}

void GM2_CGameProcess_Trainer::OnInit()
{
    m_fn_vResetAssignments();
}

void GM2_CGameProcess_Trainer::OnInterSeason()
{
    m_fn_vRemoveCoachesOutsideTeam();
    if (m_poManager == nullptr || m_poManager->GetGameMode() != GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        return;
    const int32_t rider = RegSignal_GetUserCyclistID::Fire();
    const int32_t coach = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDstaff_trainer).iGet(EROW_Key, rider);
    if (coach > 0 && DBS_CAccessor(m_poDatabase, DYN_coach_fkIDteam).iGet(EROW_Key, coach) == RegSignal_GetUserTeamID::Fire())
        return;
    m_fn_vResetAssignments();
}

void GM2_CGameProcess_Trainer::OnWeekTurn(Timer_CTime*)
{
    m_fn_vUpdateRelations();
}

// ---- Assignments -------------------------------------------------------------------------------

void GM2_CGameProcess_Trainer::m_fn_vRemoveCoachesOutsideTeam()
{
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor trainer(m_poDatabase, DYN_cyclist_fkIDstaff_trainer);
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    std::vector<int32_t> leaving;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (trainer.iGet(EROW_Index, row) != 0 && team.iGet(EROW_Index, row) != userTeam)
            leaving.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
    for (int32_t rider : leaving)
        m_fn_vSetCyclistCoach(0, rider, false);
}

void GM2_CGameProcess_Trainer::m_fn_vAssignTeamCoaches()
{
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor birth(m_poDatabase, DYN_cyclist_gene_i_birthdate);
    DBS_CAccessor grade(m_poDatabase, DYN_cyclist_value_i_growth_grade);
    std::vector<int32_t> squad;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (team.iGet(EROW_Index, row) == userTeam)
            squad.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
    // Sorted on the birth date, then (stable) on the growth grade, both descending.
    std::stable_sort(squad.begin(), squad.end(),
                     [&](int32_t a, int32_t b) { return birth.iGet(EROW_Key, a) > birth.iGet(EROW_Key, b); });
    std::stable_sort(squad.begin(), squad.end(),
                     [&](int32_t a, int32_t b) { return grade.iGet(EROW_Key, a) > grade.iGet(EROW_Key, b); });

    DBS_CAccessor coaches(m_poDatabase, DYN_coach_fkIDteam);
    std::vector<int32_t> staff;
    for (int32_t row = 0; row < coaches.GetNumRows(); ++row)
        if (coaches.iGet(EROW_Index, row) == userTeam)
            staff.push_back(coaches.GetRow(row, EROW_Index, EROW_Key));
    if (staff.empty())
        return;
    DBS_CAccessor count(m_poDatabase, DYN_coach_value_i_num_cyclists);
    size_t current = 0;
    for (int32_t rider : squad)
    {
        while (count.iGet(EROW_Key, staff[current]) > MAX_RIDERS_PER_COACH - 1)
            if (++current == staff.size())
                return;
        m_fn_vSetCyclistCoach(staff[current], rider, true);
    }
}

int32_t GM2_CGameProcess_Trainer::m_fn_iFindRelation(int32_t _iCyclistId, int32_t _iCoach)
{
    DBS_CAccessor riders(m_poDatabase, DYN_coach_relation_fkIDcyclist);
    DBS_CAccessor coaches(m_poDatabase, DYN_coach_relation_fkIDcoach);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (riders.iGet(EROW_Index, row) == _iCyclistId && coaches.iGet(EROW_Index, row) == _iCoach)
            return riders.GetRow(row, EROW_Index, EROW_Key);
    return 0;
}

void GM2_CGameProcess_Trainer::m_fn_vSetCyclistCoach(int32_t _iCoach, int32_t _iCyclistId, bool _bAssign)
{
    DBS_CAccessor trainer(m_poDatabase, DYN_cyclist_fkIDstaff_trainer);
    DBS_CAccessor count(m_poDatabase, DYN_coach_value_i_num_cyclists);
    DBS_CAccessor start(m_poDatabase, DYN_coach_relation_value_i_date_start);
    const int64_t now = RegSignal_GetCurrentDate::Fire();
    const int32_t previous = trainer.iGet(EROW_Key, _iCyclistId);
    if (_iCoach == previous)
        return;
    if (previous > 0)
    {
        if (const int32_t relation = m_fn_iFindRelation(_iCyclistId, previous))
        {
            // Stored dates read back unsigned (valid past 2038).
            const int64_t since = static_cast<uint32_t>(start.iGet(EROW_Key, relation));
            const int64_t days = (now > since ? now - since : since - now) / SECONDS_PER_DAY;
            DBS_CAccessor(m_poDatabase, DYN_coach_relation_value_i_days).iAdd(EROW_Key, relation, static_cast<int32_t>(days));
        }
        if (previous != m_iFreeCoach)
            count.iAdd(EROW_Key, previous, -1);
    }
    int32_t coach = _bAssign ? _iCoach : 0;
    if (coach > 0)
    {
        int32_t relation = m_fn_iFindRelation(_iCyclistId, coach);
        if (relation == 0)
        {
            relation = DBS_CAccessor(m_poDatabase, DYN_coach_relation).AddRow(EROW_Key);
            DBS_CAccessor(m_poDatabase, DYN_coach_relation_fkIDcyclist).iSet(EROW_Key, relation, _iCyclistId);
            DBS_CAccessor(m_poDatabase, DYN_coach_relation_fkIDcoach).iSet(EROW_Key, relation, coach);
            DBS_CAccessor(m_poDatabase, DYN_coach_relation_value_i_days).iSet(EROW_Key, relation, 0);
            DBS_CAccessor(m_poDatabase, DYN_coach_relation_value_f_relation).fSet(EROW_Key, relation, 100.0f);
        }
        start.iSet(EROW_Key, relation, static_cast<int32_t>(static_cast<uint32_t>(now)));
        if (coach != m_iFreeCoach)
            count.iAdd(EROW_Key, coach, 1);
    }
    else
        coach = 0;
    trainer.iSet(EROW_Key, _iCyclistId, coach);
}

// ---- Training modifier -------------------------------------------------------------------------

float GM2_CGameProcess_Trainer::GetCoachTrainingModifier(float _fSlope, int32_t _iCyclistId, int32_t _iCoach)
{
    if (_iCoach <= 0)
        return _fSlope - 0.6f;
    const int32_t relation = m_fn_iFindRelation(_iCyclistId, _iCoach);
    if (relation == 0)
    {
        TWK_ASSERT_AS(2, false, "falsex", "Coach relation was not found ??");
        return _fSlope - 0.6f;
    }
    const int32_t code = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_progression_ages).iGet(EROW_Key, _iCyclistId);
    const uint32_t zone = GetProgressionSlopeZone(code, RegSignal_GetCyclistAge::Fire(0, _iCyclistId));
    float base = -0.05f;
    float step = 0.05f;
    switch (zone)
    {
    case 0: base = -0.1f; step = 0.1f; break;
    case 1:
    case 2: break;
    case 3:
    case 4: base = -0.1f; step = 0.05f; break;
    default: TWK_CHECK(false, String_Printf("GetCoachTrainingModifier: Invalid zone %d.", static_cast<int32_t>(zone))); break;
    }
    const int32_t level = DBS_CAccessor(m_poDatabase, DYN_coach_value_i_level).iGet(EROW_Key, _iCoach);
    const float m = level > 1 ? base + step * static_cast<float>(level - 1) : base;
    const int32_t style = DBS_CAccessor(m_poDatabase, DYN_coach_value_i_style).iGet(EROW_Key, _iCoach);
    const float v = style > 0 ? m + 0.1f - 0.1f * static_cast<float>(style) : m + 0.1f;
    const float quality = DBS_CAccessor(m_poDatabase, DYN_coach_relation_value_f_relation).fGet(EROW_Key, relation);
    return _fSlope + v - Math_fLerp(Math_fLinearStep(quality, 0.0f, 80.0f), 0.4f, 0.0f);
}

// ---- Relations ---------------------------------------------------------------------------------

void GM2_CGameProcess_Trainer::m_fn_vUpdateRelations()
{
    DBS_CAccessor relations(m_poDatabase, DYN_coach_relation);
    DBS_CAccessor relCoach(m_poDatabase, DYN_coach_relation_fkIDcoach);
    DBS_CAccessor relRider(m_poDatabase, DYN_coach_relation_fkIDcyclist);
    DBS_CAccessor relValue(m_poDatabase, DYN_coach_relation_value_f_relation);
    DBS_CAccessor trainer(m_poDatabase, DYN_cyclist_fkIDstaff_trainer);
    DBS_CAccessor maturity(m_poDatabase, DYN_cyclist_value_i_maturity);
    DBS_CAccessor style(m_poDatabase, DYN_coach_value_i_style);
    DBS_CAccessor count(m_poDatabase, DYN_coach_value_i_num_cyclists);
    DBS_CAccessor level(m_poDatabase, DYN_coach_value_i_level);
    for (int32_t row = 0; row < relations.GetNumRows(); ++row)
    {
        const int32_t key = relations.GetRow(row, EROW_Index, EROW_Key);
        const int32_t coach = relCoach.iGet(EROW_Key, key);
        const int32_t rider = relRider.iGet(EROW_Key, key);
        if (trainer.iGet(EROW_Key, rider) != coach)
            continue;
        const int32_t w = style.iGet(EROW_Key, coach);
        const int32_t e = count.iGet(EROW_Key, coach);
        int32_t k = maturity.iGet(EROW_Key, rider);
        float q = relValue.fGet(EROW_Key, key);
        int32_t j = k / 1000;
        const int32_t r = k % 100;
        if (w < j && q > 50.0f)
        {
            // Levels run 1..4; a higher level would divide by zero or a negative number.
            const int32_t y = std::clamp(level.iGet(EROW_Key, coach), 1, 4);
            const int32_t age = RegSignal_GetCyclistAge::Fire(0, rider);
            const float z = 0.5f * Math_fLinearStepInt(r, 50, 100) / static_cast<float>(5 - y) -
                            static_cast<float>(std::max(0, (age - 30) * 2));
            if (z > 0.0f && z > s_fn_poGetRandomGenerator()->fGetUnit())
            {
                m_fn_vSendCoachNews(true, coach, rider, 7309, 7310);
                k = ((k - 1000) / 100) % 2 == 0 ? k - 900 : k - 1000;
                maturity.iSet(EROW_Key, rider, k);
                --j;
                q = std::min(q + 25.0f, 100.0f);
            }
        }
        const int32_t s = std::abs(j - w);
        bool posted = false;
        auto post = [&](bool _bFromCoach, int32_t _iObject, float _fOld, float _fNew, int32_t _iBody60, int32_t _iBody40,
                        int32_t _iBody20) {
            int32_t body = 0;
            if (_fOld >= 60.0f && _fNew < 60.0f)
                body = _iBody60;
            else if (_fOld >= 40.0f && _fNew < 40.0f)
                body = _iBody40;
            else if (_fOld >= 20.0f && _fNew < 20.0f)
                body = _iBody20;
            if (body != 0)
            {
                m_fn_vSendCoachNews(_bFromCoach, coach, rider, _iObject, body);
                posted = true;
            }
        };
        float u;
        if (s == 0)
        {
            const float v = q + (1.0f - Math_fLinearStepInt(e, 8, r < 50 ? 13 : 18)) * static_cast<float>(r - 50) / 50.0f;
            post(false, 7305, q, v, 7306, 7307, 7308);
            u = std::min(v, 100.0f);
        }
        else
        {
            const float f = r <= 0 ? 0.0f : r == 99 ? 1.0f : static_cast<float>(r) * 0.01010101f;
            const float g = e <= 8 ? 0.0f : e < 13 ? static_cast<float>(e - 8) * 0.2f : 1.0f;
            u = std::max(0.0f, q - (1.0f - g) * static_cast<float>(s) / (f * 0.4f + 0.1f));
            post(true, 7301, q, u, 7302, 7303, 7304);
        }
        relValue.fSet(EROW_Key, key, u);
        if (posted && (k / 100) % 2 == 0)
            maturity.iSet(EROW_Key, rider, k + 100);
    }
}

void GM2_CGameProcess_Trainer::m_fn_vSendCoachNews(bool _bFromCoach, int32_t _iCoach, int32_t _iCyclistId, int32_t _iObjectText,
                                                   int32_t _iBodyText)
{
    GM2_CNews news(_iObjectText, _iBodyText, NEWS_TYPE_COACH);
    if (_bFromCoach)
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Coach, _iCoach);
    else
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Cyclist, _iCyclistId);
    auto text = [this](int32_t _iColumn, int32_t _iKey) {
        return std::string(DBS_CAccessor(m_poDatabase, _iColumn).szGet(EROW_Key, _iKey));
    };
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", text(DYN_cyclist_gene_sz_firstname, _iCyclistId), false);
    news.m_fn_vSetTag("CYCLISTNAME", text(DYN_cyclist_gene_sz_lastname, _iCyclistId), false);
    news.m_fn_vSetTagInt("CYCLIST", _iCyclistId, false);
    news.m_fn_vSetTag("CYCLISTSTYLE",
                      GetStyleText(DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_maturity).iGet(EROW_Key, _iCyclistId) / 1000), false);
    news.m_fn_vSetTag("COACHFIRSTNAME", text(DYN_coach_gene_sz_firstname, _iCoach), false);
    news.m_fn_vSetTag("COACHNAME", text(DYN_coach_gene_sz_lastname, _iCoach), false);
    news.m_fn_vSetTag("COACHSTYLE", GetStyleText(DBS_CAccessor(m_poDatabase, DYN_coach_value_i_style).iGet(EROW_Key, _iCoach)), false);
    news.m_fn_bSend();
}
