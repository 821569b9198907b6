// The world generator: static tables, morale, injuries and training, equipment, the career rows,
// the local and users databases, and the database texts.
#include "world/worldgen_cgenerator.h"
#include "world/worldgen_characteristics.h"

#include "database/dbs_constants.h"
#include "database/dbs_schema.h"
#include "foundation/md5context.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <vector>
#include <array>

namespace
{
struct SNamedRow
{
    int32_t key;
    const char* name;
};

// Tour types: 1-8, 16 and 18 are stage races, the others one-day races.
const SNamedRow s_aTourTypes[] = {
    {1, "Grand tour"},       {2, "Major tour"},   {3, "Late tour"},       {4, "Week tour"},
    {5, "Young riders tour"}, {6, "Short tour"},  {7, "Spring tour"},     {8, "Summer tour"},
    {9, "Monument"},         {10, "Classic"},     {11, "Cobbled classic"}, {12, "Hilly classic"},
    {13, "One-day race"},    {14, "Young riders race"}, {15, "National championship"},
    {16, "National tour"},   {17, "World championship"}, {18, "Prologue tour"},
};

// Sprint types: the keys are the sprint kinds of the bonus rules; the names are the classification
// names the stage data gives its sprints, by which the race looks the kinds up (kinds 9 and 10 are
// "finish_flat" and "finish_hill" in the bonus rules file).
const char* const s_aszSprintTypes[] = {
    "mountain_hc",       "mountain_1",        "mountain_2",        "mountain_3",  "mountain_4",
    "sprint_bonif",      "timetrial_split",   "finish_classic",    "finish_flatstage", "finish_hillstage",
    "finish_mountainstage", "finish_mountain_hc", "finish_mountain_1", "finish_mountain_2",
    "finish_mountain_3", "finish_race",       "ladder_bonus",      "finish_itt",  "finish_ttt",
    "finish_itt_mountain", "finish_mountain_4",
};

// UCI classes a career keeps, the signature row 24 and the unplayed class 30, with the division
// whose teams enter by right, the team count and the riders per team.
struct SClass
{
    int32_t key;
    int32_t division;
    int32_t maxTeams;
    int32_t riders;
};
const SClass s_aClasses[] = {
    {1, 10, 22, 8},  {2, 10, 20, 7},  {3, 10, 20, 7},  {4, 10, 20, 7},  {6, 10, 18, 7},  {7, 10, 18, 7},
    {8, 10, 18, 7},  {10, 11, 18, 7}, {11, 11, 18, 7}, {12, 12, 16, 6}, {13, 12, 16, 6}, {16, 11, 18, 7},
    {17, 11, 18, 7}, {18, 12, 16, 6}, {19, 12, 16, 6}, {20, 10, 25, 8}, {21, 10, 25, 2}, {22, 10, 25, 8},
    {23, 10, 25, 2}, {24, 10, 0, 0},  {30, 10, 0, 0},  {31, 10, 12, 4}, {32, 10, 12, 4},
};

// Objective types: the results the classification reports and the sponsors' objectives ask for
// (value: higher is a better result; result: 1 for the race-result types), plus the two labels
// of score lines (10 race participation, 23 squad evaluation).
struct SObjectiveType
{
    int32_t key;
    const char* name;
    int32_t value;
    int32_t result;
};
const SObjectiveType s_aObjectiveTypes[] = {
    {1, "Win the race", 100, 1},           {2, "Podium of the race", 80, 1},
    {3, "Top 5 of the race", 60, 1},       {4, "Top 10 of the race", 40, 1},
    {5, "Top 25 of the race", 20, 1},      {6, "Lead the points classification", 30, 1},
    {7, "Lead the mountains classification", 30, 1}, {8, "Lead the general classification", 50, 1},
    {9, "Win a stage", 50, 1},             {10, "Race participation", 1, 0},
    {14, "Win the mountains classification", 60, 1}, {15, "Win the points classification", 60, 1},
    {17, "Podium of a stage", 30, 1},      {18, "Top 5 of a stage", 20, 1},
    {19, "Top 10 of a stage", 10, 1},      {20, "Lead the young riders' classification", 20, 1},
    {21, "Win the young riders' classification", 40, 1}, {23, "Squad evaluation", 1, 0},
};

const int32_t s_aiLeaderTypes[] = {14, 15, 16, 17, 21, 22, 23, 25, 26, 28, 29, 30, 31, 32, 33};
const int32_t s_aiProgramLeaderTypes[] = {14, 15, 16, 17, 21, 22, 23};
}

