#pragma once
// The stage data files of the generated world: one per stage, in the game's stage folder
// "QZ_Stages/", named after the stage (STA_stage column 0x0E) with the extension ".cds", plus the
// default stage "Stage0" every missing stage falls back to.
//
// Beside each ".cds" stands a ".zces" holding the same stage data as a compressed stage stream:
// the stage check and the stage transfers want the pair, and until the 3D stages exist this is
// the headless stand-in for the stage scene (it reads back as a valid stage stream).
#include "world/worldgen_cgenerator.h"

#include "stage/stagedatafile.h"

#include <string>

// The stage data of a planned stage (no draws: the plan holds every choice).
StageDataFile_Description WorldGen_StageDescription(const WorldGen_SStage& stage);

// The default stage "Stage0": a flat road stage of 150 km.
WorldGen_SStage WorldGen_DefaultStage();

// Writes every stage's ".cds" and ".zces" (and Stage0's) into "<folder>/QZ_Stages/".
bool WorldGen_WriteStages(const WorldGen_CGenerator& generator, const std::string& folder, std::string& error);

inline constexpr const char* WORLDGEN_STAGE_FOLDER = "QZ_Stages";
