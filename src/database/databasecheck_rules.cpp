// The fixed rule list of the database check and its cross-table rules.
#include "database/databasecheck.h"

#include "database/dbs_ctable.h"
#include "database/stagecheck.h"
#include "database/dbs_constants.h"
#include "foundation/cdateymd.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <map>
#include <vector>

// Each rule below is one line; its constants are printed by name in the messages.
#define TWK_RULE(expr) result = (expr) && result
#define TABLE(table) TWK_RULE(SetTable(table, #table))
#define NUM_ROWS(n) TWK_RULE(CheckNumRows(n, false))
#define NUM_ROWS_READ_ONLY(n) TWK_RULE(CheckNumRows(n, true))
#define PRESENT(column) TWK_RULE(CheckColumn(column, #column))
#define FK(column, target) TWK_RULE(CheckForeignKeyColumn(false, true, column, #column, target, #target))
#define FK_OR_0(column, target) TWK_RULE(CheckForeignKeyColumn(true, true, column, #column, target, #target))
#define FK_UNIQUE(column, target) TWK_RULE(CheckForeignKeyColumn(false, false, column, #column, target, #target))
#define FK_LIST(column, target) TWK_RULE(CheckForeignKeyListColumn(true, true, column, #column, target, #target))
#define FK_LIST_UNIQUE(column, target) \
    TWK_RULE(CheckForeignKeyListColumn(true, false, column, #column, target, #target))
#define FK_KEY1_OR_0(column, target) TWK_RULE(CheckForeignKey(true, true, 1, column, #column, target, #target))
#define RANGE(column, min, max) TWK_RULE(CheckIntColumn(false, column, #column, min, max, 0))
#define RANGE_OR(column, min, max, special) TWK_RULE(CheckIntColumn(true, column, #column, min, max, special))
#define ROW(constant, idColumn) TWK_RULE(SetReservedRow(constant, #constant, idColumn))

bool DatabaseCheck::ApplyRules()
{
    bool result = true;

    TABLE(INF_contract_preference_preset);
    NUM_ROWS_READ_ONLY(7);

    TABLE(DYN_brand_contract);
    FK(DYN_brand_contract_fkIDteam, DYN_team);
    FK(DYN_brand_contract_fkIDbrand, STA_brand);

    TABLE(DYN_career_precontract_cyclist);
    PRESENT(DYN_career_precontract_cyclist_IDcareer_precontract_cyclist);
    PRESENT(DYN_career_precontract_cyclist_value_i_interest_current);
    PRESENT(DYN_career_precontract_cyclist_value_i_date_begin);
    PRESENT(DYN_career_precontract_cyclist_value_b_isClose);

    TABLE(DYN_career_precontract_news);
    PRESENT(DYN_career_precontract_news_IDcareer_precontract_news);
    PRESENT(DYN_career_precontract_news_fkIDloc_newobject);
    PRESENT(DYN_career_precontract_news_value_i_date_send);
    PRESENT(DYN_career_precontract_news_value_i_DApts_evolution);

    TABLE(DYN_coach);
    PRESENT(DYN_coach_gene_sz_lastname);
    PRESENT(DYN_coach_fkIDteam);
    PRESENT(DYN_coach_fkIDregion);
    TWK_RULE(CheckCoaches());

    TABLE(DYN_contract_cyclist);
    FK_UNIQUE(DYN_contract_cyclist_fkIDcyclist, DYN_cyclist);
    FK(DYN_contract_cyclist_fkIDteam, DYN_team);
    TWK_RULE(CheckContracts());

    TABLE(DYN_cyclist);
    FK(DYN_cyclist_fkIDteam, DYN_team);
    FK(DYN_cyclist_fkIDregion, STA_region);
    FK_OR_0(DYN_cyclist_fkIDcontract, DYN_contract_cyclist);
    RANGE(DYN_cyclist_gene_i_birthdate, 19011214, 20380118);
    TWK_RULE(CheckBirthDates());
    FK_OR_0(DYN_cyclist_fkIDrace, STA_race);
    FK(DYN_cyclist_fkIDcyclist_state, STA_cyclist_state);
    FK_OR_0(DYN_cyclist_fkIDtype_rider, STA_type_rider);
    FK_OR_0(DYN_cyclist_fkIDtype_leader, STA_type_leader);
    FK_OR_0(DYN_cyclist_fkIDtype_leader_specialisation, STA_type_leader_specialisation);
    FK_OR_0(DYN_cyclist_fkIDinjury, STA_injury);
    FK_OR_0(DYN_cyclist_fkIDstaff_physician, DYN_physician);
    FK_OR_0(DYN_cyclist_fkIDstaff_trainer, DYN_coach);
    FK_OR_0(DYN_cyclist_fkIDscout_report, DYN_scout_report);
    FK_OR_0(DYN_cyclist_fkIDcyclist_season, DYN_cyclist_season);
    FK_OR_0(DYN_cyclist_fkIDyear_progression, DYN_cyclist_progression);
    FK_OR_0(DYN_cyclist_fkIDcontract_preference_preset, INF_contract_preference_preset);
    RANGE_OR(DYN_cyclist_iContract_fidelity, 1, 5, 0);

    TABLE(DYN_cyclist_fitpeak_history);
    PRESENT(DYN_cyclist_fitpeak_history_IDcyclist_fitpeak_history);
    PRESENT(DYN_cyclist_fitpeak_history_fkIDcyclist);
    PRESENT(DYN_cyclist_fitpeak_history_value_i_date_begin);
    PRESENT(DYN_cyclist_fitpeak_history_value_i_date_end_min);
    PRESENT(DYN_cyclist_fitpeak_history_value_i_date_end_max);

    TABLE(DYN_cyclist_impact_moral);
    PRESENT(DYN_cyclist_impact_moral_IDcyclist_moral);
    FK(DYN_cyclist_impact_moral_fkIDcyclist, DYN_cyclist);
    FK(DYN_cyclist_impact_moral_fkIDimpact_moral, STA_impact_moral);
    PRESENT(DYN_cyclist_impact_moral_fkIDstage);
    PRESENT(DYN_cyclist_impact_moral_value_i_moral);
    PRESENT(DYN_cyclist_impact_moral_value_b_enable);
    PRESENT(DYN_cyclist_impact_moral_value_i_day_remaining);
    PRESENT(DYN_cyclist_impact_moral_value_i_day_revelation);

    TABLE(DYN_cyclist_progression);
    PRESENT(DYN_cyclist_progression_value_i_workplan);
    PRESENT(DYN_cyclist_progression_iEvolutionMode);

    TABLE(DYN_cyclist_racestats);
    FK(DYN_cyclist_racestats_ID_cyclist_racestats, DYN_cyclist);
    FK_OR_0(DYN_cyclist_racestats_fkIDlaststage, STA_stage);
    PRESENT(DYN_cyclist_racestats_career_i_nb_victories);
    PRESENT(DYN_cyclist_racestats_career_i_nb_gvx);
    PRESENT(DYN_cyclist_racestats_career_i_nb_giro);
    PRESENT(DYN_cyclist_racestats_career_i_nb_vuelta);
    PRESENT(DYN_cyclist_racestats_career_i_nb_sanremo);
    PRESENT(DYN_cyclist_racestats_career_i_nb_flandres);
    PRESENT(DYN_cyclist_racestats_career_i_nb_roubaix);
    PRESENT(DYN_cyclist_racestats_career_i_nb_liege);
    PRESENT(DYN_cyclist_racestats_career_i_nb_lombardia);
    PRESENT(DYN_cyclist_racestats_season_i_nbraces);
    PRESENT(DYN_cyclist_racestats_season_i_nbstages);
    PRESENT(DYN_cyclist_racestats_season_i_indispo);

    TABLE(DYN_palmares);
    FK(DYN_palmares_fkIDpalmares_cyclist, DYN_palmares_cyclist);
    FK_OR_0(DYN_palmares_fkIDpalmares_team, DYN_palmares_team);
    FK_OR_0(DYN_palmares_fkIDrace, STA_race);
    FK(DYN_palmares_fkIDpalmares_type, STA_palmares_type);

    TABLE(DYN_palmares_cyclist);
    FK_OR_0(DYN_palmares_cyclist_fkIDcyclist, DYN_cyclist);

    TABLE(DYN_palmares_team);
    FK_OR_0(DYN_palmares_team_fkIDteam, DYN_team);

    TABLE(DYN_physician);
    FK(DYN_physician_fkIDteam, DYN_team);
    FK(DYN_physician_fkIDfame, STA_fame);
    FK(DYN_physician_fkIDregion, STA_region);

    TABLE(DYN_procyclist_skilltree);
    PRESENT(DYN_procyclist_skilltree_IDskilltree);
    PRESENT(DYN_procyclist_skilltree_fkIDskilltree_branch);
    PRESENT(DYN_procyclist_skilltree_fkIDloc_skill_name);
    PRESENT(DYN_procyclist_skilltree_fkIDloc_skill_descr);
    PRESENT(DYN_procyclist_skilltree_fkIDloc_skill_descr_1);
    PRESENT(DYN_procyclist_skilltree_fkIDloc_skill_descr_2);
    PRESENT(DYN_procyclist_skilltree_fkIDloc_skill_descr_3);
    PRESENT(DYN_procyclist_skilltree_CONSTANT);
    PRESENT(DYN_procyclist_skilltree_value_i_level);
    PRESENT(DYN_procyclist_skilltree_value_i_used);

    TABLE(DYN_result_season);
    PRESENT(DYN_result_season_IDresult_season);
    FK(DYN_result_season_fkIDstage, STA_stage);
    FK(DYN_result_season_fkIDcyclist, DYN_cyclist);
    FK_OR_0(DYN_result_season_fkIDteam, DYN_team);
    PRESENT(DYN_result_season_gene_b_isFinalStage);
    PRESENT(DYN_result_season_gene_i_rank_stage_time);
    PRESENT(DYN_result_season_gene_i_rank_race_time);
    PRESENT(DYN_result_season_gene_i_rank_race_mountain);
    PRESENT(DYN_result_season_gene_i_rank_race_points);
    PRESENT(DYN_result_season_gene_i_rank_race_young);

    TABLE(DYN_scout);
    FK(DYN_scout_fkIDteam, DYN_team);
    FK(DYN_scout_fkIDfame, STA_fame);
    FK(DYN_scout_fkIDregion, STA_region);

    TABLE(DYN_sponsor);
    PRESENT(DYN_sponsor_fkIDregion);
    TWK_RULE(CheckSponsorRegions(DYN_sponsor_fkIDregion, "DYN_sponsor_fkIDregion"));
    FK(DYN_sponsor_fkIDfame, STA_fame);
    RANGE_OR(DYN_sponsor_value_i_budget_min, 240000, 14400000, -1);
    RANGE_OR(DYN_sponsor_value_i_budget_max, 240000, 14400000, -1);

    TABLE(DYN_sponsor_regions);
    FK(DYN_sponsor_regions_fkIDsponsor, DYN_sponsor);
    PRESENT(DYN_sponsor_regions_fkIDregion);
    TWK_RULE(CheckSponsorRegions(DYN_sponsor_regions_fkIDregion, "DYN_sponsor_regions_fkIDregion"));
    RANGE(DYN_sponsor_regions_value_i_importance, 1, 3);

    TABLE(DYN_team);
    PRESENT(DYN_team_gene_sz_shortname);
    PRESENT(DYN_team_gene_sz_name);
    TWK_RULE(CheckTeams());
    FK(DYN_team_fkIDcountry, STA_country);
    FK(DYN_team_fkIDdivision, STA_division);
    FK_OR_0(DYN_team_fkIDrace, STA_race);
    FK_OR_0(DYN_team_fkIDcalendar1, STA_calendar);
    FK_OR_0(DYN_team_fkIDcalendar2, STA_calendar);
    FK_OR_0(DYN_team_fkIDcalendar3, STA_calendar);

    TABLE(DYN_track_cyclist);
    FK(DYN_track_cyclist_fkIDcountry, STA_country);
    FK_OR_0(DYN_track_cyclist_fkIDrace, STA_race);

    TABLE(DYN_transfer_available_cyclist);
    PRESENT(DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
    PRESENT(DYN_transfer_available_cyclist_fkIDtype_rider);
    PRESENT(DYN_transfer_available_cyclist_gene_i_type_rider_rank);
    PRESENT(DYN_transfer_available_cyclist_gene_i_draft_category);
    PRESENT(DYN_transfer_available_cyclist_gene_b_wished_renewal);
    PRESENT(DYN_transfer_available_cyclist_gene_b_wants_human_team);
    PRESENT(DYN_transfer_available_cyclist_gene_f_interest);
    PRESENT(DYN_transfer_available_cyclist_gene_i_DApts);
    PRESENT(DYN_transfer_available_cyclist_value_b_DAptsUsed);

    TABLE(DYN_u23_link);
    FK(DYN_u23_link_fkIDmain_team, DYN_team);
    FK(DYN_u23_link_fkIDu23team, DYN_team);

    TABLE(GAM_career_data);
    ROW(GAM_career_data_PLANNER_ASSISTANT, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_PLANNER_ASSISTANT_NEWS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_DAPTS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_PROCYCLIST_PASS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_PROCYCLIST_DAILY_OFFER, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_PROCYCLIST_DAILY_CONTACT, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_BF_REWARDS2, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_COUNTER_CLASSICS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_COUNTER_MONUMENTS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_COUNTER_VICTORIES, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_BF_PALMARES, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_PROPOINTS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_DOTATION, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_BF_REWARDS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_STAFFWAGE, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_RESULTS, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_EFFECTIF, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_RACE_PARTICIPATION, GAM_career_data_IDcareer_data);
    ROW(GAM_career_data_SOLDE, GAM_career_data_IDcareer_data);

    TABLE(GAM_config);
    PRESENT(GAM_config_IDconfig);
    FK_KEY1_OR_0(GAM_config_fkIDgamemode, STA_gamemode);
    RANGE_OR(GAM_config_fkIDgame_state, 0, 112, 0);
    FK_KEY1_OR_0(GAM_config_fkIDdivision, STA_division);
    FK_KEY1_OR_0(GAM_config_fkIDstage_current, STA_stage);
    FK_KEY1_OR_0(GAM_config_fkIDstage_last, STA_stage);
    RANGE(GAM_config_game_i_starting_year, 0, 9999);
    RANGE(GAM_config_game_i_is_over, 0, 1);
    RANGE(GAM_config_gene_b_multiplayer, 0, 1);
    RANGE(GAM_config_gene_b_firstlaunch, 0, 1);
    PRESENT(GAM_config_gene_i_savetype);
    PRESENT(GAM_config_gene_i_date);
    FK_KEY1_OR_0(GAM_config_fkIDcurrent_velodrome, STA_velodrome_IDvelodrome);
    PRESENT(GAM_config_gene_i_numsprints);
    PRESENT(GAM_config_fkIDtrack_mode);
    PRESENT(GAM_config_gene_sz_modname);
    PRESENT(GAM_config_gene_sz_modid);

    TABLE(GAM_procyclist_data);
    ROW(GAM_procyclist_data_MONTHLY_XP, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_EVOLUTION_MODE, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TYPE_RIDER_AXIS_SECONDARY, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_PRO_LEVEL, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_PREVIOUS_EVALRANKING, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_PREVIOUS_LEVEL, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_PREVIOUS_SATISFACTION, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_NEWS_NOTQUITEMETCONDTIONS, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_NEWS_ALMOSTMETCONDTIONS, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_NEWS_METCONDTIONS, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_COST_P3, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_COST_P2, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_TEAMMATE_REQUEST_COST_P1, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_MANAGER_SATISFACTION, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_DONT_SHOW_WARNING, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_BF_UPDATES, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_REWARD_STAGE, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_REWARD_RACE, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_LEVELDOWN_BF, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_LEVELUP_BF, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_REWARD_UPDATE, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_REWARD_BF, GAM_procyclist_data_IDprocyclist_data);
    ROW(GAM_procyclist_data_PASS_LEVEL, GAM_procyclist_data_IDprocyclist_data);

    TABLE(STA_bonus_superprestige);
    FK(STA_bonus_superprestige_fkIDUCI_class, STA_UCI_class);
    FK(STA_bonus_superprestige_fkIDclassification_source, STA_classification_source);
    FK(STA_bonus_superprestige_fkIDclassification_type, STA_classification_type);

    TABLE(STA_bonus_UCI);
    FK(STA_bonus_UCI_fkIDUCI_class, STA_UCI_class);

    TABLE(STA_brand);
    FK(STA_brand_fkIDbrand_type, STA_brand_type);
    FK_OR_0(STA_brand_fkIDbrand_link, STA_brand);
    FK_OR_0(STA_brand_fkIDcountry_main, STA_country);
    FK_OR_0(STA_brand_fkIDcountry_secondary, STA_country);
    FK_OR_0(STA_brand_fkIDtype_rider, STA_type_rider);
    FK_OR_0(STA_brand_fkIDresearch_team, DYN_team);
    FK_OR_0(STA_brand_fkIDdev_team, DYN_team);
    FK_OR_0(STA_brand_fkIDnew_techno, DYN_team);

    TABLE(STA_country);
    FK_OR_0(STA_country_fkIDnational_team, DYN_national_team);
    FK(STA_country_fkIDclimat, STA_climat);

    TABLE(STA_equipment_model);
    FK(STA_equipment_model_fkIDequipment_marque, STA_brand);
    FK(STA_equipment_model_fkIDequipment_template, STA_equipment_template);

    TABLE(STA_equipment_template);
    FK(STA_equipment_template_fkIDequipment_type, STA_brand_type);

    TABLE(STA_fame);
    NUM_ROWS(4);

    TABLE(STA_filter_field);
    FK(STA_filter_field_fkIDfilter_field_type, STA_filter_field_type);

    TABLE(STA_filter_field_type);
    FK(STA_filter_field_type_fkIDcomparator_list, STA_filter_comparator_list);

    TABLE(STA_fitness_program_week);
    FK(STA_fitness_program_week_fkIDfitness_program, STA_fitness_program);
    FK(STA_fitness_program_week_fkIDfitness_interval, STA_fitness_interval);

    TABLE(STA_handicap);
    FK_OR_0(STA_handicap_fkIDhandicap_next_day, STA_handicap);

    TABLE(STA_impact_moral);
    PRESENT(STA_impact_moral_IDimpact_moral);
    ROW(STA_impact_moral_initial, STA_impact_moral_IDimpact_moral);
    PRESENT(STA_impact_moral_CONSTANT);
    PRESENT(STA_impact_moral_fkIDloc_news_start);
    PRESENT(STA_impact_moral_fkIDloc_news_end);
    PRESENT(STA_impact_moral_fkIDloc_title);
    PRESENT(STA_impact_moral_fkIDloc_info);
    RANGE(STA_impact_moral_value_i_moral_min, -100, 100);
    RANGE(STA_impact_moral_value_i_moral_max, -100, 100);
    PRESENT(STA_impact_moral_value_i_duration_min);
    PRESENT(STA_impact_moral_value_i_duration_max);
    PRESENT(STA_impact_moral_value_i_revelation_min);
    PRESENT(STA_impact_moral_value_i_revelation_max);
    RANGE(STA_impact_moral_value_i_revelation_percent, 1, 100);
    PRESENT(STA_impact_moral_value_b_target_team);
    PRESENT(STA_impact_moral_value_i_max_by_cyclist);
    PRESENT(STA_impact_moral_value_i_max_by_team);
    PRESENT(STA_impact_moral_value_i_priority);
    FK_LIST(STA_impact_moral_value_ilist_conflict, STA_impact_moral_IDimpact_moral);

    TABLE(STA_injury);
    FK(STA_injury_fkIDtype_injury_origin, STA_type_injury_origin);
    FK_OR_0(STA_injury_fkIDtype_injury_origin_for_LOC, STA_type_injury_origin);
    FK_OR_0(STA_injury_fkIDinjury_aggravated_version, STA_injury);

    TABLE(STA_injury_label);
    FK(STA_injury_label_fkIDtype_injury_origin, STA_type_injury_origin);

    TABLE(STA_jersey_colors);
    FK(STA_jersey_colors_fkIDrace, STA_race);
    FK(STA_jersey_colors_fkIDclassification_type, STA_classification_type);

    TABLE(STA_journalist);
    FK(STA_journalist_fkIDcountry, STA_country);

    TABLE(STA_program);
    FK(STA_program_fkIDtype_leader, STA_type_leader);

    TABLE(STA_race);
    FK(STA_race_fkIDcountry, STA_country);
    FK(STA_race_fkIDUCI_class, STA_UCI_class);
    FK(STA_race_fkIDfirst_stage, STA_stage);
    FK(STA_race_fkIDlast_stage, STA_stage);
    FK_LIST_UNIQUE(STA_race_gene_ilist_fkIDteam, DYN_team);
    RANGE(STA_race_gene_i_number_stages, 1, 127);
    FK_OR_0(STA_race_fkIDLastRaceLeader, DYN_cyclist);
    FK(STA_race_fkIDtype_tour, STA_type_tour);
    FK_OR_0(STA_race_fkID_iconic_region, STA_region);
    PRESENT(STA_race_gene_b_national_tour);
    RANGE(STA_race_value_i_offsetLeapYear, -1, 1);
    TWK_RULE(CheckRaceStages());

    TABLE(STA_racefavorite_list);
    FK(STA_racefavorite_list_fkIDcountry, STA_country);
    FK(STA_racefavorite_list_fkIDtype_rider, STA_type_rider);
    FK_LIST_UNIQUE(STA_racefavorite_list_gene_ilist_fkIDrace, STA_race);

    TABLE(STA_race_rules);
    FK(STA_race_rules_fkIDrace, STA_race);

    TABLE(STA_records);
    FK(STA_records_fkIDrecord_type, STA_record_type);
    FK(STA_records_fkIDpalmares_cyclist, DYN_palmares_cyclist);
    FK_OR_0(STA_records_fkIDrace, STA_race);

    TABLE(STA_region);
    FK(STA_region_fkIDcountry, STA_country);
    FK(STA_region_fkIDclimat, STA_climat);

    TABLE(STA_roster_listraces);
    FK(STA_roster_listraces_fkIDcyclist, DYN_cyclist);

    TABLE(STA_roster_type_leader);
    FK(STA_roster_type_leader_fkIDtype_leader, STA_type_leader);
    FK(STA_roster_type_leader_fkIDrace, STA_race);

    TABLE(STA_skilltree_branch);
    PRESENT(STA_skilltree_branch_IDskilltree_branch);
    PRESENT(STA_skilltree_branch_fkIDloc_branch_name);
    PRESENT(STA_skilltree_branch_fkIDloc_branch_descr);
    PRESENT(STA_skilltree_branch_CONSTANT);

    TABLE(STA_stage);
    PRESENT(STA_stage_gene_i_stage_number);
    FK(STA_stage_fkIDrace, STA_race);
    RANGE(STA_stage_gene_i_day, 1, 31);
    RANGE(STA_stage_gene_i_month, 1, 12);
    TWK_RULE(CheckStageDates());

    TABLE(STA_track_equipment);
    FK(STA_track_equipment_fkIDbrand_type, STA_brand_type);

    TABLE(STA_training_stages);
    FK(STA_training_stages_fkIDcountry, STA_country);
    FK(STA_training_stages_fkIDtype_stage, STA_training_stages_type);

    TABLE(STA_training_stages_massifs);
    FK(STA_training_stages_massifs_fkIDtraining_stage, STA_training_stages);
    FK(STA_training_stages_massifs_fkIDrace, STA_race);

    TABLE(STA_trigger_impact_moral);
    PRESENT(STA_trigger_impact_moral_IDtrigger_impact_moral);
    FK(STA_trigger_impact_moral_fkIDtrigger_moral, STA_trigger_moral);
    ROW(STA_trigger_moral_initial, STA_trigger_impact_moral_fkIDtrigger_moral);
    FK_UNIQUE(STA_trigger_impact_moral_fkIDimpact_moral, STA_impact_moral);
    RANGE(STA_trigger_impact_moral_value_i_percent, -1, 100);
    TWK_RULE(CheckMoralTriggers());

    TABLE(STA_trigger_moral);
    PRESENT(STA_trigger_moral_IDtrigger_moral);
    ROW(STA_trigger_moral_initial, STA_trigger_moral_IDtrigger_moral);
    PRESENT(STA_trigger_moral_CONSTANT);

    TABLE(STA_trophy_prepoints);
    FK(STA_trophy_prepoints_fkIDcountry, STA_country);
    FK(STA_trophy_prepoints_fkIDrace, STA_race);

    TABLE(STA_type_rider);
    NUM_ROWS(7);
    FK(STA_type_rider_fkIDtraining_exercise, STA_training_exercise);

    TABLE(STA_UCI_class);
    FK(STA_UCI_class_fkIDdivision, STA_division);

    return result;
}

// ---- Cross-table rules ------------------------------------------------------------------------------

bool DatabaseCheck::CheckCoaches()
{
    bool result = true;
    DatabaseCheck_CColumn lastName(m_poDatabase, DYN_coach_gene_sz_lastname);
    ForEachRowKey(DYN_coach, [&](int32_t key) {
        const bool withoutTeam = lastName.szGet(EROW_Key, key) == "-";
        TWK_RULE(CheckForeignKey(withoutTeam, true, key, DYN_coach_fkIDteam, "DYN_coach_fkIDteam", DYN_team, "DYN_team"));
        TWK_RULE(CheckForeignKey(false, true, key, DYN_coach_fkIDregion, "DYN_coach_fkIDregion", STA_region,
                                 "STA_region"));
    });
    return result;
}

bool DatabaseCheck::CheckContracts()
{
    bool result = true;
    DatabaseCheck_CColumn contractCyclist(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    DatabaseCheck_CColumn contractTeam(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DatabaseCheck_CColumn contractYearEnd(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DatabaseCheck_CColumn cyclistTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DatabaseCheck_CColumn cyclistRetiring(m_poDatabase, DYN_cyclist_value_b_retiring);
    DatabaseCheck_CColumn gameDate(m_poDatabase, GAM_config_gene_i_date);
    // The game date is stored as seconds since 1970 and the contract's end as a year: compare
    // the year of the game date, so the rule can fail at all. Without a game date (0) there is
    // no current year and the rule is not applied.
    const int32_t gameDateCell = gameDate.iGet(EROW_Index, 0);
    const int32_t currentYear = Timer_CTime(Timer_CTime::FromCell(gameDateCell)).GetYear();

    const int32_t rows = contractCyclist.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t key = contractCyclist.GetKey(row, EROW_Index);
        const int32_t cyclist = contractCyclist.iGet(EROW_Key, key);
        if (contractTeam.iGet(EROW_Key, key) != cyclistTeam.iGet(EROW_Key, cyclist))
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s] and Table %s [Row ID = %d / "
                                               "Column = %s] should match! (team id inconsistencies)",
                                               m_sCurrentTableName.c_str(), key, "DYN_contract_cyclist_fkIDteam",
                                               "DYN_cyclist", cyclist, "DYN_cyclist_fkIDteam"));
        if (gameDateCell != 0 && cyclistRetiring.iGet(EROW_Key, cyclist) != 0 &&
            currentYear < contractYearEnd.iGet(EROW_Index, row))
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s] Wrong year: the cyclist will "
                                               "retire at the end of the year, the contract cannot stop after that "
                                               "date.",
                                               m_sCurrentTableName.c_str(), key, "DYN_contract_cyclist_iYearEnd"));
    }
    return result;
}

