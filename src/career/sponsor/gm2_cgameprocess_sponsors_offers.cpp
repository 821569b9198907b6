// The sponsors process: offers to the player (31 July), waking sponsors up, confidence and
// renewal budgets, the signing news, and the next-season sponsors of every team.
#include "career/sponsor/gm2_cgameprocess_sponsors.h"

#include "career/race/gm2_raceseams.h"
#include "career/sponsor/sponsor_const.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <array>
#include <climits>

namespace
{
struct SFallbackSponsor
{
    const char* m_szName;
    const char* m_szJersey;
    const char* m_szShortName;
    const char* m_szColour;
};
// The sponsors created when the database holds too few free ones, in this order.
constexpr std::array<SFallbackSponsor, 2> s_aFallbackSponsors{{
    {"Korvane", "c00", "KOR", "000000"},
    {"Vostel", "c01", "VOS", "ffffff"},
}};

// Renewal factors of the confidence categories 0..4, and their lower evaluation limits.
constexpr std::array<float, 5> s_afRenewFactors{-0.2f, -0.1f, 0.0f, 0.1f, 0.2f};
constexpr std::array<int32_t, 5> s_aiConfidenceThresholds{INT_MIN, 10, 30, 65, 85};
}

// ---- Offers to the player ---------------------------------------------------------------------

int32_t GM2_CGameProcess_Sponsors::ComputePlayerSponsorRenewBudgetMonthly()
{
    const int32_t sponsor = PlayerSponsor();
    return ComputeNextYearBudgetEval(sponsor);
}

void GM2_CGameProcess_Sponsors::PreparePlayerSponsorOffers(int32_t _iYear)
{
    if (!IsCareer())
        return;
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t sponsor = team <= 0 ? 0 : Get(DYN_team_fkIDsponsor, team);
    if (team <= 0 || sponsor <= 0)
        return;
    Set(DYN_team_value_i_next_sponsor, team, 0);
    BuildPlayerNewAvailableSponsors(sponsor, _iYear);
}

std::vector<int32_t> GM2_CGameProcess_Sponsors::SelectAvailableSponsors(int32_t _iYear, int32_t _iFame,
                                                                        bool _bFreeOrFrozen)
{
    DBS_CAccessor keys(m_poDatabase, DYN_sponsor);
    DBS_CAccessor yearEnd(m_poDatabase, DYN_sponsor_value_i_year_end);
    DBS_CAccessor yearMax(m_poDatabase, DYN_sponsor_value_i_year_max);
    DBS_CAccessor fame(m_poDatabase, DYN_sponsor_fkIDfame);
    const bool byFame = _iFame != 0 && DBS_CAccessor(m_poDatabase, STA_fame).IsKey(_iFame);
    std::vector<int32_t> selected;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t end = yearEnd.iGet(EROW_Index, row);
        const bool ok = _bFreeOrFrozen ? end <= 0 : (end == 0 && yearMax.iGet(EROW_Index, row) >= _iYear + 1);
        if (ok && (!byFame || fame.iGet(EROW_Index, row) == _iFame))
            selected.push_back(keys.GetRow(row, EROW_Index, EROW_Key));
    }
    return selected;
}

