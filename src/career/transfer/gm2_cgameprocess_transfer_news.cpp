// The Transfers process's news: draft results, the new-contracts summary, the market calendar,
// budget evolutions, the reminders of the user's negotiations and the pre-contract tokens.
#include "career/transfer/gm2_cgameprocess_transfer.h"

#include "career/training/procyclisttools.h"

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
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int64_t s_i64Day = 86400;

// The day's time record, or the current game date when a caller has none.
Timer_CTime Today(const Timer_CTime* _poToday)
{
    return _poToday ? *_poToday : Timer_CTime(RegSignal_GetCurrentDate::Fire());
}

// A whole number of days drawn uniformly in [0, n].
int32_t RandomDays(int64_t _i64Days)
{
    return _i64Days <= 0 ? 0 : static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetInt(static_cast<uint32_t>(_i64Days)));
}

int64_t DaysLater(const Timer_CTime& _oDay, int32_t _iDays)
{
    Timer_CTime date = _oDay;
    date.AddDays(_iDays);
    return date.GetTime();
}

// The first record of an event kind over the whole calendar (its first step), or null.
GM2_CEvent* FirstEvent(int32_t _iKind)
{
    for (GM2_CEvent* event : GetAllEvents())
        if (event->GetKind() == _iKind)
            return event;
    return nullptr;
}

GM2_CEvent* DraftEvent()
{
    return FirstEvent(EDATEDEVENT_TransferDraft);
}
} // namespace

// ---- Draft results -----------------------------------------------------------------------------

void GM2_CGameProcess_Transfer::m_fn_vSendTransferNews(const Timer_CTime* _poToday, int32_t _iCyclistId, int32_t _iContractId,
                                                       int32_t _iRound, int32_t _iDraftCategory, bool _bSameTeam)
{
    if (IsCareer())
    {
        if (TransferTools::s_fn_bIsInOpenNegotiation(m_poDatabase, _iCyclistId))
        {
            m_fn_vSendNegotiatedCyclistNews(_poToday, _iCyclistId, _iContractId, _bSameTeam);
            return;
        }
        if (DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId) == RegSignal_GetUserTeamID::Fire())
        {
            m_fn_vSendOwnCyclistLeavesNews(_poToday, _iCyclistId, _iContractId);
            return;
        }
    }
    if (_iDraftCategory == 0)
        m_fn_vSendDraftTransferNews(_poToday, _iRound, _iCyclistId, _iContractId, _bSameTeam);
}

void GM2_CGameProcess_Transfer::m_fn_vSendNegotiatedCyclistNews(const Timer_CTime* _poToday, int32_t _iCyclistId, int32_t _iContractId,
                                                                bool _bSameTeam)
{
    const int64_t date = DaysLater(Today(_poToday), RandomDays(3));
    if (DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId) != RegSignal_GetUserTeamID::Fire())
        m_oTransferNews.m_fn_vLoadNews(_bSameTeam ? 9 : 10, GM2_CNews::ESENDER_HouseNews, 0);
    else
        m_oTransferNews.m_fn_vLoadNews(11, GM2_CNews::ESENDER_Cyclist, _iCyclistId);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::Cyclist, _iCyclistId);
    m_oTransferNews.m_fn_vSetTag(TransferNews::NewTeam, DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam).iGet(EROW_Key, _iContractId));
    m_oTransferNews.m_fn_vSetTag(TransferNews::EndContract, _iContractId);
    m_oTransferNews.m_fn_vSendNews(date);
}

void GM2_CGameProcess_Transfer::m_fn_vSendOwnCyclistLeavesNews(const Timer_CTime* _poToday, int32_t _iCyclistId, int32_t _iContractId)
{
    const int64_t date = DaysLater(Today(_poToday), RandomDays(3));
    m_oTransferNews.m_fn_vLoadNews(12, GM2_CNews::ESENDER_Cyclist, _iCyclistId);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::Cyclist, _iCyclistId);
    m_oTransferNews.m_fn_vSetTag(TransferNews::NewTeam, DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam).iGet(EROW_Key, _iContractId));
    m_oTransferNews.m_fn_vSendNews(date);
}

