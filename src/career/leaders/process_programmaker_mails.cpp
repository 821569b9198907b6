// The objective mails of the day and the parts of a rider's opinion of his season target.
#include "career/leaders/process_programmaker.h"

#include "career/calendar/gm2_ccalendarnews.h"
#include "career/calendar/riderseasonopinion.h"
#include "career/race/racescoring.h"
#include "database/ccaracmanager.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/log.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/leaderobjectivemaker.h"

#include <algorithm>

namespace
{
constexpr int64_t DAY = 86400;
constexpr int32_t MAIL_DAYS_AHEAD = 56;
constexpr int32_t SEASON_MAIL_DAY = 11; // day of the year, 1 for 1 January

int64_t DayOf(int64_t _i64Time)
{
    return _i64Time >= 0 ? _i64Time / DAY : (_i64Time - DAY + 1) / DAY;
}
int64_t StageTime(DBS_CDatabase* _poDatabase, int32_t _iStage)
{
    return static_cast<uint32_t>(DBS_CAccessor(_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, _iStage));
}
int32_t Target(DBS_CDatabase* _poDatabase, int32_t _iRider, int32_t _iPeriod)
{
    return DatabaseUtility::GetObjectivePeriodFirst(_poDatabase, _iRider, _iPeriod);
}
int32_t Status(DBS_CDatabase* _poDatabase, int32_t _iRider, int32_t _iPeriod)
{
    return DatabaseUtility::GetObjectivePeriodSecond(_poDatabase, _iRider, _iPeriod);
}
// "d/m" of the first stage, or "d/m - d/m" of the first and last stages of a stage race.
std::string RaceDatesText(DBS_CDatabase* _poDatabase, int32_t _iRace)
{
    const auto text = [&](int32_t _iStage) {
        const Timer_CTime date(StageTime(_poDatabase, _iStage));
        return String_Printf("%d/%d", date.GetDay(), date.GetMonth());
    };
    const std::string first = text(DBS_CAccessor(_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRace));
    if (DBS_CAccessor(_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRace) <= 1)
        return first;
    return first + " - " + text(DBS_CAccessor(_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRace));
}
std::string LocText(int32_t _iText)
{
    return GM2_GetNewsLocText(_iText);
}
}

float Process_ProgramMaker::GetRaceInterest(int32_t _iRider, int32_t _iRace)
{
    const cCaracManager* carac = CaracOf(_iRider);
    if (carac == nullptr)
        return 0.0f;
    std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(m_poServerDatabase, _iRace);
    return Math_fLinearStep(scoring->Score(MakeRiderProfile(*carac), 1), 50.0f, 100.0f);
}

float Process_ProgramMaker::GetTeamRankTerm(float _fScore, int32_t _iTeam)
{
    int32_t count = 0;
    DBS_CAccessor teams(m_poServerDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor ratings(m_poServerDatabase, DYN_cyclist_value_f_rating);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeam && ratings.fGet(EROW_Index, row) >= _fScore)
            ++count;
    return static_cast<float>(count - 1) * 0.5f;
}

float Process_ProgramMaker::GetTeamMateValueForTarget(int32_t _iLeader, int32_t _iMate, int32_t _iStatus, RaceScoring& _oRace)
{
    const STeamMateProfile* leader = ProfileOf(_iLeader);
    const STeamMateProfile* mate = ProfileOf(_iMate);
    const float s0Leader = leader ? leader->S(0) : 0.0f;
    const float s0Mate = mate ? mate->S(0) : 0.0f;
    const int32_t mateType = mate ? mate->iMainType : 0;
    const float base = std::max(0.0f, 6.0f - (s0Leader - s0Mate) * 0.77f) + 1.0f;
    if (_iStatus == 3)
    {
        if (_oRace.GetKind() == 0)
            return (leader != nullptr && mateType == leader->iMainType) ? base * 1.5f : base;
        const auto& profile = _oRace.GetWeights();
        const auto p = [&](int32_t _iType) {
            const auto it = profile.find(_iType);
            return it == profile.end() ? 0.0f : it->second;
        };
        if (p(2) > 40.0f && p(2) > p(5))
        {
            if (mateType == 2 || mateType == 5)
                return base * 1.5f;
        }
        else if (p(5) > 40.0f && p(5) > p(2))
            return mateType == 5 ? base * 1.5f : base;
        else if (mateType == 7)
            return base * 1.5f;
        if (mateType == 6)
            return p(6) > 10.0f ? base * 1.5f : base;
        if (mateType == 3 && _oRace.HasTeamTimeTrial())
            return base * 1.5f;
        return base;
    }
    if (_iStatus == 4)
        return mateType == 4 ? base * 1.5f : (mateType == 3 || mateType == 6 || mateType == 7) ? base * 1.25f : base;
    return 0.0f;
}

