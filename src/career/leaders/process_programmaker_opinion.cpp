// A rider's opinion of his season target, the season satisfaction it makes and the signal that
// hands it to the other processes.
#include "career/leaders/process_programmaker.h"

#include "career/calendar/riderseasonopinion.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/fitness/riderscoringformulas.h"
#include "career/race/racescoring.h"
#include "database/ccaracmanager.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "manager/leaderobjectivemaker.h"

namespace
{
// Races whose opinion leaves the team out (no rival leaders, team-mates enough).
bool IsTeamFreeRace(int32_t _iRace)
{
    return _iRace == 175 || _iRace == 248;
}
}

RiderScoringFormulas& Process_ProgramMaker::ScoringFormulas()
{
    if (!m_poScoringFormulas)
    {
        GM2_CGameProcess_Fitness* fitness =
            m_poManager != nullptr ? dynamic_cast<GM2_CGameProcess_Fitness*>(m_poManager->m_poProcessFitness) : nullptr;
        m_poScoringFormulas = std::make_unique<RiderScoringFormulas>(fitness);
    }
    return *m_poScoringFormulas;
}

int32_t Process_ProgramMaker::ComputeRiderOpinionFromSeasonTarget(bool _bFinal, int32_t _iRider, int32_t _iRace)
{
    DBS_CDatabase* db = m_poServerDatabase;
    m_bOpinionComputed = 1;
    // No race (a period without a target): nothing to like.
    if (_iRace <= 0)
        return 0;
    // The riders' profiles as they stand today (those of the last season build have aged).
    m_mapProfiles.clear();
    SRiderOpinionInputs inputs;
    inputs.fInterest = GetRaceInterest(_iRider, _iRace);
    const int32_t period = CyclistTools::GetRacePeriod(db, _iRace);
    inputs.iStatus = DatabaseUtility::GetObjectivePeriodSecond(db, _iRider, period);
    const int32_t team = DBS_CAccessor(db, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iRider);
    inputs.iDivision = DBS_CAccessor(db, DYN_team_fkIDdivision).iGet(EROW_Key, team);
    inputs.fCompetition = 0.0f;
    inputs.fMates = 1000.0f;
    if (!IsTeamFreeRace(_iRace))
    {
        std::string names;
        std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(db, _iRace);
        std::tie(inputs.fCompetition, inputs.fMates) = EvaluateTargetCompanions(_iRider, *scoring, names);
    }
    const STeamMateProfile* profile = ProfileOf(_iRider);
    inputs.fScore0 = profile != nullptr ? profile->S(0) : 0.0f;
    inputs.fStanding = inputs.fScore0 - GetTeamRankTerm(inputs.fScore0, team) - (inputs.iStatus == 2 ? 1.0f : 0.0f);
    inputs.fFit = ScoringFormulas().GetTargetScore(db, _iRider, _iRace, inputs.iStatus);
    return ComputeRiderOpinion(_bFinal, inputs);
}

float Process_ProgramMaker::GetSeasonTargetsSatisfaction(int32_t _iRider)
{
    float sum = 0.0f;
    for (int32_t period = 0; period < 3; ++period)
    {
        const int32_t race = DatabaseUtility::GetObjectivePeriodValue(m_poServerDatabase, _iRider, period);
        sum += static_cast<float>(ComputeRiderOpinionFromSeasonTarget(true, _iRider, race));
    }
    return sum / 300.0f;
}

float Process_ProgramMaker::GetObjectiveSatisfactionFactor(int32_t _iRider)
{
    return ::GetObjectiveSatisfactionFactor(GetSeasonTargetsSatisfaction(_iRider));
}

std::optional<int32_t> Process_ProgramMaker::OnComputeRiderOpinion(bool _bFinal, int32_t _iRider, int32_t _iRace)
{
    return ComputeRiderOpinionFromSeasonTarget(_bFinal, _iRider, _iRace);
}