void GM2_CGameProcess_Sponsors::BuildPlayerNewAvailableSponsors(int32_t _iSponsor, int32_t _iYear)
{
    DBS_CAccessor(m_poDatabase, DYN_sponsor_offer).DeleteAllRows();
    const int32_t renew = ComputeNextYearBudgetEval(_iSponsor);
    const int32_t fame = GetFameCategory(renew);
    std::vector<int32_t> selected = SelectAvailableSponsors(_iYear, fame, false);
    if (static_cast<int32_t>(selected.size()) < PLAYER_PROPOSED_OFFERS)
    {
        TWK_ASSERT_AS(1, false, "iSubsetSponsorsCount >= iPlayerProposedOffersCount",
                      "GM2_CGameProcess_Sponsors::BuildPlayerNewAvailableSponsors: Not enough new sponsors to propose "
                      "to the player (available = free & awake)");
        selected = SelectAvailableSponsors(_iYear, 0, true);
        const int32_t count = static_cast<int32_t>(selected.size());
        TWK_ASSERT_AS(1, count >= PLAYER_PROPOSED_OFFERS, "iSubsetSponsorsCount >= iPlayerProposedOffersCount",
                      "GM2_CGameProcess_Sponsors::BuildPlayerNewAvailableSponsors: Not enough new sponsors to propose "
                      "to the player (free or frozen)");
        DBS_CAccessor country(m_poDatabase, STA_country);
        const int32_t home = country.IsKey(3) ? 3 : country.GetRow(0, EROW_Index, EROW_Key);
        for (int32_t i = 0; i < PLAYER_PROPOSED_OFFERS - count; ++i)
        {
            const SFallbackSponsor& f = s_aFallbackSponsors[static_cast<size_t>(i)];
            const int32_t key = DBS_CAccessor(m_poDatabase, DYN_sponsor).AddRow(EROW_Key);
            if (key <= 0)
                break;
            DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_name).szSet(EROW_Key, key, f.m_szName);
            DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_jersey).szSet(EROW_Key, key, f.m_szJersey);
            DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_shortname).szSet(EROW_Key, key, f.m_szShortName);
            DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_color).szSet(EROW_Key, key, f.m_szColour);
            Set(DYN_sponsor_fkIDregion, key, home);
            Set(DYN_sponsor_fkIDfame, key, 4);
            for (const int32_t column : {DYN_sponsor_value_i_year_end, DYN_sponsor_value_i_budget,
                                         DYN_sponsor_value_i_budget_min, DYN_sponsor_value_i_budget_max,
                                         DYN_sponsor_value_i_year_max})
                Set(column, key, 0);
            SetF(DYN_sponsor_value_f_weight, key, 0.5f);
            WakeUpSponsor(key);
        }
        selected = SelectAvailableSponsors(_iYear, 0, true);
        TWK_ASSERT_AS(1, static_cast<int32_t>(selected.size()) >= PLAYER_PROPOSED_OFFERS,
                      "iSubsetSponsorsCount >= iPlayerProposedOffersCount",
                      "GM2_CGameProcess_Sponsors::BuildPlayerNewAvailableSponsors: Not enough new sponsor cards to "
                      "propose to the player!!!");
        // Only the positions that exist are woken up.
        for (size_t i = 0; i < std::min<size_t>(selected.size(), PLAYER_PROPOSED_OFFERS); ++i)
            WakeUpSponsor(selected[i]);
    }

    // The offer order: a draw per sponsor from its own seed, ranges favouring the player's country.
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    const int32_t j = static_cast<int32_t>(random->uiGet());
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    int32_t playerCountry = 0;
    if (IsCareer() && team >= 1 && Get(DYN_team_fkIDsponsor, team) >= 1)
        playerCountry = RegSignal_GetCountryOfRegion::Fire(Get(DYN_sponsor_fkIDregion, Get(DYN_team_fkIDsponsor, team)));
    std::vector<std::pair<float, int32_t>> ordered;
    for (const int32_t c : selected)
    {
        const int32_t country = RegSignal_GetCountryOfRegion::Fire(Get(DYN_sponsor_fkIDregion, c));
        const int32_t riders = CountContractRidersFromLocality(team, country, false);
        float lo = 0.25f, hi = 1.25f;
        if (country == playerCountry)
            lo = 0.5f, hi = 1.5f;
        else if (riders < 3)
            lo = 0.0f, hi = 1.0f;
        random->vSeed(c + j);
        ordered.push_back({random->fGetFloat(lo, hi), c});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const int64_t offerDate = RegSignal_GetCurrentDate::Fire() + 86400;
    DBS_CAccessor offers(m_poDatabase, DYN_sponsor_offer);
    for (size_t i = 0; i < std::min<size_t>(ordered.size(), PLAYER_PROPOSED_OFFERS); ++i)
    {
        const int32_t c = ordered[i].second;
        const int32_t key = offers.AddRow(EROW_Key, c);
        if (key <= 0)
            continue;
        const int32_t years = m_bMustSignPlayerSponsorYearly ? 1 : static_cast<int32_t>(random->uiGetRange(1, 4));
        int32_t monthly = Math_iTruncateToInt(random->fGetFloat(0.95f, 1.05f) * static_cast<float>(renew)) / 1000 * 1000;
        monthly = std::max(std::min(monthly, Sponsor_Const::s_iBudgetMonthlyMax), Sponsor_Const::s_iBudgetMonthlyMin);
        const int32_t base = Math_iTruncateToInt(random->fGetFloat(0.9f, 1.1f) * static_cast<float>(renew)) / 1000 * 1000;
        const int32_t min = Sponsor_Const::GetBudgetMonthlyMin(base);
        const int32_t max = Sponsor_Const::GetBudgetMonthlyMax(base);
        TWK_ASSERT_AS(1, monthly >= min && monthly <= max, "iBudgetMonthly >= iBudgetMonthlyMin && iBudgetMonthly <= iBudgetMonthlyMax",
                      String_Printf("Invalid computed budget bounds %d <= %d <= %d", min, monthly, max));
        Set(DYN_sponsor_offer_value_i_budget_years, key, monthly * 16 + years);
        Set(DYN_sponsor_offer_value_i_date_news, key, Timer_CTime::ToCell(offerDate));
        Set(DYN_sponsor_offer_value_i_date_offer, key, Timer_CTime::ToCell(offerDate));
        Set(DYN_sponsor_offer_value_i_budget_min, key, min);
        Set(DYN_sponsor_offer_value_i_budget_max, key, max);
    }
}

