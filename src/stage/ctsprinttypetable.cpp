#include "stage/ctsprinttypetable.h"

#include "foundation/xmlparse.h"
#include "foundation/strings.h"
#include "platform/file_system.h"

#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// The element reached from a node by a '/'-separated path of element names, or null.
const TiXmlElement* NodeByPath(const TiXmlNode* _poNode, const std::string& _sPath)
{
    const TiXmlNode* node = _poNode;
    size_t start = 0;
    while (node != nullptr && start <= _sPath.size())
    {
        const size_t end = _sPath.find('/', start);
        const std::string name = _sPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        node = node->FirstChildElement(name.c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return node ? node->ToElement() : nullptr;
}

// The first whitespace-delimited word of an element's text, or the default.
std::string ReadWord(const TiXmlElement* _poElement, const std::string& _sDefault)
{
    const char* text = _poElement ? _poElement->GetText() : nullptr;
    if (text == nullptr)
        return _sDefault;
    std::istringstream in(text);
    std::string word;
    return (in >> word) ? word : _sDefault;
}

std::string ReadString(const TiXmlNode* _poNode, const std::string& _sPath, const std::string& _sDefault)
{
    return ReadWord(NodeByPath(_poNode, _sPath), _sDefault);
}

float ReadFloat(const TiXmlNode* _poNode, const std::string& _sPath, float _fDefault)
{
    const std::string word = ReadString(_poNode, _sPath, std::string());
    if (word.empty())
        return _fDefault;
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    return end == word.c_str() ? _fDefault : value;
}

bool ReadTrue(const TiXmlNode* _poNode, const std::string& _sPath)
{
    return ReadString(_poNode, _sPath, "false") == "true";
}

constexpr const char* UNDEFINED = "Undefined";
}

std::string CTSprintTypeInfo::ChooseLaneName(const std::vector<CTSprintLaneGeometry>& _vList, const std::string& _sFallback,
                                             uint32_t _uLaneCount)
{
    if (_vList.empty())
        return _sFallback;
    const CTSprintLaneGeometry* best = &_vList.front();
    const uint32_t n = _uLaneCount;
    for (const CTSprintLaneGeometry& entry : _vList)
    {
        const uint32_t c = entry.uLaneCount;
        const uint32_t b = best->uLaneCount;
        if ((c > b && c < n) || c == n || (c > n && b < n))
            best = &entry;
    }
    return best->strName;
}

std::string CTSprintTypeInfo::GetDummyName(uint32_t _uLaneCount) const
{
    return ChooseLaneName(vLaneDummies, strDummy, _uLaneCount);
}

std::string CTSprintTypeInfo::GetLineName(uint32_t _uLaneCount) const
{
    return ChooseLaneName(vLaneLines, strLine, _uLaneCount);
}

CTSprintTypeTable::CTSprintTypeTable(const std::string& _sDataRoot)
{
    LoadXML(_sDataRoot + DESCRIPTION_FILE);
}

bool CTSprintTypeTable::LoadXML(const std::string& _sPath)
{
    const std::string path = Platform_ResolvePath(_sPath);
    if (!Platform_IsRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    return LoadXmlText(content.str());
}

bool CTSprintTypeTable::LoadXmlText(std::string_view _sText)
{
    TiXmlDocument document;
    if (!XmlParse_LoadText(document, _sText, TIXML_ENCODING_UTF8))
        return false;
    const TiXmlElement* root = document.FirstChildElement("Root");
    if (root == nullptr)
        return false;
    m_fFinishClearance = ReadFloat(root, "StatFinishOffest", m_fFinishClearance);
    const TiXmlElement* sprints = root->FirstChildElement("Sprints");
    for (const TiXmlNode* node = sprints ? sprints->FirstChild() : nullptr; node; node = node->NextSibling())
    {
        CTSprintTypeInfo info;
        info.strName = ReadString(node, "Name", "");
        info.strDummy = ReadString(node, "Dummy", UNDEFINED);
        for (uint32_t lanes = 1; lanes <= 5; ++lanes)
        {
            const std::string name = ReadString(node, String_Printf("Dummy%dLane", lanes), UNDEFINED);
            if (name != UNDEFINED)
                info.vLaneDummies.push_back({name, lanes});
        }
        const std::string typeText = ReadString(node, "Type", "");
        info.eType = CTGetSprintType(typeText);
        if (const TiXmlElement* categories = NodeByPath(root, "Categories/" + typeText))
            for (const TiXmlNode* child = categories->FirstChild(); child; child = child->NextSibling())
                info.vCategories.push_back(CTGetSprintCategory(ReadWord(child->ToElement(), "Unknown")));
        info.bHidden = ReadTrue(node, "Hidden");
        info.bHorizontal = ReadTrue(node, "Horizontal");
        info.bMovable = ReadTrue(node, "Movable");
        info.bOwnRotation = ReadTrue(node, "OwnRotation");
        info.bLimitPositionMin = ReadTrue(node, "LimitPosMin");
        info.bLimitPositionMax = ReadTrue(node, "LimitPosMax");
        info.strLine = ReadString(node, "Line", "");
        for (uint32_t lanes = 1; lanes <= 5; ++lanes)
        {
            const std::string name = ReadString(node, String_Printf("Line%dLane", lanes), UNDEFINED);
            if (name != UNDEFINED)
                info.vLaneLines.push_back({name, lanes});
        }
        info.fLineOffset = ReadFloat(node, "LineOffset", 0.2f);
        info.bLineHorizontal = ReadTrue(node, "LineHorizontal");
        info.fVerticalOffset = ReadFloat(node, "VerticalOffset", 0.0f);
        info.fSplineOffset = ReadFloat(node, "SplineOffset", 0.0f);
        info.fClimbStartHeight = ReadFloat(node, "CLMStartHeight", 1.203f);
        info.fClimbFlatLength = ReadFloat(node, "CLMFlatLength", 1.0f);
        info.fClimbSlopeLength = ReadFloat(node, "CLMSlopeLength", 3.6509f);
        const TiXmlElement* flags = node->FirstChildElement("Flags");
        for (const TiXmlNode* flag = flags ? flags->FirstChild() : nullptr; flag; flag = flag->NextSibling())
        {
            CTSprintFlagInfo flagInfo;
            flagInfo.strName = ReadString(flag, "Name", "");
            flagInfo.fPosition = ReadFloat(flag, "Position", 0.0f);
            const std::string scaled = ReadString(flag, "ScaledPosition", "false");
            if (scaled == "true" || scaled == "1")
                flagInfo.fPosition /= 10.0f;
            info.vFlags.push_back(std::move(flagInfo));
        }
        m_oDescriptions[info.strName] = std::move(info);
    }
    return true;
}

CTSprintTypeInfo CTSprintTypeTable::Find(const std::string& _sName) const
{
    auto it = m_oDescriptions.find(_sName);
    return it == m_oDescriptions.end() ? CTSprintTypeInfo() : it->second;
}
