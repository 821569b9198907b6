#include "career/staff/gm2_cgameprocess_staff.h"

#include "career/staff/gm2_cgameprocess_scout.h"
#include "career/training/gm2_cgameprocess_trainer.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <vector>

namespace
{
// The columns of one staff kind.
struct SStaffTable
{
    int32_t m_eKind;
    uint16_t m_uTable;
    uint16_t m_uTeam;
    uint16_t m_uRegion;
    uint16_t m_uFame;
    uint16_t m_uYearEnd;
};
constexpr SStaffTable s_aStaffTables[] = {
    {GM2_CGameProcess_Staff::ESTAFF_Coach, DYN_coach, DYN_coach_fkIDteam, DYN_coach_fkIDregion, DYN_coach_fkIDfame,
     DYN_coach_iYearEnd},
    {GM2_CGameProcess_Staff::ESTAFF_Physician, DYN_physician, DYN_physician_fkIDteam, DYN_physician_fkIDregion,
     DYN_physician_fkIDfame, DYN_physician_iYearEnd},
    {GM2_CGameProcess_Staff::ESTAFF_Scout, DYN_scout, DYN_scout_fkIDteam, DYN_scout_fkIDregion, DYN_scout_fkIDfame,
     DYN_scout_iYearEnd},
};

const SStaffTable* StaffTableOf(int32_t _eKind)
{
    for (const SStaffTable& table : s_aStaffTables)
        if (table.m_eKind == _eKind)
            return &table;
    return nullptr;
}

int32_t Draw(int32_t _iMin, int32_t _iMax)
{
    return static_cast<int32_t>(
        s_fn_poGetRandomGenerator()->uiGetRange(static_cast<uint32_t>(_iMin), static_cast<uint32_t>(_iMax)));
}

bool IsU23Team(DBS_CDatabase* _poDatabase, int32_t _iTeam)
{
    DBS_CAccessor u23(_poDatabase, DYN_u23_link_fkIDu23team);
    for (int32_t row = 0; row < u23.GetNumRows(); ++row)
        if (u23.iGet(EROW_Index, row) == _iTeam)
            return true;
    return false;
}
} // namespace

GM2_CGameProcess_Staff::GM2_CGameProcess_Staff(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Trainer* _poTrainer)
    : GM2_CGameProcess(_poManager),
      m_oOnYearTurn(this, &GM2_CGameProcess_Staff::m_fn_vOnYearTurn),
      m_oOnInit(this, &GM2_CGameProcess_Staff::m_fn_vOnInit),
      m_poTrainer(_poTrainer)
{
    m_sName = "Staff";
}

GM2_CGameProcess_Staff::~GM2_CGameProcess_Staff() = default;

int32_t GM2_CGameProcess_Staff::s_fn_iCoachSalary(int32_t _iFame, int32_t _iStyle)
{
    return ((2000 * _iFame - 2000) * (_iFame - 1) + 2000) * (6 - _iStyle) / 4;
}

int32_t GM2_CGameProcess_Staff::s_fn_iScoutSalary(int32_t _iFame, int32_t _iLevel, int32_t _iDraw)
{
    return 5000 * _iFame + 1000 * _iLevel + 100 * _iDraw - 4000;
}

int32_t GM2_CGameProcess_Staff::s_fn_iPhysicianSalary(int32_t _iTalent, int32_t _iDraw)
{
    return static_cast<int32_t>(static_cast<float>(_iDraw + 700 * _iTalent) / 100.0f) * 100;
}

int32_t GM2_CGameProcess_Staff::s_fn_iFameBandOfDivision(int32_t _iDivision)
{
    return _iDivision == 10 ? 3 : (_iDivision == 11 ? 2 : 1);
}

void GM2_CGameProcess_Staff::m_fn_vOnInit()
{
    m_fn_vInitCoaches();
    m_fn_vInitScouts();
    m_fn_vInitPhysicians();
    m_fn_vAssignStaff(ESTAFF_Coach, 2);
    m_fn_vAssignStaff(ESTAFF_Physician, 1);
    m_fn_vAssignStaff(ESTAFF_Scout, 1);
}