void GM2_CGameProcess_Sponsors::WakeUpSponsor(int32_t _iSponsor)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t end = Get(DYN_sponsor_value_i_year_end, _iSponsor);
    if (end > 0)
        return;
    Set(DYN_sponsor_value_i_year_end, _iSponsor, 0);
    const int32_t max = Get(DYN_sponsor_value_i_year_max, _iSponsor);
    if (end < max && max > year + 1)
        return;
    ComputeSponsorYearMax(_iSponsor);
}

int32_t GM2_CGameProcess_Sponsors::ComputeSponsorYearMax(int32_t _iSponsor)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t n = Get(DYN_sponsor_value_i_year_end, _iSponsor) + 1;
    const int32_t k = year + Sponsor_Const::GetRandomActiveLength();
    const int32_t max = std::max(n, k);
    Set(DYN_sponsor_value_i_year_max, _iSponsor, max);
    return max;
}

void GM2_CGameProcess_Sponsors::SendPlayerSponsorOffersNews(const Timer_CTime& _oDay)
{
    const int32_t day = Timer_CTime::ToCell(_oDay.GetTime());
    DBS_CAccessor keys(m_poDatabase, DYN_sponsor_offer);
    DBS_CAccessor dateNews(m_poDatabase, DYN_sponsor_offer_value_i_date_news);
    DBS_CAccessor dateOffer(m_poDatabase, DYN_sponsor_offer_value_i_date_offer);
    DBS_CAccessor budgetYears(m_poDatabase, DYN_sponsor_offer_value_i_budget_years);
    std::string list;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (dateNews.iGet(EROW_Index, row) != day)
            continue;
        const int32_t sponsor = keys.GetRow(row, EROW_Index, EROW_Key);
        list += DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_name).szGet(EROW_Key, sponsor);
        list += "\n";
        const int32_t w = budgetYears.iGet(EROW_Index, row);
        int32_t budget = w / 16;
        if (budget < 1)
        {
            budget = ComputePlayerSponsorRenewBudgetMonthly();
            if (budget <= 0)
            {
                dateNews.iSet(EROW_Index, row, 0);
                dateOffer.iSet(EROW_Index, row, 0);
                continue;
            }
        }
        budgetYears.iSet(EROW_Index, row, budget * 16 + w % 16);
    }
    if (list.empty())
        return;
    GM2_CNews news(16808, 16809, 2);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetDate(_oDay.GetTime());
    news.m_fn_vSetTag("LISTSPONSORS", list, false);
    const char* page = RegSignal_GetLocText::Fire(747);
    news.m_fn_vSetTag("PAGESPONSORNAME", page ? page : "", false);
    news.m_fn_vSetTagInt("PAGESPONSOR", 3, false);
    news.m_fn_bSend();
}

