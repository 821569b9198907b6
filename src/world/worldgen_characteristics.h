#pragma once
// The 13 rider characteristics as the world generator uses them: the name in the rider-type
// characteristic files, the rider table's columns (value and maximum, and the newer value and
// potential pair), and how strong each of the seven rider types is in it (0..1), which shapes
// both the riders of the database and the draws of the rider-type files.
#include "database/dbs_constants.h"

#include <cstdint>

struct WorldGen_SCharacteristic
{
    const char* m_szFileName;
    uint16_t m_uValue;
    uint16_t m_uMaximum;
    uint16_t m_uCarac;
    uint16_t m_uPotential;
    double m_adStrength[7]; // stage racer, climber, time trialist, sprinter, puncher, cobbles, rouleur
};

inline constexpr WorldGen_SCharacteristic g_aWorldGen_Characteristics[] = {
    {"plain", DYN_cyclist_charac_i_plain, DYN_cyclist_charac_max_i_plain, DYN_cyclist_carac_i_flat,
     DYN_cyclist_carac_i_flat_potential, {0.7, 0.3, 0.8, 0.7, 0.4, 0.8, 1.0}},
    {"mountain", DYN_cyclist_charac_i_mountain, DYN_cyclist_charac_max_i_mountain, DYN_cyclist_carac_i_mountain,
     DYN_cyclist_carac_i_mountain_potential, {0.9, 1.0, 0.4, 0.2, 0.5, 0.2, 0.3}},
    {"hill", DYN_cyclist_charac_i_hill, DYN_cyclist_charac_max_i_hill, DYN_cyclist_carac_i_hill,
     DYN_cyclist_carac_i_hill_potential, {0.7, 0.8, 0.4, 0.4, 1.0, 0.5, 0.4}},
    {"timetrial", DYN_cyclist_charac_i_timetrial, DYN_cyclist_charac_max_i_timetrial, DYN_cyclist_carac_i_timetrial,
     DYN_cyclist_carac_i_timetrial_potential, {0.8, 0.4, 1.0, 0.3, 0.4, 0.5, 0.6}},
    {"prologue", DYN_cyclist_charac_i_prologue, DYN_cyclist_charac_max_i_prologue, DYN_cyclist_carac_i_prologue,
     DYN_cyclist_carac_i_prologue_potential, {0.6, 0.3, 0.9, 0.5, 0.5, 0.5, 0.5}},
    {"cobble", DYN_cyclist_charac_i_cobble, DYN_cyclist_charac_max_i_cobble, DYN_cyclist_carac_i_cobble,
     DYN_cyclist_carac_i_cobble_potential, {0.3, 0.2, 0.4, 0.4, 0.5, 1.0, 0.6}},
    {"sprint", DYN_cyclist_charac_i_sprint, DYN_cyclist_charac_max_i_sprint, DYN_cyclist_carac_i_sprint,
     DYN_cyclist_carac_i_sprint_potential, {0.3, 0.2, 0.3, 1.0, 0.6, 0.5, 0.4}},
    {"acceleration", DYN_cyclist_charac_i_acceleration, DYN_cyclist_charac_max_i_acceleration,
     DYN_cyclist_carac_i_acceleration, DYN_cyclist_carac_i_acceleration_potential, {0.4, 0.5, 0.3, 0.95, 0.8, 0.4, 0.4}},
    {"downhill", DYN_cyclist_charac_i_downhill, DYN_cyclist_charac_max_i_downhill, DYN_cyclist_carac_i_downhill,
     DYN_cyclist_carac_i_downhill_potential, {0.6, 0.6, 0.4, 0.3, 0.5, 0.4, 0.4}},
    {"baroudeur", DYN_cyclist_charac_i_baroudeur, DYN_cyclist_charac_max_i_baroudeur, DYN_cyclist_carac_i_breakaway,
     DYN_cyclist_carac_i_breakaway_potential, {0.4, 0.5, 0.5, 0.3, 0.7, 0.6, 0.8}},
    {"endurance", DYN_cyclist_charac_i_endurance, DYN_cyclist_charac_max_i_endurance, DYN_cyclist_carac_i_endurance,
     DYN_cyclist_carac_i_endurance_potential, {0.9, 0.8, 0.7, 0.4, 0.5, 0.7, 0.8}},
    {"resistance", DYN_cyclist_charac_i_resistance, DYN_cyclist_charac_max_i_resistance,
     DYN_cyclist_carac_i_resistance, DYN_cyclist_carac_i_resistance_potential, {0.9, 0.6, 0.7, 0.5, 0.6, 0.8, 0.7}},
    {"recuperation", DYN_cyclist_charac_i_recuperation, DYN_cyclist_charac_max_i_recuperation,
     DYN_cyclist_carac_i_recovery, DYN_cyclist_carac_i_recovery_potential, {0.9, 0.8, 0.5, 0.4, 0.5, 0.5, 0.5}},
};
