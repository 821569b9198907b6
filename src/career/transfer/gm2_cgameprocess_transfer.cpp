#include "career/transfer/gm2_cgameprocess_transfer.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/contract/gameprocess_contract.h"
#include "career/transfer/transfertools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "career/training/procyclisttools.h"
#include "manager/cyclisttools.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace
{
constexpr int32_t s_aiDivisions[] = {10, 11, 12};

bool IsFirstStep(const GM2_CEvent& _oEvent)
{
    return _oEvent.GetRepetitions().empty() || _oEvent.GetIndex() == 0;
}

bool IsLastStep(const GM2_CEvent& _oEvent)
{
    return _oEvent.GetRepetitions().empty() || _oEvent.GetIndex() == static_cast<int32_t>(_oEvent.GetRepetitions().size()) - 1;
}

// Marks the rows with these keys and deletes them in one pass.
void DeleteKeys(DBS_CDatabase* _poDatabase, int32_t _iTable, const std::vector<int32_t>& _aiKeys)
{
    if (_aiKeys.empty())
        return;
    DBS_CAccessor table(_poDatabase, _iTable);
    for (int32_t key : _aiKeys)
        table.DeleteRow(key, EROW_Key);
    table.DeleteNow();
}
} // namespace

// ---- Construction ---------------------------------------------------------------------------------

GM2_CGameProcess_Transfer::GM2_CGameProcess_Transfer(GM2_CAbstractGameManager* _poManager, GameProcess_Contract* _poContract)
    : GM2_CGameProcess(_poManager),
      DebugActionGroup(0),
      m_oOnInit(this, &GM2_CGameProcess_Transfer::m_fn_vInit),
      m_oOnDayTurn(this, &GM2_CGameProcess_Transfer::m_fn_vDayTurn),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Transfer::m_fn_vWeekTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_Transfer::m_fn_vMonthTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Transfer::m_fn_vYearTurn),
      m_oOnStageEndRace(this, &GM2_CGameProcess_Transfer::m_fn_vStageEnd),
      m_poContract(_poContract),
      m_oAvailable(m_poDatabase),
      m_oTransferNews(m_poDatabase)
{
    m_sName = "Transfers";
    for (const char* action : {"contractProCyclist_print", "contractProCyclist_setConnToken", "contractProCyclist_setState"})
        AddAction(action, nullptr);
    if (m_poContract)
        m_poContract->SetAvailableCyclistsFiller([this] { FillAvailableCyclists(); });
}

// The manager destroys its processes together; the Contracts process is not called afterwards.
GM2_CGameProcess_Transfer::~GM2_CGameProcess_Transfer() = default;

bool GM2_CGameProcess_Transfer::IsCareer() const
{
    return m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER;
}

void GM2_CGameProcess_Transfer::NotifyLoadGame()
{
    DBS_CAccessor dates(m_poDatabase, DYN_news_gene_i_date);
    for (int32_t row = 0; row < dates.GetNumRows(); ++row)
    {
        const Timer_CTime date(Timer_CTime::FromCell(dates.iGet(EROW_Index, row)));
        if (date.GetHour() != 12)
            dates.iSet(EROW_Index, row, Timer_CTime::ToCell(Timer_CTime::MakeDate(date.GetYear(), date.GetMonth(), date.GetDay())));
    }
}

// ---- Turns ----------------------------------------------------------------------------------------

void GM2_CGameProcess_Transfer::m_fn_vInit()
{
    AssignDistributionPatterns();
    m_fn_vProcessSeasonEvents();
    m_bInit = 1;
}

void GM2_CGameProcess_Transfer::m_fn_vYearTurn(Timer_CTime*)
{
    DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish).DeleteAllRows();
    DBS_CAccessor(m_poDatabase, DYN_transfer).DeleteAllRows();
    if (m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer).DeleteAllRows();
    m_fn_vProcessSeasonEvents();
}

void GM2_CGameProcess_Transfer::m_fn_vProcessSeasonEvents()
{
    for (GM2_CEvent* event : GetAllEvents())
    {
        if (event->GetKind() == EDATEDEVENT_PreContractCareer && IsFirstStep(*event))
        {
            FillAvailableCyclists();
            return;
        }
        if (event->GetKind() != EDATEDEVENT_ContractProCyclist_Mail)
            continue;
        // The mails of the pro cyclist's contract period: opening, reminders, last call.
        const bool first = IsFirstStep(*event);
        const bool last = !first && IsLastStep(*event);
        GM2_CNews news(first ? 18120 : 18082, first ? 18085 : (last ? 18084 : 18083), 9, m_poDatabase, RegSignal_GetLocalDatabase::Fire());
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Localised, 0);
        news.m_fn_vSetAudience(1);
        news.m_fn_vSetDate(Timer_CTime(event->GetStart()).GetTime());
        news.m_fn_vSetTagInt("NEXTYEAR", event->GetStart().GetYear() + 1, false);
        const char* page = RegSignal_GetLocText::Fire(1788);
        news.m_fn_vSetTag("PAGEPROCYCLISTCONTRACT", page ? page : "", false);
        news.m_fn_vSetTag("PAGEPROCYCLISTCONTRACTNAME", page ? page : "", false);
        if (!event->GetRepetitions().empty() && !IsLastStep(*event))
            news.m_fn_vSetFlag(GM2_CNews::FLAG_BIT_OK);
        news.m_fn_bSend();
    }
}