// ---- Confidence, renewal budget and signing -----------------------------------------------------

GM2_CGameProcess_Sponsors::ESponsorConfidence GM2_CGameProcess_Sponsors::GetConfidenceCategory(float _fEvaluation)
{
    int32_t n = 0;
    for (const int32_t threshold : s_aiConfidenceThresholds)
        if (static_cast<float>(threshold) <= _fEvaluation)
            ++n;
    TWK_ASSERT_AS(1, n >= 1 && n <= Count,
                  "iSponsorConfidenceCategoryIndex >= 1 && iSponsorConfidenceCategoryIndex <= ESponsorConfidence::Count",
                  String_Printf("GM2_CGameProcess_Sponsors::GetConfidenceCategory: Invalid iSponsorConfidenceCategoryIndex "
                                "1 <= %d <= %d", n, static_cast<int32_t>(Count)));
    return static_cast<ESponsorConfidence>(std::clamp(n, 1, static_cast<int32_t>(Count)) - 1);
}

int32_t GM2_CGameProcess_Sponsors::ComputeRenewSponsorBudgetMonthly(int32_t _iSponsor, int32_t _eConfidence)
{
    const int32_t budget = Get(DYN_sponsor_value_i_budget, _iSponsor);
    const int32_t lo = Get(DYN_sponsor_value_i_budget_min, _iSponsor);
    const int32_t hi = Get(DYN_sponsor_value_i_budget_max, _iSponsor);
    float factor = 0.0f;
    if (_eConfidence >= 0 && _eConfidence < Count)
        factor = s_afRenewFactors[static_cast<size_t>(_eConfidence)];
    else
        TWK_ASSERT_AS(1, false, "false",
                      String_Printf("GM2_CGameProcess_Sponsors::ComputeRenewSponsorBudgetMonthly: Invalid "
                                    "_eSponsorConfidence=%d for _iSponsorId=%d", _eConfidence, _iSponsor));
    int32_t m = Math_iTruncateToInt((static_cast<float>(lo) + static_cast<float>(hi)) * 0.5f / 12.0f * factor +
                                    static_cast<float>(budget) / 12.0f);
    m = std::max(m / 1000 * 1000, 25000);
    m = std::min(m, hi / 12);
    return std::max(m, lo / 12);
}

int32_t GM2_CGameProcess_Sponsors::ComputeNextYearBudgetEval(int32_t _iSponsor)
{
    const float eval = std::min(100.0f, GetSponsorEval(_iSponsor, Global));
    return ComputeRenewSponsorBudgetMonthly(_iSponsor, GetConfidenceCategory(eval));
}

void GM2_CGameProcess_Sponsors::NewsSignSponsor(int32_t _iSponsor, int32_t _iEndYear, int32_t _iOldSponsor,
                                                int32_t _iBudget)
{
    const int32_t next = RegSignal_GetCurrentYear::Fire() + 1;
    TWK_ASSERT_AS(1, !m_bMustSignPlayerSponsorYearly || _iEndYear == next, "!m_bMustSignPlayerSponsorYearly || _iYear == iNextYear",
                  "Since TWK18, all player's sponsors contracts should have a duration of one year!");
    const int32_t end = next;
    Set(DYN_sponsor_value_i_year_end, _iSponsor, end);
    const int32_t oldTeam = _iOldSponsor > 0 ? TeamOfSponsor(_iOldSponsor) : 0;
    const int32_t u23 = U23TeamOf(oldTeam);
    if (u23 > 0 && Get(DYN_team_fkIDsponsor, u23) > 0)
        Set(DYN_sponsor_value_i_year_end, Get(DYN_team_fkIDsponsor, u23), end + 1);

    DBS_CAccessor names(m_poDatabase, DYN_sponsor_gene_sz_name);
    const bool renewal = _iSponsor == _iOldSponsor;
    GM2_CNews news(renewal ? 675 : 673, renewal ? 676 : 674, 9);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTag("SPONSORNAME", names.szGet(EROW_Key, _iSponsor), false);
    if (renewal)
        news.m_fn_vSetTag("ENDYEAR", String_Printf("%d", end), false);
    else
    {
        news.m_fn_vSetTagInt("ENDYEAR", end, false);
        news.m_fn_vSetTag("OLDSPONSOR", names.szGet(EROW_Key, _iOldSponsor), false);
        news.m_fn_vSetTag("BUDGET", RegSignal_GetNumberText::Fire(_iBudget), false);
    }
    news.m_fn_bSend();
    if (GM2_IAchievements* achievements = GM2_GetAchievements())
        achievements->UnlockAchievement("CAR_SIGNSPONSOR");
}

