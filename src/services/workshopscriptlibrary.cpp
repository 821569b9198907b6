#include "services/workshopscriptlibrary.h"

#include "foundation/regsignal.h"
#include "script/vm_cmemory.h"
#include "services/cworkshophandle.h"
#include "services/steamwrapper.h"

#include <array>
#include <sstream>

namespace
{
cWorkshopHandle& H(void* _pvUser)
{
    return static_cast<WorkshopScriptLibrary*>(_pvUser)->Handle();
}

const Net_CArgument& P(uint32_t n, Net_CArgument* p, uint32_t i)
{
    return ScriptLib_GetParam(n, p, i);
}

// An index argument read as an integer and taken as unsigned: negative is out of range.
const cWorkshopItem* ItemAt(void* _pvUser, uint32_t n, Net_CArgument* p, uint32_t i = 0)
{
    return H(_pvUser).Item(static_cast<int64_t>(static_cast<uint32_t>(P(n, p, i).Get_i32Value())));
}

int64_t IndexArg(uint32_t n, Net_CArgument* p, uint32_t i = 0)
{
    return static_cast<int64_t>(static_cast<uint32_t>(P(n, p, i).Get_i32Value()));
}

// Stream extraction of an unsigned 64-bit number: leading blanks skipped, 0 without a number.
uint64_t TextToU64(const char* _szText)
{
    std::istringstream oStream(_szText ? _szText : "");
    uint64_t uiValue = 0;
    if (!(oStream >> uiValue))
        return 0;
    return uiValue;
}

#define WS_HANDLER(name) void name(void* u, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)

WS_HANDLER(WorkshopSubmit)
{
    cWorkshopItem oTemplate;
    oTemplate.sTitle = P(n, p, 2).GetString();
    oTemplate.sDescription = P(n, p, 3).GetString();
    oTemplate.iVisibility = P(n, p, 6).Get_i32Value();
    const int64_t iIndex = static_cast<int64_t>(P(n, p, 1).Get_i32Value());
    r->SetInt(H(u).SubmitItem(P(n, p, 0).GetType() == dynamict ? P(n, p, 0).GetDynamic() : nullptr, iIndex, oTemplate) ? 1 : 0);
}
WS_HANDLER(UpdateWorkshopItems)
{
    H(u).UpdateItems(P(n, p, 0).GetType() == dynamict ? P(n, p, 0).GetDynamic() : nullptr, P(n, p, 1).Get_i32Value() > 0);
}
WS_HANDLER(GetNumWorkshopItem) { r->SetInt(static_cast<int32_t>(H(u).Items().size())); }
WS_HANDLER(GetNumWorkshopLocalItem)
{
    int32_t iCount = 0;
    for (const auto& poItem : H(u).Items())
        iCount += poItem->iKind != cWorkshopItem::KIND_SUBSCRIBED ? 1 : 0;
    r->SetInt(iCount);
}
WS_HANDLER(GetIdByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i ? static_cast<int32_t>(static_cast<uint32_t>(i->uiPublishedId)) : 0);
}
WS_HANDLER(GetVisibilityByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i ? i->iVisibility : 0);
}
WS_HANDLER(GetNameByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetString(!i ? "" : i->iKind == cWorkshopItem::KIND_DEFAULT ? "Default" : i->sTitle.c_str());
}
WS_HANDLER(GetDirectoryByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetString(!i ? "" : i->iKind == cWorkshopItem::KIND_DEFAULT ? "Default" : i->sFolder.c_str());
}
WS_HANDLER(GetDescriptionByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    if (i != nullptr && i->iKind == cWorkshopItem::KIND_DEFAULT)
    {
        const char* szText = RegSignal_GetLocText::Fire(11908);
        r->SetString(szText ? szText : "");
    }
    else
        r->SetString(i ? i->sDescription.c_str() : "");
}
WS_HANDLER(GetTimeCreatedByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i ? static_cast<int32_t>(i->uiTimeCreated) : 0);
}
WS_HANDLER(HasTimeCreatedByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i && i->bHasTimeCreated ? 1 : 0);
}
WS_HANDLER(GetTimeUpdatedByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i ? static_cast<int32_t>(i->uiTimeUpdated) : 0);
}
WS_HANDLER(HasTimeUpdatedByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i && i->bHasTimeUpdated ? 1 : 0);
}
WS_HANDLER(IsLocalByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(!i || i->iKind != cWorkshopItem::KIND_SUBSCRIBED ? 1 : 0);
}
WS_HANDLER(IsSteamByIndex)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i && i->iKind == cWorkshopItem::KIND_SUBSCRIBED ? 1 : 0);
}
WS_HANDLER(SelectWorkshopItem) { H(u).SelectItem(IndexArg(n, p)); }
WS_HANDLER(SelectWorkshopItemNameId) { H(u).SelectItemByIdOrName(P(n, p, 0).GetString(), P(n, p, 1).GetString()); }
WS_HANDLER(IsItemModifyingContent)
{
    r->SetInt(H(u).ItemHasContentType(IndexArg(n, p), P(n, p, 1).Get_i32Value()) ? 1 : 0);
}
WS_HANDLER(IsItemDefault)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i && i->iKind == cWorkshopItem::KIND_DEFAULT ? 1 : 0);
}
WS_HANDLER(IsItemUploaded)
{
    const cWorkshopItem* i = ItemAt(u, n, p);
    r->SetInt(i && i->iKind != cWorkshopItem::KIND_DEFAULT && i->uiPublishedId != 0 && i->uiTimeUpdated != 0 ? 1 : 0);
}
WS_HANDLER(GetNumItemContentType) { r->SetInt(cWorkshopHandle::NUM_CONTENT_TYPES); }
WS_HANDLER(OpenWorkshop) { SteamWrapper::OpenWorkshopPage(); }
WS_HANDLER(OpenWorkshopItem)
{
    if (const cWorkshopItem* i = ItemAt(u, n, p))
        SteamWrapper::OpenWorkshopItemPage(i->uiPublishedId);
}
WS_HANDLER(OpenWorkshopItemById) { SteamWrapper::OpenWorkshopItemPage(TextToU64(P(n, p, 0).GetString())); }
WS_HANDLER(GetSelectedName) { r->SetString(H(u).GetCurrentModName().c_str()); }
WS_HANDLER(GetSelectedId) { r->SetString(std::to_string(H(u).GetCurrentModId()).c_str()); }
WS_HANDLER(PlayerIsReady)
{
    const uint64_t uiId = TextToU64(P(n, p, 0).GetString());
    for (const auto& poItem : H(u).Items())
        if (poItem->uiPublishedId == uiId)
        {
            r->SetInt(poItem->bDownloading ? 0 : 1);
            return;
        }
    r->SetInt(-1);
}
#undef WS_HANDLER

