#pragma once
// The game's shared vocabulary: constant name tables (object parameters, file extensions, XML
// element names, statistics columns and the like) and single name constants. Entry i of a table
// is the text of value i of the enumeration that indexes it; a table whose last entry ends in
// "_Count" has that entry's index as its number of columns. Everything here is a compile-time
// constant: nothing is built at start-up and nothing is ever written.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace GameVocabulary
{
using Name = std::string_view;

// ---- Stage objects and scenery --------------------------------------------------------------

enum EObjectParameter : int32_t
{
    eObjectParameter_NULL = 0,
    eObjectParameter_AO_Root,
    eObjectParameter_AO_Blocker,
    eObjectParameter_Priority,
    eObjectParameter_Width,
    eObjectParameter_Length,
    eObjectParameter_Deformation,
    eObjectParameter_SlopeMax,
    eObjectParameter_SlopeMin,
    eObjectParameter_Building,
    eObjectParameter_BuildingMin,
    eObjectParameter_BuildingMax,
    eObjectParameter_Instance,
    eObjectParameter_Count
};
inline constexpr std::array<Name, eObjectParameter_Count> g_aszObjectParameterNames = {
    "NULL", "AO_Root", "AO_Blocker", "priority", "width", "length", "deformation",
    "slope_max", "slope_min", "building", "building_min", "building_max", "instance"};
// The value type of each object parameter (parallel to the names).
inline constexpr std::array<Name, eObjectParameter_Count> g_aszObjectParameterTypes = {
    "none", "none", "none", "integer", "float", "float", "string", "integer", "integer", "none", "float", "float", "string"};

inline constexpr std::array<Name, 7> g_aszRegions = {"Alps", "Andalousia", "Basquecountry", "Center",
                                                      "Germany", "Mediterranee", "North"};

inline constexpr std::array<Name, 3> g_aszSpecialFinishPlaces = {"ChampsElysees", "Velodrome", "Velodrome_iso"};

// Stage file kinds and their extensions (kind 5 has none).
enum EStageFileKind : int32_t
{
    eStageFile_CTS = 0,
    eStageFile_CES,
    eStageFile_CDS,
    eStageFile_ZCTS,
    eStageFile_ZCES,
    eStageFile_None,
    eStageFile_CDX,
    eStageFile_Count
};
inline constexpr std::array<Name, eStageFile_Count> g_aszStageFileExtensions = {"cts", "ces", "cds", "zcts",
                                                                                 "zces", "", "cdx"};

inline constexpr std::array<Name, 7> g_aszVegetationParameters = {"Distribution", "MinSlope", "MaxSlope", "MinHeight",
                                                                  "MaxHeight", "MinScale", "MaxScale"};
inline constexpr std::array<Name, 4> g_aszTextureTiling = {"TilingX", "TilingY", "OffsetX", "OffsetY"};
inline constexpr std::array<Name, 4> g_aszTextureChannels = {"RedChannel", "GreenChannel", "BlueChannel",
                                                             "AlphaChannel"};

inline constexpr Name g_szTunnelCenter = "TunnelCenter";
inline constexpr Name g_szTunnelRotation = "TunnelRotation";
inline constexpr Name g_szTunnelDimension = "TunnelDimension";
inline constexpr Name g_szTunnelColor = "TunnelColor";
inline constexpr Name g_szTunnelTransition = "TunnelTransition";

inline constexpr std::array<Name, 8> g_aszCityBlocBorderFiles = {
    "bloc_borders_field.xml",       "bloc_borders_locality.xml",     "bloc_borders_village.xml",
    "bloc_borders_small_city.xml",  "bloc_borders_medium_city.xml",  "bloc_borders_large_city.xml",
    "bloc_borders_wallhouse.xml",   "bloc_borders_wallhouseNB.xml"};

inline constexpr std::array<Name, 23> g_aszEffectConstants = {
    "River_Fresnel_KReflect",
    "EnvMap_Road",
    "EnvMap_River",
    "EnvMap_City",
    "EnvMap_Terrain",
    "Road_FresnelMap",
    "EnvMap_RoadBorder",
    "CitySidewalk_Fresnel",
    "CitySidewalk_Shininess",
    "CitySidewalk_Specular",
    "Cloud_AmbiantColor",
    "Cloud_DirectionalColor",
    "Cloud_MinMedianMaxBias",
    "Cyclist_Material0_DiffuseRangeDAIntensity",
    "Cyclist_Material0_SpecularColorAndCoeff",
    "Cyclist_Material0_FresnelIntensityAndCoeff",
    "Cyclist_Material0_AlphaModulation",
    "Cyclist_Material1_DiffuseRangeDAIntensity",
    "Cyclist_Material1_SpecularColorAndCoeff",
    "Cyclist_Material1_FresnelIntensityAndCoeff",
    "Cyclist_Material1_AlphaModulation",
    "Cyclist_EnvMap",
    "Cyclist_SubSurfaceScaterring"};

inline constexpr Name g_szCyclistSampleFrame = "CyclistSample_Frame";
inline constexpr Name g_szCyclistSampleHelmet = "CyclistSample_Helmet";
inline constexpr Name g_szCyclistSampleWheelFront = "CyclistSample_WheelFront";
inline constexpr Name g_szCyclistSampleWheelRear = "CyclistSample_WheelRear";

inline constexpr std::array<Name, 13> g_aszJerseyTextures = {
    "", "maillot_time", "maillot_points", "maillot_mountain", "maillot_young", "maillot_toptour", "maillot_continental",
    "maillot_world", "maillot_world_itt", "maillot", "maillot", "world", ""};

inline constexpr std::array<Name, 4> g_aszTextureComposition = {"Left", "Top", "Width", "Height"};
inline constexpr Name g_szDummyCyc = "Dummy_Cyc";
inline constexpr Name g_szDirtCoeff = "fDirtCoeff";
inline constexpr Name g_szPackedColor = "fPackedColor";

inline constexpr Name g_szPassBase = "PassBase";
inline constexpr Name g_szPassMain = "PassMain";
inline constexpr Name g_szRenderPriority = "RenderPriority";
inline constexpr Name g_szEnabled = "Enabled";
inline constexpr Name g_szShadowExponentialDecayConstant = "ShadowExponentialDecayConstant";

inline constexpr Name g_szGuiFont = "Data/Gui/Fonts/Verdana10_BA.nff";

// ---- Game management, online play and statistics --------------------------------------------

enum EMultiplayerPlayerState : int32_t
{
    eMultiplayerPlayer_Disconnected = 0,
    eMultiplayerPlayer_Connected,
    eMultiplayerPlayer_Joining,
    eMultiplayerPlayer_Synchronizing,
    eMultiplayerPlayer_Ready,
    eMultiplayerPlayer_Launching,
    eMultiplayerPlayer_Loading,
    eMultiplayerPlayer_InRace,
    eMultiplayerPlayer_Count
};
inline constexpr std::array<Name, eMultiplayerPlayer_Count> g_aszMultiplayerPlayerStates = {
    "Disconnected", "Connected", "Joining", "Synchronizing", "Ready", "Launching", "Loading", "InRace"};

enum EContractDecision : int32_t
{
    eContractDecision_None = 0,
    eContractDecision_Renew,
    eContractDecision_Transfer,
    eContractDecision_Release,
    eContractDecision_Retire,
    eContractDecision_NeoPro,
    eContractDecision_Count
};
inline constexpr std::array<Name, eContractDecision_Count> g_aszContractDecisions = {"None",    "Renew",  "Transfer",
                                                                                      "Release", "Retire", "NeoPro"};

inline constexpr Name g_szOnlineFileMod = "MODFILE";
inline constexpr Name g_szOnlineFileCds = "CDSFILE";
inline constexpr Name g_szOnlineFileZces = "ZCESFILE";
inline constexpr Name g_szModDescriptionFile = "mod.xml";

// What the version-resource reader answers when the resource cannot be read.
inline constexpr Name g_szVersionTextDefault = "ERROR";

inline constexpr Name g_szStageCheckTempDatabase = "../../Version/Database/DatabaseTemp.wdb";
inline constexpr Name g_szStageCheckOfficialDatabase = "../../Version/Database/OfficialRelease.wdb";
inline constexpr Name g_szStageCheckCdsExtension = ".cds";
inline constexpr Name g_szStageCheckCdxExtension = ".cdx";
// The default stage (stage-data manager, world start, stage data lists).
inline constexpr Name g_szDefaultStage = "Stage0";

// Race statistics columns; RaceStat_Count (80) is the number of columns and is not written.
inline constexpr std::array<Name, 81> g_aszRaceStatColumns = {
    "RaceID", "RaceName", "StageID", "StageName", "Date", "UCIClass", "StageRace", "StageNumber", "Week", "TT", "TTT",
    "Distance", "Relief", "VerticalGain", "VerticalGainOnDist", "TimeGap", "PavementDifficultyRatio",
    "PavementDifficultyType", "MinWindKmh", "MaxWindKmh", "AvgWeather", "Simu", "WinnerCyclistId",
    "WinnerCyclistName", "LeaderCyclistId", "LeaderCyclistName", "WinnerTime", "WinnerSpeed", "AvgEvalRoster",
    "AvgEvalStage3BestRanked", "AvgEvalStage10BestRanked", "AvgEvalGC3BestRanked", "AvgEvalGC10BestRanked",
    "StageRosterCount", "StageRanked", "StageDNF", "StageRemoved", "OutOfTimeCyclists", "Fall", "FlatTire",
    "GCRanked", "GCDNF", "GCRemoved", "ScenarioMarlouWinner", "ScenarioCAMGWinner", "ScenarioWinnerEscapeDistance",
    "ScenarioWinnerGroupCyclistCount", "Scenario50PercentEscapeCyclistCount", "ScenarioFirstLeaderRank",
    "FavoritesGroupAvgCyclistCount50To25KmToGo", "FavoritesGroupAvgCyclistCount25To15KmToGo",
    "FavoritesGroupAvgCyclistCount15To0KmToGo", "MaxGroupCount", "StageRankingGroupCount", "StageGapWith2nd",
    "StageGapWith5th", "StageGapWith10th", "StageGapWithLast", "GCGapWith2nd", "GCGapWith5th", "GCGapWith10th",
    "GCGapWithLast", "PhysioGreenAvgOnAllRanked", "PhysioGreenAvgOnLeaders", "PhysioGreenDoneForRecupAvgOnAllRanked",
    "PhysioGreenDoneForRecupAvgOnLeaders", "PhysioYellowMaxAvgOnAllRanked", "PhysioYellowMaxAvgOnLeaders",
    "PhysioYellowAvgOnAllRanked", "PhysioYellowAvgOnLeaders", "PhysioRedAvgOnAllRanked", "PhysioRedAvgOnLeaders",
    "FreshnessStartAvgOnAllRanked", "FreshnessStartAvgOnLeaders", "FreshnessEndAvgOnAllRanked",
    "FreshnessEndAvgOnLeaders", "HGLocalRev", "HGLocalModif", "HGChangset", "HGChangsetShort", "RaceStat_Count"};
inline constexpr int32_t RaceStat_Count = static_cast<int32_t>(g_aszRaceStatColumns.size()) - 1;

inline constexpr std::array<Name, 5> g_aszRaceTickStatColumns = {"StageIndex", "StageTime", "DeltaTime",
                                                                 "MarlouEscapeAverageEffort", "RaceTickStat_Count"};
inline constexpr int32_t RaceTickStat_Count = static_cast<int32_t>(g_aszRaceTickStatColumns.size()) - 1;

// The entry of a table at an index; the empty text for an index outside the table.
template <size_t N>
constexpr Name At(const std::array<Name, N>& _aszTable, int32_t _iIndex)
{
    return _iIndex >= 0 && static_cast<size_t>(_iIndex) < N ? _aszTable[static_cast<size_t>(_iIndex)] : Name();
}

// The number of columns of a table whose last entry ends in "_Count" (that entry's index), else
// the number of entries.
template <size_t N>
constexpr int32_t ColumnCount(const std::array<Name, N>& _aszTable)
{
    return N > 0 && _aszTable[N - 1].ends_with("_Count") ? static_cast<int32_t>(N - 1) : static_cast<int32_t>(N);
}
}  // namespace GameVocabulary

namespace GameVocabulary
{
// The first line of the race statistics file: the column names, each followed by a tab.
std::string RaceStatHeaderLine();
}  // namespace GameVocabulary
