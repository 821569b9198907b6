#include "app/edition_data.h"

#include "foundation/blowfish.h"
#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/xmlparse.h"
#include "platform/critical_section.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<EditionData> s_poEditionData;

struct SCipherKey
{
    CriticalSectionLock oLock;
    std::string sKey;
};
SCipherKey& CipherKey()
{
    static SCipherKey s_oKey;
    return s_oKey;
}

// Overwrites a text that held a secret before it is freed.
void Wipe(std::string& _sText)
{
    std::fill(_sText.begin(), _sText.end(), '\0');
    _sText.clear();
}

void ApplyEditionFile(EditionData& _oData, const char* _szPath)
{
    TiXmlDocument oDocument;
    if (_szPath == nullptr || !XmlParse_LoadFile(oDocument, _szPath, TIXML_ENCODING_UTF8))
        return;
    const TiXmlElement* poRoot = oDocument.RootElement();
    const TiXmlElement* poEdition = poRoot ? poRoot->FirstChildElement() : nullptr;
    if (poEdition == nullptr)
        return;
    int iLicence = 0;
    if (poEdition->QueryIntAttribute("rlq", &iLicence) == TIXML_SUCCESS)
        _oData.m_bLicenceRLQ = iLicence != 0 ? 1 : 0;
    if (const char* szDistributor = poEdition->Attribute("distributor"))
        _oData.m_sDistributor = szDistributor;
    if (const char* szVersionInfo = poEdition->Attribute("versioninfo"))
        _oData.m_sVersionInfo = szVersionInfo;
}

std::string ChildText(const TiXmlElement* _poRoot, const char* _szName)
{
    const TiXmlElement* poChild = _poRoot ? _poRoot->FirstChildElement(_szName) : nullptr;
    const char* szText = poChild ? poChild->GetText() : nullptr;
    return szText ? szText : "";
}
}  // namespace

// ---- Edition data ----------------------------------------------------------------------------

void LoadEditionData(const char* _szPath)
{
    if (s_poEditionData)
        return;
    s_poEditionData = std::make_unique<EditionData>();
    ApplyEditionFile(*s_poEditionData, _szPath);
}

void ReloadEditionData(const char* _szPath)
{
    if (!s_poEditionData)
        s_poEditionData = std::make_unique<EditionData>();
    ApplyEditionFile(*s_poEditionData, _szPath);
}

const EditionData* GetEditionData()
{
    return s_poEditionData.get();
}

void FreeEditionData()
{
    s_poEditionData.reset();
}

// ---- Analytics configuration -----------------------------------------------------------------

void App_SetAnalyticsCipherKey(std::string_view _sKey)
{
    SCipherKey& oKey = CipherKey();
    CriticalSectionGuard guard(oKey.oLock);
    Wipe(oKey.sKey);
    oKey.sKey.assign(_sKey.substr(0, BLOWFISH_MAX_KEY_BYTES));
}

bool App_HasAnalyticsCipherKey()
{
    SCipherKey& oKey = CipherKey();
    CriticalSectionGuard guard(oKey.oLock);
    return !oKey.sKey.empty();
}

void App_ResetAnalyticsCipherKey()
{
    App_SetAnalyticsCipherKey({});
}

App_SAnalyticsConfig ReadAnalyticsConfig(const char* _szPath)
{
    App_SAnalyticsConfig oConfig;
    BlowfishContext oCipher;
    {
        SCipherKey& oKey = CipherKey();
        CriticalSectionGuard guard(oKey.oLock);
        // No key configured: analytics are off and the file is not touched.
        if (oKey.sKey.empty() ||
            !Blowfish_Init(&oCipher, reinterpret_cast<const uint8_t*>(oKey.sKey.data()), oKey.sKey.size()))
            return oConfig;
    }

    C_File oFile;
    const bool bOpened = _szPath != nullptr && oFile.Open(_szPath, C_File_eMode_READ_BINARY, C_File_eKind_PATH) == C_File_eError_OK;
    TWK_ASSERT_AS(2, bOpened, "bOpened", "Unable to open the file");
    if (!bOpened)
        return oConfig;
    const int32_t iSize = oFile.GetSize();
    std::vector<uint8_t> aucBuffer(static_cast<size_t>(std::max(iSize, 0)));
    const int32_t iRead = aucBuffer.empty() ? 0 : oFile.Read(aucBuffer.data(), 1, iSize);
    oFile.Close();
    aucBuffer.resize(static_cast<size_t>(std::max(iRead, 0)));

    std::vector<uint8_t> aucPlain;
    uint32_t uiPlainLength = 0;
    std::string sPlain;
    if (!aucBuffer.empty() && Blowfish_DecryptBuffer(&oCipher, aucBuffer.data(), aucBuffer.size(), &aucPlain, &uiPlainLength))
        sPlain.assign(reinterpret_cast<const char*>(aucPlain.data()), std::min<size_t>(uiPlainLength, aucPlain.size()));
    std::fill(aucPlain.begin(), aucPlain.end(), 0);

    if (!sPlain.empty())
    {
        TiXmlDocument oDocument;
        const TiXmlElement* poRoot = XmlParse_LoadText(oDocument, sPlain, TIXML_ENCODING_UTF8) ? oDocument.RootElement() : nullptr;
        oConfig.m_sKey = ChildText(poRoot, "GameAnalytics_Key");
        oConfig.m_sUrl = ChildText(poRoot, "GameAnalytics_Url");
    }
    Wipe(sPlain);
    std::fill(reinterpret_cast<uint8_t*>(&oCipher), reinterpret_cast<uint8_t*>(&oCipher) + sizeof(oCipher), 0);
    return oConfig;
}