void WorldGen_CGenerator::GenerateStatics()
{
    for (const SNamedRow& type : s_aTourTypes)
    {
        m_oTables.SetText(STA_type_tour_gene_sz_name, type.key, type.name);
        m_oTables.SetFloat(STA_type_tour_value_f_grand_tour, type.key, type.key <= 2 ? 1.0 : 0.0);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(s_aszSprintTypes)); ++i)
        m_oTables.SetText(STA_type_sprint_gene_sz_name, i + 1, s_aszSprintTypes[i]);

    // Divisions (and the free riders' division of the team "-").
    for (const int32_t division : {10, 11, 12, static_cast<int32_t>(DEVELOPMENT_DIVISION), static_cast<int32_t>(FREE_DIVISION)})
        m_oTables.Set(STA_division_fkIDloc_name, division,
                      AddText(String_Printf("DIVISION_%d", division),
                              division == FREE_DIVISION ? "Free riders"
                                                        : division == DEVELOPMENT_DIVISION
                                                              ? "Development teams"
                                                              : String_Printf("Division %d", division - 9)));
    for (const SClass& uciClass : s_aClasses)
    {
        m_oTables.Set(STA_UCI_class_fkIDdivision, uciClass.key, uciClass.division);
        m_oTables.Set(STA_UCI_class_value_i_max_teams, uciClass.key, uciClass.maxTeams);
        // The championships (classes 20 to 23) take a nation's riders, however many a team or a
        // nation has: their minimum is one rider.
        m_oTables.Set(STA_UCI_class_value_i_num_riders, uciClass.key,
                      uciClass.key >= 20 && uciClass.key <= 23 ? 1 : uciClass.riders);
        m_oTables.Set(STA_UCI_class_value_i_max_riders, uciClass.key, uciClass.riders);
        m_oTables.Set(STA_UCI_class_value_i_procyclist_level, uciClass.key, uciClass.key <= 8 ? 3 : 1);
        m_oTables.SetText(STA_UCI_class_gene_sz_name, uciClass.key, String_Printf("Class %d", uciClass.key));
        // The race level a pro cyclist's results are weighed by: the class's rank, 1 the highest.
        m_oTables.Set(STA_UCI_class_value_i_race_level, uciClass.key, uciClass.key);
        if (uciClass.key != 24 && uciClass.key != 30)
        {
            // UCI points: the final general classification, each stage, the leader after a stage;
            // the higher divisions' races are worth more.
            const int32_t scale = uciClass.division == 10 ? 4 : uciClass.division == 11 ? 2 : 1;
            std::vector<int32_t> final, stage;
            for (const int32_t points : {100, 80, 65, 55, 45, 35, 30, 25, 20, 15, 10, 8, 6, 4, 2})
                final.push_back(points * scale);
            for (const int32_t points : {20, 10, 5, 3, 1})
                stage.push_back(points * scale);
            m_oTables.Set(STA_bonus_UCI_fkIDUCI_class, uciClass.key, uciClass.key);
            m_oTables.SetList(STA_bonus_UCI_gene_ilist_final, uciClass.key, final);
            m_oTables.SetList(STA_bonus_UCI_gene_ilist_stage, uciClass.key, stage);
            m_oTables.Set(STA_bonus_UCI_value_i_leader, uciClass.key, 2 * scale);
        }
    }
    // Superprestige points of a prize line: one point per hundred of its prizes, at least one.
    const auto superprestige = [](const std::vector<int32_t>& prizes) {
        std::vector<int32_t> points;
        for (const int32_t amount : prizes)
            points.push_back(std::max(1, amount / 100));
        return points;
    };
    // Final-classification prize lists for the top classes.
    int32_t prize = 1;
    for (const int32_t uciClass : {1, 2, 4})
    {
        m_oTables.Set(STA_bonus_superprestige_fkIDUCI_class, prize, uciClass);
        m_oTables.Set(STA_bonus_superprestige_fkIDclassification_source, prize, 4);
        m_oTables.Set(STA_bonus_superprestige_fkIDclassification_type, prize, 1);
        m_oTables.SetList(STA_bonus_superprestige_gene_ilist_prize, prize, {50, 30, 20, 15, 10, 8, 6, 4, 2, 1});
        m_oTables.SetList(STA_bonus_superprestige_gene_ilist_points, prize, superprestige({5000, 3000, 2000, 1500, 1000}));
        m_oTables.SetFloat(STA_bonus_superprestige_value_f_prize_coeff, prize, 1.0);
        ++prize;
    }
    // The prize lines the finance process pays from, one per class, source and type: stage
    // (time, young, team), standings after a stage (time, mountain, points, young) and final
    // rankings (the five types); the smaller classes pay half.
    struct SPrizeLine
    {
        int32_t source, type;
        std::vector<int32_t> prizes;
    };
    static const SPrizeLine s_aPrizeLines[] = {
        {2, 1, {8000, 4000, 2000, 1000, 500}}, {2, 4, {1000, 500}},     {2, 5, {3000, 1500}},
        {3, 1, {500, 250}},                    {3, 2, {300, 150}},      {3, 3, {300, 150}},
        {3, 4, {200, 100}},                    {4, 1, {20000, 10000, 5000, 2500, 1000}},
        {4, 2, {5000, 2500, 1000}},            {4, 3, {5000, 2500, 1000}}, {4, 4, {3000, 1500}},
        {4, 5, {8000, 4000}},
    };
    for (const SClass& uciClass : s_aClasses)
        for (const SPrizeLine& line : s_aPrizeLines)
        {
            const bool listed = line.source == 4 && line.type == 1 &&
                                (uciClass.key == 1 || uciClass.key == 2 || uciClass.key == 4);
            if (listed)
                continue;
            m_oTables.Set(STA_bonus_superprestige_fkIDUCI_class, prize, uciClass.key);
            m_oTables.Set(STA_bonus_superprestige_fkIDclassification_source, prize, line.source);
            m_oTables.Set(STA_bonus_superprestige_fkIDclassification_type, prize, line.type);
            m_oTables.SetList(STA_bonus_superprestige_gene_ilist_prize, prize, line.prizes);
            m_oTables.SetList(STA_bonus_superprestige_gene_ilist_points, prize, superprestige(line.prizes));
            m_oTables.SetFloat(STA_bonus_superprestige_value_f_prize_coeff, prize, uciClass.key <= 8 ? 1.0 : 0.5);
            ++prize;
        }

    // Rider states: 1 and 3 available and rosterable, the others not.
    for (int32_t state = 1; state <= 9; ++state)
    {
        const bool active = state == 1 || state == 3;
        m_oTables.Set(STA_cyclist_state_value_b_available, state, active ? 1 : 0);
        m_oTables.Set(STA_cyclist_state_value_b_rosterable, state, active ? 1 : 0);
        m_oTables.Set(STA_cyclist_state_value_b_can_be_injured, state, active ? 1 : 0);
        m_oTables.Set(STA_cyclist_state_value_b_can_get_sick, state, active ? 1 : 0);
    }
    // Rider types: exactly seven; each names its characteristic file.
    for (int32_t type = 1; type <= 7; ++type)
    {
        const std::string& name = RiderTypeNames()[static_cast<size_t>(type - 1)];
        m_oTables.SetText(STA_type_rider_gene_sz_name, type, name);
        m_oTables.Set(STA_type_rider_fkIDloc_name, type, AddText("TYPE_RIDER_" + name, name));
        m_oTables.Set(STA_type_rider_fkIDtraining_exercise, type, type);
        m_oTables.AddRow(STA_training_exercise, type);
        // The type's weights in the rider-type scores and its characteristic importances, from
        // the type's strength in each characteristic (downhill has no weight).
        static constexpr std::pair<uint16_t, uint16_t> s_aWeightColumns[] = {
            {DYN_cyclist_carac_i_flat, STA_type_rider_value_f_weight_flat},
            {DYN_cyclist_carac_i_mountain, STA_type_rider_value_f_weight_mountain},
            {DYN_cyclist_carac_i_hill, STA_type_rider_value_f_weight_hill},
            {DYN_cyclist_carac_i_timetrial, STA_type_rider_value_f_weight_timetrial},
            {DYN_cyclist_carac_i_prologue, STA_type_rider_value_f_weight_prologue},
            {DYN_cyclist_carac_i_cobble, STA_type_rider_value_f_weight_cobble},
            {DYN_cyclist_carac_i_sprint, STA_type_rider_value_f_weight_sprint},
            {DYN_cyclist_carac_i_acceleration, STA_type_rider_value_f_weight_acceleration},
            {DYN_cyclist_carac_i_breakaway, STA_type_rider_value_f_weight_breakaway},
            {DYN_cyclist_carac_i_endurance, STA_type_rider_value_f_weight_endurance},
            {DYN_cyclist_carac_i_resistance, STA_type_rider_value_f_weight_resistance},
            {DYN_cyclist_carac_i_recovery, STA_type_rider_value_f_weight_recovery},
        };
        // Importances in the order of the rider characteristics 0..12 (flat .. recovery).
        static constexpr uint16_t s_aCaracOrder[13] = {
            DYN_cyclist_carac_i_flat,        DYN_cyclist_carac_i_mountain,     DYN_cyclist_carac_i_hill,
            DYN_cyclist_carac_i_timetrial,   DYN_cyclist_carac_i_prologue,     DYN_cyclist_carac_i_cobble,
            DYN_cyclist_carac_i_sprint,      DYN_cyclist_carac_i_acceleration, DYN_cyclist_carac_i_downhill,
            DYN_cyclist_carac_i_breakaway,   DYN_cyclist_carac_i_endurance,    DYN_cyclist_carac_i_resistance,
            DYN_cyclist_carac_i_recovery};
        std::vector<int32_t> importance;
        for (const uint16_t carac : s_aCaracOrder)
            for (const WorldGen_SCharacteristic& characteristic : g_aWorldGen_Characteristics)
                if (characteristic.m_uCarac == carac)
                {
                    const double strength = characteristic.m_adStrength[type - 1];
                    importance.push_back(strength >= 0.9 ? 5 : (strength >= 0.6 ? 1 : 0));
                    for (const auto& [caracColumn, weightColumn] : s_aWeightColumns)
                        if (caracColumn == carac && strength >= 0.5)
                            m_oTables.SetFloat(weightColumn, type, strength);
                }
        m_oTables.SetList(STA_type_rider_gene_ilist_carac_importance, type, importance);
    }
    for (int32_t key = 1; key <= 4; ++key)
        m_oTables.AddRow(STA_fame, key);
    for (int32_t key = 1; key <= 7; ++key)
        m_oTables.AddRow(INF_contract_preference_preset, key);
    m_oTables.AddRow(STA_gamemode, 1);
    m_oTables.AddRow(STA_gamemode, 2);

    // Classification types and sources.
    for (const int32_t type : {1, 2, 3, 4, 5, 6, 11})
        m_oTables.AddRow(STA_classification_type, type);
    for (int32_t source = 1; source <= 4; ++source)
        m_oTables.AddRow(STA_classification_source, source);
    for (int32_t type = 1; type <= 13; ++type)
        m_oTables.AddRow(STA_palmares_type, type);
    // Journal headlines of a stage, two per title category 1..14.
    const std::array<std::array<const char*, 2>, 14> headlines{{
        {"Bunch sprint decides the stage", "The fast men have their day"},
        {"A national day to remember", "The home crowd roars"},
        {"The mountains have spoken", "Climbers rule the day"},
        {"The leader strikes again", "Stage and jersey for the leader"},
        {"Sprinters' day on the flat", "Flat roads, fast finish"},
        {"A tight finish in the bunch", "Seconds between the best"},
        {"The race splits apart", "Gaps open on the road"},
        {"A new leader on the summit", "The jersey changes hands in the mountains"},
        {"Another chapter written", "A day for the history books"},
        {"Cobbles and glory", "Dust, stones and a winner"},
        {"Stage report", "The day's racing"},
        {"A team one-two", "Two of a kind"},
        {"One team on the whole podium", "A podium in one colour"},
        {"Total domination", "One team rules the race"},
    }};
    for (int32_t category = 1; category <= 14; ++category)
    {
        std::vector<int32_t> titles;
        for (const char* text : headlines[static_cast<size_t>(category - 1)])
            titles.push_back(AddText(String_Printf("JOURNAL_TITLE_%d_%zu", category, titles.size() + 1), text));
        m_oTables.SetList(STA_journal_title_gene_ilist_fkIDloc_string, category, titles);
    }
    // The states that commit a team to a race: 1, 3 and 9, and 8 (entered in a national
    // championship: without it no team takes part in one, and nobody races the championships).
    for (int32_t state = 1; state <= 10; ++state)
        m_oTables.Set(STA_invitation_state_value_i_participation, state,
                      state == 1 || state == 3 || state == 8 || state == 9 ? 1 : 0);
    for (int32_t status = 1; status <= 3; ++status)
        m_oTables.Set(STA_team_race_status_value_b_participating, status, status == 1 ? 1 : 0);
    for (int32_t status = 3; status <= 4; ++status)
        m_oTables.AddRow(STA_simulate_status, status);
    for (int32_t range = 1; range <= 6; ++range)
    {
        m_oTables.Set(STA_temperature_range_value_i_min, range, -5 + 7 * (range - 1));
        m_oTables.Set(STA_temperature_range_value_i_max, range, 2 + 7 * (range - 1));
    }
    for (int32_t type = 1; type <= 20; ++type)
        m_oTables.SetText(STA_news_type_CONSTANT, type, String_Printf("NEWS_TYPE_%d", type));
    for (const SObjectiveType& objective : s_aObjectiveTypes)
    {
        m_oTables.SetText(STA_objective_type_gene_sz_name, objective.key, objective.name);
        m_oTables.Set(STA_objective_type_value_i_value, objective.key, objective.value);
        m_oTables.Set(STA_objective_type_value_b_result, objective.key, objective.result);
        m_oTables.SetFloat(STA_objective_type_value_f_popularity_bonus, objective.key, 1.0);
    }
    for (int32_t status = 1; status <= 4; ++status)
        m_oTables.Set(STA_objective_status_fkIDloc_name, status,
                      AddText(String_Printf("OBJECTIVE_STATUS_%d", status),
                              status == 1 ? "Open" : status == 2 ? "Reached" : status == 3 ? "Failed" : "Dropped"));
    for (const int32_t type : s_aiLeaderTypes)
        m_oTables.AddRow(STA_type_leader, type);
    for (int32_t specialisation = 1; specialisation <= 33; ++specialisation)
        m_oTables.AddRow(STA_type_leader_specialisation, specialisation);

    static const char* s_aszObjectives[] = {"Leader", "Helper", "Sprinter", "Climber", "Young talent"};
    for (int32_t o = 1; o <= 5; ++o)
        m_oTables.SetText(STA_contract_objective_gene_sz_name, o, s_aszObjectives[o - 1]);

    // Distribution patterns of rider types: each pattern's percents sum to 100.
    for (int32_t group = 1; group <= 2; ++group)
        m_oTables.SetFloat(STA_rider_type_distrib_pattern_group_value_f_weight, group, 1.0);
    static const char* s_aszPatterns[] = {"Balanced", "Stage races", "Classics"};
    static const int32_t s_aiPercents[3][7] = {
        {15, 15, 14, 14, 14, 14, 14}, {30, 25, 15, 10, 10, 0, 10}, {5, 5, 10, 25, 25, 20, 10}};
    int32_t value = 1;
    for (int32_t pattern = 1; pattern <= 3; ++pattern)
    {
        m_oTables.SetText(STA_rider_type_distrib_pattern_gene_sz_name, pattern, s_aszPatterns[pattern - 1]);
        m_oTables.Set(STA_rider_type_distrib_pattern_fkIDgroup, pattern, pattern == 1 ? 1 : 2);
        for (int32_t type = 1; type <= 7; ++type, ++value)
        {
            m_oTables.Set(STA_rider_type_distrib_pattern_value_fkIDpattern, value, pattern);
            m_oTables.Set(STA_rider_type_distrib_pattern_value_fkIDtype_rider, value, type);
            m_oTables.Set(STA_rider_type_distrib_pattern_value_value_i_percent, value, s_aiPercents[pattern - 1][type - 1]);
        }
    }

    // Filters and fitness programmes (small sets the screens and the check read).
    m_oTables.AddRow(STA_filter_comparator_list, 1);
    m_oTables.Set(STA_filter_field_type_fkIDcomparator_list, 1, 1);
    m_oTables.Set(STA_filter_field_fkIDfilter_field_type, 1, 1);
    for (int32_t interval = 1; interval <= 3; ++interval)
        m_oTables.AddRow(STA_fitness_interval, interval);
    int32_t week = 1;
    for (int32_t program = 1; program <= 2; ++program)
    {
        m_oTables.AddRow(STA_fitness_program, program);
        for (int32_t interval = 1; interval <= 3; ++interval, ++week)
        {
            m_oTables.Set(STA_fitness_program_week_fkIDfitness_program, week, program);
            m_oTables.Set(STA_fitness_program_week_fkIDfitness_interval, week, interval);
        }
    }
    for (int32_t record = 1; record <= 2; ++record)
        m_oTables.AddRow(STA_record_type, record);

    // Race orders of the quick simulation: the same rows go into the local database.
    static const SNamedRow s_aOrders[] = {{1, "FAIRE_GRIMPEUR_SI_RESTE_PTS"},
                                          {2, "FAIRE_SPRINTS_INTER_SI_RESTE_PTS"},
                                          {6, "NE_PAS_ATTAQUER"},
                                          {7, "SUIVRE_LES_ATTAQUES"},
                                          {8, "ATTAQUER"}};
    for (const SNamedRow& order : s_aOrders)
        m_oTables.SetText(STA_simulate_order_gene_sz_name, order.key, order.name);
}

