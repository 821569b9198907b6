#include "services/cworkshophandle.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "net/net_cargument.h"
#include "platform/file_system.h"
#include "script/vm_cparser.h"
#include "services/services_xml.h"
#include "services/steamwrapper.h"
#include "services/usermanager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace
{
struct SContentType
{
    const char* szTag;
    const char* szFolder;
};
constexpr SContentType CONTENT_TYPES[cWorkshopHandle::NUM_CONTENT_TYPES] = {
    {"Database", ""},          {"Jerseys", "Jerseys"}, {"MiniJerseys", "MiniJerseys"},
    {"Photo", "Photos"},       {"Races", "Races"},     {"Races(Multiplayer)", "MultiplayerRaces"},
};

std::string ModXmlPath(const cWorkshopItem& _oItem)
{
    return _oItem.sFolder + "mod.xml";
}

const char* VisibilityText(int32_t _iVisibility)
{
    return _iVisibility == 2 ? "Private" : _iVisibility == 1 ? "FriendsOnly" : "Public";
}

std::string TimeText(uint32_t _uiTime)
{
    const time_t t = static_cast<time_t>(_uiTime);
    std::tm oTime{};
    gmtime_r(&t, &oTime);
    char szText[32];
    std::strftime(szText, sizeof(szText), "%Y-%m-%d %H:%M:%S", &oTime);
    return szText;
}

bool ParseTime(const char* _szText, uint32_t& _uiTime)
{
    std::tm oTime{};
    if (_szText == nullptr || strptime(_szText, "%Y-%m-%d %H:%M:%S", &oTime) == nullptr)
        return false;
    _uiTime = static_cast<uint32_t>(timegm(&oTime));
    return true;
}

bool IsDirectory(const std::string& _sPath)
{
    std::error_code oError;
    return std::filesystem::is_directory(Platform_ResolvePath(_sPath), oError);
}

void SetChild(TiXmlElement& _oRoot, const char* _szName, const std::string& _sText)
{
    TiXmlElement* poChild = _oRoot.FirstChildElement(_szName);
    if (poChild == nullptr)
        poChild = _oRoot.InsertEndChild(TiXmlElement(_szName))->ToElement();
    poChild->Clear();
    if (!_sText.empty())
        poChild->InsertEndChild(TiXmlText(_sText));
}
}  // namespace

bool Workshop_LoadItemXml(cWorkshopItem& _oItem)
{
    TiXmlDocument oDocument;
    if (!Services_LoadXmlFile(oDocument, ModXmlPath(_oItem)))
        return false;
    const TiXmlElement* poRoot = oDocument.FirstChildElement("Mod");
    if (poRoot == nullptr)
        return true;
    if (const char* sz = Services_ElementText(poRoot->FirstChildElement("Id")))
        _oItem.uiPublishedId = std::strtoull(sz, nullptr, 10);
    if (const char* sz = Services_ElementText(poRoot->FirstChildElement("Title")))
        _oItem.sTitle = sz;
    if (const char* sz = Services_ElementText(poRoot->FirstChildElement("Description")))
        _oItem.sDescription = sz;
    if (const TiXmlElement* poVisibility = poRoot->FirstChildElement("Visibility"))
    {
        const std::string s = Services_ElementText(poVisibility) ? Services_ElementText(poVisibility) : "";
        _oItem.iVisibility = s == "Private" ? 2 : s == "FriendsOnly" ? 1 : 0;
    }
    if (const TiXmlElement* poCreated = poRoot->FirstChildElement("TimeCreated"))
        _oItem.bHasTimeCreated = ParseTime(Services_ElementText(poCreated), _oItem.uiTimeCreated) || _oItem.bHasTimeCreated;
    if (const TiXmlElement* poUpdated = poRoot->FirstChildElement("TimeUpdated"))
        _oItem.bHasTimeUpdated = ParseTime(Services_ElementText(poUpdated), _oItem.uiTimeUpdated) || _oItem.bHasTimeUpdated;
    return true;
}

