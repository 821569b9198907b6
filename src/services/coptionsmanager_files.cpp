// The option files: the user's file, the defaults and safe-mode files, start-up and shutdown.
#include "services/coptionsmanager.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "platform/file_system.h"
#include "services/services_xml.h"

#include <fstream>
#include <sstream>

namespace
{
bool FileExists(const std::string& _sPath)
{
    return !_sPath.empty() && Platform_IsRegularFile(Platform_ResolvePath(_sPath));
}

std::string ReadBytes(const std::string& _sPath)
{
    std::ifstream oFile(Platform_ResolvePath(_sPath), std::ios::binary);
    std::ostringstream oBytes;
    oBytes << oFile.rdbuf();
    return oBytes.str();
}

// Keeps the bytes of a damaged user file beside it as "<file>.damaged"; true when written.
bool KeepDamagedCopy(const std::string& _sPath, const std::string& _sBytes, std::string& _sCopy)
{
    _sCopy = _sPath + ".damaged";
    return Services_SaveText(_sCopy, _sBytes);
}
}  // namespace

void cOptionsManager::Init(bool _bSafeMode)
{
    m_bSafeMode = _bSafeMode ? 1 : 0;
    m_bChoosePack = 1;
    // From the built-in values (no file); it becomes the current stage configuration.
    m_poStage = std::make_unique<CTStageConfiguration>(std::string());
    if (!m_bCreated)
    {
        CreateOptions();
        RegisterDebugActions();
    }
    const bool bNeedDefaults = m_bSafeMode ? true : LoadUserOptions() == 0;
    SetLanguageBitField();
    if (bNeedDefaults)
        LoadDefaultOptions(false);
    SaveOptions();
}

void cOptionsManager::ReadOptionElements(const TiXmlElement* _poRoot, bool _bDefaults, bool _bAll, int32_t* _piCount)
{
    for (const TiXmlElement* poElement = _poRoot ? _poRoot->FirstChildElement() : nullptr; poElement != nullptr;
         poElement = poElement->NextSiblingElement())
    {
        const std::string sName = poElement->Value();
        const int32_t iId = GetIdByName(sName);
        if (iId < 0)
        {
            TWK_ASSERT_AS(2, false, "falsex", String_Printf("Unknown option %s", sName.c_str()));
            continue;
        }
        cOption* poOption = GetOption(iId);
        const char* szText = Services_ElementText(poElement);
        if (_bDefaults)
        {
            if (poOption->GetChangedFlag() != 0 && (!_bAll || iId == OPTION_HardwareInfo))
                continue;
            std::string sText = szText != nullptr ? szText : "";
            if (iId == OPTION_Language)
                sText = String_Printf("%d", GetLanguageValue(sText));
            poOption->SetValueFromString(sText);
        }
        else
        {
            poOption->SetValueFromString(szText != nullptr ? szText : "-");
            ++*_piCount;
        }
    }
}

int32_t cOptionsManager::LoadUserOptions()
{
    const std::string& sPath = m_oPaths.sUserFile;
    if (!FileExists(sPath))
        return 0;
    // The file is replaced by the next save: its bytes are kept for a copy should it prove damaged.
    m_sUserFileBytes = ReadBytes(sPath);
    m_bUserFileRead = true;
    TiXmlDocument oDocument;
    if (!Services_LoadXmlFile(oDocument, sPath))
    {
        std::string sCopy;
        const bool bKept = KeepDamagedCopy(sPath, m_sUserFileBytes, sCopy);
        TWK_ASSERT_AS(2, false, "bLoaded",
                      bKept ? String_Printf("%s is damaged; the defaults complete it and it is kept as %s", sPath.c_str(),
                                            sCopy.c_str())
                            : String_Printf("%s is damaged; the defaults complete it", sPath.c_str()));
    }
    int32_t iCount = 0;
    ReadOptionElements(oDocument.FirstChildElement(), false, false, &iCount);
    return iCount == static_cast<int32_t>(m_mapOptions.size()) ? 1 : 0;
}

void cOptionsManager::ApplyBuiltInDefaults(bool _bAll)
{
    for (const cOptionRow& r : OptionCatalogue_GetRows())
    {
        cOption* poOption = GetOption(r.iId);
        if (poOption == nullptr || (poOption->GetChangedFlag() != 0 && (!_bAll || r.iId == OPTION_HardwareInfo)))
            continue;
        std::string sText = (m_bSafeMode && r.szSafeDefault != nullptr) ? r.szSafeDefault : r.szDefault;
        if (r.iId == OPTION_Language)
            sText = String_Printf("%d", GetLanguageValue(sText));
        poOption->SetValueFromString(sText);
    }
}

void cOptionsManager::LoadDefaultOptions(bool _bAll)
{
    const std::string& sPath = m_bSafeMode ? m_oPaths.sSafeModeFile : m_oPaths.sDefaultsFile;
    if (!FileExists(sPath))
    {
        TWK_ASSERT_AS(2, false, "FS::CFileTools::Exists(strPath)", "No Default File in the game");
        // Options left without a value would be saved empty: the catalogue's own defaults apply.
        ApplyBuiltInDefaults(_bAll);
        return;
    }
    TiXmlDocument oDocument;
    Services_LoadXmlFile(oDocument, sPath);
    ReadOptionElements(oDocument.FirstChildElement(), true, _bAll, nullptr);
}

bool cOptionsManager::SaveOptions()
{
    // Before the options exist there is nothing to write over the player's file.
    if (!m_bCreated)
        return false;
    TiXmlDocument oDocument;
    TiXmlElement* poRoot = oDocument.InsertEndChild(TiXmlElement("Options"))->ToElement();
    for (const auto& [iId, poOption] : m_mapOptions)
    {
        TiXmlElement oElement(poOption->GetName());
        if (poOption->GetValue().GetType() != eNoType)
        {
            const std::string sText = poOption->GetValueAsString();
            if (!sText.empty())
                oElement.InsertEndChild(TiXmlText(sText));
        }
        poRoot->InsertEndChild(oElement);
    }
    return Services_SaveXmlFile(oDocument, m_oPaths.sUserFile);
}

bool cOptionsManager::ValidateOptions()
{
    bool bValid = true;
    for (auto& [iId, poOption] : m_mapOptions)
        bValid = poOption->Validate() && bValid;
    if (bValid)
        return true;
    std::string sCopy;
    const bool bKept = m_bUserFileRead && KeepDamagedCopy(m_oPaths.sUserFile, m_sUserFileBytes, sCopy);
    for (auto& [iId, poOption] : m_mapOptions)
        if (poOption->Clamp())
            poOption->NotifyChanged();
    TWK_ASSERT_AS(2, false, "bValid",
                  bKept ? String_Printf("%s was corrupted: its values were brought within their bounds and the file kept as %s",
                                        m_oPaths.sUserFile.c_str(), sCopy.c_str())
                        : String_Printf("%s was corrupted: its values were brought within their bounds",
                                        m_oPaths.sUserFile.c_str()));
    SaveOptions();
    return false;
}

void cOptionsManager::Shutdown()
{
    if (cOptionsManager* poManager = GetInstance(); poManager->m_bCreated)
        poManager->SaveOptions();
    ResetForTests();
}
