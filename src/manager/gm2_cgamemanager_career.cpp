#include "manager/gm2_cgamemanager_career.h"
#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "career/satisfaction/gm2_cgameprocess_satisfaction.h"
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/injury/gm2_cgameprocess_injuries.h"
#include "career/training/gm2_cgameprocess_trainer.h"
#include "career/training/gm2_cgameprocess_training.h"
#include "career/training/gm2_cgameprocess_trainingstages.h"
#include "career/dayfeelings/gm2_cgameprocess_dayfeelings.h"
#include "career/moral/gm2_cgameprocess_moral.h"
#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "career/contract/gameprocess_contract.h"
#include "career/contract/gameprocess_contractnegotiation.h"
#include "career/contract/gm2_cgameprocess_cyclistinvitation.h"
#include "career/transfer/gm2_cgameprocess_transfer.h"

#include "career/calendar/gm2_cgameprocess_calendar.h"
#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/leaders/gm2_cgameprocess_findleadertypes.h"
#include "career/leaders/gm2_cgameprocess_findleaderspecialisation.h"
#include "career/leaders/gm2_cgameprocess_programleader.h"
#include "career/leaders/process_programmaker.h"
#include "career/race/gm2_cgameprocess_chooseworldchampionship.h"
#include "career/race/gm2_cgameprocess_givedossard.h"
#include "career/race/gm2_cgameprocess_prepareteamsforstage.h"
#include "career/race/gm2_cgameprocess_randomweather.h"
#include "career/race/gm2_cgameprocess_rosterrace.h"
#include "career/race/gm2_cgameprocess_simulatorengine.h"
#include "career/race/gm2_cgameprocess_updatecyclistrace.h"
#include "career/results/gm2_cgameprocess_journal.h"

#include "career/finance/gm2_cgameprocess_finance.h"
#include "career/results/gm2_cgameprocess_cyclistracestats.h"
#include "career/results/gm2_cgameprocess_newsraceresults.h"
#include "career/results/gm2_cgameprocess_racepalmares.h"
#include "career/results/gm2_cgameprocess_staroftheyear.h"
#include "career/popularity/gm2_cgameprocess_popularity.h"
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"
#include "career/rosterseason/gm2_cgameprocess_rosterseason.h"
#include "career/sponsor/gm2_cgameprocess_sponsors.h"
#include "career/staff/gm2_cgameprocess_scout.h"
#include "career/staff/gm2_cgameprocess_staff.h"
#include "manager/gm2_cgameprocess_bot.h"
#include "manager/gm2_ijournal.h"

namespace
{
class CCareerFactory final : public GM2_CModeFactory
{
public:
    CCareerFactory() : GM2_CModeFactory("Career") {}

    // Creation order (the four common processes come first).
    void CreateModeProcesses(GM2_CAbstractGameManager& m) override
    {
        GM2_CModeProcesses& p = m_oProcesses;
        p.m_poEvent = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Event>(&m));
        p.m_poRandomInit = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_CyclistRandomInit>(&m));
        p.m_poSimulatorEngine = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_SimulatorEngine>(&m));
        p.m_poNewsRaceResults = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_NewsRaceResults>(&m));
        p.m_poCyclistInvitation = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_CyclistInvitation>(&m));
        p.m_poFindLeaderSpecialisation = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_FindLeaderSpecialisation>(&m));
        p.m_poTrainer = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Trainer>(&m));
        p.m_poTraining = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Training>(&m, p.m_poFitness, p.m_poTrainer));
        p.m_poGiveDossards = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_GiveDossard>(&m));
        p.m_poChooseWorldChampionship = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_ChooseWorldChampionship>(&m));
        p.m_poRandomWeather = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RandomWeather>(&m));
        p.m_poRosterSeason = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RosterSeason>(&m));
        p.m_poFindLeaderTypes = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_FindLeaderTypes>(&m));
        p.m_poInjuries = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Injuries>(&m, p.m_poFitness));
        p.m_poPrepareTeamsForStage = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_PrepareTeamsForStage>(&m));
        p.m_poUpdateCyclistRace = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_UpdateCyclistRace>(&m));
        p.m_poProgramLeader = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_ProgramLeader>(&m));
        p.m_poFinance = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Finance>(&m));
        p.m_poYoungRiders = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_YoungRiders>(&m));
        p.m_poTrainingStages = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_TrainingStages>(&m, p.m_poFitness));
        m.m_poProcessTeamManager = p.m_poTeamManager = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_TeamManager>(&m));
        p.m_poStaff = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Staff>(&m, p.m_poTrainer));
        p.m_poSponsors = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Sponsors>(&m));
        p.m_poScout = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Scout>(&m, p.m_poFitness));
        p.m_poStarOfTheYear = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_StarOfTheYear>(&m));
        p.m_poRacePalmares = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RacePalmares>(&m));
        p.m_poPopularity = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Popularity>(&m));
        p.m_poCalendar = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Calendar>(&m));
        p.m_poSatisfaction = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Satisfaction>(&m, p.m_poFitness));
        p.m_poBot = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Bot>(&m));
        p.m_poContract = m.m_fn_poAdd(std::make_unique<GameProcess_Contract>(&m));
        p.m_poContract->SetHooks(std::make_unique<GameProcess_ContractNegotiation>(p.m_poContract));
        p.m_poTransfers = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Transfer>(&m, p.m_poContract));
        // Day feelings read the moral process, created right after them.
        GM2_CGameProcess_DayFeelings* dayFeelings =
            m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_DayFeelings>(&m, p.m_poFitness, nullptr));
        p.m_poDayFeelings = dayFeelings;
        p.m_poProgramMaker = m.m_fn_poAdd(std::make_unique<Process_ProgramMaker>(&m));
        p.m_poJournal = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Journal>(&m));
        p.m_poMoral = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Moral>(&m, p.m_poFitness));
        dayFeelings->m_fn_vSetMoral(p.m_poMoral);
        p.m_poCyclistRaceStats = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_CyclistRaceStats>(&m));
    }

    void ConnectProcesses(GM2_CAbstractGameManager& m) override
    {
        SFLB_GM2_CGameManager_Career_ConnectProcesses(m, m_oProcesses);
    }
};
}