std::pair<float, float> Process_ProgramMaker::EvaluateTargetCompanions(int32_t _iRider, RaceScoring& _oRace, std::string& _rsNames)
{
    DBS_CDatabase* db = m_poServerDatabase;
    const int32_t race = _oRace.GetRaceId();
    const int32_t period = CyclistTools::GetRacePeriod(db, race);
    const int32_t status = Status(db, _iRider, period);
    DBS_CAccessor teams(db, DYN_cyclist_fkIDteam);
    const int32_t team = teams.iGet(EROW_Key, _iRider);
    const STeamMateProfile* rider = ProfileOf(_iRider);
    const float s0 = rider ? rider->S(0) : 0.0f;
    float competition = 0.0f;
    float mates = 0.0f;
    DBS_CAccessor objectives(db, DYN_cyclist_objective);
    for (int32_t row = 0; row < objectives.GetNumRows(); ++row)
    {
        const int32_t other = objectives.GetRow(row, EROW_Index, EROW_Key);
        if (other == _iRider || teams.iGet(EROW_Key, other) != team)
            continue;
        const int32_t otherStatus = Status(db, other, period);
        const int32_t otherTarget = Target(db, other, period);
        if (otherStatus > 0 && otherTarget == race)
        {
            const STeamMateProfile* profile = ProfileOf(other);
            competition += GetCompetitionPoints(status, otherStatus, s0 - (profile ? profile->S(0) : 0.0f));
        }
        else if (otherStatus == 0 && otherTarget != 0 && Target(db, otherTarget, period) == race && otherTarget == _iRider)
        {
            if (!_rsNames.empty())
                _rsNames += ", ";
            _rsNames += DBS_CAccessor(db, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, other);
            mates += GetTeamMateValueForTarget(_iRider, other, status, _oRace);
        }
    }
    return {competition, mates};
}

std::set<int32_t> Process_ProgramMaker::CollectRacesStartingSoon(const Timer_CTime& _oDate)
{
    std::set<int32_t> races;
    const int32_t dayOfYear = _oDate.GetDayOfYearFromZero() + 1;
    if (dayOfYear < SEASON_MAIL_DAY)
        return races;
    const int64_t target = DayOf(_oDate.GetTime()) + MAIL_DAYS_AHEAD;
    DBS_CAccessor firstStages(m_poServerDatabase, STA_race_fkIDfirst_stage);
    for (int32_t row = 0; row < firstStages.GetNumRows(); ++row)
    {
        const int64_t start = DayOf(StageTime(m_poServerDatabase, firstStages.iGet(EROW_Index, row)));
        if (dayOfYear == SEASON_MAIL_DAY ? start <= target : start == target)
            races.insert(firstStages.GetRow(row, EROW_Index, EROW_Key));
    }
    return races;
}

void Process_ProgramMaker::SendObjectiveMails(const Timer_CTime& _oDate)
{
    if (m_poManager == nullptr || m_poManager->GetGameMode() != GM2_CAbstractGameManager::GAMEMODE_CAREER)
        return;
    const std::set<int32_t> races = CollectRacesStartingSoon(_oDate);
    if (races.empty())
        return;
    m_mapProfiles.clear(); // today's profiles, not those of the last season build
    DBS_CDatabase* db = m_poServerDatabase;
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const bool seasonStart = _oDate.GetDayOfYearFromZero() + 1 == SEASON_MAIL_DAY;
    const int32_t period = CyclistTools::GetRacePeriod(db, *races.begin());
    DBS_CAccessor objectives(db, DYN_cyclist_objective);
    DBS_CAccessor teams(db, DYN_cyclist_fkIDteam);
    std::vector<int32_t> leaders;
    for (int32_t row = 0; row < objectives.GetNumRows(); ++row)
    {
        const int32_t rider = objectives.GetRow(row, EROW_Index, EROW_Key);
        if (teams.iGet(EROW_Key, rider) == team && Status(db, rider, period) != 0 && races.count(Target(db, rider, period)) != 0)
            leaders.push_back(rider);
    }
    for (const int32_t rider : leaders)
    {
        const int32_t race = Target(db, rider, period);
        const int32_t status = Status(db, rider, period);
        std::string names;
        std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(db, race);
        const auto [competition, mates] = EvaluateTargetCompanions(rider, *scoring, names);
        const float interest = GetRaceInterest(rider, race);
        const int32_t body = seasonStart ? (names.empty() ? 16351 : 16350) : (names.empty() ? 16349 : 16348);
        GM2_CNews news(16352, body, 6);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, team);
        const std::string raceName = DBS_CAccessor(db, STA_race_gene_sz_name).szGet(EROW_Key, race);
        news.m_fn_vSetTag("CYCLISTNAME",
                          String_Printf("%s %s", DBS_CAccessor(db, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, rider),
                                        DBS_CAccessor(db, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider)),
                          false);
        news.m_fn_vSetTag("RACENAME", raceName, false);
        news.m_fn_vSetTag("DATES", RaceDatesText(db, race), false);
        news.m_fn_vSetTag("STATUS", LocText(DBS_CAccessor(db, STA_objective_status_fkIDloc_name).iGet(EROW_Key, status)), false);
        news.m_fn_vSetTag("CYCLISTLIST", names, false);
        news.m_fn_vSetTag("EVALINTERET", LocText(interest <= 0.33f ? 16353 : interest >= 0.9f ? 16354 : 16355), false);
        news.m_fn_vSetTag("EVALCONCURRENCE", LocText(competition > 8.0f ? 16356 : competition < 4.0f ? 16358 : 16359), false);
        news.m_fn_vSetTag("EVALEQUIPIERS", LocText(mates < 5.0f ? 16360 : mates > 15.0f ? 16361 : 16362), false);
        news.m_fn_bSend();
        Log::SetLineEnabled(true);
        Log::WriteLine(String_Printf("SEND A MAIL FOR %s having locked the objective for %s",
                                     DBS_CAccessor(db, DYN_cyclist_gene_sz_name).szGet(EROW_Key, rider), raceName.c_str()));
    }
}