void WorldGen_CGenerator::GenerateMorale()
{
    // 101 impacts, six texts each; 25 triggers. Trigger 1 ("initial") holds impact 1.
    for (int32_t impact = 1; impact <= 101; ++impact)
    {
        const std::string constant = impact == 1 ? "initial" : String_Printf("IMPACT_%d", impact);
        const bool good = impact % 2 == 0;
        m_oTables.SetText(STA_impact_moral_CONSTANT, impact, constant);
        static const char* s_aszParts[] = {"INFO", "NEWS_END", "NEWS_OBJECT_END", "NEWS_OBJECT_START", "NEWS_START", "TITLE"};
        static const uint16_t s_aColumns[] = {STA_impact_moral_fkIDloc_info,       STA_impact_moral_fkIDloc_news_end,
                                              STA_impact_moral_fkIDloc_news_object_end,
                                              STA_impact_moral_fkIDloc_news_object_start,
                                              STA_impact_moral_fkIDloc_news_start, STA_impact_moral_fkIDloc_title};
        for (int32_t part = 0; part < 6; ++part)
            m_oTables.Set(s_aColumns[part], impact,
                          AddText(String_Printf("MORAL_%d_%s", impact, s_aszParts[part]),
                                  String_Printf("Morale event %d: %s", impact,
                                                WorldGen_ReadableConstant(s_aszParts[part]).c_str())));
        const int32_t low = good ? Draw(1, 10) : -Draw(10, 30);
        m_oTables.Set(STA_impact_moral_value_i_moral_min, impact, impact == 1 ? 0 : low);
        m_oTables.Set(STA_impact_moral_value_i_moral_max, impact, impact == 1 ? 0 : low + Draw(5, 20));
        m_oTables.Set(STA_impact_moral_value_i_duration_min, impact, Draw(3, 10));
        m_oTables.Set(STA_impact_moral_value_i_duration_max, impact, Draw(11, 30));
        m_oTables.Set(STA_impact_moral_value_i_revelation_min, impact, 0);
        m_oTables.Set(STA_impact_moral_value_i_revelation_max, impact, Draw(0, 5));
        m_oTables.Set(STA_impact_moral_value_i_revelation_percent, impact, Draw(10, 100));
        m_oTables.Set(STA_impact_moral_value_i_max_by_cyclist, impact, 1);
        m_oTables.Set(STA_impact_moral_value_i_max_by_team, impact, Draw(1, 3));
        m_oTables.Set(STA_impact_moral_value_i_priority, impact, Draw(1, 5));
    }
    // Each trigger's impacts: the kinds whose start tests read the value that trigger passes.
    // A trigger whose percents total 100 draws its impact; one whose percents are all -1 chooses
    // it by the impacts' start tests (days without racing, home country, division, rider, UCI
    // class, monthly race days). Triggers 5..14, 18 and 19 belong to races.
    struct STriggerImpacts
    {
        int32_t m_iTrigger;
        int32_t m_iFirst, m_iLast; // impact ids
        bool m_bByCondition;
    };
    static const STriggerImpacts s_aTriggers[] = {
        {1, 1, 1, false},    {2, 2, 2, false},    {3, 3, 3, false},    {4, 4, 6, true},     {5, 7, 7, false},
        {6, 8, 8, false},    {7, 15, 16, false},  {8, 11, 12, true},   {9, 13, 14, true},   {10, 9, 9, false},
        {11, 10, 10, false}, {12, 17, 18, true},  {13, 19, 19, false}, {14, 20, 20, false}, {15, 21, 22, false},
        {16, 23, 24, true},  {17, 25, 25, false}, {18, 26, 27, true},  {19, 28, 28, false}, {20, 29, 39, true},
        {21, 40, 53, true},  {22, 54, 64, true},  {23, 65, 78, true},  {24, 79, 88, true},  {25, 89, 101, true},
    };
    int32_t row = 1;
    for (const STriggerImpacts& t : s_aTriggers)
    {
        const int32_t trigger = t.m_iTrigger;
        m_oTables.SetText(STA_trigger_moral_CONSTANT, trigger,
                          trigger == 1 ? "initial" : String_Printf("TRIGGER_%d", trigger));
        const bool race = (trigger >= 5 && trigger <= 14) || trigger == 18 || trigger == 19;
        m_oTables.Set(STA_trigger_moral_value_b_race, trigger, race ? 1 : 0);
        const int32_t count = t.m_iLast - t.m_iFirst + 1;
        const int32_t share = 100 / count;
        for (int32_t impact = t.m_iFirst; impact <= t.m_iLast; ++impact, ++row)
        {
            m_oTables.Set(STA_trigger_impact_moral_fkIDtrigger_moral, row, trigger);
            m_oTables.Set(STA_trigger_impact_moral_fkIDimpact_moral, row, impact);
            m_oTables.Set(STA_trigger_impact_moral_value_i_percent, row,
                          t.m_bByCondition ? -1 : impact == t.m_iFirst ? 100 - share * (count - 1) : share);
        }
    }
}

