#pragma once
// Under the storefront, the player's storefront language decides the game language and locks the
// in-game choice. ApplyLanguage maps the storefront's language name to a key of the language
// table, or, when the override file "steam_lng" exists (an XML document whose root may hold
// "WindowsId" and "Language"), takes the language whose Windows id column (0x7205) holds that id;
// it forces the options' language (cOptionsManager::ForceLanguage) and answers whether the
// player may still change the language (true only when nothing was applied).
#include <cstdint>
#include <string>

namespace SteamConfig
{
bool ApplyLanguage();
// Start-up step: with the storefront running the flag becomes ApplyLanguage's answer, otherwise
// the options manager validates the stored language and the flag stays.
void ApplyLanguageAtStartUp();
// The flag the script function "CanChangeLanguage" returns; 1 at program start.
int32_t GetLanguageChangeFlag();
void SetLanguageChangeFlag(int32_t _iFlag);
// The override file's path ("steam_lng" in the working folder); test seam.
void SetOverrideFile(const std::string& _sPath);
// The language key of a storefront language name; 0 for an unknown name.
int32_t LanguageOfStorefrontName(const std::string& _sName);
}  // namespace SteamConfig
