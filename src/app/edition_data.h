#pragma once
// Two small configuration sources read at start-up.
//
// The edition data says which edition this installation is: whether the licensed race names may
// be shown, the distributor's name and a version-info text. It comes from an XML document (named
// like a scene file) whose root element's first child element may carry the attributes "rlq",
// "distributor" and "versioninfo"; a missing file or attribute keeps the default.
//
// The analytics configuration holds the key and the address of the usage-statistics service,
// stored enciphered (Blowfish, 8-byte blocks, see foundation/blowfish.h) in "Config.dat". The
// cipher key is a setting with no default: until the deployment sets one, analytics stay off and
// the file is not read. Neither the cipher key nor the deciphered texts are ever logged.
#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* EDITION_DATA_FILE = "./DomeLights/DL_Average.nif";
constexpr const char* ANALYTICS_CONFIG_FILE = "./Xml/Config.dat";

struct EditionData
{
    int32_t m_bLicenceRLQ = 1; // the licence switch
    std::string m_sDistributor = "dunmo";
    std::string m_sVersionInfo = "goldmaster";
};

// Creates the process-wide record with the defaults and applies the edition file to it; does
// nothing when the record exists.
void LoadEditionData(const char* _szPath = EDITION_DATA_FILE);
// Applies the edition file to the existing record (creating it first when there is none).
void ReloadEditionData(const char* _szPath = EDITION_DATA_FILE);
// The record; null before LoadEditionData and after FreeEditionData.
const EditionData* GetEditionData();
void FreeEditionData();

// The key and address of the analytics service.
struct App_SAnalyticsConfig
{
    std::string m_sKey;
    std::string m_sUrl;
};

// The cipher key of the configuration file (at most its first 56 bytes are used). Empty: analytics off.
void App_SetAnalyticsCipherKey(std::string_view _sKey);
bool App_HasAnalyticsCipherKey();
void App_ResetAnalyticsCipherKey();

// Reads and deciphers the configuration file. Both texts are empty when no cipher key is set,
// when the file cannot be opened (reported "Unable to open the file"), when it is damaged (wrong
// magic, too short) or when the deciphered text holds no such elements.
App_SAnalyticsConfig ReadAnalyticsConfig(const char* _szPath = ANALYTICS_CONFIG_FILE);