int32_t GM2_CGameProcess_Transfer::GetProCyclistContractEventState(const CDateYMD& _oDate)
{
    DBS_CDatabase* database = RegSignal_GetGameDatabase::Fire();
    if (database)
    {
        DBS_CAccessor states(database, DYN_procyclist_contract_offer_value_i_state);
        for (int32_t row = 0; row < states.GetNumRows(); ++row)
            if (states.iGet(EROW_Index, row) == 3)
                return 4;
    }
    if (!IsEventAtDate(EDATEDEVENT_ContractProCyclist, _oDate))
        return 0;
    for (GM2_CEvent* event : GetEventsAtDate(_oDate))
    {
        if (event->GetKind() != EDATEDEVENT_ContractProCyclist)
            continue;
        if (!event->GetRepetitions().empty() && event->GetIndex() != 0)
            return IsLastStep(*event) ? 3 : 2;
        return 1;
    }
    return 0;
}

void GM2_CGameProcess_Transfer::m_fn_vDayTurn(Timer_CTime* _poDate)
{
    const CDateYMD today = _poDate ? _poDate->ToDateYMD() : CDateYMD();
    for (GM2_CEvent* event : GetEventsAtDate(today))
    {
        switch (event->GetKind())
        {
        case EDATEDEVENT_MarketOpening: m_fn_vMarketOpening(); break;
        case EDATEDEVENT_TransferDraft:
            m_fn_vTransferDraft(_poDate, event->GetIndex());
            if (IsLastStep(*event))
                m_fn_vSendNewContractsSummaryNews();
            break;
        case EDATEDEVENT_CareerNews_WarningEndContracts: m_fn_vSendExpiringContractsNews(); break;
        case EDATEDEVENT_CareerNews_MarketNearlyEnd: m_fn_vSendMarketNearlyEndNews(); break;
        case EDATEDEVENT_ContractProCyclist:
            // The first step: the user's own team's interest follows the manager's satisfaction.
            if (IsFirstStep(*event))
            {
                DBS_CAccessor teams(m_poDatabase, DYN_procyclist_contract_offer_fkIDteam);
                const int32_t row = teams.iFind(EROW_Index, RegSignal_GetUserTeamID::Fire());
                if (row >= 0)
                    DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_interest)
                        .iSet(EROW_Index, row,
                              DBS_CAccessor(m_poDatabase, GAM_procyclist_data_value).iGet(EROW_Key, GAM_procyclist_data_MANAGER_SATISFACTION));
                break;
            }
            // The offers step sends the day's offers; the last step's last day brings the own
            // team's last offer; then the deadlines, the no-contract news and the expiry.
            if (!IsLastStep(*event))
                SendProCyclistContractOfferNews(today);
            else if (today == event->GetEnd())
                ProposeProCyclistCurrentTeamContract(today);
            SendProCyclistContractDeadlineNews(today);
            SendProCyclistNoContractNews(today);
            ExpireProCyclistContractOffers(today);
            break;
        default: break;
        }
    }
}

void GM2_CGameProcess_Transfer::m_fn_vMarketOpening()
{
    switch (m_poManager->GetGameMode())
    {
    case GM2_CAbstractGameManager::GAMEMODE_CAREER:
        PrepareAIProjectTeams();
        m_fn_vSendMarketOpeningCareerNews();
        m_fn_vPreselectCyclistsForHumanTeam();
        break;
    case GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST:
        FillAvailableCyclists();
        PrepareAIProjectTeams();
        m_fn_vSendMarketOpeningNews();
        break;
    default: break;
    }
}

// ---- Available riders -------------------------------------------------------------------------------

void GM2_CGameProcess_Transfer::FillAvailableCyclists()
{
    m_oAvailable.FillAvailableCyclists(IsCareer());
}

float GM2_CGameProcess_Transfer::GetCyclistInterestBase(int32_t _iCyclistId)
{
    return m_oAvailable.GetCyclistInterestBase(_iCyclistId);
}

int32_t GM2_CGameProcess_Transfer::GetCyclistDAptsBase(int32_t _iCyclistId)
{
    return m_oAvailable.GetCyclistDAptsBase(_iCyclistId);
}

// ---- Project teams ----------------------------------------------------------------------------------

void GM2_CGameProcess_Transfer::BuildProjectTeams(const std::vector<int32_t>& _aiCyclists, int32_t _iYear, ProjectTeams& _aspTeams)
{
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor contracts(m_poDatabase, DYN_cyclist_fkIDcontract);
    DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor retiring(m_poDatabase, DYN_cyclist_value_b_retiring);
    DBS_CAccessor fidelity(m_poDatabase, DYN_cyclist_iContract_fidelity);
    for (int32_t cyclist : _aiCyclists)
    {
        const int32_t team = teams.iGet(EROW_Key, cyclist);
        int32_t type = 0, category = 0, draft = 0;
        if (!TransferTools::s_fn_bGetCyclistMainRiderType(cyclist, type, category, draft))
            continue;
        if (_aspTeams.empty() || _aspTeams.back()->m_iTeamId != team)
            _aspTeams.push_back(std::make_shared<TransferProjectTeam>(team, m_poDatabase, _iYear));
        auto record = std::make_shared<TransferProjectCyclist>();
        record->m_iCyclistId = cyclist;
        record->m_bContractEnds = ends.iGet(EROW_Key, contracts.iGet(EROW_Key, cyclist)) == _iYear ? 1 : 0;
        record->m_bRetiring = retiring.iGet(EROW_Key, cyclist);
        record->m_iContractFidelity = fidelity.iGet(EROW_Key, cyclist);
        record->m_iMainRiderType = type;
        record->m_iDraftCategory = draft;
        record->m_iCategory = category;
        record->m_iRiderTypeRank = CyclistTools::GetCyclistRankForRiderType(cyclist, type);
        record->m_fPositionInCategory = TransferTools::s_fn_fPositionInCategory(record->m_iRiderTypeRank, category, type);
        _aspTeams.back()->m_vecProjectCyclists.push_back(std::move(record));
    }
}