void GM2_CGameProcess_Transfer::m_fn_vSendDraftTransferNews(const Timer_CTime* _poToday, int32_t _iRound, int32_t _iCyclistId,
                                                            int32_t _iContractId, bool _bSameTeam)
{
    const Timer_CTime today = Today(_poToday);
    int64_t windowEnd = today.GetTime();
    if (_iRound < s_iLastDraftRound)
        if (GM2_CEvent* draft = DraftEvent())
            windowEnd = Timer_CTime(draft->GetRepetition(_iRound + 1)->GetStart()).GetTime() - s_i64Day;
    const int32_t days = RandomDays(std::llabs(windowEnd - today.GetTime()) / s_i64Day);
    const int64_t date = DaysLater(today, windowEnd >= today.GetTime() ? days : -days);
    std::string typeName;
    TransferTools::s_fn_vGetMainRiderTypeName(m_poDatabase, _iCyclistId, typeName);
    const int32_t type = _bSameTeam ? (TransferTools::s_fn_bIsBestOfTeamByMainRiderType(m_poDatabase, _iCyclistId) ? 13 : 14) : 15;
    m_oTransferNews.m_fn_vLoadNews(type, GM2_CNews::ESENDER_HouseNews, 0);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::Cyclist, _iCyclistId);
    m_oTransferNews.m_fn_vSetTag(TransferNews::NewTeam, DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam).iGet(EROW_Key, _iContractId));
    m_oTransferNews.m_fn_vSetTag(TransferNews::EndContract, _iContractId);
    m_oTransferNews.m_fn_vSetTag(TransferNews::TypeRider, 0, typeName);
    m_oTransferNews.m_fn_vSendNews(date);
}

void GM2_CGameProcess_Transfer::m_fn_vSendNewContractsSummaryNews()
{
    struct SEntry
    {
        int32_t iCyclist, iOldTeam, iNewTeam, iSalary;
    };
    std::vector<SEntry> contracts;
    DBS_CAccessor active(m_poDatabase, DYN_contract_cyclist_value_b_active);
    DBS_CAccessor riders(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor salaries(m_poDatabase, DYN_contract_cyclist_iSalary);
    DBS_CAccessor riderTeams(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < active.GetNumRows(); ++row)
        if (active.iGet(EROW_Index, row) == 0)
        {
            const int32_t cyclist = riders.iGet(EROW_Index, row);
            contracts.push_back({cyclist, riderTeams.iGet(EROW_Key, cyclist), teams.iGet(EROW_Index, row), salaries.iGet(EROW_Index, row)});
        }
    std::stable_sort(contracts.begin(), contracts.end(), [](const SEntry& a, const SEntry& b) { return a.iSalary > b.iSalary; });
    std::vector<SEntry> moves;
    for (const SEntry& entry : contracts)
    {
        if (moves.size() >= 11)
            break;
        if (entry.iNewTeam != entry.iOldTeam && entry.iOldTeam != DYN_team_LOOSER_TEAM)
            moves.push_back(entry);
    }
    if (moves.empty())
        return;
    DBS_CAccessor names(m_poDatabase, DYN_cyclist_gene_sz_firstlastname);
    DBS_CAccessor shortNames(m_poDatabase, DYN_team_gene_sz_shortname);
    std::string list;
    for (size_t i = 1; i < moves.size(); ++i)
    {
        if (i > 1)
            list += "\n";
        list += std::string(names.szGet(EROW_Key, moves[i].iCyclist)) + " : " + shortNames.szGet(EROW_Key, moves[i].iOldTeam) + " > " +
                shortNames.szGet(EROW_Key, moves[i].iNewTeam);
    }
    std::string typeName;
    TransferTools::s_fn_vGetMainRiderTypeName(m_poDatabase, moves.front().iCyclist, typeName);
    m_oTransferNews.m_fn_vLoadNews(3, GM2_CNews::ESENDER_HouseNews, 0);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::Cyclist, moves.front().iCyclist);
    m_oTransferNews.m_fn_vSetTag(TransferNews::NewTeam, moves.front().iNewTeam);
    m_oTransferNews.m_fn_vSetTag(TransferNews::TypeRider, 0, typeName);
    m_oTransferNews.m_fn_vSetTag(TransferNews::List, 0, list);
    m_oTransferNews.m_fn_vSetTag(TransferNews::PageTransfers, 2);
    m_oTransferNews.m_fn_vSendNews();
}

