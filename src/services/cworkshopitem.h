#pragma once
// One workshop item: the default game content, a local item (a folder of the mods folder) or a
// subscribed storefront item. Always held through shared pointers: the workshop list and the
// pending storefront jobs share it, so an item the list drops stays alive until its jobs end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct cWorkshopItem
{
    static constexpr int32_t KIND_DEFAULT = 0;
    static constexpr int32_t KIND_LOCAL = 1;
    static constexpr int32_t KIND_SUBSCRIBED = 2;

    int32_t iKind = KIND_LOCAL;
    uint64_t uiPublishedId = 0;
    std::string sTitle;
    std::string sDescription;
    int32_t iVisibility = 0; // 0 public, 1 friends only, 2 private
    bool bHasTimeCreated = false;
    uint32_t uiTimeCreated = 0;
    bool bHasTimeUpdated = false;
    uint32_t uiTimeUpdated = 0;
    std::string sFolder; // ends with a separator
    std::string sPreview;
    std::vector<std::string> vTags;
    bool bDownloading = false;
};

using cWorkshopItemPtr = std::shared_ptr<cWorkshopItem>;
using cWorkshopItemList = std::vector<cWorkshopItemPtr>;

// The item's description file "mod.xml" in its folder (root "Mod"; Id, Title, Description,
// Visibility "Public"/"FriendsOnly"/"Private", TimeCreated/TimeUpdated as UTC
// "%Y-%m-%d %H:%M:%S"). Loading sets the time flags only for elements present; true when the file
// parsed. Saving loads the file first when it exists (false when it does not parse), then writes
// every element; true when the file was written (atomically).
bool Workshop_LoadItemXml(cWorkshopItem& _oItem);
bool Workshop_SaveItemXml(cWorkshopItem& _oItem);
