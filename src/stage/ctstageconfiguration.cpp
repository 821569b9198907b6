#include "stage/ctstageconfiguration.h"

#include "foundation/xmlparse.h"
#include "platform/file_system.h"
#include "stage/ctsprinttype.h"

#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#define TWK_SWITCH(name) {#name, &CTStageConfigurationItems::name}
const CTStageConfigurationSwitch g_aCTStageConfigurationSwitches[20] = {
    TWK_SWITCH(Fog), TWK_SWITCH(Precipitation), TWK_SWITCH(Cloud), TWK_SWITCH(Reflection),
    TWK_SWITCH(RoadBorder), TWK_SWITCH(RoadTag), TWK_SWITCH(Sky), TWK_SWITCH(IsolatedAnimation),
    TWK_SWITCH(WaterGeneration), TWK_SWITCH(BuildLandscape), TWK_SWITCH(MotionBlur), TWK_SWITCH(DepthOfField),
    TWK_SWITCH(MLAA), TWK_SWITCH(ProfessionalCyclist), TWK_SWITCH(SpecialEquipmentTexture),
    TWK_SWITCH(CursorHardware), TWK_SWITCH(Shafts), TWK_SWITCH(IntermediateSprints), TWK_SWITCH(LadderSprints),
    TWK_SWITCH(BuildCyclistTexture),
};
#undef TWK_SWITCH

#define TWK_LEVEL(name, maximum) {#name, &CTStageConfigurationItems::name, maximum}
const CTStageConfigurationLevel g_aCTStageConfigurationLevels[9] = {
    TWK_LEVEL(Shadow, 3), TWK_LEVEL(Vegetation, 3), TWK_LEVEL(Audience, 4),
    TWK_LEVEL(Road, 1), TWK_LEVEL(City, 4), TWK_LEVEL(Landscape, 3),
    TWK_LEVEL(Isolated, 2), TWK_LEVEL(ImageFiltering, 3), TWK_LEVEL(ColorFiltering, 5),
};
#undef TWK_LEVEL

namespace
{
CTStageConfiguration* s_poCurrent = nullptr;

// The first whitespace-delimited word of the child element's text, or the default.
std::string ReadWord(const TiXmlElement* _poParent, const char* _szChild, const std::string& _sDefault)
{
    const TiXmlElement* child = _poParent ? _poParent->FirstChildElement(_szChild) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    if (text == nullptr)
        return _sDefault;
    std::istringstream in(text);
    std::string word;
    if (!(in >> word))
        return _sDefault;
    return word;
}

// The unsigned number of the child's text (a leading '-' wraps as the C library does), or the default.
uint32_t ReadUInt(const TiXmlElement* _poParent, const char* _szChild, uint32_t _uDefault)
{
    const std::string word = ReadWord(_poParent, _szChild, std::string());
    if (word.empty())
        return _uDefault;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(word.c_str(), &end, 10);
    if (end == word.c_str())
        return _uDefault;
    // Out-of-range texts read as the largest value (limited by the caller).
    return value > 0xFFFFFFFFull && word[0] != '-' ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}
}

CTStageConfiguration::CTStageConfiguration() = default;

CTStageConfiguration::CTStageConfiguration(const std::string& _sPath)
{
    s_poCurrent = this;
    LoadFile(_sPath);
}

CTStageConfiguration::~CTStageConfiguration()
{
    if (s_poCurrent == this)
        s_poCurrent = nullptr;
}

CTStageConfiguration* CTStageConfiguration::GetCurrent()
{
    return s_poCurrent;
}

void CTStageConfiguration::SetCurrent(CTStageConfiguration* _poConfiguration)
{
    s_poCurrent = _poConfiguration;
}

void CTStageConfiguration::ResetToDefaults()
{
    GetDefaults(m_oItems);
}

void CTStageConfiguration::GetDefaults(CTStageConfigurationItems& _oOut)
{
    _oOut = CTStageConfigurationItems();
}

void CTStageConfiguration::ReadXml(const TiXmlElement* _poElement, CTStageConfigurationItems& _oOut)
{
    CTStageConfigurationItems items;
    items.uID = ReadUInt(_poElement, "ID", items.uID);
    items.strName = ReadWord(_poElement, "Name", items.strName);
    for (const CTStageConfigurationSwitch& row : g_aCTStageConfigurationSwitches)
    {
        bool& value = items.*row.pMember;
        value = ReadWord(_poElement, row.szName, value ? "true" : "false") == "true";
    }
    for (const CTStageConfigurationLevel& row : g_aCTStageConfigurationLevels)
    {
        uint32_t& value = items.*row.pMember;
        value = ReadUInt(_poElement, row.szName, value);
        if (value > row.uMaximum)
            value = row.uMaximum;
    }
    _oOut = std::move(items);
}

bool CTStageConfiguration::ReadXmlText(std::string_view _sText, CTStageConfigurationItems& _oOut)
{
    TiXmlDocument document;
    if (!XmlParse_LoadText(document, _sText, TIXML_ENCODING_UTF8))
        return false;
    const TiXmlElement* root = document.FirstChildElement("StageConfiguration");
    if (root == nullptr)
        return false;
    ReadXml(root, _oOut);
    return true;
}

void CTStageConfiguration::LoadFile(const std::string& _sPath)
{
    ResetToDefaults();
    if (_sPath.empty())
        return;
    const std::string path = Platform_ResolvePath(_sPath);
    if (!Platform_IsRegularFile(path))
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::ostringstream content;
    content << in.rdbuf();
    ReadXmlText(content.str(), m_oItems);
}

bool CTStageConfigurationDropsSprintType(int32_t _iType)
{
    return !CTIsSprintTypeShown(_iType);
}