// ---- Market calendar ---------------------------------------------------------------------------

// The market opening's news: type 0 (career, blocking, with the search page) or 1 (pro cyclist).
void GM2_CGameProcess_Transfer::SendMarketOpeningNews(int32_t _iType)
{
    m_oTransferNews.m_fn_vLoadNews(_iType, GM2_CNews::ESENDER_HouseNews, 0);
    if (!m_oTransferNews.HasNews())
    {
        TWK_ASSERT_AS(2, false, "m_poCurrentNews", "No news to send ??");
        return;
    }
    if (_iType == 0)
        m_oTransferNews.m_fn_vSetTag(TransferNews::PageSearch, 0);
    m_oTransferNews.m_fn_vSetTag(TransferNews::NextYear, 0);
    m_oTransferNews.m_fn_vSendNews();
}

void GM2_CGameProcess_Transfer::m_fn_vSendMarketOpeningCareerNews()
{
    SendMarketOpeningNews(0);
}

void GM2_CGameProcess_Transfer::m_fn_vSendMarketOpeningNews()
{
    SendMarketOpeningNews(1);
}

void GM2_CGameProcess_Transfer::m_fn_vSendExpiringContractsNews()
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    struct SRider
    {
        std::string sLast, sFirst;
    };
    std::vector<SRider> riders;
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor contracts(m_poDatabase, DYN_cyclist_fkIDcontract);
    DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor retiring(m_poDatabase, DYN_cyclist_value_b_retiring);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == team && retiring.iGet(EROW_Index, row) == 0 &&
            ends.iGet(EROW_Key, contracts.iGet(EROW_Index, row)) == year)
            riders.push_back({DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Index, row),
                              DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Index, row)});
    if (riders.empty())
        return;
    std::stable_sort(riders.begin(), riders.end(), [](const SRider& a, const SRider& b) { return a.sLast < b.sLast; });
    std::string list;
    for (size_t i = 0; i < riders.size(); ++i)
        list += (i > 0 ? "\n" : "") + riders[i].sLast + " " + riders[i].sFirst;
    m_oTransferNews.m_fn_vLoadNews(4, GM2_CNews::ESENDER_LocalisedTeam, team, riders.size() >= 2);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::List, 0, list);
    m_oTransferNews.m_fn_vSetTag(TransferNews::PageSquad, 2);
    m_oTransferNews.m_fn_vSendNews();
}

void GM2_CGameProcess_Transfer::m_fn_vSendMarketNearlyEndNews()
{
    GM2_CEvent* draft = DraftEvent();
    if (draft == nullptr)
        return;
    GM2_CEvent* last = draft->GetRepetitions().empty() ? draft : draft->GetLastRepetition();
    CDateYMD eve = last->GetStart();
    eve.AddDay(-1);
    m_oTransferNews.m_fn_vLoadNews(2, GM2_CNews::ESENDER_HouseNews, 0);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::Date, Timer_CTime(eve).GetTime());
    m_oTransferNews.m_fn_vSendNews();
}

