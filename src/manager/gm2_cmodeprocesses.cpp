#include "manager/gm2_cmodeprocesses.h"

#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"

#include <cstring>

namespace
{
struct SProcessName
{
    const char* m_szSlot;
    const char* m_szDisplayName; // "" keeps the base name UNNAMED
};

// The name each process gives itself.
constexpr SProcessName PROCESS_NAMES[] = {
    {"Classification", "Classification"},
    {"ClassifPalmares", "Classif Palmares"},
    {"Fitness", "Process Fitness"},
    {"Equipments", ""},
    {"Event", ""},
    {"RandomInit", "Random Init"},
    {"SimulatorEngine", "Simulator Engine"},
    {"NewsRaceResults", "News Race Results"},
    {"CyclistInvitation", "CyclistInvitation"},
    {"FindLeaderSpecialisation", "Find Leader Specialisation"},
    {"Trainer", "Trainer"},
    {"Training", "Training"},
    {"GiveDossards", "Give Dossards"},
    {"ChooseWorldChampionship", "Choose WorldChampionship"},
    {"RandomWeather", "Random Weather"},
    {"RosterSeason", "Season Roster"},
    {"FindLeaderTypes", "Find Leader Types"},
    {"Injuries", "Injuries"},
    {"PrepareTeamsForStage", "Prepare Teams For Stage"},
    {"UpdateCyclistRace", "Update Cyclist Race"},
    {"ProgramLeader", "Program Leader"},
    {"Finance", "Finance"},
    {"YoungRiders", "Young Riders"},
    {"TrainingStages", "Training Stages"},
    {"TeamManager", "Team Manager"},
    {"Staff", "Staff"},
    {"Sponsors", "Sponsors"},
    {"Scout", "Scout"},
    {"StarOfTheYear", "Star Of The Year"},
    {"RacePalmares", "Race Palmares"},
    {"Popularity", "Popularity"},
    {"Calendar", "Build CALENDAR"},
    {"Satisfaction", "Satisfaction"},
    {"Contract", "Contracts"},
    {"Transfers", "Transfers"},
    {"DayFeelings", "DayFeelings"},
    {"ProgramMaker", "Program Maker"},
    {"Journal", "Journal"},
    {"Moral", ""},
    {"CyclistRaceStats", "cyclistRaceStats"},
    {"SkillTree", "SkillTree"},
    {"Knowledge", "Knowledge"},
    {"ManagerSatisfaction", "ManagerSatisfaction"},
    {"LeaderRequests", "LeaderRequests"},
    {"RosterRace", ""},
    {"TrackClassification", "TrackClassification"},
};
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
    _oManager.m_poProcessClassification = p.m_poClassification = MakeStandIn(_oManager, "Classification");
    _oManager.m_poProcessClassifPalmares = p.m_poClassifPalmares = MakeStandIn(_oManager, "ClassifPalmares");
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