void GM2_CGameProcess_Staff::m_fn_vInitCoaches()
{
    DBS_CAccessor fame(m_poDatabase, DYN_coach_fkIDfame);
    DBS_CAccessor style(m_poDatabase, DYN_coach_value_i_style);
    DBS_CAccessor salary(m_poDatabase, DYN_coach_iSalary);
    for (int32_t row = 0; row < fame.GetNumRows(); ++row)
    {
        const int32_t b = fame.iGet(EROW_Index, row);
        const int32_t d = Draw(0, 2);
        style.iSet(EROW_Index, row, d);
        salary.iSet(EROW_Index, row, s_fn_iCoachSalary(b, d));
    }
}

void GM2_CGameProcess_Staff::m_fn_vInitScouts()
{
    DBS_CAccessor types(m_poDatabase, STA_type_rider);
    const int32_t n = types.GetNumRows();
    DBS_CAccessor fame(m_poDatabase, DYN_scout_fkIDfame);
    DBS_CAccessor speciality(m_poDatabase, DYN_scout_fkIDtype_rider);
    DBS_CAccessor level(m_poDatabase, DYN_scout_value_i_level);
    DBS_CAccessor salary(m_poDatabase, DYN_scout_iSalary);
    for (int32_t row = 0; row < fame.GetNumRows(); ++row)
    {
        const int32_t e = fame.iGet(EROW_Index, row);
        // A world without rider types leaves the speciality as it is.
        if (n > 0)
            speciality.iSet(EROW_Index, row, types.GetRow(Draw(0, n - 1), EROW_Index, EROW_Key));
        const int32_t o = Draw(1, 4);
        level.iSet(EROW_Index, row, o);
        const int32_t d = Draw(0, 9);
        salary.iSet(EROW_Index, row, s_fn_iScoutSalary(e, o, d));
    }
}

void GM2_CGameProcess_Staff::m_fn_vInitPhysicians()
{
    DBS_CAccessor fame(m_poDatabase, DYN_physician_fkIDfame);
    DBS_CAccessor talent(m_poDatabase, DYN_physician_value_i_talent);
    DBS_CAccessor salary(m_poDatabase, DYN_physician_iSalary);
    for (int32_t row = 0; row < fame.GetNumRows(); ++row)
    {
        int32_t t = 0;
        switch (fame.iGet(EROW_Index, row))
        {
        case 4: t = Draw(7, 10); break;
        case 3: t = Draw(5, 7); break;
        case 2: t = Draw(3, 5); break;
        default: t = Draw(1, 3); break;
        }
        const int32_t h = Draw(300, 1000);
        talent.iSet(EROW_Index, row, t);
        salary.iSet(EROW_Index, row, s_fn_iPhysicianSalary(t, h));
    }
}

