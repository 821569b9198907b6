#include "services/steamconfig.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "services/coptionsmanager.h"
#include "services/services_xml.h"
#include "services/steamwrapper.h"

namespace
{
int32_t s_iLanguageChange = 1;
std::string s_sOverrideFile = "steam_lng";

struct SLanguageName
{
    const char* szName;
    int32_t iKey;
};
constexpr SLanguageName STOREFRONT_LANGUAGES[] = {
    {"danish", 7}, {"dutch", 4},       {"english", 21}, {"french", 22}, {"german", 3},
    {"italian", 5}, {"norwegian", 12}, {"portuguese", 11}, {"spanish", 6},
};
constexpr int32_t FALLBACK_LANGUAGE = 21;

int32_t FindByWindowsId(int32_t _iWindowsId)
{
    DBS_CDatabase* poDatabase = cOptionsManager::GetInstance()->GetLocalDatabase();
    if (poDatabase == nullptr || !poDatabase->HasColumn(0x7205))
        return -1;
    return DBS_CAccessor(poDatabase, 0x7205).iFind(EROW_Key, _iWindowsId);
}
}  // namespace

int32_t SteamConfig::LanguageOfStorefrontName(const std::string& _sName)
{
    for (const SLanguageName& oLanguage : STOREFRONT_LANGUAGES)
        if (_sName == oLanguage.szName)
            return oLanguage.iKey;
    return 0;
}

bool SteamConfig::ApplyLanguage()
{
    const std::string sStorefrontName = SteamWrapper::GetCurrentGameLanguage();
    int32_t iLanguage = 0;
    TiXmlDocument oDocument;
    const TiXmlElement* poRoot = Services_LoadXmlFile(oDocument, s_sOverrideFile) ? oDocument.FirstChildElement() : nullptr;
    if (poRoot != nullptr)
    {
        const char* szId = Services_ElementText(poRoot->FirstChildElement("WindowsId"));
        const char* szName = Services_ElementText(poRoot->FirstChildElement("Language"));
        const int32_t iWindowsId = Net_TextToInt(szId ? szId : "0");
        iLanguage = FindByWindowsId(iWindowsId);
        if (iLanguage < 1)
        {
            TWK_ASSERT_AS(1, false, "iLanguageId > 0",
                          String_Printf("Language %s(%d) not found, wtf??", szName ? szName : "", iWindowsId));
            iLanguage = FALLBACK_LANGUAGE;
        }
    }
    else
    {
        // A document without a root is taken as no override file.
        if (sStorefrontName.empty())
            return true;
        iLanguage = LanguageOfStorefrontName(sStorefrontName);
        if (iLanguage < 1)
        {
            TWK_ASSERT_AS(1, false, "iLanguageId > 0", String_Printf("Steam language %s not found!", sStorefrontName.c_str()));
            iLanguage = FALLBACK_LANGUAGE;
        }
    }
    cOptionsManager::GetInstance()->ForceLanguage(iLanguage);
    return false;
}

void SteamConfig::ApplyLanguageAtStartUp()
{
    if (SteamWrapper::IsSteamRunning())
        s_iLanguageChange = ApplyLanguage() ? 1 : 0;
    else
        cOptionsManager::GetInstance()->ValidateLanguage();
}

int32_t SteamConfig::GetLanguageChangeFlag()
{
    return s_iLanguageChange;
}

void SteamConfig::SetLanguageChangeFlag(int32_t _iFlag)
{
    s_iLanguageChange = _iFlag;
}

void SteamConfig::SetOverrideFile(const std::string& _sPath)
{
    s_sOverrideFile = _sPath;
}