// ---- Next-season sponsors -----------------------------------------------------------------------

std::set<int32_t> GM2_CGameProcess_Sponsors::GetFreeSponsors()
{
    std::set<int32_t> free;
    DBS_CAccessor keys(m_poDatabase, DYN_sponsor);
    DBS_CAccessor yearEnd(m_poDatabase, DYN_sponsor_value_i_year_end);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (yearEnd.iGet(EROW_Index, row) == 0)
            free.insert(keys.GetRow(row, EROW_Index, EROW_Key));
    return free;
}

void GM2_CGameProcess_Sponsors::ChooseNextSeasonSponsors(int32_t _iYear)
{
    const int32_t player = IsCareer() ? RegSignal_GetUserTeamID::Fire() : 0;
    std::set<int32_t> free = GetFreeSponsors();
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    std::vector<std::pair<float, int32_t>> selected;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.GetRow(row, EROW_Index, EROW_Key);
        if (team == DYN_team_LOOSER_TEAM)
            continue;
        const int32_t sponsor = Get(DYN_team_fkIDsponsor, team);
        if (sponsor > 0 && Get(DYN_sponsor_value_i_year_end, sponsor) == _iYear)
            selected.push_back({GetF(DYN_team_value_f_squad_value, team), team});
    }
    std::stable_sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [value, team] : selected)
    {
        if (team == player)
            continue;
        const int32_t s = Get(DYN_team_fkIDsponsor, team);
        Set(DYN_team_value_i_next_sponsor, team, 0);
        const int32_t n = ChooseNextSponsor(s, free);
        if (n <= 0)
            continue;
        const int32_t last = SignSponsorContractYears(n, _iYear);
        if (n == s)
            SendSponsorNews(0, 801, n, team, last);
        else
        {
            Set(DYN_team_value_i_next_sponsor, team, n * 65536);
            SendSponsorNews(0, 799, s, team, 0);
            SendSponsorNews(1, 795, 0, team, 0);
            SendSponsorNews(2, 793, n, team, last);
        }
    }
}

int32_t GM2_CGameProcess_Sponsors::ChooseNextSponsor(int32_t _iSponsor, std::set<int32_t>& _setFree)
{
    const int32_t end = Get(DYN_sponsor_value_i_year_end, _iSponsor);
    const int32_t max = Get(DYN_sponsor_value_i_year_max, _iSponsor);
    if (max - end > 0 && Sponsor_Const::DrawSponsorStays(max - end))
        return _iSponsor;
    const int32_t region = Get(DYN_sponsor_fkIDregion, _iSponsor);
    const int32_t fame = Get(DYN_sponsor_fkIDfame, _iSponsor);
    float fameWeight = 3.0f, localityWeight = 5.0f;
    if (fame == 3 || fame == 4)
        fameWeight = 5.0f, localityWeight = 3.0f;
    else if (fame == 2)
        fameWeight = 4.0f, localityWeight = 4.0f;
    float best = -1.0f;
    int32_t chosen = 0;
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    for (const int32_t c : _setFree)
    {
        const int32_t d = std::abs(fame - Get(DYN_sponsor_fkIDfame, c));
        if (d >= 2)
            continue;
        float score = d == 0 ? fameWeight : fameWeight * 0.5f;
        const int32_t relation = RegSignal_CompareRegions::Fire(region, Get(DYN_sponsor_fkIDregion, c));
        if (relation == 3)
            score += localityWeight;
        else if (relation == 2)
            score += localityWeight - 1.0f;
        score += random->fGetFloat(0.0f, 2.0f);
        if (score > best)
            best = score, chosen = c;
    }
    if (chosen > 0)
    {
        _setFree.erase(chosen);
        return chosen;
    }
    TWK_ASSERT_AS(1, false, "false", "No new sponsor found!! Returns the first sponsor to come!");
    // With no free sponsor at all the team keeps its sponsor.
    if (_setFree.empty())
        return _iSponsor;
    const int32_t first = *_setFree.begin();
    _setFree.erase(_setFree.begin());
    return first;
}