void GM2_CGameProcess_Staff::m_fn_vAssignStaff(int32_t _eKind, int32_t _iPasses)
{
    const SStaffTable* staff = StaffTableOf(_eKind);
    if (staff == nullptr)
        return;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor members(m_poDatabase, staff->m_uTeam);
    DBS_CAccessor regions(m_poDatabase, staff->m_uRegion);
    DBS_CAccessor fames(m_poDatabase, staff->m_uFame);
    DBS_CAccessor yearEnd(m_poDatabase, staff->m_uYearEnd);
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    DBS_CAccessor teamCountry(m_poDatabase, DYN_team_fkIDcountry);
    DBS_CAccessor division(m_poDatabase, DYN_team_fkIDdivision);

    for (int32_t pass = 0; pass < _iPasses; ++pass)
        for (int32_t teamRow = 0; teamRow < teams.GetNumRows(); ++teamRow)
        {
            const int32_t team = teams.GetRow(teamRow, EROW_Index, EROW_Key);
            if (team == FREE_STAFF_TEAM || IsU23Team(m_poDatabase, team))
                continue;
            const int32_t country = teamCountry.iGet(EROW_Key, team);
            const int32_t band = team == userTeam ? s_fn_iFameBandOfDivision(division.iGet(EROW_Key, team)) : 0;
            std::vector<int32_t> candidates;
            for (int32_t row = 0; row < members.GetNumRows(); ++row)
            {
                if (members.iGet(EROW_Index, row) != FREE_STAFF_TEAM ||
                    RegSignal_GetCountryOfRegion::Fire(regions.iGet(EROW_Index, row)) != country)
                    continue;
                const int32_t fame = fames.iGet(EROW_Index, row);
                if (band == 0 || fame == band || fame == band + 1)
                    candidates.push_back(row);
            }
            if (candidates.empty())
            {
                TWK_WARN(false, String_Printf("there are no trainers from the country %i", country));
                for (int32_t row = 0; row < members.GetNumRows(); ++row)
                    if (members.iGet(EROW_Index, row) == FREE_STAFF_TEAM)
                        candidates.push_back(row);
            }
            if (candidates.empty())
            {
                // Nobody is free at all: the team goes without (nothing else to give).
                TWK_ASSERT_AS(1, false, "iNumTrainers > 0", "not enough coach in DB!");
                continue;
            }
            // The database's random order, drawn from the shared generator so that a career
            // replays: the first of a random order is a uniform pick.
            const int32_t chosen = candidates[static_cast<size_t>(Draw(0, static_cast<int32_t>(candidates.size()) - 1))];
            members.iSet(EROW_Index, chosen, team);
            yearEnd.iSet(EROW_Index, chosen, year);
        }
}

void GM2_CGameProcess_Staff::m_fn_vOnYearTurn(Timer_CTime*)
{
    ManageContractEnding(RegSignal_GetCurrentYear::Fire());
}

void GM2_CGameProcess_Staff::ManageContractEnding(int32_t _iCurrentYear)
{
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    for (const SStaffTable& staff : s_aStaffTables)
    {
        DBS_CAccessor members(m_poDatabase, staff.m_uTeam);
        DBS_CAccessor yearEnd(m_poDatabase, staff.m_uYearEnd);
        for (int32_t row = 0; row < members.GetNumRows(); ++row)
        {
            if (_iCurrentYear < yearEnd.iGet(EROW_Index, row))
                continue;
            if (members.iGet(EROW_Index, row) != userTeam)
            {
                yearEnd.iAdd(EROW_Index, row, 1);
                continue;
            }
            const int32_t key = members.GetRow(row, EROW_Index, EROW_Key);
            if (staff.m_eKind == ESTAFF_Coach)
            {
                DBS_CAccessor coachOf(m_poDatabase, DYN_cyclist_fkIDstaff_trainer);
                std::vector<int32_t> riders;
                for (int32_t rider = 0; rider < coachOf.GetNumRows(); ++rider)
                    if (coachOf.iGet(EROW_Index, rider) == key)
                        riders.push_back(coachOf.GetRow(rider, EROW_Index, EROW_Key));
                for (const int32_t rider : riders)
                {
                    if (m_poTrainer != nullptr)
                        m_poTrainer->m_fn_vSetCyclistCoach(0, rider, false);
                    else
                        coachOf.iSet(EROW_Key, rider, 0);
                }
            }
            yearEnd.iSet(EROW_Index, row, 0);
            members.iSet(EROW_Index, row, FREE_STAFF_TEAM);
            if (staff.m_eKind == ESTAFF_Coach)
                DBS_CAccessor(m_poDatabase, DYN_coach_value_i_num_cyclists).iSet(EROW_Index, row, 0);
            else if (staff.m_eKind == ESTAFF_Scout)
            {
                CriticalSectionGuard guard(RegSignal_ScoutFired::GetLock());
                RegSignal_ScoutFired::Fire(key);
            }
        }
    }
}