void GM2_CGameProcess_Transfer::SendBudgetEvolutionNews(int32_t _iTeamId, int32_t _iDivision, int32_t _iKind)
{
    if (_iKind == 2 || _iKind == 3 || _iKind == 4)
        return;
    if (_iDivision < 10 || _iDivision > 12)
    {
        TWK_ASSERT_AS(2, false, "_iDivision", "We should not have budget evolution for team not in GS");
        return;
    }
    // News type per division 10..12 and the division the team's level reaches.
    struct SKindNews
    {
        int32_t aiType[3];
        int32_t iStep;
    };
    const SKindNews table = _iKind == 0   ? SKindNews{{16, 17, 17}, -1}
                            : _iKind == 1 ? SKindNews{{18, 19, 19}, -1}
                            : _iKind == 5 ? SKindNews{{22, 22, 23}, +1}
                                          : SKindNews{{20, 20, 21}, +1};
    const int32_t type = table.aiType[_iDivision - 10];
    const int32_t division = std::clamp(_iDivision + table.iStep, 10, 12);

    // Dated on a random day of the division's window: opening to the first draft day (10), first
    // to second (11), second to third (12).
    GM2_CEvent* opening = FirstEvent(EDATEDEVENT_MarketOpening);
    GM2_CEvent* draft = DraftEvent();
    int64_t date = 0;
    if (opening && draft)
    {
        const auto step = [&](int32_t _iIndex) {
            const int32_t last = std::max(0, static_cast<int32_t>(draft->GetRepetitions().size()) - 1);
            if (_iIndex > last)
            {
                std::printf("error: rep too higher, max is %llu\n", static_cast<unsigned long long>(last));
                _iIndex = last;
            }
            GM2_CEvent* record = draft->GetRepetitions().empty() ? draft : draft->GetRepetition(_iIndex);
            return record->GetStart();
        };
        const CDateYMD begin = _iDivision == 10 ? opening->GetStart() : step(_iDivision - 11);
        const CDateYMD end = step(_iDivision - 10);
        const Timer_CTime from(begin);
        const int64_t length = (Timer_CTime(end).GetTime() - s_i64Day - from.GetTime()) / s_i64Day;
        date = DaysLater(from, RandomDays(length));
    }
    m_oTransferNews.m_fn_vLoadNews(type, GM2_CNews::ESENDER_HouseNews, 0);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::Team, _iTeamId);
    m_oTransferNews.m_fn_vSetTag(TransferNews::NextYear, 0);
    m_oTransferNews.m_fn_vSetTag(TransferNews::Division, division);
    m_oTransferNews.m_fn_vSendNews(date);
}

// ---- The user's negotiations ---------------------------------------------------------------------

void GM2_CGameProcess_Transfer::SendCareerOngoingNegoHurryUpInterestNews(int32_t _iCyclistId)
{
    const float interest = m_poContract ? m_poContract->GetCyclistContractEvaluationInterest(_iCyclistId).fInterest : 0.0f;
    if (interest <= 0.5f)
        return;
    if (!DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist).IsKey(_iCyclistId))
    {
        TWK_ASSERT_AS(2, false, "IsKey(_iCyclistId)",
                      String_Printf("SendCareerOngoingNegoHurryUpInterestNews : Cyclist is not available for transfer (cyclistid:%d)",
                                    _iCyclistId));
        return;
    }
    const int32_t category = DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_i_draft_category).iGet(EROW_Key, _iCyclistId);
    GM2_CEvent* draft = DraftEvent();
    if (draft == nullptr || static_cast<int32_t>(draft->GetRepetitions().size()) <= category)
        return;
    const int64_t lastDay = Timer_CTime(draft->GetRepetition(category)->GetStart()).GetTime() - s_i64Day;
    const Timer_CTime now(RegSignal_GetCurrentDate::Fire());
    if (now.GetTime() >= lastDay)
        return;
    const int64_t days = (lastDay - now.GetTime()) / s_i64Day;
    const int32_t earliest = static_cast<int32_t>(std::floor(static_cast<double>(days) * 2.0 / 3.0 + 0.5));
    const int64_t date = DaysLater(now, earliest + RandomDays(days - earliest));
    m_oTransferNews.m_fn_vLoadNews(interest >= 1.0f ? 7 : 8, GM2_CNews::ESENDER_Cyclist, _iCyclistId);
    if (!m_oTransferNews.HasNews())
        return;
    m_oTransferNews.m_fn_vSetTag(TransferNews::Cyclist, _iCyclistId);
    m_oTransferNews.m_fn_vSetTag(TransferNews::Contract, _iCyclistId);
    m_oTransferNews.m_fn_vSendNews(date);
}

void GM2_CGameProcess_Transfer::RemoveCareerOngoingNegoHurryUpInterestNews(int32_t _iCyclistId)
{
    m_oTransferNews.m_fn_vRemoveCyclistNews(_iCyclistId, {7, 8});
}