int32_t GM2_CGameProcess_Sponsors::SignSponsorContractYears(int32_t _iSponsor, int32_t _iYear)
{
    const int32_t last =
        std::min(Get(DYN_sponsor_value_i_year_max, _iSponsor), _iYear + Sponsor_Const::GetRandomContractLength());
    Set(DYN_sponsor_value_i_year_end, _iSponsor, last);
    const int32_t u23 = U23TeamOf(TeamOfSponsor(_iSponsor));
    const int32_t u23Sponsor = u23 > 0 ? Get(DYN_team_fkIDsponsor, u23) : 0;
    if (u23Sponsor > 0)
    {
        Set(DYN_sponsor_value_i_year_end, u23Sponsor, last + 1);
        Set(DYN_sponsor_value_i_year_max, u23Sponsor, Get(DYN_sponsor_value_i_year_max, _iSponsor));
    }
    return last;
}

bool GM2_CGameProcess_Sponsors::SendSponsorNews(int32_t _iPeriod, int32_t _iBodyText, int32_t _iSponsor, int32_t _iTeam,
                                                int32_t _iValue)
{
    GM2_CNews news(759, _iBodyText, 10);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetDate(Sponsor_Const::GetRandomDateInPeriod(_iPeriod));
    news.m_fn_vSetTag("TEAM", String_Printf("%d", _iTeam), false);
    news.m_fn_vSetTag("TEAMNAME", DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, _iTeam), false);
    news.m_fn_vSetTag("MANAGERNAME", DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_managername).szGet(EROW_Key, _iTeam),
                      false);
    if (_iSponsor > 0)
        news.m_fn_vSetTag("SPONSORNAME", DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_name).szGet(EROW_Key, _iSponsor),
                          false);
    if (_iValue > 0)
        news.m_fn_vSetTagInt("DATAINT1", _iValue, false);
    return news.m_fn_bSend() != 0;
}

void GM2_CGameProcess_Sponsors::ApplyNextSeasonSponsors()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    DBS_CAccessor history(m_poDatabase, DYN_team_name_history);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.GetRow(row, EROW_Index, EROW_Key);
        if (team == DYN_team_LOOSER_TEAM)
            continue;
        const int32_t key = history.AddRow(EROW_Key);
        if (key <= 0)
            continue;
        Set(DYN_team_name_history_fkIDteam, key, team);
        Set(DYN_team_name_history_value_i_year, key, year);
        DBS_CAccessor(m_poDatabase, DYN_team_name_history_gene_sz_name)
            .szSet(EROW_Key, key, DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team));
    }
    ApplyNextSeasonSponsorPlayer();
    ApplyNextSeasonSponsorsAI();
}

void GM2_CGameProcess_Sponsors::TakeSponsorName(int32_t _iTeam, int32_t _iSponsor)
{
    std::string name = DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_name).szGet(EROW_Key, _iSponsor);
    DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_shortname).szSet(EROW_Key, _iTeam, name.c_str());
    if (name.size() < 25 && s_fn_poGetRandomGenerator()->fGetUnit() < 0.15f)
        name = "TEAM " + name;
    DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szSet(EROW_Key, _iTeam, name.c_str());
}

