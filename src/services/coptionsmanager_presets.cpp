// Graphics presets ("3D\HardwarePresets.xml") and the hardware check.
#include "services/coptionsmanager.h"

#include "foundation/cassert.h"
#include "foundation/datachecksum.h"
#include "foundation/strings.h"
#include "services/services_log.h"
#include "services/services_xml.h"

#include <cmath>

namespace
{
cOptionsManager::DisplayModesSource s_pfnDisplayModes = nullptr;
}

void cOptionsManager::SetDisplayModesSource(DisplayModesSource _pfnSource)
{
    s_pfnDisplayModes = _pfnSource;
}

std::vector<int32_t> cOptionsManager::GetResolutions() const
{
    std::vector<int32_t> viModes{0};
    if (s_pfnDisplayModes == nullptr)
        return viModes;
    for (const auto& [uiWidth, uiHeight] : s_pfnDisplayModes())
        if (uiWidth >= 1280 && uiHeight >= 720 && uiHeight <= 2160)
        {
            viModes.push_back(static_cast<int32_t>(uiWidth));
            viModes.push_back(static_cast<int32_t>(uiHeight));
            ++viModes[0];
        }
    return viModes;
}

std::string cOptionsManager::HardwareSummary(const Platform_HardwareFacts& _oHardware)
{
    return String_Printf("LINUX64#%s#%s#%ux%u#%u#%s", _oHardware.sSystemVersion.c_str(), _oHardware.sProcessor.c_str(),
                         _oHardware.uiDisplayWidth, _oHardware.uiDisplayHeight, _oHardware.uiMemoryMB,
                         _oHardware.sGpuName.c_str());
}

void cOptionsManager::SetHardwareInfo(const Platform_HardwareFacts& _oHardware)
{
    m_oHardware = _oHardware;
    const std::string sKey = Crypto_MD5Hex(HardwareSummary(_oHardware));
    if (m_bSafeMode)
        return;
    if (sKey != GetStringValue(OPTION_HardwareInfo))
    {
        ApplyAutoPreset();
        SetValue(OPTION_HardwareInfo, sKey);
        SaveOptions();
    }
}

void cOptionsManager::LoadPresets(bool _bAutomatic)
{
    Services_Log(String_Printf("Found GPU from Database:%s :score:%f\n", m_oHardware.sGpuName.c_str(),
                               static_cast<double>(m_oHardware.fGpuScore)),
                 true);
    int32_t iScore = 0;
    if (_bAutomatic && std::isfinite(m_oHardware.fGpuScore))
        iScore = static_cast<int32_t>(std::clamp(m_oHardware.fGpuScore, -2147483648.0f, 2147483520.0f));
    int32_t iChosen = -1;
    m_vPresets.clear();
    cOption* poCurrent = m_mapOptions.count(OPTION_CurrentPreset) ? GetOption(OPTION_CurrentPreset) : nullptr;
    TiXmlDocument oDocument;
    Services_LoadXmlFile(oDocument, m_oPaths.sPresetsFile);
    const TiXmlElement* poRoot = oDocument.FirstChildElement();
    int32_t n = 0;
    for (const TiXmlElement* poPreset = poRoot ? poRoot->FirstChildElement() : nullptr; poPreset != nullptr;
         poPreset = poPreset->NextSiblingElement(), ++n)
    {
        const TiXmlElement* poHeader = poPreset->FirstChildElement();
        bool bApply = false;
        if (_bAutomatic && iChosen < 0)
        {
            const TiXmlElement* poScore = poHeader ? poHeader->FirstChildElement("GPUScore") : nullptr;
            const char* szScore = Services_ElementText(poScore);
            const int32_t iNeeded = szScore != nullptr ? static_cast<int32_t>(std::strtoul(szScore, nullptr, 10)) : 0;
            if (iScore >= iNeeded)
            {
                iChosen = n;
                bApply = true;
            }
        }
        if (poCurrent != nullptr)
        {
            if (n == 0)
                poCurrent->SetLimitFromString(true, "0");
            poCurrent->SetLimitFromString(false, String_Printf("%d", n));
        }
        std::map<int32_t, std::unique_ptr<cStringOption>> mapPreset;
        const TiXmlElement* poSettings = poHeader ? poHeader->NextSiblingElement() : nullptr;
        for (const TiXmlElement* poEntry = poSettings ? poSettings->FirstChildElement() : nullptr; poEntry != nullptr;
             poEntry = poEntry->NextSiblingElement())
        {
            const int32_t iId = GetIdByName(poEntry->Value());
            if (iId < 0)
            {
                TWK_ASSERT_AS(2, false, "falsex", String_Printf("Unknown option %s", poEntry->Value()));
                continue;
            }
            const char* szText = Services_ElementText(poEntry);
            auto poCopy = std::make_unique<cStringOption>(nullptr, poEntry->Value(), "", "");
            poCopy->SetValueFromString(szText != nullptr ? szText : "");
            if (bApply)
                GetOption(iId)->SetValueFromString(szText != nullptr ? szText : "");
            mapPreset[iId] = std::move(poCopy);
        }
        m_vPresets.push_back(std::move(mapPreset));
    }
    m_bPresetLoaded = 1;
    if (_bAutomatic)
    {
        if (cOption* poAuto = m_mapOptions.count(OPTION_AutoPreset) ? GetOption(OPTION_AutoPreset) : nullptr)
            poAuto->SetValueFromInt(iChosen);
        if (poCurrent != nullptr)
            poCurrent->SetValueFromInt(iChosen);
    }
}

void cOptionsManager::ApplyPreset(int32_t _iIndex)
{
    if (!m_bPresetLoaded)
    {
        TWK_ASSERT_AS(2, false, "m_bPresetLoaded", "No preset loaded");
        return;
    }
    if (_iIndex < 0 || static_cast<size_t>(_iIndex) >= m_vPresets.size())
    {
        TWK_ASSERT_AS(2, false, "iPreset < m_vPresets.size()", String_Printf("No preset %d", _iIndex));
        return;
    }
    for (const auto& [iId, poEntry] : m_vPresets[static_cast<size_t>(_iIndex)])
        GetOption(iId)->SetValueFromString(poEntry->GetValue().GetString());
    if (cOption* poCurrent = GetOption(OPTION_CurrentPreset))
        poCurrent->SetValueFromInt(_iIndex);
    LogPreset("Options selected Preset");
}

void cOptionsManager::ApplyResolutionFromDisplay()
{
    const bool bFits = m_oHardware.uiDisplayWidth >= 1280 && m_oHardware.uiDisplayHeight >= 720 &&
                       m_oHardware.uiDisplayHeight <= 2160;
    SetIntValue(OPTION_HW_ResolutionWidth, bFits ? static_cast<int32_t>(m_oHardware.uiDisplayWidth) : 1280);
    SetIntValue(OPTION_HW_ResolutionHeight, bFits ? static_cast<int32_t>(m_oHardware.uiDisplayHeight) : 720);
}

void cOptionsManager::ApplyAutoPreset()
{
    LoadPresets(true);
    ApplyResolutionFromDisplay();
}

void cOptionsManager::LogPreset(const std::string& _sText) const
{
    Services_Log(String_Printf("%s : %d (0 = best)", _sText.c_str(), GetIntValue(OPTION_CurrentPreset)), false);
}