void GM2_CGameProcess_Transfer::RemoveAIInterestedCyclistNews(int32_t _iCyclistId)
{
    m_oTransferNews.m_fn_vRemoveCyclistNews(_iCyclistId, {5, 6});
}

void GM2_CGameProcess_Transfer::ProcyclistPreContractTokenUse(int32_t _iOfferId)
{
    DBS_CAccessor tokens(m_poDatabase, DYN_procyclist_contract_offer_value_i_conn_token);
    tokens.iSet(EROW_Key, _iOfferId, tokens.iGet(EROW_Key, _iOfferId) + 1);
    ProCyclistTools::SetSkillUseValue(ProCyclistTools::s_iContractSkill,
                                      ProCyclistTools::GetSkillUseValue(ProCyclistTools::s_iContractSkill) - 1);
}

int32_t GM2_CGameProcess_Transfer::ProcyclistPreContractInterestForToken(int32_t _iTokens)
{
    constexpr int32_t s_aiInterest[] = {2, 5, 9, 12, 14};
    if (_iTokens < 0 || _iTokens > 4)
    {
        TWK_ASSERT_AS(2, false, "(0)", "ProcyclistPreContractInterestForToken: incorrect token number");
        return 0;
    }
    return s_aiInterest[_iTokens];
}

// ---- AI preselection for the user's wishes ------------------------------------------------------

void GM2_CGameProcess_Transfer::m_fn_vPreselectCyclistsForHumanTeam()
{
    const std::shared_ptr<TransferProjectTeam> project = BuildHumanProjectTeam(RegSignal_GetCurrentYear::Fire());
    if (!project)
        return;
    std::vector<int32_t> renewals;
    WishList wishes;
    project->m_fn_vComputeRenewalsAndWishes(renewals, wishes);
    TeamRegionsMap regions;
    m_fn_vBuildTeamRegionsMap(regions, false, 0);
    const auto it = regions.find(project->m_iTeamId);
    if (it == regions.end())
    {
        TWK_ASSERT_AS(2, false, "itTeamRegions != end", String_Printf("No sponsor regions for team %d : ", project->m_iTeamId));
        return;
    }
    const TeamRegions teamRegions = it->second;
    std::set<int32_t> chosen;
    for (const auto& wish : wishes)
        m_fn_vPreselectCyclistForHumanWish(*wish, teamRegions, chosen);
}

size_t GM2_CGameProcess_Transfer::s_fn_iBestCandidate(const std::vector<SPreselectionCandidate>& _aCandidates)
{
    size_t best = 0;
    for (size_t i = 1; i < _aCandidates.size(); ++i)
    {
        const SPreselectionCandidate& a = _aCandidates[i];
        const SPreselectionCandidate& b = _aCandidates[best];
        if (a.fInterest != b.fInterest ? a.fInterest > b.fInterest
                                       : a.iRegionImportance != b.iRegionImportance ? a.iRegionImportance > b.iRegionImportance
                                                                                    : a.iDistance < b.iDistance)
            best = i;
    }
    return best;
}

