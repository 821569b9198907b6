#include "manager/gm2_cmodeprocesses.h"

#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"

#include <cstring>

namespace
{
struct SProcessName
{
    const char* m_szSlot;
    const char* m_szDisplayName; // "" keeps the base name UNNAMED
    const void* (*m_pfnSlot)(const GM2_CModeProcesses&); // the process in that slot, if any
};

#define SLOT(member) [](const GM2_CModeProcesses& p) -> const void* { return p.member; }

// The name each process gives itself.
constexpr SProcessName PROCESS_NAMES[] = {
    {"Classification", "Classification", SLOT(m_poClassification)},
    {"ClassifPalmares", "Classif Palmares", SLOT(m_poClassifPalmares)},
    {"Fitness", "Process Fitness", SLOT(m_poFitness)},
    {"Equipments", "", SLOT(m_poEquipments)},
    {"Event", "", SLOT(m_poEvent)},
    {"RandomInit", "Random Init", SLOT(m_poRandomInit)},
    {"SimulatorEngine", "Simulator Engine", SLOT(m_poSimulatorEngine)},
    {"NewsRaceResults", "News Race Results", SLOT(m_poNewsRaceResults)},
    {"CyclistInvitation", "CyclistInvitation", SLOT(m_poCyclistInvitation)},
    {"FindLeaderSpecialisation", "Find Leader Specialisation", SLOT(m_poFindLeaderSpecialisation)},
    {"Trainer", "Trainer", SLOT(m_poTrainer)},
    {"Training", "Training", SLOT(m_poTraining)},
    {"GiveDossards", "Give Dossards", SLOT(m_poGiveDossards)},
    {"ChooseWorldChampionship", "Choose WorldChampionship", SLOT(m_poChooseWorldChampionship)},
    {"RandomWeather", "Random Weather", SLOT(m_poRandomWeather)},
    {"RosterSeason", "Season Roster", SLOT(m_poRosterSeason)},
    {"FindLeaderTypes", "Find Leader Types", SLOT(m_poFindLeaderTypes)},
    {"Injuries", "Injuries", SLOT(m_poInjuries)},
    {"PrepareTeamsForStage", "Prepare Teams For Stage", SLOT(m_poPrepareTeamsForStage)},
    {"UpdateCyclistRace", "Update Cyclist Race", SLOT(m_poUpdateCyclistRace)},
    {"ProgramLeader", "Program Leader", SLOT(m_poProgramLeader)},
    {"Finance", "Finance", SLOT(m_poFinance)},
    {"YoungRiders", "Young Riders", SLOT(m_poYoungRiders)},
    {"TrainingStages", "Training Stages", SLOT(m_poTrainingStages)},
    {"TeamManager", "Team Manager", SLOT(m_poTeamManager)},
    {"Staff", "Staff", SLOT(m_poStaff)},
    {"Sponsors", "Sponsors", SLOT(m_poSponsors)},
    {"Scout", "Scout", SLOT(m_poScout)},
    {"StarOfTheYear", "Star Of The Year", SLOT(m_poStarOfTheYear)},
    {"RacePalmares", "Race Palmares", SLOT(m_poRacePalmares)},
    {"Popularity", "Popularity", SLOT(m_poPopularity)},
    {"Calendar", "Build CALENDAR", SLOT(m_poCalendar)},
    {"Satisfaction", "Satisfaction", SLOT(m_poSatisfaction)},
    {"Contract", "Contracts", SLOT(m_poContract)},
    {"Transfers", "Transfers", SLOT(m_poTransfers)},
    {"DayFeelings", "DayFeelings", SLOT(m_poDayFeelings)},
    {"ProgramMaker", "Program Maker", SLOT(m_poProgramMaker)},
    {"Journal", "Journal", SLOT(m_poJournal)},
    {"Moral", "", SLOT(m_poMoral)},
    {"CyclistRaceStats", "cyclistRaceStats", SLOT(m_poCyclistRaceStats)},
    {"SkillTree", "SkillTree", SLOT(m_poSkillTree)},
    {"Knowledge", "Knowledge", SLOT(m_poKnowledge)},
    {"ManagerSatisfaction", "ManagerSatisfaction", SLOT(m_poManagerSatisfaction)},
    {"LeaderRequests", "LeaderRequests", SLOT(m_poLeaderRequests)},
    {"RosterRace", "", SLOT(m_poRosterRace)},
    {"TrackClassification", "TrackClassification", SLOT(m_poTrackClassification)},
};
#undef SLOT
}

std::vector<std::pair<std::string, const void*>> GM2_ListSlots(const GM2_CModeProcesses& _oProcesses)
{
    std::vector<std::pair<std::string, const void*>> slots;
    for (const SProcessName& name : PROCESS_NAMES)
        if (const void* process = name.m_pfnSlot(_oProcesses))
            slots.emplace_back(name.m_szSlot, process);
    return slots;
}

const char* GM2_GetProcessDisplayName(const char* _szSlot)
{
    for (const SProcessName& name : PROCESS_NAMES)
        if (std::strcmp(name.m_szSlot, _szSlot) == 0)
            return name.m_szDisplayName;
    return "";
}

GM2_CProcessStandIn* MakeStandIn(GM2_CAbstractGameManager& _oManager, const char* _szSlot)
{
    return _oManager.m_fn_poAdd(
        std::make_unique<GM2_CProcessStandIn>(&_oManager, _szSlot, GM2_GetProcessDisplayName(_szSlot)));
}

void GM2_CModeFactory::CreateCommonProcesses(GM2_CAbstractGameManager& _oManager)
{
    GM2_CModeProcesses& p = m_oProcesses;
    _oManager.m_poProcessClassification = p.m_poClassification =
        _oManager.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Classification>(&_oManager));
    _oManager.m_poProcessClassifPalmares = p.m_poClassifPalmares =
        _oManager.m_fn_poAdd(std::make_unique<GM2_CGameProcess_ClassifPalmares>(&_oManager));
    _oManager.m_poProcessFitness = p.m_poFitness =
        _oManager.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Fitness>(&_oManager));
    _oManager.m_poProcessEquipments = p.m_poEquipments =
        _oManager.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Equipments>(&_oManager));
}

void GM2_UpdateCareerCyclistStates(DBS_CDatabase* _poDatabase)
{
    DBS_CAccessor races(_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor injuries(_poDatabase, DYN_cyclist_fkIDinjury);
    DBS_CAccessor unavailable(_poDatabase, DYN_cyclist_value_b_unavailable);
    DBS_CAccessor states(_poDatabase, DYN_cyclist_fkIDcyclist_state);
    DBS_CAccessor recovery(_poDatabase, DYN_injury_value_b_recovery);
    DBS_CAccessor injuryTypes(_poDatabase, DYN_injury_fkIDtype_injury);
    DBS_CAccessor origins(_poDatabase, STA_injury_fkIDtype_injury_origin);
    const int32_t rows = states.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const bool inRace = races.iGet(EROW_Index, row) != 0;
        const int32_t injury = injuries.iGet(EROW_Index, row);
        int32_t state;
        if (injury != 0)
        {
            const int32_t recovering = injury < 1 ? 1 : recovery.iGet(EROW_Key, injury);
            if (recovering != 0)
                state = inRace ? 1 : 4;
            else
                state = origins.iGet(EROW_Key, injuryTypes.iGet(EROW_Key, injury)) == 1 ? 9 : 2;
        }
        else if (unavailable.iGet(EROW_Index, row) != 0)
            state = 7;
        else
            state = inRace ? 1 : 3;
        states.iSet(EROW_Index, row, state);
    }
}