bool Workshop_SaveItemXml(cWorkshopItem& _oItem)
{
    TiXmlDocument oDocument;
    const std::string sPath = ModXmlPath(_oItem);
    if (Platform_IsRegularFile(Platform_ResolvePath(sPath)) && !Services_LoadXmlFile(oDocument, sPath))
        return false;
    TiXmlElement* poRoot = oDocument.FirstChildElement("Mod");
    if (poRoot == nullptr)
        poRoot = oDocument.InsertEndChild(TiXmlElement("Mod"))->ToElement();
    SetChild(*poRoot, "Id", _oItem.uiPublishedId != 0 ? std::to_string(_oItem.uiPublishedId) : std::string());
    SetChild(*poRoot, "Title", _oItem.sTitle);
    SetChild(*poRoot, "Description", _oItem.sDescription);
    SetChild(*poRoot, "Visibility", VisibilityText(_oItem.iVisibility));
    if (_oItem.bHasTimeCreated)
        SetChild(*poRoot, "TimeCreated", TimeText(_oItem.uiTimeCreated));
    if (_oItem.bHasTimeUpdated)
        SetChild(*poRoot, "TimeUpdated", TimeText(_oItem.uiTimeUpdated));
    return Services_SaveXmlFile(oDocument, sPath);
}

// ---- The list ----------------------------------------------------------------------------------

const char* cWorkshopHandle::ContentTypeTag(int32_t _iType)
{
    return (_iType >= 0 && _iType < NUM_CONTENT_TYPES) ? CONTENT_TYPES[_iType].szTag : "";
}

const char* cWorkshopHandle::ContentTypeFolder(int32_t _iType)
{
    return (_iType >= 0 && _iType < NUM_CONTENT_TYPES) ? CONTENT_TYPES[_iType].szFolder : "";
}

cWorkshopHandle::cWorkshopHandle(void* _pvOwner, std::string _sModsFolder)
    : m_pvOwner(_pvOwner), m_sModsFolder(std::move(_sModsFolder))
{
    SteamWrapper::SetWorkshopList(&m_vItems);
}

cWorkshopHandle::~cWorkshopHandle()
{
    SteamWrapper::SetWorkshopList(nullptr);
}

const cWorkshopItem* cWorkshopHandle::Item(int64_t _iIndex) const
{
    return (_iIndex >= 0 && static_cast<uint64_t>(_iIndex) < m_vItems.size()) ? m_vItems[static_cast<size_t>(_iIndex)].get()
                                                                              : nullptr;
}

void cWorkshopHandle::UpdateItems(void* _pvOwner, bool _bRequestDetails)
{
    m_vItems.clear();
    if (SteamWrapper::IsInitialised())
        SteamWrapper::ListSubscribedWorkshopItems(_pvOwner, m_vItems, _bRequestDetails);
    for (auto& poItem : m_vItems)
        Workshop_LoadItemXml(*poItem);
    std::vector<Platform_DirEntry> vEntries;
    Platform_ListDirectory(Platform_ResolvePath(m_sModsFolder), vEntries);
    for (const Platform_DirEntry& oEntry : vEntries)
    {
        if (!oEntry.isDirectory || oEntry.name == "Online" || !UserManager_IsPlainLogin(oEntry.name))
            continue;
        auto poItem = std::make_shared<cWorkshopItem>();
        poItem->iKind = oEntry.name == "Default" ? cWorkshopItem::KIND_DEFAULT : cWorkshopItem::KIND_LOCAL;
        poItem->sFolder = m_sModsFolder + oEntry.name + "\\";
        poItem->sTitle = oEntry.name;
        Workshop_LoadItemXml(*poItem);
        // A local copy of a listed item takes that item's place.
        auto it = poItem->uiPublishedId == 0
                      ? m_vItems.end()
                      : std::find_if(m_vItems.begin(), m_vItems.end(),
                                     [&](const cWorkshopItemPtr& p) { return p->uiPublishedId == poItem->uiPublishedId; });
        if (it != m_vItems.end())
            *it = poItem;
        else
            m_vItems.push_back(poItem);
    }
    // Ordered: default content, local items, subscribed items; by title within a kind.
    std::stable_sort(m_vItems.begin(), m_vItems.end(), [](const cWorkshopItemPtr& a, const cWorkshopItemPtr& b) {
        return a->iKind != b->iKind ? a->iKind < b->iKind : a->sTitle < b->sTitle;
    });
    if (_pvOwner != nullptr)
    {
        Net_CArgument oOwner;
        oOwner.SetDynamic(_pvOwner);
        VM_CParser::m_fn_iCallScriptFunction("NotifyWorkshopItemsUpdated", 1, &oOwner, nullptr);
    }
}