constexpr std::array<ScriptLib_SFunction, 27> FUNCTIONS = {{
    {"Steam_WorkshopSubmit", &WorkshopSubmit},
    {"Steam_UpdateWorkshopItems", &UpdateWorkshopItems},
    {"Steam_GetNumWorkshopItem", &GetNumWorkshopItem},
    {"Steam_GetNumWorkshopLocalItem", &GetNumWorkshopLocalItem},
    {"Steam_GetWorkshopItemIdByIndex", &GetIdByIndex},
    {"Steam_GetWorkshopItemVisibilityByIndex", &GetVisibilityByIndex},
    {"Steam_GetWorkshopItemNameByIndex", &GetNameByIndex},
    {"Steam_GetWorkshopItemDirectoryByIndex", &GetDirectoryByIndex},
    {"Steam_GetWorkshopItemDescriptionByIndex", &GetDescriptionByIndex},
    {"Steam_GetWorkshopItemTimeCreatedByIndex", &GetTimeCreatedByIndex},
    {"Steam_GetWorkshopItemHasTimeCreatedByIndex", &HasTimeCreatedByIndex},
    {"Steam_GetWorkshopItemTimeUpdatedByIndex", &GetTimeUpdatedByIndex},
    {"Steam_GetWorkshopItemHasTimeUpdatedByIndex", &HasTimeUpdatedByIndex},
    {"Steam_IsLocalWorkshopItemByIndex", &IsLocalByIndex},
    {"Steam_IsSteamWorkshopItemByIndex", &IsSteamByIndex},
    {"Steam_SelectWorkshopItem", &SelectWorkshopItem},
    {"Steam_SelectWorkshopItemNameId", &SelectWorkshopItemNameId},
    {"Steam_IsItemModifyingContent", &IsItemModifyingContent},
    {"Steam_IsItemDefault", &IsItemDefault},
    {"Steam_IsItemUploaded", &IsItemUploaded},
    {"Steam_GetNumItemContentType", &GetNumItemContentType},
    {"Steam_OpenWorkshop", &OpenWorkshop},
    {"Steam_OpenWorkshopItem", &OpenWorkshopItem},
    {"Steam_OpenWorkshopItemById", &OpenWorkshopItemById},
    {"Steam_GetSelectedWorkshopItemName", &GetSelectedName},
    {"Steam_GetSelectedWorkshopItemId", &GetSelectedId},
    {"Steam_PlayerIsReadytoPlayWithPack", &PlayerIsReady},
}};
}  // namespace

std::span<const ScriptLib_SFunction> WorkshopScriptLibrary::GetScriptFunctions()
{
    return FUNCTIONS;
}

int32_t WorkshopScriptLibrary::RegisterScriptFunctions(VM_CMemory& _oMemory)
{
    return ScriptLib_LinkFunctions(_oMemory, this, FUNCTIONS);
}