void WorldGen_CGenerator::GenerateInjuriesAndTraining()
{
    // Injury origins 1..3 (2 is an injury, 3 a sickness); one injury per origin and level 1..4,
    // each aggravating into the next level.
    static const char* s_aszOrigins[] = {"Fatigue", "Injury", "Sickness"};
    int32_t label = 1;
    for (int32_t origin = 1; origin <= 3; ++origin)
    {
        m_oTables.AddRow(STA_type_injury_origin, origin);
        for (int32_t level = 1; level <= 4; ++level)
        {
            const int32_t key = (origin - 1) * 4 + level;
            const std::string base = String_Printf("INJURY_%d_%d", origin, level);
            const std::string what = String_Printf("%s (level %d)", s_aszOrigins[origin - 1], level);
            m_oTables.Set(STA_injury_fkIDtype_injury_origin, key, origin);
            m_oTables.Set(STA_injury_fkIDtype_injury_origin_for_LOC, key, origin);
            m_oTables.Set(STA_injury_value_i_level, key, level);
            m_oTables.Set(STA_injury_fkIDinjury_aggravated_version, key, level < 4 ? key + 1 : 0);
            m_oTables.SetFloat(STA_injury_value_f_duration_min, key, 2.0 * level);
            m_oTables.SetFloat(STA_injury_value_f_duration_max, key, 6.0 * level);
            m_oTables.Set(STA_injury_value_i_aggravation_percent, key, 5 * level);
            static const std::pair<uint16_t, const char*> s_aTexts[] = {
                {STA_injury_fkIDloc_name, "NAME"},
                {STA_injury_fkIDloc_name_incubation, "INCUBATION"},
                {STA_injury_fkIDloc_news_aggravated, "NEWS_AGGRAVATED"},
                {STA_injury_fkIDloc_news_ai_withdrawal, "NEWS_AI_WITHDRAWAL"},
                {STA_injury_fkIDloc_news_cured, "NEWS_CURED"},
                {STA_injury_fkIDloc_news_end, "NEWS_END"},
                {STA_injury_fkIDloc_news_recovery, "NEWS_RECOVERY"},
                {STA_injury_fkIDloc_news_start, "NEWS_START"},
                {STA_injury_fkIDloc_news_symptoms, "NEWS_SYMPTOMS"},
                {STA_injury_fkIDloc_news_symptoms_physician, "NEWS_SYMPTOMS_PHYSICIAN"},
                {STA_injury_fkIDloc_news_symptoms_race, "NEWS_SYMPTOMS_RACE"},
                {STA_injury_fkIDloc_news_withdrawal, "NEWS_WITHDRAWAL"},
            };
            for (const auto& [column, part] : s_aTexts)
                m_oTables.Set(column, key,
                              AddText(base + "_" + part, what + ": " + WorldGen_ReadableConstant(part)));
            // Two labels per injury, equally likely.
            const int32_t first = AddText(base + "_LABEL_1", what + ", first kind");
            const int32_t second = AddText(base + "_LABEL_2", what + ", second kind");
            m_oTables.Set(STA_injury_label_fkIDtype_injury_origin, label, origin);
            m_oTables.Set(STA_injury_label_value_i_level, label, level);
            m_oTables.SetList(STA_injury_label_gene_ilist_fkIDloc_string, label, {first, second});
            m_oTables.SetFloatList(STA_injury_label_gene_flist_probability, label, {0.5, 0.5});
            ++label;
        }
    }
    // Handicaps 1..15, each easing into the one before it.
    for (int32_t handicap = 1; handicap <= 15; ++handicap)
        m_oTables.Set(STA_handicap_fkIDhandicap_next_day, handicap, handicap - 1);

    // Training camp types 1..9 and six camps.
    for (int32_t type = 1; type <= 9; ++type)
        m_oTables.Set(STA_training_stages_type_fkIDloc_name, type,
                      AddText(String_Printf("TRAINING_CAMP_TYPE_%d", type), String_Printf("Camp type %d", type)));
    for (int32_t camp = 1; camp <= 6; ++camp)
    {
        const int32_t country = m_rProfile.m_vecCountries[static_cast<size_t>(camp - 1) % m_rProfile.m_vecCountries.size()];
        const int32_t type = camp == 6 ? 8 : camp;
        m_oTables.SetText(STA_training_stages_gene_sz_name, camp, PlaceName(CultureOfCountry(country)) + " Camp");
        m_oTables.Set(STA_training_stages_fkIDtype_stage, camp, type);
        m_oTables.Set(STA_training_stages_fkIDcountry, camp, country);
        m_oTables.Set(STA_training_stages_gene_i_level, camp, (camp - 1) % 5 + 1);
        m_oTables.Set(STA_training_stages_gene_i_month, camp, type == 8 ? 2 : 0);
    }
}

