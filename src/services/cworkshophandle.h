#pragma once
// The workshop list the lobby client owns: the subscribed storefront items (first) and the local
// items of the mods folder, each a cWorkshopItem; the item descriptions "mod.xml"; submitting a
// local item to the storefront; selecting an item as the game's current mod. Script indexes are
// positions in the list. The scripts reach it through the workshop script library
// (workshopscriptlibrary.h).
//
// Item folders come from the mods folder's listing (plain names only) and from the storefront's
// install information; nothing is written outside an item's own folder.
#include "services/cworkshopitem.h"

#include <cstdint>
#include <functional>
#include <string>

class cWorkshopHandle
{
public:
    // The content types an item can modify; their names are the tags sent with a submission.
    static constexpr int32_t NUM_CONTENT_TYPES = 6;
    static const char* ContentTypeTag(int32_t _iType);
    // The sub-folder of an item's folder holding a content type (types 1-5; "" for type 0).
    static const char* ContentTypeFolder(int32_t _iType);

    // The current mod of the resource manager as the workshop sets it: the selected item, or
    // null for the default content.
    using ModSelector = std::function<void(const cWorkshopItem*)>;

    cWorkshopHandle(void* _pvOwner, std::string _sModsFolder);
    ~cWorkshopHandle();

    void SetModSelector(ModSelector _pfnSelector) { m_pfnSelector = std::move(_pfnSelector); }
    cWorkshopItemList& Items() { return m_vItems; }
    const cWorkshopItem* Item(int64_t _iIndex) const;

    // Rebuilds the list: subscribed items (with details jobs when asked), then the local folders
    // except "Online"; notifies "NotifyWorkshopItemsUpdated" (owner) when the owner is not null.
    void UpdateItems(void* _pvOwner, bool _bRequestDetails);
    bool SubmitItem(void* _pvOwner, int64_t _iIndex, const cWorkshopItem& _oTemplate);
    bool ItemHasContentType(int64_t _iIndex, int32_t _iType) const;
    void SelectItem(int64_t _iIndex);
    void SelectItemByIdOrName(const std::string& _sName, const std::string& _sId);

    // The current mod (the last selection).
    const std::string& GetCurrentModName() const { return m_sCurrentName; }
    uint64_t GetCurrentModId() const { return m_uiCurrentId; }

private:
    void* m_pvOwner;
    std::string m_sModsFolder;
    cWorkshopItemList m_vItems;
    ModSelector m_pfnSelector;
    std::string m_sCurrentName;
    uint64_t m_uiCurrentId = 0;
};