void SFLB_GM2_CGameManager_Career_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p)
{
    m.m_fn_vDisconnectProcesses();

    // Before the player has chosen a team.
    Connect(p.m_poCalendar->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poYoungRiders->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poFitness->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poPopularity->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poFindLeaderTypes->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poTeamManager->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);

    // A new season's date (game start and every 1 January).
    Connect(p.m_poEvent->m_oOnNewSeasonDate, m.m_oSignalNewSeasonDate);
    Connect(p.m_poCalendar->m_oOnNewSeasonDate, m.m_oSignalNewSeasonDate);
    Connect(p.m_poContract->m_oOnNewSeasonDate, m.m_oSignalNewSeasonDate);
    Connect(p.m_poCyclistRaceStats->m_oOnNewSeasonDate, m.m_oSignalNewSeasonDate);

    // Game start.
    Connect(p.m_poRandomInit->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poStaff->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poScout->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poSatisfaction->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poProgramLeader->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poTraining->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poTrainer->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poContract->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poClassifPalmares->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poSponsors->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poTrainingStages->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poProgramMaker->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poFindLeaderSpecialisation->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poRosterSeason->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poFitness->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poEquipments->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poTransfers->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poFinance->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poTeamManager->m_oOnInit, m.m_oSignalInit);
    Connect(p.m_poMoral->m_oOnInit, m.m_oSignalInit);

    // A stage's day has come.
    Connect(p.m_poRandomWeather->m_oOnPrepareStage, m.m_oSignalPrepareStage);
    Connect(p.m_poPrepareTeamsForStage->m_oOnPrepareStage, m.m_oSignalPrepareStage);
    Connect(p.m_poSimulatorEngine->m_oOnPrepareStage, m.m_oSignalPrepareStage);
    Connect(p.m_poDayFeelings->m_oOnPrepareStage, m.m_oSignalPrepareStage);

    Connect(p.m_poRosterSeason->m_oOnPrepareRace, m.m_oSignalPrepareRace);
    Connect(p.m_poUpdateCyclistRace->m_oOnPrepareRace, m.m_oSignalPrepareRace);
    Connect(p.m_poSimulatorEngine->m_oOnPrepareRace, m.m_oSignalPrepareRace);

    // The race is launched.
    Connect(p.m_poUpdateCyclistRace->m_oOnPreStage, m.m_oSignalPreStage);
    Connect(p.m_poClassification->m_oOnPreStage, m.m_oSignalPreStage);
    Connect(p.m_poFitness->m_oOnPreStage, m.m_oSignalPreStage);
    Connect(p.m_poEquipments->m_oOnPreStage, m.m_oSignalPreStage);
    Connect(p.m_poMoral->m_oOnPreStage, m.m_oSignalPreStage);

    Connect(p.m_poUpdateCyclistRace->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poClassification->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poGiveDossards->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poSponsors->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poPopularity->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poSatisfaction->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poMoral->m_oOnPreStageRace, m.m_oSignalPreStageRace);

    // Day turn (the Bot comes last, linked at the end).
    Connect(p.m_poCalendar->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poChooseWorldChampionship->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poUpdateCyclistRace->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poInjuries->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poCyclistRaceStats->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poSponsors->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poTransfers->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poTeamManager->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poTrainingStages->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poScout->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poProgramLeader->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poCyclistInvitation->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poSimulatorEngine->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poStarOfTheYear->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poFitness->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poSatisfaction->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poEquipments->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poYoungRiders->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poProgramMaker->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poContract->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poRosterSeason->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poMoral->m_oOnDayTurn, m.m_oSignalDayTurn);

    // Week turn.
    Connect(p.m_poCalendar->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poTrainer->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poClassification->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poPopularity->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poFitness->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poSatisfaction->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poTransfers->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poTraining->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poMoral->m_oOnWeekTurn, m.m_oSignalWeekTurn);

    // Month turn.
    Connect(p.m_poTeamManager->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poFinance->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poProgramLeader->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poRosterSeason->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poClassifPalmares->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poSponsors->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poSatisfaction->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poMoral->m_oOnMonthTurn, m.m_oSignalMonthTurn);

    // Year turn.
    Connect(p.m_poRandomInit->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poStaff->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poYoungRiders->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poProgramLeader->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poClassification->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poClassifPalmares->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poSponsors->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poTrainingStages->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poRosterSeason->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poProgramMaker->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poFitness->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poSatisfaction->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poEquipments->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poContract->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poTransfers->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poFinance->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poTraining->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poTeamManager->m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_poMoral->m_oOnYearTurn, m.m_oSignalYearTurn);

    // Inter-season.
    Connect(p.m_poRandomInit->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poClassifPalmares->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poTeamManager->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poYoungRiders->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poFindLeaderTypes->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poFindLeaderSpecialisation->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poContract->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poSponsors->m_oOnInterSeason, m.m_oSignalInterSeason);
    Connect(p.m_poTrainer->m_oOnInterSeason, m.m_oSignalInterSeason);

    // End of a stage: the race-result processes read the finished race; Finance last.
    Connect(p.m_poSatisfaction->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poClassification->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poCyclistInvitation->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poNewsRaceResults->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poPopularity->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poCyclistRaceStats->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poMoral->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poSimulatorEngine->m_oOnStageEnd, m.m_oSignalStageEnd);
    Connect(p.m_poSponsors->m_oOnStageEnd, m.m_oSignalStageEnd);
    Connect(p.m_poFinance->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poFitness->m_oOnStageEnd, m.m_oSignalStageEnd);

    // Between processes.
    Connect(p.m_poSponsors->m_oOnClassificationResult, p.m_poClassification->m_sigResultCode);
    Connect(p.m_poPopularity->m_oOnClassificationResult, p.m_poClassification->m_sigResultCode);
    Connect(p.m_poPopularity->m_oOnRacePalmares, p.m_poRacePalmares->m_oSignalPalmares);

    // The test bot's process last on the four turns.
    Connect(p.m_poBot->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poBot->m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_poBot->m_oOnMonthTurn, m.m_oSignalMonthTurn);
    Connect(p.m_poBot->m_oOnYearTurn, m.m_oSignalYearTurn);
}

GM2_CGameManager_Career::GM2_CGameManager_Career(DBS_CDatabase* _poDatabase)
    : GM2_CAbstractGameManager(_poDatabase, GAMEMODE_CAREER, std::make_unique<CCareerFactory>())
{
}

const GM2_CModeProcesses& GM2_CGameManager_Career::GetModeProcesses() const
{
    return static_cast<const GM2_CModeFactory*>(GetProcessFactory())->m_oProcesses;
}

void GM2_CGameManager_Career::m_fn_vUpdateCyclistStates()
{
    GM2_UpdateCareerCyclistStates(m_poDatabase);
}

void* GM2_CGameManager_Career::m_fn_poGetModeObject()
{
    return GetModeProcesses().m_poRandomInit;
}

GM2_IJournal* GM2_CGameManager_Career::m_fn_poGetJournal()
{
    return GM2_JournalOf(GetModeProcesses());
}

GM2_IJournal* GM2_JournalOf(const GM2_CModeProcesses& _oProcesses)
{
    return dynamic_cast<GM2_IJournal*>(static_cast<GM2_CGameProcess*>(_oProcesses.m_poJournal));
}