void WorldGen_CGenerator::GenerateEquipment()
{
    // Brand types 1..5 (2 = wheels), two brands each; templates per type (wheels have a road and
    // a time-trial template); two models per brand and template.
    static const char* s_aszTypes[] = {"Frame", "Wheels", "Helmet", "Clothing", "Components"};
    const int32_t year = m_rProfile.m_iStartYear;
    int32_t brand = 1;
    int32_t model = 1;
    int32_t templ = 1;
    std::map<int32_t, std::vector<int32_t>> brandsOfType;
    std::map<int32_t, std::vector<int32_t>> modelsOfTemplate;
    std::map<int32_t, std::vector<int32_t>> templatesOfType;
    for (int32_t type = 1; type <= 5; ++type)
    {
        m_oTables.SetText(STA_brand_type_gene_sz_name, type, s_aszTypes[type - 1]);
        m_oTables.Set(STA_brand_type_value_i_loc_name, type,
                      AddText(String_Printf("BRAND_TYPE_%d", type), s_aszTypes[type - 1]));
        const int32_t templates = type == 2 ? 2 : 1;
        for (int32_t t = 0; t < templates; ++t, ++templ)
        {
            const bool timeTrial = type == 2 && t == 1;
            m_oTables.Set(STA_equipment_template_fkIDequipment_type, templ, type);
            m_oTables.Set(STA_equipment_template_value_i_aero, templ, timeTrial ? 8 : 4);
            m_oTables.Set(STA_equipment_template_value_i_confort, templ, timeTrial ? 2 : 5);
            m_oTables.Set(STA_equipment_template_value_i_light, templ, timeTrial ? 2 : 5);
            m_oTables.Set(STA_equipment_template_value_i_timetrial, templ, timeTrial ? 1 : 0);
            templatesOfType[type].push_back(templ);
        }
        for (int32_t b = 0; b < 2; ++b, ++brand)
        {
            const std::string company = CompanyName();
            m_oTables.SetText(STA_brand_gene_sz_name, brand,
                              company + " " + Pick(m_rSources.m_stNames.m_vecBrandEnd));
            m_oTables.Set(STA_brand_fkIDbrand_type, brand, type);
            m_oTables.Set(STA_brand_fkIDcountry_main, brand, Pick(m_rProfile.m_vecCountries));
            brandsOfType[type].push_back(brand);
            for (const int32_t t : templatesOfType[type])
                for (int32_t level = 1; level <= 2; ++level, ++model)
                {
                    m_oTables.Set(STA_equipment_model_fkIDequipment_marque, model, brand);
                    m_oTables.Set(STA_equipment_model_fkIDequipment_template, model, t);
                    m_oTables.SetText(STA_equipment_model_gene_sz_name, model,
                                      String_Printf("%s %s %d", company.c_str(), s_aszTypes[type - 1], level));
                    m_oTables.Set(STA_equipment_model_value_i_level, model, 95 + 5 * level); // base level ~100
                    m_oTables.Set(STA_equipment_model_value_i_year, model, year - 1);
                    modelsOfTemplate[t].push_back(model);
                }
        }
    }
    // Every team: one brand contract per type (the equipment process gives the teams their items
    // of the brands' models when a game starts).
    // The brands take the teams in turn, so that every brand equips someone (the draw is kept so
    // that the generation after this step stays as it was).
    int32_t contract = 1;
    for (size_t t = 0; t < m_vecTeams.size(); ++t)
        for (int32_t type = 1; type <= 5; ++type, ++contract)
        {
            const int32_t team = m_vecTeams[t];
            (void)Pick(brandsOfType[type]);
            const std::vector<int32_t>& brands = brandsOfType[type];
            const int32_t chosen = brands[(t + static_cast<size_t>(type)) % brands.size()];
            m_oTables.Set(DYN_brand_contract_fkIDbrand, contract, chosen);
            m_oTables.Set(DYN_brand_contract_fkIDteam, contract, team);
            m_oTables.Set(DYN_brand_contract_value_i_year_start, contract, year - Draw(0, 1));
            m_oTables.Set(DYN_brand_contract_value_i_amount, contract, Draw(10, 200) * 1000);
            m_oTables.Set(DYN_brand_contract_value_i_years_left, contract, Draw(1, 3));
        }
}