void GM2_CGameProcess_Transfer::BuildAIProjectTeams(int32_t _iYear, ProjectTeams& _aspTeams)
{
    const bool career = IsCareer();
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t userCyclist = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    std::vector<std::pair<int32_t, int32_t>> selected; // (team, rider), index order within a team
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        const int32_t team = teams.iGet(EROW_Index, row);
        const int32_t division = divisions.iGet(EROW_Key, team);
        if (division < 10 || division > 12)
            continue;
        if (career ? team == userTeam : cyclist == userCyclist)
            continue;
        selected.emplace_back(team, cyclist);
    }
    std::stable_sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> cyclists;
    cyclists.reserve(selected.size());
    for (const auto& entry : selected)
        cyclists.push_back(entry.second);
    BuildProjectTeams(cyclists, _iYear, _aspTeams);
}

std::shared_ptr<TransferProjectTeam> GM2_CGameProcess_Transfer::BuildHumanProjectTeam(int32_t _iYear)
{
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    std::vector<int32_t> cyclists;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == userTeam)
            cyclists.push_back(keys.iGet(EROW_Index, row));
    ProjectTeams built;
    BuildProjectTeams(cyclists, _iYear, built);
    if (built.size() == 1)
        return built.front();
    TWK_ASSERT_AS(2, false, "vecProjectTeams.size() == 1",
                  String_Printf("BuildHumanProjectTeam : wrong team count %d", static_cast<int32_t>(built.size())));
    return nullptr;
}

void GM2_CGameProcess_Transfer::PrepareAIProjectTeams()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    ProjectTeams teams;
    BuildAIProjectTeams(year, teams);
    ApplyRiderTypeEvolution(teams, year);
    ApplyBudgetEvolution(teams, year);
    std::vector<int32_t> renewals;
    WishList wishes;
    for (const auto& team : teams)
        team->m_fn_vComputeRenewalsAndWishes(renewals, wishes);
    m_fn_vSetAIRenewalsAndTeamWishes(renewals, wishes);
}

void GM2_CGameProcess_Transfer::AssignDistributionPatterns()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    ProjectTeams teams;
    BuildAIProjectTeams(year, teams);
    TransferDistribPatterns patterns;
    TransferTools::s_fn_vLoadDistribPatterns(m_poDatabase, patterns);
    DBS_CAccessor pattern(m_poDatabase, DYN_team_fkIDdistrib_pattern);
    for (const auto& team : teams)
    {
        if (pattern.iGet(EROW_Key, team->m_iTeamId) > 0)
            continue;
        team->m_fn_vComputeCurrentDistribution();
        team->m_fn_vSetClosestDistribPattern(patterns);
    }
}

// ---- Budget and rider-type evolution -------------------------------------------------------------------

void GM2_CGameProcess_Transfer::ApplyRiderTypeEvolution(ProjectTeams& _aspTeams, int32_t _iYear)
{
    std::map<int32_t, ProjectTeams> byDivision;
    for (const auto& team : _aspTeams)
    {
        byDivision[team->m_iDivision].push_back(team);
        team->m_fn_vComputeCurrentDistribution();
    }
    TransferDistribPatterns patterns;
    TransferDistribGroupWeights weights;
    TransferTools::s_fn_vLoadDistribPatterns(m_poDatabase, patterns);
    TransferTools::s_fn_vLoadDistribPatternGroupWeights(m_poDatabase, weights);

    constexpr int32_t s_aiPatternChanges[] = {2, 3, 4};
    for (int32_t d = 0; d < 3; ++d)
    {
        ProjectTeams division = byDivision[s_aiDivisions[d]];
        std::sort(division.begin(), division.end(), [](const auto& a, const auto& b) {
            if (a->m_fDistribPatternChangeChance != b->m_fDistribPatternChangeChance)
                return a->m_fDistribPatternChangeChance > b->m_fDistribPatternChangeChance;
            return a->m_fDistribPatternChangeDraw > b->m_fDistribPatternChangeDraw;
        });
        const size_t count = std::min(division.size(), static_cast<size_t>(s_aiPatternChanges[d]));
        for (size_t i = 0; i < count && division[i]->m_fDistribPatternChangeChance >= 0.0f; ++i)
            division[i]->m_fn_vEvolveDistribPattern(patterns, weights, _iYear);
    }
    for (const auto& team : _aspTeams)
    {
        team->m_fn_vLoadTargetDistribution(patterns);
        team->m_fn_fComputeDistributionError();
    }
    for (int32_t divisionId : s_aiDivisions)
    {
        ProjectTeams division = byDivision[divisionId];
        const int32_t n = m_poManager->m_fn_iGetNumTeamsInDivision(divisionId);
        const size_t count = std::min(division.size(), static_cast<size_t>(std::floor(static_cast<float>(n) / 3.0f + 0.5f)));
        std::sort(division.begin(), division.end(), [](const auto& a, const auto& b) {
            if (a->m_bDistribPatternChanged != b->m_bDistribPatternChanged)
                return a->m_bDistribPatternChanged > b->m_bDistribPatternChanged;
            return a->m_fDistributionError > b->m_fDistributionError;
        });
        for (size_t i = 0; i < count; ++i)
            division[i]->m_fn_vComputeRiderTypeEvolution();
    }
}

void GM2_CGameProcess_Transfer::SetBudgetEvolution(TransferProjectTeam& _oTeam, int32_t _iKind, int32_t _iYear)
{
    _oTeam.m_fn_vSetBudgetEvolution(_iKind, _iYear);
    SendBudgetEvolutionNews(_oTeam.m_iTeamId, _oTeam.m_iDivision, _iKind);
}

