#pragma once
// A pro cyclist stand-in on the mini world's career: the game mode answers 2 (pro cyclist), the
// player's profile names a rider of the user's team as his own rider, and the rider's level (from
// his experience) and the level of skill 6 (the contract skill) are set by the test. The event
// list is the pro-cyclist mode's, so the "ContractProCyclist" event runs 1 April - 10 October.
#include "career/contract/career_world_fixture.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/contract/gameprocess_contract.h"
#include "career/training/procyclisttools.h"
#include "career/transfer/gm2_cgameprocess_transfer.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"
#include "platform/crt_random.h"

#include <vector>

namespace twkcareer
{
class ProCyclistStandInTest : public CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poTransfers = m_poCareer->Manager().GetModeProcesses().m_poTransfers;
        m_poContract = m_poCareer->Manager().GetModeProcesses().m_poContract;
        ASSERT_NE(m_poTransfers, nullptr);
        RegSignal_GetGameMode::Connect(m_oMode, this, &ProCyclistStandInTest::Mode);
        RegSignal_GetLocText::Connect(m_oLocText, this, &ProCyclistStandInTest::LocText);
        m_iYear = RegSignal_GetCurrentYear::Fire();
        m_iTeam = m_poCareer->UserTeam();
        DBS_CAccessor teams(m_poDb, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows() && m_iRider == 0; ++row)
            if (teams.iGet(EROW_Index, row) == m_iTeam)
                m_iRider = teams.GetRow(row, EROW_Index, EROW_Key);
        DBS_CAccessor(m_poDb, GAM_user_profile_fkIDcyclist).iSet(EROW_Index, 0, m_iRider);
        if (DBS_CAccessor(m_poDb, DYN_procyclist).GetNumRows() == 0)
            DBS_CAccessor(m_poDb, DYN_procyclist).AddRow(EROW_Key, 1);
        if (!DBS_CAccessor(m_poDb, DYN_procyclist_skilltree).IsKey(ProCyclistTools::s_iContractSkill))
            DBS_CAccessor(m_poDb, DYN_procyclist_skilltree).AddRow(EROW_Key, ProCyclistTools::s_iContractSkill);
        SetLevel(24, 0);
        UpdateEvent(2, m_iYear);
        Crt_Srand(7);
    }
    void TearDown() override
    {
        ResetEventList();
        RegSignal_GetGameMode::Disconnect(m_oMode);
        RegSignal_GetLocText::Disconnect(m_oLocText);
        CareerWorldTest::TearDown();
    }
    int32_t Mode() { return GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST; }
    // The application answers the texts of the local database; the stand-in one name for all.
    const char* LocText(int32_t) { return "Contract offers"; }
    // The experience that reaches a level, and skill 6's level.
    void SetLevel(int32_t _iLevel, int32_t _iSkillLevel)
    {
        int32_t xp = 0;
        for (int32_t level = 1; level < _iLevel; ++level)
            xp += ProCyclistTools::GetProCyclistLevelCost(level);
        DBS_CAccessor(m_poDb, DYN_procyclist_value_i_xp).iSet(EROW_Index, 0, xp);
        Set(DYN_procyclist_skilltree_value_i_level, ProCyclistTools::s_iContractSkill, _iSkillLevel);
    }
    CDateYMD Date(int32_t _iMonth, int32_t _iDay) const { return CDateYMD(m_iYear, CMonth(_iMonth), _iDay); }
    // Offer rows in table order.
    std::vector<int32_t> Offers()
    {
        std::vector<int32_t> keys;
        DBS_CAccessor offers(m_poDb, DYN_procyclist_contract_offer_IDprocyclist_contract_offer);
        for (int32_t row = 0; row < offers.GetNumRows(); ++row)
            keys.push_back(offers.iGet(EROW_Index, row));
        return keys;
    }
    int32_t AddOffer(int32_t _iTeam, int32_t _iInterest, int32_t _iState, int32_t _iOffer = 0, int32_t _iLimit = 0)
    {
        const int32_t key = DBS_CAccessor(m_poDb, DYN_procyclist_contract_offer).AddRow(EROW_Key, 0);
        Set(DYN_procyclist_contract_offer_fkIDteam, key, _iTeam);
        Set(DYN_procyclist_contract_offer_value_i_interest, key, _iInterest);
        Set(DYN_procyclist_contract_offer_value_i_state, key, _iState);
        Set(DYN_procyclist_contract_offer_value_i_date_offer, key, _iOffer);
        Set(DYN_procyclist_contract_offer_value_i_date_limit, key, _iLimit);
        return key;
    }
    // Teams of divisions 10..12 other than the user's, in table order.
    std::vector<int32_t> OtherTeams()
    {
        std::vector<int32_t> teams;
        DBS_CAccessor keys(m_poDb, DYN_team_IDteam);
        DBS_CAccessor divisions(m_poDb, DYN_team_fkIDdivision);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        {
            const int32_t division = divisions.iGet(EROW_Index, row);
            if (division >= 10 && division <= 12 && keys.iGet(EROW_Index, row) != m_iTeam)
                teams.push_back(keys.iGet(EROW_Index, row));
        }
        return teams;
    }
    int32_t NewsWith(int32_t _iBody)
    {
        int32_t count = 0;
        DBS_CAccessor bodies(m_poDb, DYN_news_fkIDloc_body);
        for (int32_t row = 0; row < bodies.GetNumRows(); ++row)
            count += bodies.iGet(EROW_Index, row) == _iBody;
        return count;
    }

    RegSignal_GetGameMode::Connection m_oMode;
    RegSignal_GetLocText::Connection m_oLocText;
    GM2_CGameProcess_Transfer* m_poTransfers = nullptr;
    GameProcess_Contract* m_poContract = nullptr;
    int32_t m_iYear = 0;
    int32_t m_iTeam = 0;
    int32_t m_iRider = 0;
};
} // namespace twkcareer