void WorldGen_CGenerator::GenerateCareerRows()
{
    const int32_t year = m_rProfile.m_iStartYear;
    // Game state: the start year, first launch, 1 January at noon, no stage yet.
    m_oTables.Set(GAM_config_game_i_starting_year, 1, year);
    m_oTables.Set(GAM_config_gene_b_firstlaunch, 1, 1);
    m_oTables.Set(GAM_config_gene_i_date, 1, Timer_CTime::ToCell(Timer_CTime::MakeDate(year, 1, 1)));
    // Career rows 1..19 (row 1 the opening balance) and pro-cyclist rows 1..23.
    for (int32_t row = 1; row <= 19; ++row)
        m_oTables.SetFloat(GAM_career_data_value_f_value, row, row == 1 ? 500000.0 : 0.0);
    for (int32_t row = 1; row <= 23; ++row)
        m_oTables.AddRow(GAM_procyclist_data, row);

    // Jerseys of the stage races; favourite races per country and rider type; monthly
    // programmes of the leader types.
    int32_t jersey = 1;
    std::map<int32_t, std::vector<int32_t>> racesOfMonth;
    for (const int32_t race : m_vecRaceKeys)
    {
        const int32_t uciClass = static_cast<int32_t>(m_oTables.Get(STA_race_fkIDUCI_class, race));
        if (m_oTables.Get(STA_race_gene_i_number_stages, race) > 1)
            for (const int32_t type : {1, 2, 3, 4})
            {
                m_oTables.Set(STA_jersey_colors_fkIDrace, jersey, race);
                m_oTables.Set(STA_jersey_colors_fkIDclassification_type, jersey, type);
                ++jersey;
            }
        if (uciClass < 20)
            racesOfMonth[static_cast<int32_t>(m_oTables.Get(STA_stage_gene_i_month, race + 1000))].push_back(race);
    }
    // Last season's winners (one win, palmares type 1, per race): the best of a few riders of
    // the top division, so the palmares and the race records have a past.
    std::vector<int32_t> contenders;
    for (const int32_t rider : m_oTables.Keys(DYN_cyclist))
        if (m_mapTeamDivision[static_cast<int32_t>(m_oTables.Get(DYN_cyclist_fkIDteam, rider))] == 10)
            contenders.push_back(rider);
    std::map<int32_t, int32_t> palmaresRider;
    std::map<int32_t, int32_t> palmaresTeam;
    int32_t entry = 1;
    for (const int32_t race : m_vecRaceKeys)
    {
        if (contenders.empty())
            break;
        int32_t winner = Pick(contenders);
        for (int32_t draw = 0; draw < 7; ++draw)
        {
            const int32_t other = Pick(contenders);
            if (m_oTables.Get(DYN_cyclist_value_i_level, other) > m_oTables.Get(DYN_cyclist_value_i_level, winner))
                winner = other;
        }
        const int32_t team = static_cast<int32_t>(m_oTables.Get(DYN_cyclist_fkIDteam, winner));
        if (!palmaresRider.count(winner))
        {
            const int32_t key = static_cast<int32_t>(palmaresRider.size()) + 1;
            palmaresRider[winner] = key;
            m_oTables.Set(DYN_palmares_cyclist_fkIDcyclist, key, winner);
        }
        if (!palmaresTeam.count(team))
        {
            const int32_t key = static_cast<int32_t>(palmaresTeam.size()) + 1;
            palmaresTeam[team] = key;
            m_oTables.Set(DYN_palmares_team_fkIDteam, key, team);
        }
        m_oTables.Set(DYN_palmares_fkIDpalmares_cyclist, entry, palmaresRider[winner]);
        m_oTables.Set(DYN_palmares_fkIDpalmares_team, entry, palmaresTeam[team]);
        m_oTables.Set(DYN_palmares_fkIDrace, entry, race);
        m_oTables.Set(DYN_palmares_value_i_year, entry, year - 1);
        m_oTables.Set(DYN_palmares_value_i_rank, entry, 1);
        m_oTables.Set(DYN_palmares_fkIDpalmares_type, entry, 1);
        ++entry;
    }

    int32_t favourite = 1;
    for (const int32_t country : m_rProfile.m_vecCountries)
        for (int32_t type = 1; type <= 7; ++type, ++favourite)
        {
            std::vector<int32_t> races;
            for (int32_t pick = 0; pick < 3 && !m_vecRaceKeys.empty(); ++pick)
            {
                const int32_t race = Pick(m_vecRaceKeys);
                if (std::find(races.begin(), races.end(), race) == races.end())
                    races.push_back(race);
            }
            m_oTables.Set(STA_racefavorite_list_fkIDcountry, favourite, country);
            m_oTables.Set(STA_racefavorite_list_fkIDtype_rider, favourite, type);
            m_oTables.SetList(STA_racefavorite_list_gene_ilist_fkIDrace, favourite, races);
        }
    int32_t program = 1;
    for (const int32_t leader : s_aiProgramLeaderTypes)
        for (int32_t month = 1; month <= 12; ++month, ++program)
        {
            m_oTables.Set(STA_program_fkIDtype_leader, program, leader);
            m_oTables.Set(STA_program_gene_i_month, program, month);
            m_oTables.SetList(STA_program_gene_ilist_fkIDprogram_races, program, {program});
            m_oTables.SetList(STA_program_races_gene_ilist_fkIDrace, program, racesOfMonth[month]);
        }
}