void GM2_CGameProcess_Transfer::ApplyBudgetEvolution(ProjectTeams _aspTeams, int32_t _iYear)
{
    std::erase_if(_aspTeams, [](const auto& team) { return team->m_fBudgetEvolutionDraw < 0.0f; });
    const auto byScore = [](const auto& a, const auto& b) { return a->m_fBudgetEvolutionDraw < b->m_fBudgetEvolutionDraw; };
    const int32_t starting = DBS_CAccessor(m_poDatabase, GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
    const int32_t large = 1 + (_iYear - starting) % 2;
    for (int32_t k = 0; k < large && !_aspTeams.empty(); ++k)
    {
        auto highest = std::max_element(_aspTeams.begin(), _aspTeams.end(), byScore);
        // max_element gives the first of equal maxima only with a strict order on the reversed test.
        for (auto it = _aspTeams.begin(); it != _aspTeams.end(); ++it)
            if ((*it)->m_fBudgetEvolutionDraw == (*highest)->m_fBudgetEvolutionDraw)
            {
                highest = it;
                break;
            }
        SetBudgetEvolution(**highest, 0, _iYear);
        _aspTeams.erase(highest);
        if (_aspTeams.empty())
            break;
        auto lowest = std::min_element(_aspTeams.begin(), _aspTeams.end(), byScore);
        SetBudgetEvolution(**lowest, 6, _iYear);
        _aspTeams.erase(lowest);
    }
    for (int32_t divisionId : s_aiDivisions)
    {
        const int32_t n = m_poManager->m_fn_iGetNumTeamsInDivision(divisionId);
        const float u1 = s_fn_poGetRandomGenerator()->fGetFloat(0.05f, 0.10f);
        const float u2 = s_fn_poGetRandomGenerator()->fGetFloat(0.10f, 0.15f);
        const int32_t medium = std::min(5, static_cast<int32_t>(std::floor(u1 * static_cast<float>(n) + 0.5f)));
        const int32_t small = std::min(10, static_cast<int32_t>(std::floor(u2 * static_cast<float>(n) + 0.5f)));
        ProjectTeams division;
        for (const auto& team : _aspTeams)
            if (team->m_iDivision == divisionId)
                division.push_back(team);
        std::stable_sort(division.begin(), division.end(), byScore);
        const auto pick = [&](int32_t _iHigh, int32_t _iLow) {
            if (!division.empty())
            {
                SetBudgetEvolution(*division.back(), _iHigh, _iYear);
                division.pop_back();
            }
            if (!division.empty())
            {
                SetBudgetEvolution(*division.front(), _iLow, _iYear);
                division.erase(division.begin());
            }
        };
        for (int32_t i = 0; i < medium; ++i)
            pick(1, 5);
        for (int32_t i = 0; i < small; ++i)
            pick(2, 4);
    }
}

// ---- Renewals and wishes ------------------------------------------------------------------------------

void GM2_CGameProcess_Transfer::m_fn_vSetAIRenewalsAndTeamWishes(const std::vector<int32_t>& _aiRenewals, const WishList& _aspWishes)
{
    DBS_CAccessor available(m_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
    DBS_CAccessor renewal(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wished_renewal);
    for (int32_t cyclist : _aiRenewals)
    {
        if (available.iFind(EROW_Index, cyclist) < 0)
        {
            TWK_ASSERT_AS(2, false, "IsKey(iCyclistId)",
                          String_Printf("Renewal cyclist wish is not available for transfer (cyclistid:%d)", cyclist));
            continue;
        }
        renewal.iSet(EROW_Key, cyclist, 1);
    }
    DBS_CAccessor table(m_poDatabase, DYN_transfer_team_wish);
    for (const auto& wish : _aspWishes)
    {
        const int32_t key = table.AddRow(EROW_Key, 0);
        DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_fkIDteam).iSet(EROW_Key, key, wish->m_iTeamId);
        DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_fkIDtype_rider).iSet(EROW_Key, key, wish->m_iRiderType);
        DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_gene_i_type_rider_rank).iSet(EROW_Key, key, wish->m_iRiderTypeRank);
        DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_gene_i_draft_category).iSet(EROW_Key, key, wish->m_iDraftCategory);
    }
}

// The monthly salary a rider would sign for: his wage demand (his current salary without the
// contracts process).
int64_t GM2_CGameProcess_Transfer::SigningSalary(int32_t _iCyclistId) const
{
    if (m_poContract)
        return m_poContract->GetCyclistWageDemand(_iCyclistId);
    const int32_t contract = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, _iCyclistId);
    return contract > 0 ? DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iSalary).iGet(EROW_Key, contract) : 0;
}

// Whether a computer team can take on a rider next season. Its sponsor's budget (none: no limit)
// is annual, the salaries monthly: the budget must cover twelve months of the salaries of its
// contracts running past this year, of its riders still on the market whom it wants to renew
// (renewals are always signed, so the room they need is kept for them) and of the rider at what
// he would sign for.
bool GM2_CGameProcess_Transfer::FitsTeamBudget(int32_t _iTeam, int32_t _iCyclistId, int32_t _iYear) const
{
    return Fits(TeamBudget(_iTeam, _iYear), _iCyclistId);
}