void GM2_CGameProcess_Sponsors::ApplyNextSeasonSponsorPlayer()
{
    if (!IsCareer())
        return;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t a = team < 1 ? 0 : Get(DYN_team_fkIDsponsor, team);
    if (team < 1 || a < 1)
        return;
    const int32_t b = Get(DYN_team_value_i_next_sponsor, team);
    const int32_t n = b >> 16;
    const int32_t units = static_cast<int32_t>(static_cast<uint32_t>(b) & 0xFFFFu);
    if (n > 0)
    {
        const int32_t old = Get(DYN_sponsor_value_i_budget, a);
        Set(DYN_team_fkIDsponsor, team, n);
        Set(DYN_sponsor_value_i_budget, n, units * 1200);
        const int32_t monthly = units * 100;
        AddCareerData(GAM_career_data_DOTATION, static_cast<float>(monthly - old / 12));
        if (n != a)
            TakeSponsorName(team, n);
        GM2_CNews news(n == a ? 17004 : 17006, n == a ? 17005 : 17007, 2);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
        if (n != a)
            news.m_fn_vSetTag("SPONSORNAME", DBS_CAccessor(m_poDatabase, DYN_sponsor_gene_sz_name).szGet(EROW_Key, n),
                              false);
        news.m_fn_vSetTag("MONEY", RegSignal_GetNumberText::Fire(monthly), false);
        news.m_fn_bSend();
    }
    else if (Get(DYN_sponsor_value_i_year_end, a) == year)
    {
        TWK_ASSERT_AS(1, false, "false", "No sponsor for next season: GAME OVER on following year turn?");
        if (DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire())
        {
            const int32_t user = DBS_CAccessor(local, GAM_local_user_fkIDuser).iGet(EROW_Index, 0);
            if (user > 0)
                Set(GAM_user_fkIDteam, user, 0);
        }
    }
    Set(DYN_team_value_i_next_sponsor, team, 0);
}

void GM2_CGameProcess_Sponsors::ApplyNextSeasonSponsorsAI()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t player = IsCareer() ? RegSignal_GetUserTeamID::Fire() : 0;
    const int32_t a = IsCareer() && player >= 1 ? Get(DYN_team_fkIDsponsor, player) : 0;
    DBS_CAccessor keys(m_poDatabase, DYN_sponsor);
    DBS_CAccessor budget(m_poDatabase, DYN_sponsor_value_i_budget);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (keys.GetRow(row, EROW_Index, EROW_Key) != a)
            budget.iSet(EROW_Index, row, 0);
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.GetRow(row, EROW_Index, EROW_Key);
        if (team == player || team == DYN_team_LOOSER_TEAM)
            continue;
        int32_t g = Get(DYN_team_fkIDsponsor, team);
        int32_t t = Get(DYN_team_value_i_next_sponsor, team);
        if (t >= 65536)
        {
            t = t / 65536;
            if (g != t)
            {
                Set(DYN_team_fkIDsponsor, team, t);
                Set(DYN_sponsor_value_i_year_max, g, year);
                Set(DYN_team_fkIDcountry, team, RegSignal_GetCountryOfRegion::Fire(Get(DYN_sponsor_fkIDregion, t)));
                TakeSponsorName(team, t);
                g = t;
            }
        }
        Set(DYN_sponsor_value_i_budget, g, 0);
        Set(DYN_team_value_i_next_sponsor, team, 0);
    }
}

int32_t GM2_CGameProcess_Sponsors::ComputeTeamSalaryBudgetAnnual(int32_t _iTeam, float _fFactor)
{
    return ComputeTeamSalaryBudgetMonthly(_iTeam, _fFactor) * 12;
}

int32_t GM2_CGameProcess_Sponsors::ComputeTeamSalaryBudgetMonthly(int32_t _iTeam, float _fFactor)
{
    const int32_t riders = RegSignal_GetCyclistsSalariesMonthly::Fire(_iTeam, 0);
    int32_t staff = 0;
    if (_iTeam == RegSignal_GetUserTeamID::Fire())
    {
        staff = RegSignal_GetStaffSalariesMonthly::Fire(0);
        SetCareerData(GAM_career_data_STAFFWAGE, static_cast<float>(staff));
    }
    return Math_iTruncateToInt((static_cast<double>(staff) + riders) * _fFactor) / 1000 * 1000;
}
