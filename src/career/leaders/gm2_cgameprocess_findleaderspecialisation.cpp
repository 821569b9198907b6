#include "career/leaders/gm2_cgameprocess_findleaderspecialisation.h"

#include "career/leaders/leaders_journal.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_ccommonservices.h"
#include "manager/gm2_signals.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace
{
constexpr int32_t LOOSER_TEAM = 119;
constexpr int32_t WORLD_CHAMPIONSHIP = 175;
constexpr int32_t CARAC_HILL = 2;
constexpr int32_t CARAC_TIMETRIAL = 3;
constexpr int32_t CARAC_COBBLE = 5;

int32_t Near(float _fValue)
{
    return static_cast<int32_t>(_fValue + 0.5f);
}
}

struct GM2_CGameProcess_FindLeaderSpecialisation::SRider
{
    DBS_CDatabase* poDatabase = nullptr;
    int32_t iRider = 0;
    int32_t iSeason = 0; // DYN_cyclist_season key
    int32_t iCountry = 0;
    bool bH = false; // race 175 is in the rider's country
    bool bL = false; // race 175 is in his race list
    bool g5 = false;
    bool g6 = false;

    bool In(int32_t _iRace) const { return IsInCyclistIntList(iRider, _iRace, poDatabase); }
    int32_t Carac(int32_t _eCarac) const { return RegSignal_GetCyclistCarac::Fire(iRider, _eCarac); }
    float Ramp(int32_t _eCarac, int32_t _iLow, int32_t _iHigh, float _fTop) const
    {
        return _fTop * Math_fLinearStepInt(Carac(_eCarac), _iLow, _iHigh);
    }
    int32_t Age() const { return RegSignal_GetCyclistAge::Fire(0, iRider); }
    bool Championship() const { return g5 || g6; }
};

GM2_CGameProcess_FindLeaderSpecialisation::GM2_CGameProcess_FindLeaderSpecialisation(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnInit(this, &GM2_CGameProcess_FindLeaderSpecialisation::OnInit),
      m_oOnInterSeason(this, &GM2_CGameProcess_FindLeaderSpecialisation::OnInterSeason)
{
    m_sName = "Find Leader Specialisation";
}

void GM2_CGameProcess_FindLeaderSpecialisation::OnInit()
{
    Leaders_Journal("FindLeaderSpecialisation", "Init");
    m_fn_vFindLeaderSpecialisations();
}

void GM2_CGameProcess_FindLeaderSpecialisation::OnInterSeason()
{
    Leaders_Journal("FindLeaderSpecialisation", "InterSeason");
    m_fn_vFindLeaderSpecialisations();
}

bool GM2_CGameProcess_FindLeaderSpecialisation::m_fn_bChance(int32_t _iPercent)
{
    return static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetInt(99)) < _iPercent;
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::WorldChampionshipRelief()
{
    if (!m_bReliefKnown)
    {
        m_bReliefKnown = true;
        const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, WORLD_CHAMPIONSHIP);
        const std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(stage);
        TWK_ASSERT_AS(2, facts.has_value(), "poStageData",
                      String_Printf("no stage data for stage %d of race %d: the world championship goal is not drawn", stage,
                                    WORLD_CHAMPIONSHIP));
        m_iRelief = facts ? facts->iRelief : 0;
    }
    return m_iRelief;
}

GM2_CGameProcess_FindLeaderSpecialisation::SRider GM2_CGameProcess_FindLeaderSpecialisation::Begin(
    int32_t _iRider, std::initializer_list<int32_t> _oFixedGoals)
{
    SRider rider;
    rider.poDatabase = m_poDatabase;
    rider.iRider = _iRider;
    rider.iSeason = DBS_CAccessor(m_poDatabase, DYN_cyclist_season).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcyclist_season).iSet(EROW_Key, _iRider, rider.iSeason);
    const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iRider);
    rider.iCountry = DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
    rider.bH = DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, WORLD_CHAMPIONSHIP) == rider.iCountry;
    rider.bL = rider.In(WORLD_CHAMPIONSHIP);
    for (const int32_t goal : _oFixedGoals)
        SetGoal(rider, goal, true);
    return rider;
}

void GM2_CGameProcess_FindLeaderSpecialisation::SetGoal(const SRider& _oRider, int32_t _iGoal, bool _bValue)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_season_gene_b_goal1 + _iGoal - 1).iSet(EROW_Key, _oRider.iSeason, _bValue ? 1 : 0);
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::Finish(const SRider& _oRider, int32_t _iSpecialisation)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_leader_specialisation).iSet(EROW_Key, _oRider.iRider, _iSpecialisation);
    return _iSpecialisation;
}