GM2_CGameProcess_Transfer::STeamBudget GM2_CGameProcess_Transfer::TeamBudget(int32_t _iTeam, int32_t _iYear) const
{
    STeamBudget team;
    const int32_t sponsor = DBS_CAccessor(m_poDatabase, DYN_team_fkIDsponsor).iGet(EROW_Key, _iTeam);
    team.m_iBudget = sponsor > 0 ? DBS_CAccessor(m_poDatabase, DYN_sponsor_value_i_budget).iGet(EROW_Key, sponsor) : 0;
    if (team.m_iBudget <= 0)
        return team;
    DBS_CAccessor teams(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor salaries(m_poDatabase, DYN_contract_cyclist_iSalary);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeam && ends.iGet(EROW_Index, row) > _iYear)
            team.m_iCommitted += salaries.iGet(EROW_Index, row);
    DBS_CAccessor available(m_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
    DBS_CAccessor renewal(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wished_renewal);
    DBS_CAccessor riderTeams(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < available.GetNumRows(); ++row)
    {
        const int32_t cyclist = available.iGet(EROW_Index, row);
        if (renewal.iGet(EROW_Index, row) == 1 && riderTeams.iGet(EROW_Key, cyclist) == _iTeam)
        {
            const int64_t salary = SigningSalary(cyclist);
            team.m_mapWaiting[cyclist] += salary;
            team.m_iCommitted += salary;
        }
    }
    return team;
}

bool GM2_CGameProcess_Transfer::Fits(const STeamBudget& _oTeam, int32_t _iCyclistId) const
{
    if (_oTeam.m_iBudget <= 0)
        return true;
    // A rider the team waits to renew is counted once, at what he would sign for.
    const auto waiting = _oTeam.m_mapWaiting.find(_iCyclistId);
    const int64_t others = _oTeam.m_iCommitted - (waiting != _oTeam.m_mapWaiting.end() ? waiting->second : 0);
    constexpr int64_t monthsPerYear = 12;
    return (others + SigningSalary(_iCyclistId)) * monthsPerYear <= _oTeam.m_iBudget;
}

int32_t GM2_CGameProcess_Transfer::SignTransfer(int32_t _iCyclistId, int32_t _iOldTeam, int32_t _iNewTeam, bool _bMayMark)
{
    const int32_t contract = m_poContract ? m_poContract->CreateContract(_iCyclistId, _iNewTeam, _bMayMark) : 0;
    const int32_t row = DBS_CAccessor(m_poDatabase, DYN_transfer).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_transfer_fkIDcyclist).iSet(EROW_Key, row, _iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_transfer_fkIDold_team).iSet(EROW_Key, row, _iOldTeam);
    DBS_CAccessor(m_poDatabase, DYN_transfer_fkIDnew_team).iSet(EROW_Key, row, _iNewTeam);
    return contract;
}

void GM2_CGameProcess_Transfer::ValidateAIRenewal(const Timer_CTime* _poToday, int32_t _iRound)
{
    DBS_CAccessor keys(m_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
    DBS_CAccessor renewal(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wished_renewal);
    DBS_CAccessor drafts(m_poDatabase, DYN_transfer_available_cyclist_gene_i_draft_category);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    std::vector<int32_t> taken;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (renewal.iGet(EROW_Index, row) != 1 || drafts.iGet(EROW_Index, row) > _iRound)
            continue;
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        const int32_t team = teams.iGet(EROW_Key, cyclist);
        const int32_t contract = SignTransfer(cyclist, team, team, false);
        taken.push_back(cyclist);
        m_fn_vSendTransferNews(_poToday, cyclist, contract, _iRound, drafts.iGet(EROW_Index, row), true);
    }
    DeleteKeys(m_poDatabase, DYN_transfer_available_cyclist, taken);
}

void GM2_CGameProcess_Transfer::TransferValidation(int32_t _iCyclistId, int32_t _iNewTeamId)
{
    if (_iCyclistId <= 0 || _iNewTeamId <= 0)
    {
        TWK_ASSERT_AS(2, false, "_iCyclistId > 0 && _iNewTeamId > 0",
                      String_Printf("TransferValidation : invalid parameters _iCyclistId (%d) and/or _iNewTeamId (%d) ", _iCyclistId,
                                    _iNewTeamId));
        return;
    }
    DBS_CAccessor available(m_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
    const int32_t row = available.iFind(EROW_Index, _iCyclistId);
    if (row < 0)
    {
        TWK_ASSERT_AS(2, false, "IsKey(_iCyclistId)",
                      String_Printf("TransferValidation : can't validate a transfer of a not Available cyclist (Id : %d)", _iCyclistId));
        return;
    }
    const int32_t oldTeam = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    const int32_t transfer = DBS_CAccessor(m_poDatabase, DYN_transfer).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_transfer_fkIDcyclist).iSet(EROW_Key, transfer, _iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_transfer_fkIDold_team).iSet(EROW_Key, transfer, oldTeam);
    DBS_CAccessor(m_poDatabase, DYN_transfer_fkIDnew_team).iSet(EROW_Key, transfer, _iNewTeamId);
    if (DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wished_renewal).iGet(EROW_Index, row) > 0)
    {
        int32_t type = 0, category = 0, draft = 0;
        if (TransferTools::s_fn_bGetCyclistMainRiderType(_iCyclistId, type, category, draft))
        {
            const int32_t rank = CyclistTools::GetCyclistRankForRiderType(_iCyclistId, type);
            m_fn_vSetAIRenewalsAndTeamWishes({}, {std::make_shared<TransferTeamWish>(TransferTeamWish{0, oldTeam, type, rank, draft})});
        }
    }
    DeleteKeys(m_poDatabase, DYN_transfer_available_cyclist, {_iCyclistId});
}

// ---- Draft --------------------------------------------------------------------------------------------

std::shared_ptr<TransferCyclist> GM2_CGameProcess_Transfer::m_fn_spGetTransferCyclist(int32_t _iRowIndex)
{
    return TransferCyclist::s_fn_spFromAvailableRow(m_poDatabase, _iRowIndex);
}

std::shared_ptr<TransferTeamWish> GM2_CGameProcess_Transfer::m_fn_spGetTeamWish(int32_t _iRowIndex)
{
    auto wish = std::make_shared<TransferTeamWish>();
    DBS_CAccessor teams(m_poDatabase, DYN_transfer_team_wish_fkIDteam);
    wish->m_iRowKey = teams.GetRow(_iRowIndex, EROW_Index, EROW_Key);
    wish->m_iTeamId = teams.iGet(EROW_Index, _iRowIndex);
    wish->m_iRiderType = DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_fkIDtype_rider).iGet(EROW_Index, _iRowIndex);
    wish->m_iRiderTypeRank = DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_gene_i_type_rider_rank).iGet(EROW_Index, _iRowIndex);
    wish->m_iDraftCategory = DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_gene_i_draft_category).iGet(EROW_Index, _iRowIndex);
    return wish;
}