bool DatabaseCheck::CheckBirthDates()
{
    bool result = true;
    DatabaseCheck_CColumn birthDate(m_poDatabase, DYN_cyclist_gene_i_birthdate);
    const char* column = "DYN_cyclist_gene_i_birthdate";
    ForEachRowKey(DYN_cyclist, [&](int32_t key) {
        const int32_t value = birthDate.iGet(EROW_Key, key);
        const int32_t year = value / 10000;
        const int32_t month = (value % 10000) / 100;
        const int32_t day = value % 100;
        if (year < 1902 || year > 2037)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong year in date (%d <= %d <= %d)",
                                               m_sCurrentTableName.c_str(), key, column, 1902, year, 2037));
        if (month < 1 || month > 12)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong month in date (%d <= %d <= "
                                               "%d)",
                                               m_sCurrentTableName.c_str(), key, column, 1, month, 12));
        if (day < 1 || day > 31)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong day in date (%d <= %d <= %d)",
                                               m_sCurrentTableName.c_str(), key, column, 1, day, 31));
    });
    return result;
}

bool DatabaseCheck::CheckSponsorRegions(int32_t _iColumn, const char* _szColumn)
{
    bool result = true;
    DatabaseCheck_CColumn region(m_poDatabase, _iColumn);
    ForEachRowKey(_iColumn | 0xFF, [&](int32_t key) {
        const int32_t value = region.iGet(EROW_Key, key);
        TWK_RULE(CheckForeignKey(false, true, key, _iColumn, _szColumn,
                                 value <= THRESHOLD_COUNTRY_TO_REGION ? STA_country : STA_region,
                                 "(ifkID <= iThresholdCountryToRegion) ? STA_country : STA_region"));
    });
    return result;
}