bool cWorkshopHandle::ItemHasContentType(int64_t _iIndex, int32_t _iType) const
{
    const cWorkshopItem* poItem = Item(_iIndex);
    if (poItem == nullptr || _iType < 0 || _iType >= NUM_CONTENT_TYPES)
        return false;
    if (_iType == 0)
        return Platform_IsRegularFile(Platform_ResolvePath(poItem->sFolder + "OfficialRelease.wdb"));
    std::vector<Platform_DirEntry> vEntries;
    return Platform_ListDirectory(Platform_ResolvePath(poItem->sFolder + ContentTypeFolder(_iType)), vEntries) &&
           !vEntries.empty();
}

bool cWorkshopHandle::SubmitItem(void* _pvOwner, int64_t _iIndex, const cWorkshopItem& _oTemplate)
{
    if (!SteamWrapper::IsSteamRunning() || Item(_iIndex) == nullptr)
        return false;
    cWorkshopItemPtr poItem = m_vItems[static_cast<size_t>(_iIndex)];
    if (poItem->iKind == cWorkshopItem::KIND_SUBSCRIBED)
        return false;
    poItem->sTitle = _oTemplate.sTitle;
    poItem->sDescription = _oTemplate.sDescription;
    poItem->iVisibility = _oTemplate.iVisibility;
    const std::string sPreview = poItem->sFolder + "preview.png";
    poItem->sPreview = Platform_IsRegularFile(Platform_ResolvePath(sPreview)) ? sPreview : std::string();
    for (int32_t t = 0; t < NUM_CONTENT_TYPES; ++t)
        if (ItemHasContentType(_iIndex, t))
            poItem->vTags.push_back(ContentTypeTag(t));
    if (SteamWrapper::IsInitialised())
        SteamWrapper::AddSubmitJob(_pvOwner, poItem);
    return true;
}

void cWorkshopHandle::SelectItem(int64_t _iIndex)
{
    const cWorkshopItem* poItem = Item(_iIndex);
    if (poItem == nullptr)
        return;
    const bool bDefault = poItem->iKind == cWorkshopItem::KIND_DEFAULT;
    m_sCurrentName = bDefault ? std::string() : poItem->sTitle;
    m_uiCurrentId = bDefault ? 0 : poItem->uiPublishedId;
    if (m_pfnSelector)
        m_pfnSelector(bDefault ? nullptr : poItem);
}

void cWorkshopHandle::SelectItemByIdOrName(const std::string& _sName, const std::string& _sId)
{
    UpdateItems(nullptr, false);
    const int64_t iId = std::strtoll(_sId.c_str(), nullptr, 10);
    for (size_t i = 0; iId != 0 && i < m_vItems.size(); ++i)
        if (m_vItems[i]->uiPublishedId == static_cast<uint64_t>(iId))
        {
            SelectItem(static_cast<int64_t>(i));
            return;
        }
    for (size_t i = 0; i < m_vItems.size(); ++i)
        if (m_vItems[i]->sTitle == _sName)
        {
            SelectItem(static_cast<int64_t>(i));
            return;
        }
    m_sCurrentName.clear();
    m_uiCurrentId = 0;
    if (m_pfnSelector)
        m_pfnSelector(nullptr);
}