void GM2_CGameProcess_Transfer::m_fn_vTransferDraft(const Timer_CTime* _poToday, int32_t _iRound)
{
    ValidateAIRenewal(_poToday, _iRound);
    std::array<CyclistPool, 5> pools;
    m_fn_vGetAvailableCyclistsForDraft(_iRound, pools);
    std::vector<TeamTransferWishList> groups;
    m_fn_vGetWishedCyclistsForDraft(_iRound, groups);
    TeamRegionsMap regions;
    m_fn_vBuildTeamRegionsMap(regions, true, _iRound);
    MinDraftCategoryMap categories;
    m_fn_vBuildMinDraftCategoryMap(categories);
    m_fn_vDraftDistribution(_poToday, pools, groups, _iRound, regions, categories);
    groups.clear();
    if (_iRound == s_iLastDraftRound && DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_fkIDteam).GetNumRows() > 0)
        AIFinalOpenDraft(_poToday, s_iLastDraftRound, regions, categories);
}

void GM2_CGameProcess_Transfer::m_fn_vGetAvailableCyclistsForDraft(int32_t _iRound, std::array<CyclistPool, 5>& _aPools)
{
    for (CyclistPool& pool : _aPools)
        pool.clear();
    DBS_CAccessor drafts(m_poDatabase, DYN_transfer_available_cyclist_gene_i_draft_category);
    for (int32_t row = 0; row < drafts.GetNumRows(); ++row)
    {
        if (drafts.iGet(EROW_Index, row) > _iRound)
            continue;
        std::shared_ptr<TransferCyclist> cyclist = m_fn_spGetTransferCyclist(row);
        const int32_t index = CyclistTools::GetMainRiderTypeIndex(cyclist->m_iRiderType);
        if (index < 0)
        {
            TWK_ASSERT_AS(2, false, "iMainRiderTypeIndex >= 0", "unkown MainRiderType");
            continue;
        }
        _aPools[index].push_back(std::move(cyclist));
    }
}

void GM2_CGameProcess_Transfer::m_fn_vGetWishedCyclistsForDraft(int32_t _iRound, std::vector<TeamTransferWishList>& _aGroups)
{
    _aGroups.clear();
    DBS_CAccessor drafts(m_poDatabase, DYN_transfer_team_wish_gene_i_draft_category);
    DBS_CAccessor teams(m_poDatabase, DYN_transfer_team_wish_fkIDteam);
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < drafts.GetNumRows(); ++row)
        if (drafts.iGet(EROW_Index, row) <= _iRound)
            rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) { return teams.iGet(EROW_Index, a) < teams.iGet(EROW_Index, b); });
    for (int32_t row : rows)
    {
        std::shared_ptr<TransferTeamWish> wish = m_fn_spGetTeamWish(row);
        if (_aGroups.empty() || _aGroups.back().m_iTeamId != wish->m_iTeamId)
            _aGroups.push_back(TeamTransferWishList{wish->m_iTeamId, {}});
        _aGroups.back().m_aspWishes.push_back(std::move(wish));
    }
}

void GM2_CGameProcess_Transfer::m_fn_vBuildTeamRegionsMap(TeamRegionsMap& _mapRegions, bool _bUpdate, int32_t _iRound)
{
    std::map<int32_t, int32_t> sponsorTeams;
    DBS_CAccessor teamKeys(m_poDatabase, DYN_team_IDteam);
    DBS_CAccessor sponsors(m_poDatabase, DYN_team_fkIDsponsor);
    DBS_CAccessor sponsorChange(m_poDatabase, DYN_team_value_i_next_sponsor);
    for (int32_t row = 0; row < teamKeys.GetNumRows(); ++row)
    {
        const int32_t change = sponsorChange.iGet(EROW_Index, row);
        const int32_t sponsor = change > 0xFFFF ? (change >> 16) : sponsors.iGet(EROW_Index, row);
        sponsorTeams[sponsor] = teamKeys.iGet(EROW_Index, row);
    }
    DBS_CAccessor regionSponsors(m_poDatabase, DYN_sponsor_regions_fkIDsponsor);
    std::vector<int32_t> rows(static_cast<size_t>(std::max(0, regionSponsors.GetNumRows())));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int32_t>(i);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int32_t a, int32_t b) { return regionSponsors.iGet(EROW_Index, a) < regionSponsors.iGet(EROW_Index, b); });
    size_t cursor = 0;
    for (const auto& [sponsor, team] : sponsorTeams)
    {
        TeamRegions regions(m_poDatabase, team);
        for (; cursor < rows.size(); ++cursor)
        {
            const int32_t rowSponsor = regionSponsors.iGet(EROW_Index, rows[cursor]);
            if (rowSponsor > sponsor)
                break;
            if (rowSponsor == sponsor)
                regions.m_fn_vAddSponsorRegion(regionSponsors.GetRow(rows[cursor], EROW_Index, EROW_Key));
        }
        if (_bUpdate)
            regions.m_fn_vUpdateReachableSquadPercent(_iRound);
        _mapRegions.insert_or_assign(team, regions);
    }
}

int32_t GM2_CGameProcess_Transfer::GetMinDraftCategoryFromCyclistCount(int32_t _iCount)
{
    if (_iCount >= 150)
        return 2;
    if (_iCount >= 100)
        return 3;
    if (_iCount >= 50)
        return 4;
    if (_iCount >= 25)
        return 5;
    return 6;
}