bool DatabaseCheck::CheckTeams()
{
    bool result = true;
    TWK_RULE(SetReservedRow(DYN_team_LOOSER_TEAM, "DYN_team_LOOSER_TEAM", DYN_team_IDteam));
    TWK_RULE(CheckReservedRowValue(DYN_team_gene_sz_shortname, "DYN_team_gene_sz_shortname", "-"));
    TWK_RULE(CheckReservedRowValue(DYN_team_gene_sz_name, "DYN_team_gene_sz_name", "-"));
    ForEachRowKey(DYN_team, [&](int32_t key) {
        if (key != DYN_team_LOOSER_TEAM)
            TWK_RULE(CheckForeignKey(false, true, key, DYN_team_fkIDsponsor, "DYN_team_fkIDsponsor", DYN_sponsor,
                                     "DYN_sponsor"));
    });
    return result;
}

bool DatabaseCheck::CheckRaceStages()
{
    bool result = true;
    DatabaseCheck_CColumn numStages(m_poDatabase, STA_race_gene_i_number_stages);
    DatabaseCheck_CColumn typeTour(m_poDatabase, STA_race_fkIDtype_tour);
    DatabaseCheck_CColumn uciClass(m_poDatabase, STA_race_fkIDUCI_class);
    DatabaseCheck_CColumn firstStage(m_poDatabase, STA_race_fkIDfirst_stage);
    DatabaseCheck_CColumn lastStage(m_poDatabase, STA_race_fkIDlast_stage);
    ForEachRowKey(STA_race, [&](int32_t key) {
        const int32_t n = numStages.iGet(EROW_Key, key);
        const int32_t t = typeTour.iGet(EROW_Key, key);
        if (uciClass.iGet(EROW_Key, key) == StageCheck::UCI_CLASS_WITHOUT_STAGES)
            return;
        const int32_t first = firstStage.iGet(EROW_Key, key);
        const int32_t last = lastStage.iGet(EROW_Key, key);

        const bool severalStages = (t >= 1 && t <= 8) || t == 16 || t == 18;
        const bool oneDay = (t >= 9 && t <= 15) || t == 17;
        if (severalStages && n <= 1)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong type (%d) for a classic race "
                                               "~ one single stage (STA_race_gene_i_number_stages = %d)",
                                               m_sCurrentTableName.c_str(), key, "STA_race_fkIDtype_tour", t, n));
        else if (oneDay && n != 1)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong type (%d) for a tour race ~ "
                                               "strictly more than one stage (STA_race_gene_i_number_stages = %d)",
                                               m_sCurrentTableName.c_str(), key, "STA_race_fkIDtype_tour", t, n));
        else if (!severalStages && !oneDay)
            ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Unknown type (%d) for race "
                                      "(STA_race_gene_i_number_stages = %d)",
                                      m_sCurrentTableName.c_str(), key, "STA_race_fkIDtype_tour", t, n));

        // Stage keys are the race key plus 1000 times the stage number (computed wide: the values
        // come from the file).
        const int64_t expectedFirst = static_cast<int64_t>(key) + 1000;
        if (first != expectedFirst)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: first stage id of the race should "
                                               "be are %lld",
                                               "STA_stage", key, "STA_race_fkIDfirst_stage",
                                               static_cast<long long>(expectedFirst)));
        const int64_t expectedLast = static_cast<int64_t>(first) + (static_cast<int64_t>(n) - 1) * 1000;
        if (last != expectedLast)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: fkIDlast_stage is incorrect and "
                                               "should be %lld instead of %d",
                                               m_sCurrentTableName.c_str(), key, "STA_race_fkIDlast_stage",
                                               static_cast<long long>(expectedLast), last));
    });
    return result;
}

