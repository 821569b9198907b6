// The player's development team: creation, recruitment settings, the monthly line and the value
// of its riders.
#include "career/teammanager/gm2_cgameprocess_teammanager.h"

#include "career/contract/gameprocess_contract.h"
#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"

#include <algorithm>

namespace
{
constexpr int32_t TEXT_NAME_TAKEN = 1647;
constexpr int32_t TEXT_NAME_LENGTH = 1648;
constexpr int32_t TEXT_NO_MONEY = 3075;
constexpr int32_t KIND_DEV_TEAM_MONTH = 1644;
constexpr int32_t KIND_DEV_TEAM_RECRUITS = 1649;
constexpr int32_t DEV_DIVISION = 20;
constexpr int32_t RECRUIT_SALARY = 1000;

bool NameInColumn(DBS_CDatabase* _poDatabase, int32_t _iColumn, const std::string& _sName)
{
    DBS_CAccessor names(_poDatabase, _iColumn);
    for (int32_t row = 0; row < names.GetNumRows(); ++row)
        if (_sName == names.szGet(EROW_Index, row))
            return true;
    return false;
}

int32_t UserLink(DBS_CDatabase* _poDatabase)
{
    DBS_CAccessor main(_poDatabase, DYN_u23_link_fkIDmain_team);
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    return user > 0 && main.GetNumRows() > 0 ? main.iFind(EROW_Key, user) : -1;
}
} // namespace

int32_t GM2_CGameProcess_TeamManager::m_fn_iCheckDevTeamName(const std::string& _sName)
{
    if (NameInColumn(m_poDatabase, DYN_team_gene_sz_name, _sName) || NameInColumn(m_poDatabase, DYN_sponsor_gene_sz_name, _sName))
        return TEXT_NAME_TAKEN;
    if (static_cast<uint32_t>(_sName.size()) - 4u > 16u)
        return TEXT_NAME_LENGTH;
    return 0;
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iCreateDevTeam(const std::string& _sName, int32_t _iRegion)
{
    if (const int32_t refused = m_fn_iCheckDevTeamName(_sName); refused != 0)
        return refused;
    if (!(DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_SOLDE) > 0.0f))
        return TEXT_NO_MONEY;
    const auto text = [&](int32_t column, int32_t key) { return std::string(DBS_CAccessor(m_poDatabase, column).szGet(EROW_Key, key)); };
    const auto setText = [&](int32_t column, int32_t key, const std::string& value) {
        DBS_CAccessor(m_poDatabase, column).szSet(EROW_Key, key, value.c_str());
    };
    const auto get = [&](int32_t column, int32_t key) { return DBS_CAccessor(m_poDatabase, column).iGet(EROW_Key, key); };
    const auto set = [&](int32_t column, int32_t key, int32_t value) { DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, key, value); };

    const int32_t main = RegSignal_GetUserTeamID::Fire();
    const int32_t mainSponsor = get(DYN_team_fkIDsponsor, main);
    const std::string shortName = text(DYN_sponsor_gene_sz_shortname, mainSponsor) + "u";
    const int32_t country = m_poManager != nullptr ? m_poManager->m_fn_iGetCountryOfRegion(_iRegion) : _iRegion;

    const int32_t link = DBS_CAccessor(m_poDatabase, DYN_u23_link).AddRow(EROW_Key, 0);
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_team).AddRow(EROW_Key, 0);
    const int32_t sponsor = DBS_CAccessor(m_poDatabase, DYN_sponsor).AddRow(EROW_Key, 0);
    const int32_t locality = DBS_CAccessor(m_poDatabase, DYN_sponsor_regions).AddRow(EROW_Key, 0);

    setText(DYN_team_gene_sz_name, team, _sName);
    setText(DYN_team_gene_sz_shortname, team, _sName);
    set(DYN_team_fkIDsponsor, team, sponsor);
    set(DYN_team_fkIDcountry, team, country);
    set(DYN_team_fkIDdivision, team, DEV_DIVISION);
    setText(DYN_team_gene_sz_maildomain, team, text(DYN_team_gene_sz_maildomain, main));
    setText(DYN_team_gene_sz_managername, team, text(DYN_team_gene_sz_managername, main));

    setText(DYN_sponsor_gene_sz_name, sponsor, _sName);
    setText(DYN_sponsor_gene_sz_shortname, sponsor, shortName);
    setText(DYN_sponsor_gene_sz_jersey, sponsor, text(DYN_sponsor_gene_sz_jersey, mainSponsor));
    set(DYN_sponsor_fkIDregion, sponsor, _iRegion);
    set(DYN_sponsor_fkIDfame, sponsor, 1);
    set(DYN_sponsor_value_i_year_end, sponsor, get(DYN_sponsor_value_i_year_end, mainSponsor));
    set(DYN_sponsor_value_i_budget, sponsor, 0);
    set(DYN_sponsor_value_i_year_max, sponsor, 0);
    setText(DYN_sponsor_gene_sz_color, sponsor, text(DYN_sponsor_gene_sz_color, mainSponsor));

    set(DYN_sponsor_regions_fkIDsponsor, locality, sponsor);
    set(DYN_sponsor_regions_fkIDregion, locality, country);
    set(DYN_sponsor_regions_value_i_importance, locality, 1);
    set(DYN_sponsor_regions_value_i_squad_percent, locality, 0);

    set(DYN_u23_link_fkIDmain_team, link, main);
    set(DYN_u23_link_fkIDu23team, link, team);
    return 0;
}