void GM2_CGameProcess_Transfer::m_fn_vBuildMinDraftCategoryMap(MinDraftCategoryMap& _mapCategories)
{
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    std::vector<int32_t> sorted;
    sorted.reserve(static_cast<size_t>(std::max(0, regions.GetNumRows())));
    for (int32_t row = 0; row < regions.GetNumRows(); ++row)
        sorted.push_back(regions.iGet(EROW_Index, row));
    std::stable_sort(sorted.begin(), sorted.end());
    // Runs of equal regions, then runs of equal countries in the same order.
    const auto countRuns = [&](const std::vector<int32_t>& _aiIds) {
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (int32_t id : _aiIds)
        {
            if (runs.empty() || runs.back().first != id)
                runs.emplace_back(id, 0);
            ++runs.back().second;
        }
        return runs;
    };
    std::vector<int32_t> countries;
    countries.reserve(sorted.size());
    for (int32_t region : sorted)
        countries.push_back(TransferTools::s_fn_iGetCountryOfRegion(m_poDatabase, region));
    for (const auto& [id, count] : countRuns(sorted))
        _mapCategories[id] = GetMinDraftCategoryFromCyclistCount(count);
    for (const auto& [id, count] : countRuns(countries))
        _mapCategories[id] = GetMinDraftCategoryFromCyclistCount(count);
}

void GM2_CGameProcess_Transfer::GetTeamWishesOfRiderType(int32_t _iRiderType, const std::vector<TeamTransferWishList>& _aGroups,
                                                         WishList& _aspWishes)
{
    _aspWishes.clear();
    for (const TeamTransferWishList& group : _aGroups)
        for (const auto& wish : group.m_aspWishes)
            if (wish->m_iRiderType == _iRiderType)
                _aspWishes.push_back(wish);
}

void GM2_CGameProcess_Transfer::m_fn_vDraftDistribution(const Timer_CTime* _poToday, std::array<CyclistPool, 5>& _aPools,
                                                        const std::vector<TeamTransferWishList>& _aGroups, int32_t _iRound,
                                                        TeamRegionsMap& _mapRegions, const MinDraftCategoryMap& _mapCategories)
{
    constexpr int32_t s_aiMainRiderTypes[5] = {1, 3, 4, 5, 6};
    for (int32_t i = 0; i < 5; ++i)
    {
        WishList wishes;
        GetTeamWishesOfRiderType(s_aiMainRiderTypes[i], _aGroups, wishes);
        AIDraftDistribution(_poToday, _aPools[i], wishes, _iRound, _mapRegions, _mapCategories, true);
    }
}

void GM2_CGameProcess_Transfer::AIDraftDistribution(const Timer_CTime* _poToday, CyclistPool& _aspPool, WishList _aspWishes, int32_t _iRound,
                                                    TeamRegionsMap& _mapRegions, const MinDraftCategoryMap& _mapCategories,
                                                    bool _bExcludeForbidden)
{
    std::vector<int32_t> takenRiders, servedWishes;
    if (!_aspPool.empty() && !_aspWishes.empty())
    {
        std::stable_sort(_aspWishes.begin(), _aspWishes.end(),
                         [](const auto& a, const auto& b) { return a->m_iRiderTypeRank < b->m_iRiderTypeRank; });
        for (const auto& wish : _aspWishes)
        {
            if (_aspPool.empty())
                break;
            const auto regions = _mapRegions.find(wish->m_iTeamId);
            if (regions == _mapRegions.end())
            {
                TWK_ASSERT_AS(2, false, "itTeamRegions != end",
                              String_Printf("AIDraftDistribution : TeamRegions not found for team id : %d", wish->m_iTeamId));
                continue;
            }
            int32_t threshold = 9;
            if (regions->second.m_iMaxCountryOrRegionId > 0)
            {
                const auto it = _mapCategories.find(regions->second.m_iMaxCountryOrRegionId);
                if (it != _mapCategories.end())
                    threshold = it->second;
            }
            for (const auto& cyclist : _aspPool)
                cyclist->ComputeTransferScoreFromTeamWish(wish->m_iTeamId, wish->m_iDraftCategory, regions->second, threshold);
            // The best rider the team can pay (a computer team signs within its sponsor's budget,
            // read once for the wish).
            const bool userTeam = RegSignal_IsUserTeam::Fire(wish->m_iTeamId);
            const STeamBudget budget =
                userTeam ? STeamBudget() : TeamBudget(wish->m_iTeamId, (_poToday ? *_poToday : m_poManager->GetGameTime()).GetYear());
            auto best = _aspPool.end();
            for (auto it = _aspPool.begin(); it != _aspPool.end(); ++it)
                if ((best == _aspPool.end() || TransferCyclist::s_fn_bIsBetterTransferScore(*it, *best)) &&
                    (userTeam || Fits(budget, (*it)->m_iCyclistId)))
                    best = it;
            if (best == _aspPool.end())
                continue;
            if (_bExcludeForbidden && (*best)->m_iTransferScore >= TransferCyclist::s_iRegionPenalty)
                continue;
            const std::shared_ptr<TransferCyclist> cyclist = *best;
            const int32_t contract = SignTransfer(cyclist->m_iCyclistId, cyclist->m_iTeamId, wish->m_iTeamId, true);
            m_fn_vSendTransferNews(_poToday, cyclist->m_iCyclistId, contract, _iRound, cyclist->m_iDraftCategory,
                                   wish->m_iTeamId == cyclist->m_iTeamId);
            takenRiders.push_back(cyclist->m_iCyclistId);
            servedWishes.push_back(wish->m_iRowKey);
            _aspPool.erase(best);
        }
    }
    DeleteKeys(m_poDatabase, DYN_transfer_available_cyclist, takenRiders);
    DeleteKeys(m_poDatabase, DYN_transfer_team_wish, servedWishes);
}