int32_t GM2_CGameProcess_Transfer::m_fn_vPreselectCyclistForHumanWish(const TransferTeamWish& _oWish, const TeamRegions& _oRegions,
                                                                      std::set<int32_t>& _setChosen)
{
    DBS_CAccessor keys(m_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
    DBS_CAccessor types(m_poDatabase, DYN_transfer_available_cyclist_fkIDtype_rider);
    DBS_CAccessor drafts(m_poDatabase, DYN_transfer_available_cyclist_gene_i_draft_category);
    DBS_CAccessor renewal(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wished_renewal);
    DBS_CAccessor ranks(m_poDatabase, DYN_transfer_available_cyclist_gene_i_type_rider_rank);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    std::vector<SPreselectionCandidate> candidates;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        if (teams.iGet(EROW_Key, cyclist) == _oWish.m_iTeamId || types.iGet(EROW_Index, row) != _oWish.m_iRiderType ||
            renewal.iGet(EROW_Index, row) != 0 || drafts.iGet(EROW_Index, row) != _oWish.m_iDraftCategory || _setChosen.count(cyclist) != 0)
            continue;
        candidates.push_back({cyclist, std::abs(ranks.iGet(EROW_Index, row) - _oWish.m_iRiderTypeRank),
                              _oRegions.m_fn_iGetCountryOrRegionImportance(regions.iGet(EROW_Key, cyclist)), 0.0f});
    }
    const size_t kept = std::min<size_t>(candidates.size(), 10);
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end(),
                      [](const SPreselectionCandidate& a, const SPreselectionCandidate& b) {
                          return a.iRegionImportance != b.iRegionImportance ? a.iRegionImportance > b.iRegionImportance
                                                                            : a.iDistance < b.iDistance;
                      });
    candidates.resize(kept);
    if (candidates.empty())
        return 0;
    for (SPreselectionCandidate& candidate : candidates)
        candidate.fInterest = m_fnInterest ? m_fnInterest(candidate.iCyclistId)
                              : m_poContract ? m_poContract->GetCyclistContractEvaluationInterest(candidate.iCyclistId).fInterest
                                             : 0.0f;
    const SPreselectionCandidate& best = candidates[s_fn_iBestCandidate(candidates)];
    _setChosen.insert(best.iCyclistId);
    if (best.fInterest >= 1.0f)
        SendCareerSingleAIInterestedCyclistNews(best.iCyclistId, _oWish);
    return best.iCyclistId;
}

void GM2_CGameProcess_Transfer::SendCareerSingleAIInterestedCyclistNews(int32_t _iCyclistId, const TransferTeamWish& _oWish)
{
    const int32_t category = DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_i_draft_category).iGet(EROW_Key, _iCyclistId);
    if (category < 0)
        TWK_ASSERT_AS(2, false, "iDraftCategory >= 0", "Transfers : A DraftCategoryEvent must not be the first event");
    GM2_CEvent* draft = DraftEvent();
    if (draft == nullptr)
    {
        TWK_ASSERT_AS(2, false, "pEvent", "SendCareerSingleAIInterestedCyclistNews: event not found");
        return;
    }
    const auto step = [&](int32_t _iIndex) {
        GM2_CEvent* record = draft->GetRepetitions().empty() ? draft : draft->GetRepetition(_iIndex);
        return Timer_CTime(record->GetStart());
    };
    const Timer_CTime end(step(category).GetTime() - s_i64Day);
    GM2_CEvent* opening = FirstEvent(EDATEDEVENT_MarketOpening);
    const Timer_CTime start = category > 0 ? step(category - 1) : (opening ? Timer_CTime(opening->GetStart()) : end);
    const int32_t half = static_cast<int32_t>(std::llabs(end.GetTime() - start.GetTime()) / (2 * s_i64Day));

    m_oTransferNews.m_fn_vLoadNews(5, GM2_CNews::ESENDER_Cyclist, _iCyclistId);
    if (m_oTransferNews.HasNews())
    {
        m_oTransferNews.m_fn_vSetTag(TransferNews::Cyclist, _iCyclistId);
        m_oTransferNews.m_fn_vSetTag(TransferNews::NewTeam, _oWish.m_iTeamId);
        m_oTransferNews.m_fn_vSetTag(TransferNews::Contract, _iCyclistId);
        m_oTransferNews.m_fn_vSendNews(DaysLater(start, RandomDays(half)));
    }
    Timer_CTime middle = start;
    middle.AddDays(half + 1);
    m_oTransferNews.m_fn_vLoadNews(6, GM2_CNews::ESENDER_Cyclist, _iCyclistId);
    if (m_oTransferNews.HasNews())
    {
        m_oTransferNews.m_fn_vSetTag(TransferNews::Cyclist, _iCyclistId);
        m_oTransferNews.m_fn_vSetTag(TransferNews::Contract, _iCyclistId);
        m_oTransferNews.m_fn_vSendNews(DaysLater(middle, RandomDays(std::llabs(end.GetTime() - middle.GetTime()) / s_i64Day)));
    }
    DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wants_human_team).iSet(EROW_Key, _iCyclistId, 1);
}