void GM2_CGameProcess_FindLeaderSpecialisation::DrawChampionshipGoals(SRider& r, int32_t _iType)
{
    const int32_t relief = WorldChampionshipRelief();
    const bool H = r.bH, L = r.bL;
    int32_t p5 = 0;
    switch (_iType)
    {
    case 14: p5 = relief == 1 ? (H ? (L ? 65 : 20) : (L ? 35 : 5)) : relief == 2 ? (H ? 100 : (L ? 100 : 85)) : 100; break;
    case 15:
    case 16:
        p5 = relief == 1   ? (H ? (L ? 25 : 5) : (L ? 10 : 0))
             : relief == 2 ? (H ? (L ? 100 : 50) : (L ? 75 : 25))
                           : (H ? (L ? 100 : 75) : (L ? 75 : 50));
        break;
    case 17: p5 = relief == 1 ? (H ? (L ? 50 : 15) : (L ? 35 : 10)) : relief == 2 ? (H ? 100 : (L ? 100 : 80)) : 100; break;
    case 21: p5 = relief == 2 ? 100 : (L ? 100 : (H ? 95 : 90)); break;
    default: // 22, 23
        p5 = relief == 1 ? 100
             : relief == 2 ? (H ? 20 : 0) + static_cast<int32_t>(r.Ramp(CARAC_HILL, 60, 75, 100.0f)) + (L ? 20 : 0)
                           : 0;
        break;
    }
    if (relief != 0 && m_fn_bChance(p5))
    {
        r.g5 = true;
        SetGoal(r, 5, true);
    }
    const int32_t tt = Near(r.Ramp(CARAC_TIMETRIAL, 65, 80, _iType == 17 ? 100.0f : 75.0f));
    if (m_fn_bChance(tt + (r.g5 ? 10 : 0) + (r.In(248) ? 25 : 0)))
    {
        r.g6 = true;
        SetGoal(r, 6, true);
    }
}