void WorldGen_CGenerator::SignRiders()
{
    // Row 24 of STA_UCI_class signs the riders: MD5 over "%d%s" (mountain value, display name)
    // of every rider in row order, followed by the marker word.
    std::string text;
    for (const int32_t rider : m_oTables.Keys(DYN_cyclist))
    {
        text += std::to_string(m_oTables.Get(DYN_cyclist_charac_i_mountain, rider));
        text += m_mapRiderNames.at(rider);
    }
    text += SIGNATURE_MARKER;
    Md5Context context;
    context.Update(text.data(), static_cast<int32_t>(text.size()));
    uint8_t digest[Md5Context::DIGEST_SIZE];
    context.Final(digest);
    m_oTables.SetText(STA_UCI_class_gene_sz_signature, 24, Md5_DigestToHex(digest));
}

void WorldGen_CGenerator::GenerateUsers()
{
    m_oTables.SetText(GAM_users_gene_sz_login, 1, "Guest");
    m_oTables.Set(GAM_users_value_i_flags, 1, 2); // the default user
}

void WorldGen_CGenerator::GenerateLocal()
{
    m_oTables.SetText(STA_language_gene_sz_localisation, LANGUAGE_ENGLISH, "gene_sz_english");
    m_oTables.Set(GAM_local_user_fkIDprofile, 1, 1);
    m_oTables.SetText(GAM_profile_gene_sz_name, 1, "Guest");
    for (int32_t level = 1; level <= 3; ++level)
    {
        const double factor = 0.8 + 0.2 * (level - 1);
        static const uint16_t s_aColumns[] = {STA_difficulty_value_f_1, STA_difficulty_value_f_2, STA_difficulty_value_f_3,
                                              STA_difficulty_value_f_4, STA_difficulty_value_f_5, STA_difficulty_value_f_6};
        for (const uint16_t column : s_aColumns)
            m_oTables.SetFloat(column, level, factor);
    }
    // Names for the young riders of each region: 24 first and 24 last names of its culture.
    int32_t first = 1;
    int32_t last = 1;
    for (const auto& [country, regions] : m_mapRegions)
        for (const int32_t region : regions)
            for (int32_t n = 0; n < 24; ++n)
            {
                const auto name = PersonName(CultureOfCountry(country));
                m_oTables.SetText(STA_firstname_gene_sz_name, first, name.first);
                m_oTables.Set(STA_firstname_fkIDregion, first++, region);
                m_oTables.SetText(STA_lastname_gene_sz_name, last, name.second);
                m_oTables.Set(STA_lastname_fkIDregion, last++, region);
            }
    for (const auto& [id, text] : m_mapTexts)
    {
        m_oTables.SetText(STA_LOC_gene_sz_constant, id, text.first);
        m_oTables.SetText(STA_LOC_gene_sz_text, id, text.second);
    }
}

