// The game language: option 56 (a key of the language table 0x72) and option 83 (83 plus the bit
// field of the languages the edition offers).
#include "services/coptionsmanager.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "services/services_log.h"
#include "services/services_xml.h"

namespace
{
constexpr int32_t LANGUAGE_TABLE = 0x72;
constexpr int32_t LANGUAGE_COLUMN_NAME = 0x7202;
constexpr int32_t FALLBACK_LANGUAGE = 21;

uint32_t LanguageBit(int32_t _iKey)
{
    return static_cast<uint32_t>(((_iKey % 32) + 32) % 32);
}

bool IsEnabled(uint32_t _uiField, int32_t _iKey)
{
    const uint32_t uiBit = LanguageBit(_iKey);
    return uiBit != 31 && (_uiField & (1u << uiBit)) != 0;
}

int32_t FindLanguageKey(DBS_CDatabase* _poDatabase, const std::string& _sColumnName)
{
    if (_poDatabase == nullptr || _poDatabase->FindTable(LANGUAGE_TABLE * 256 + 0xFF) == nullptr)
        return -1;
    DBS_CAccessor oNames(_poDatabase, LANGUAGE_COLUMN_NAME);
    return oNames.szFind(EROW_Key, _sColumnName.c_str());
}
}  // namespace

int32_t cOptionsManager::GetLanguageValue(std::string _sName) const
{
    if (_sName == "Norwegian")
        _sName[3] = 'v';
    std::string sColumn = "gene_sz_" + _sName;
    String_ToLower(sColumn);
    int32_t iKey = FindLanguageKey(LocalDatabase(), sColumn);
    if (iKey < 0)
        iKey = FALLBACK_LANGUAGE;
    Services_Log(String_Printf("cOptionsManager::GetLanguageValue %d", iKey), true);
    return iKey;
}

void cOptionsManager::SetLanguageBitField()
{
    DBS_CDatabase* poDatabase = LocalDatabase();
    if (poDatabase == nullptr)
    {
        TWK_ASSERT_AS(2, false, "Game_Dadider::s_poLocalDB", "SetLanguageBitField: Invalid Game_Dadider::s_poLocalDB");
        Services_Log("SetLanguageBitField: Invalid Game_Dadider::s_poLocalDB", false);
        return;
    }
    if (poDatabase->FindTable(LANGUAGE_TABLE * 256 + 0xFF) == nullptr)
    {
        const char* szMessage = "SetLanguageBitField: Invalid Game_Dadider::s_poLocalDB, missing STA_language table";
        TWK_ASSERT_AS(2, false, "poLanguageTable", szMessage);
        Services_Log(szMessage, false);
        return;
    }
    uint32_t uiField = 0;
    TiXmlDocument oDocument;
    if (!Services_LoadXmlFile(oDocument, m_oPaths.sLanguageFile))
    {
        Services_Log(String_Printf("SetLanguageBitField: Could not load %s", m_oPaths.sLanguageFile.c_str()), false);
    }
    else
    {
        const TiXmlElement* poRoot = oDocument.FirstChildElement();
        const TiXmlElement* poLanguage = poRoot ? poRoot->FirstChildElement("language") : nullptr;
        for (const TiXmlAttribute* poAttribute = poLanguage ? poLanguage->FirstAttribute() : nullptr;
             poAttribute != nullptr; poAttribute = poAttribute->Next())
        {
            const int32_t iValue = Net_TextToInt(poAttribute->Value());
            Services_Log(String_Printf("SetLanguageBitField %s(%d)", poAttribute->Name(), iValue), false);
            if (iValue <= 0)
                continue;
            const int32_t iKey = FindLanguageKey(poDatabase, std::string("gene_sz_") + poAttribute->Name());
            if (iKey > 0)
                uiField |= 1u << LanguageBit(iKey);
        }
    }
    SetIntValue(OPTION_Lng, static_cast<int32_t>(uiField + 83u));
}

void cOptionsManager::ValidateLanguage()
{
    const int32_t iKey = GetIntValue(OPTION_Language);
    const uint32_t uiField = static_cast<uint32_t>(GetIntValue(OPTION_Lng)) - 83u;
    if (IsEnabled(uiField, iKey))
        return;
    Services_Log(String_Printf("Invalid language %d, find a new one", iKey), true);
    if (uiField == 0)
    {
        SetIntValue(OPTION_Language, FALLBACK_LANGUAGE);
        return;
    }
    DBS_CDatabase* poDatabase = LocalDatabase();
    if (poDatabase == nullptr || poDatabase->FindTable(LANGUAGE_TABLE * 256 + 0xFF) == nullptr)
        return;
    DBS_CAccessor oTable(poDatabase, LANGUAGE_TABLE * 256 + 0xFF);
    const int32_t iRows = oTable.GetNumRows();
    for (int32_t i = 0; i < iRows; ++i)
    {
        const int32_t iRowKey = oTable.GetRow(i, EROW_Index, EROW_Key);
        if (IsEnabled(uiField, iRowKey))
        {
            SetIntValue(OPTION_Language, iRowKey);
            return;
        }
    }
}

void cOptionsManager::ForceLanguage(int32_t _iKey)
{
    SetIntValue(OPTION_Lng, static_cast<int32_t>((1u << LanguageBit(_iKey)) + 83u));
    SetIntValue(OPTION_Language, _iKey);
}