namespace
{
// A goal's draw: success writes the goal (a skipped draw is a chance of 0: it draws, writes nothing).
bool Draw(GM2_CGameProcess_FindLeaderSpecialisation& _oProcess, int32_t _iPercent)
{
    return _oProcess.m_fn_bChance(_iPercent);
}
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::m_fn_iSpecialiseType15(int32_t _iRider)
{
    SRider r = Begin(_iRider, {2});
    DrawChampionshipGoals(r, 15);
    const bool x = Draw(*this, Near(r.Ramp(CARAC_HILL, 76, 82, 30.0f)) + (r.In(15) || r.In(87) || r.In(173) ? 50 : 0));
    SetGoal(r, 1, x);
    const bool y = Draw(*this, x ? 0 : r.Age() >= 25 ? (r.In(25) ? 90 : 25) : 0);
    if (y)
        SetGoal(r, 3, true);
    const bool z = Draw(*this, (x || y) ? 0 : r.Age() >= 25 ? (r.In(18) ? 75 : 25) : 0);
    if (z)
        SetGoal(r, 4, true);
    return Finish(r, x ? 13 : z ? 16 : y ? (r.Championship() ? 14 : 15) : (r.Championship() ? 12 : 11));
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::m_fn_iSpecialiseType16(int32_t _iRider)
{
    SRider r = Begin(_iRider, {3});
    DrawChampionshipGoals(r, 16);
    const bool c2 = r.iCountry == 2, c8 = r.iCountry == 8;
    const bool x = Draw(*this, r.Age() >= 25 ? (r.In(135) ? (c2 ? 80 : 65) : (c2 ? 50 : 15)) : 0);
    if (x)
        SetGoal(r, 2, true);
    const bool y = Draw(*this, x ? 0 : Near(r.Ramp(CARAC_HILL, 76, 82, 50.0f)) + (r.In(15) || r.In(87) || r.In(173) ? 50 : 0));
    if (y)
        SetGoal(r, 1, true);
    int32_t pz = 0;
    if (!x && r.Age() >= 25)
        pz = r.Championship() ? (c8 ? (r.In(18) ? 100 : 65) : (r.In(18) ? 75 : 35))
                              : (c8 ? (r.In(18) ? 50 : 15) : (r.In(18) ? 25 : 1));
    const bool z = Draw(*this, pz);
    if (z)
        SetGoal(r, 4, true);
    return Finish(r, y ? (z ? 27 : (r.Championship() ? 24 : 23)) : x ? 25 : z ? 26 : (r.Championship() ? 22 : 21));
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::m_fn_iSpecialiseType17(int32_t _iRider)
{
    SRider r = Begin(_iRider, {4, 1});
    DrawChampionshipGoals(r, 17);
    const bool x = Draw(*this, r.In(25) ? 100 : (r.In(135) ? 0 : 65));
    if (x)
        SetGoal(r, 3, true);
    const bool y = Draw(*this, x ? 0 : (r.In(135) ? 100 : 50));
    if (y)
        SetGoal(r, 2, true);
    return Finish(r, x ? 33 : y ? 32 : 31);
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::m_fn_iSpecialiseType21(int32_t _iRider)
{
    SRider r = Begin(_iRider, {1});
    DrawChampionshipGoals(r, 21);
    const int32_t c = r.iCountry;
    const bool x = Draw(*this, Near(r.Ramp(CARAC_COBBLE, 73, 80, 100.0f)) + (r.In(4) || r.In(11) ? 15 : 0));
    if (x)
        SetGoal(r, 7, true);
    const int32_t base = c == 8 ? (r.In(18) ? 100 : 75) : (r.In(18) ? 75 : (r.In(135) ? 0 : 50));
    const bool z = Draw(*this, base + (r.Championship() ? 20 : -50));
    if (z)
        SetGoal(r, 4, true);
    int32_t q;
    if (r.Age() < 25)
        q = ((c == 3 || c == 4 || c == 5 || c == 19) ? 100 : c == 2 ? 40 : 80) - (r.In(135) ? 75 : 0);
    else
        q = c == 3 ? 100 : (c == 4 || c == 5 || c == 19) ? 80 : c == 2 ? 20 : 65;
    const bool rr = Draw(*this, q + (r.In(25) ? 25 : 0));
    if (rr)
        SetGoal(r, 3, true);
    const bool u = Draw(*this, (rr || r.Age() < 25) ? 0 : (z ? (c == 2 ? 80 : 10) : (c == 2 ? 100 : 25)) + (r.In(135) ? 25 : 0));
    if (u)
        SetGoal(r, 2, true);
    const int32_t zz = z ? 1 : 0;
    return Finish(r, x ? (u ? 43 + zz : (rr ? 41 + zz : (z ? 45 : 38))) : (u ? 38 + zz : (rr ? 36 + zz : 40)));
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::m_fn_iSpecialiseType22(int32_t _iRider)
{
    SRider r = Begin(_iRider, {7});
    DrawChampionshipGoals(r, 22);
    const bool x = Draw(*this, static_cast<int32_t>(Math_fLerpFF(Math_fLinearStepInt(r.Carac(CARAC_HILL), 70, 75), 0.0f, 50.0f)) +
                                   (r.In(77) ? 35 : 0));
    if (x)
        SetGoal(r, 8, true);
    const bool y = Draw(*this, static_cast<int32_t>(r.Ramp(CARAC_HILL, 74, 80, 100.0f)));
    if (y)
        SetGoal(r, 1, true);
    SetGoal(r, 2, false);
    const float rating = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, _iRider);
    const bool rr = Draw(*this, (x || r.In(25)) ? 100 : rating >= 74.0f ? 80 : (r.iCountry == 3 ? 50 : 0));
    if (rr)
        SetGoal(r, 3, true);
    const bool i = Draw(*this, rr ? (r.In(18) ? 70 : 20) : 100);
    if (i)
        SetGoal(r, 4, true);
    return Finish(r, x ? (y ? 54 : 55) : y ? (i ? 57 : 56) : i ? (rr ? 52 : 53) : 51);
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::m_fn_iSpecialiseType23(int32_t _iRider)
{
    SRider r = Begin(_iRider, {7});
    DrawChampionshipGoals(r, 23);
    const bool in25 = r.In(25);
    const auto v = [&](int32_t _a, int32_t _b) { return r.iCountry == 3 ? (in25 ? 100 : 75) : (in25 ? _b : _a); };
    const float w = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, _iRider);
    const bool x = Draw(*this, w > 76.0f ? 100 : w > 75.0f ? 66 : w > 74.0f ? 33 : 0);
    if (x)
        SetGoal(r, 8, true);
    const bool y = Draw(*this, Near(r.Ramp(CARAC_COBBLE, 66, 74, 100.0f)) + (r.In(11) || r.In(4) ? 25 : 0));
    if (y)
        SetGoal(r, 7, true);
    const bool z = Draw(*this, Near(r.Ramp(CARAC_HILL, 72, 76, 100.0f)) +
                                   (r.In(173) || r.In(15) || r.In(87) || r.In(91) || r.In(19) || r.In(12) ? 25 : 0));
    if (z)
        SetGoal(r, 1, true);
    const bool o = Draw(*this, z ? 0 : r.In(135) ? 100 : (r.iCountry == 2 ? 35 : 15));
    if (o)
        SetGoal(r, 2, true);
    int32_t pq;
    if (z)
        pq = 100;
    else if (!x)
        pq = o ? 0 : v(10, 75);
    else if (!y)
        pq = 100;
    else
        pq = o ? v(25, 100) : 100;
    const bool q = Draw(*this, pq);
    if (q)
        SetGoal(r, 3, true);
    if (Draw(*this, x ? (q && o ? 0 : 100) : (q || o ? 0 : 100)))
        SetGoal(r, 4, true);
    int32_t result;
    if (x && o)
        result = q ? (y ? 59 : 60) : 62;
    else if (x)
        result = z ? (y ? 63 : 71) : (y ? 61 : 70);
    else if (y)
        result = o ? 64 : (q ? 65 : 66);
    else
        result = o ? 67 : (q ? 68 : 69);
    return Finish(r, result);
}

int32_t GM2_CGameProcess_FindLeaderSpecialisation::m_fn_iSpecialiseType14(int32_t _iRider)
{
    SRider r = Begin(_iRider, {3});
    DrawChampionshipGoals(r, 14);
    const bool a = r.In(133), b = r.In(139), n = a && !b;
    SetGoal(r, 9, n);
    SetGoal(r, 10, b);
    bool x = Draw(*this, Near(r.Ramp(CARAC_HILL, 75, 82, 50.0f)) + (r.In(15) || r.In(87) || r.In(173) ? 25 : 0) + 25);
    if (x)
        SetGoal(r, 1, true);
    bool t = false, p = false;
    if ((b ? 1 : 0) + (x ? 1 : 0) + (n ? 1 : 0) < 2 && m_fn_bChance(50))
    {
        const bool in74 = r.In(74), in5 = r.In(5);
        if (in74 && !in5)
            t = true;
        else if (in5 && !in74)
            p = true;
        else if (s_fn_poGetRandomGenerator()->uiGetInt(1) == 1)
            t = true;
        else
            p = true;
    }
    SetGoal(r, 11, t);
    SetGoal(r, 12, p);
    const int32_t s = (n ? 1 : 0) + (t ? 1 : 0) + (p ? 1 : 0) + (x ? 1 : 0) + (b ? 1 : 0);
    if (s == 0)
    {
        SetGoal(r, 1, true);
        SetGoal(r, 11, true);
        x = t = true;
    }
    else if (s == 1 && (t || p))
    {
        SetGoal(r, 9, true);
        return Finish(r, x ? 1 : (t ? 5 : 6));
    }
    else if (s == 1)
        SetGoal(r, 12, true);
    if (n)
        return Finish(r, x ? 1 : (t ? 5 : 6));
    if (b)
        return Finish(r, x ? 2 : (t ? 7 : 8));
    return Finish(r, t ? 4 : 3);
}

void GM2_CGameProcess_FindLeaderSpecialisation::m_fn_vFindLeaderSpecialisations()
{
    m_fn_vLogStart();
    m_bReliefKnown = false;
    DBS_CAccessor seasons(m_poDatabase, DYN_cyclist_season);
    seasons.DeleteAllRows();
    seasons.DeleteNow();
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor types(m_poDatabase, DYN_cyclist_fkIDtype_leader);
    DBS_CAccessor specialisations(m_poDatabase, DYN_cyclist_fkIDtype_leader_specialisation);
    std::vector<int32_t> riders;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) != LOOSER_TEAM)
            riders.push_back(teams.GetRow(row, EROW_Index, EROW_Key));
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    for (const int32_t rider : riders)
    {
        specialisations.iSet(EROW_Key, rider, 0);
        const int32_t type = types.iGet(EROW_Key, rider);
        switch (type)
        {
        case 14: m_fn_iSpecialiseType14(rider); break;
        case 15: m_fn_iSpecialiseType15(rider); break;
        case 16: m_fn_iSpecialiseType16(rider); break;
        case 17: m_fn_iSpecialiseType17(rider); break;
        case 21: m_fn_iSpecialiseType21(rider); break;
        case 22: m_fn_iSpecialiseType22(rider); break;
        case 23: m_fn_iSpecialiseType23(rider); break;
        case 25:
        case 26: specialisations.iSet(EROW_Key, rider, 100 + static_cast<int32_t>(random->uiGetInt(11))); break;
        case 28:
        {
            const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, rider);
            const int32_t country = DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
            int32_t value;
            if (country == 3)
                value = 73;
            else if (country == 8)
                value = 74;
            else if (country == 2)
                value = 72;
            else
            {
                const uint32_t draw = random->uiGetInt(99);
                value = draw < 40 ? 73 : draw < 70 ? 72 : 74;
            }
            specialisations.iSet(EROW_Key, rider, value);
            break;
        }
        case 29: specialisations.iSet(EROW_Key, rider, 73); break;
        case 30: specialisations.iSet(EROW_Key, rider, 72); break;
        case 31: specialisations.iSet(EROW_Key, rider, 74); break;
        case 32: specialisations.iSet(EROW_Key, rider, 75); break;
        default: break;
        }
    }
    GM2_SendSynchronization(m_poDatabase);
    m_fn_vLogEnd();
}