bool DatabaseCheck::CheckStageDates()
{
    bool result = true;
    SortByColumn(STA_stage_gene_i_day);
    SortByColumn(STA_stage_gene_i_month);
    SortByColumn(STA_stage_fkIDrace);
    const bool leapYear = CDateYMD::IsLeapYear(m_iStartingYear);

    DatabaseCheck_CColumn stageRace(m_poDatabase, STA_stage_fkIDrace);
    DatabaseCheck_CColumn stageNumber(m_poDatabase, STA_stage_gene_i_stage_number);
    DatabaseCheck_CColumn stageMonth(m_poDatabase, STA_stage_gene_i_month);
    DatabaseCheck_CColumn stageDay(m_poDatabase, STA_stage_gene_i_day);
    DatabaseCheck_CColumn raceClass(m_poDatabase, STA_race_fkIDUCI_class);
    DatabaseCheck_CColumn raceStages(m_poDatabase, STA_race_gene_i_number_stages);

    auto checkCount = [&](int32_t race, int32_t expected, int32_t count) {
        if (count == expected)
            return;
        result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Mismatch for stages count in STA_race "
                                           "%d != %d rows in STA_stage (check that STA_race_gene_i_number_stages "
                                           "matches the number of rows in STA_stage where STA_stage_fkIDrace == %d)",
                                           "STA_race", race, "STA_race_gene_i_number_stages", expected, count, race));
    };

    int32_t currentRace = 0;
    std::vector<int32_t> stageNumbers;
    const int32_t rows = stageRace.GetNumRows();
    for (int32_t position = 0; position < rows; ++position)
    {
        const int32_t key = stageRace.GetKey(position, EROW_SortedIndex);
        const int32_t race = stageRace.iGet(EROW_Key, key);
        if (currentRace == 0)
            currentRace = race;
        if (raceClass.iGet(EROW_Key, race) != StageCheck::UCI_CLASS_WITHOUT_STAGES && key <= 1000)
            result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: id of a stage can't be less than "
                                               "1000 (should be \"IDrace\" + (\"StageNumber\" * 1000))",
                                               "STA_stage", key, "STA_stage_IDstage"));
        const int32_t count = static_cast<int32_t>(stageNumbers.size());
        const int32_t expected = raceStages.iGet(EROW_Key, currentRace);
        if (race != currentRace)
            stageNumbers.clear();
        const int32_t number = stageNumber.iGet(EROW_Key, key);
        stageNumbers.push_back(number);
        if (number != static_cast<int32_t>(stageNumbers.size()))
            ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Mismatch for stage number %d != %d expected "
                                      "from date columns (check that the order given by STA_stage_gene_i_stage_number "
                                      "matches the order given by STA_stage_gene_i_month & STA_stage_gene_i_day)",
                                      "STA_stage", key, "STA_stage_gene_i_stage_number", number,
                                      static_cast<int32_t>(stageNumbers.size())));
        if (race != currentRace)
        {
            checkCount(currentRace, expected, count);
            currentRace = race;
        }

        const int32_t month = stageMonth.iGet(EROW_Key, key);
        const int32_t day = stageDay.iGet(EROW_Key, key);
        if (!leapYear && month == 2 && day == 29)
            result = ReportError(String_Printf("Table %s [Row ID = %d]: %d is not a leap year so you cannot have a stage "
                                               "on February 29",
                                               "STA_race", key, m_iStartingYear));
        if (!CDateYMD::CheckDate(m_iStartingYear, month, day, false))
            result = ReportError(String_Printf("Table %s [Row ID = %d]: invalid stage date, the %04d/%02d/%02d do not "
                                               "exist",
                                               "STA_race", key, m_iStartingYear, month, day));
    }
    if (rows > 0)
        checkCount(currentRace, raceStages.iGet(EROW_Key, currentRace), static_cast<int32_t>(stageNumbers.size()));
    return result;
}

bool DatabaseCheck::CheckMoralTriggers()
{
    bool result = true;
    DatabaseCheck_CColumn trigger(m_poDatabase, STA_trigger_impact_moral_fkIDtrigger_moral);
    DatabaseCheck_CColumn percent(m_poDatabase, STA_trigger_impact_moral_value_i_percent);
    // Summed wide: the percentages come from the file.
    std::map<int32_t, int64_t> sums;
    const int32_t rows = trigger.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        sums[trigger.iGet(EROW_Index, row)] += percent.iGet(EROW_Index, row);
    for (const auto& [id, sum] : sums)
        if (sum > 0 && sum != 100)
            result = ReportError(String_Printf("Table %s [Trigger = %d / Column = %s]: total of all percent is %lld but "
                                               "it should be 100%%)",
                                               "STA_trigger_impact_moral", id, "value_i_percent",
                                               static_cast<long long>(sum)));
    return result;
}