void GM2_CGameProcess_Transfer::m_fn_vGetAvailableCyclistsForFinalOpenDraft(CyclistPool& _aspPool)
{
    _aspPool.clear();
    const int32_t rows = DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist).GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        _aspPool.push_back(m_fn_spGetTransferCyclist(row));
}

void GM2_CGameProcess_Transfer::m_fn_vGetRemainingTransferWishes(WishList& _aspWishes)
{
    _aspWishes.clear();
    const int32_t rows = DBS_CAccessor(m_poDatabase, DYN_transfer_team_wish_fkIDteam).GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        _aspWishes.push_back(m_fn_spGetTeamWish(row));
}

void GM2_CGameProcess_Transfer::AIFinalOpenDraft(const Timer_CTime* _poToday, int32_t _iRound, TeamRegionsMap& _mapRegions,
                                                 const MinDraftCategoryMap& _mapCategories)
{
    CyclistPool pool;
    WishList wishes;
    m_fn_vGetAvailableCyclistsForFinalOpenDraft(pool);
    m_fn_vGetRemainingTransferWishes(wishes);
    AIDraftDistribution(_poToday, pool, wishes, _iRound, _mapRegions, _mapCategories, false);
}

// ---- Pro cyclist: podium interest -------------------------------------------------------------------

int32_t GM2_CGameProcess_Transfer::s_fn_iPodiumPoints(int32_t _iPlace, bool _bFinalStage, bool _bTeamRode, int32_t _iRaceBonus)
{
    int32_t points = _bFinalStage ? (_iPlace == 1 ? 5 : 2) : (_iPlace == 1 ? 3 : 1);
    if (_bTeamRode)
        points *= 2;
    if (points + _iRaceBonus > 30)
        points = 30 - _iRaceBonus;
    return points;
}

bool GM2_CGameProcess_Transfer::s_fn_bRaceLevelCounts(int32_t _iLevel, int32_t _iRaceLevel)
{
    if (_iLevel < 13)
        return true;
    if (_iLevel <= 18)
        return _iRaceLevel <= 17;
    if (_iLevel <= 24)
        return _iRaceLevel <= 16;
    if (_iLevel <= 30)
        return _iRaceLevel <= 8;
    return _iRaceLevel <= 7;
}

void GM2_CGameProcess_Transfer::m_fn_vStageEnd(int32_t _iStageId, void*)
{
    if (GetProCyclistContractEventState(RegSignal_GetCurrentDateYMD::Fire()) != 1)
        return;
    const int32_t user = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor stages(m_poDatabase, DYN_classification_stage_fkIDstage);
    DBS_CAccessor riders(m_poDatabase, DYN_classification_stage_fkIDcyclist);
    DBS_CAccessor classifications(m_poDatabase, DYN_classification_stage_fkIDclassification);
    DBS_CAccessor states(m_poDatabase, DYN_classification_stage_fkIDclassification_state);
    DBS_CAccessor ranks(m_poDatabase, DYN_classification_stage_gene_i_rank);
    DBS_CAccessor riderTeams(m_poDatabase, DYN_cyclist_fkIDteam);
    int32_t place = 0;
    std::set<int32_t> field;
    for (int32_t row = 0; row < stages.GetNumRows(); ++row)
    {
        if (stages.iGet(EROW_Index, row) != _iStageId)
            continue;
        const int32_t rider = riders.iGet(EROW_Index, row);
        field.insert(riderTeams.iGet(EROW_Key, rider));
        if (place == 0 && user > 0 && rider == user && classifications.iGet(EROW_Index, row) == 1 && states.iGet(EROW_Index, row) == 1 &&
            ranks.iGet(EROW_Index, row) >= 1 && ranks.iGet(EROW_Index, row) <= 3)
            place = ranks.iGet(EROW_Index, row);
    }
    if (place == 0)
        return;
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    const int32_t raceLevel =
        DBS_CAccessor(m_poDatabase, STA_UCI_class_value_i_race_level).iGet(EROW_Key, DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, race));
    const bool finalStage = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, race) == _iStageId;
    if (!s_fn_bRaceLevelCounts(ProCyclistTools::GetProCyclistLevel(0), raceLevel))
        return;
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor offerTeams(m_poDatabase, DYN_procyclist_contract_offer_fkIDteam);
    DBS_CAccessor interests(m_poDatabase, DYN_procyclist_contract_offer_value_i_interest);
    DBS_CAccessor bonuses(m_poDatabase, DYN_procyclist_contract_offer_value_i_race_bonus);
    bool any = false;
    for (int32_t row = 0; row < offerTeams.GetNumRows(); ++row)
    {
        const int32_t team = offerTeams.iGet(EROW_Index, row);
        if (team == userTeam)
            continue;
        const int32_t points = s_fn_iPodiumPoints(place, finalStage, field.count(team) != 0, bonuses.iGet(EROW_Index, row));
        if (points < 1)
            continue;
        interests.iSet(EROW_Index, row, interests.iGet(EROW_Index, row) + points);
        if (interests.iGet(EROW_Index, row) < 0) // past 127 in the 8-bit cell
            interests.iSet(EROW_Index, row, 100);
        any = true;
    }
    if (!any)
        return;
    GM2_CNews news(18086, place == 1 ? 18087 : 18088, 9, m_poDatabase, RegSignal_GetLocalDatabase::Fire());
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Localised, 0);
    news.m_fn_vSetAudience(1);
    news.m_fn_vSetTagInt("NEXTYEAR", RegSignal_GetCurrentYear::Fire() + 1, false);
    news.m_fn_vSetTag("RACENAME", DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, race), false);
    news.m_fn_bSend();
}