// ---- Databases -----------------------------------------------------------------------------------

const std::set<int32_t>& WorldGen_CGenerator::LocalTables()
{
    static const std::set<int32_t> s_setTables = {
        DBS_Schema_TableOf(STA_language), DBS_Schema_TableOf(STA_LOC),           DBS_Schema_TableOf(GAM_local_user),
        DBS_Schema_TableOf(GAM_profile), DBS_Schema_TableOf(STA_difficulty),
        DBS_Schema_TableOf(STA_simulate_order), DBS_Schema_TableOf(STA_cyclist_levels),
        DBS_Schema_TableOf(STA_firstname), DBS_Schema_TableOf(STA_lastname)};
    return s_setTables;
}

const std::set<int32_t>& WorldGen_CGenerator::UsersTables()
{
    static const std::set<int32_t> s_setTables = {DBS_Schema_TableOf(GAM_users), DBS_Schema_TableOf(DYN_friend)};
    return s_setTables;
}

std::set<int32_t> WorldGen_CGenerator::WorldTables() const
{
    std::set<int32_t> tables = m_oTables.TableIds();
    for (const int32_t table : LocalTables())
        if (table != DBS_Schema_TableOf(STA_simulate_order))
            tables.erase(table);
    for (const int32_t table : UsersTables())
        tables.erase(table);
    return tables;
}

namespace
{
std::string Header(const WorldGen_SProfile& profile, const char* what)
{
    return String_Printf("# %s of the generated world: profile %s, seed %d, start year %d\n", what,
                         profile.m_sName.c_str(), profile.m_iSeed, profile.m_iStartYear);
}
}

std::string WorldGen_CGenerator::WorldText() const
{
    return Header(m_rProfile, "Career database") + m_oTables.Text(WorldTables());
}

std::string WorldGen_CGenerator::LocalText() const
{
    return Header(m_rProfile, "Local database") + m_oTables.Text(LocalTables());
}

std::string WorldGen_CGenerator::UsersText() const
{
    return Header(m_rProfile, "Users database") + m_oTables.Text(UsersTables());
}

// ---- Results: country name texts and the rider-of-the-year points -------------------------------

void WorldGen_CGenerator::GenerateResultRows()
{
    // The localised name of every country (its text ids come after every other generated text,
    // so adding them moved no earlier id).
    for (int32_t country : m_rProfile.m_vecCountries)
        m_oTables.Set(STA_country_fkIDloc_name, country,
                      AddText(String_Printf("COUNTRY_NAME_%d", country), m_mapCountryName.at(country)));
    // What a win of the season's great races is worth to the journalists of each country: the
    // three grand tours most, then the championships, then the five great one-day races.
    int32_t key = 0;
    for (int32_t country : m_rProfile.m_vecCountries)
        for (const WorldGen_SRace& race : m_rProfile.m_vecRaces)
        {
            int32_t points = 0;
            switch (race.m_iKey)
            {
            case 135: case 25: case 18: points = 30; break;
            case 175: case 248: points = 20; break;
            case 77: case 11: case 4: case 87: case 172: points = 10; break;
            default: break;
            }
            if (points == 0)
                continue;
            ++key;
            m_oTables.Set(STA_trophy_prepoints_fkIDcountry, key, country);
            m_oTables.Set(STA_trophy_prepoints_fkIDrace, key, race.m_iKey);
            m_oTables.Set(STA_trophy_prepoints_value_i_points, key, points);
        }
}