void GM2_CGameProcess_TeamManager::m_fn_vSetDevTeamConfig(bool _bRecruitNow, int32_t _iRiders, int32_t _iScope,
                                                          int32_t _iRiderType, int32_t _iAutoRecruit)
{
    const int32_t link = UserLink(m_poDatabase);
    if (link <= 0)
    {
        TWK_ASSERT_AS(1, false, "iU23Link > 0", "DevTeam link not found ??");
        return;
    }
    DBS_CAccessor(m_poDatabase, DYN_u23_link_value_b_auto_recruit).iSet(EROW_Key, link, _iAutoRecruit);
    DBS_CAccessor(m_poDatabase, DYN_u23_link_value_i_num_riders).iSet(EROW_Key, link, _iRiders);
    DBS_CAccessor(m_poDatabase, DYN_u23_link_value_i_recruit_scope).iSet(EROW_Key, link, _iScope);
    DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDtype_rider).iSet(EROW_Key, link, _iRiderType);
    if (!_bRecruitNow)
        return;

    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t u23 = DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Key, link);
    int32_t cost = 0;
    GameProcess_Contract* contracts = nullptr;
    for (const auto& process : m_poManager->GetProcesses())
        if (contracts == nullptr)
            contracts = dynamic_cast<GameProcess_Contract*>(process.get());
    GM2_CGameProcess_YoungRiders::Candidates candidates;
    GM2_CGameProcess_YoungRiders::s_fn_vSelectReserveCandidates(m_poDatabase, candidates, link, year);
    int32_t recruited = 0;
    for (auto it = candidates.rbegin(); contracts != nullptr && it != candidates.rend() && recruited < _iRiders;
         ++it, ++recruited)
    {
        const int32_t rider = it->second;
        const int32_t contract = contracts->CreateContract(rider, u23, false);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_i_salary).iSet(EROW_Key, contract, RECRUIT_SALARY);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearBegin).iSet(EROW_Key, contract, year);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iSet(EROW_Key, contract, year);
        DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iSet(EROW_Key, rider, contract);
        // The contract runs now: it is no longer the one waiting for next season.
        DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDnext_contract).iSet(EROW_Key, rider, 0);
        DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iSet(EROW_Key, rider, u23);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_value_b_active).iSet(EROW_Key, contract, 1);
        cost += _iScope * _iScope * 200;
    }
    RegSignal_ScoutTeamCyclists::Fire(u23); // the scouts report on the recruits at once
    RegSignal_AddFinanceLine::Fire(KIND_DEV_TEAM_RECRUITS, "", -cost);
    m_fn_fComputeTeamRiderValue(u23);
    m_fn_vBuildTeamRegions();
}

int32_t GM2_CGameProcess_TeamManager::s_fn_iDevTeamMonthlyAmount(int32_t _iNumRiders)
{
    const int32_t n = std::max(_iNumRiders, 0);
    return std::min(0, 500 * (10 - n - 10 * (n / 5)));
}

void GM2_CGameProcess_TeamManager::m_fn_vChargeDevTeam(int32_t _iU23Team)
{
    const int32_t riders = m_poManager != nullptr ? m_poManager->m_fn_iGetExactNumCyclistsInTeam(_iU23Team) : 0;
    const std::string label = DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_shortname).szGet(EROW_Key, _iU23Team);
    RegSignal_AddFinanceLine::Fire(KIND_DEV_TEAM_MONTH, label.c_str(), s_fn_iDevTeamMonthlyAmount(riders));
}

float GM2_CGameProcess_TeamManager::m_fn_fComputeTeamRiderValue(int32_t _iTeam)
{
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor ratings(m_poDatabase, DYN_cyclist_value_f_rating);
    std::vector<float> values;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeam)
            values.push_back(ratings.fGet(EROW_Index, row));
    const float value = TopFiveValue(values);
    DBS_CAccessor squad(m_poDatabase, DYN_team_value_f_squad_value);
    if (squad.IsKey(_iTeam))
        squad.fSet(EROW_Key, _iTeam, value);
    return value;
}
