#pragma once
// Stage file lists: the stage files of one race prefix found in the stage folders, their
// variants (for example the season year a route was drawn for), the choice of a variant for a
// season and the stage file name of a stage number and variant.
//
// File names (bare names inside a stage folder, extension "cd" plus one character):
//   one-day race (CStageDataListClassic):  <prefix>_<variant>.cd?      variant may hold '_'
//   stage race   (CStageDataListStage):    <prefix>_<NN>_<variant>.cd? NN the stage number
// A list scans folder A (the online stage folder 14 while in a multiplayer game, else the data
// set's stage folder 13), then folder B (the game's own stage folder 41). The variants are kept
// once each, in the order the scans met them, the preferred variant first when it was found.
// The list is filled by its constructor and never changes afterwards.
//
// IsPreferredVariantFound is set when the preferred variant was found in either folder, and then
// ChooseVariant answers it; otherwise ChooseVariant draws among the variants other than the
// excluded one with the shared generator (one variant alone is answered without a draw).
//
// GetStageName never fails: it falls back to the first variant (classic) or to any variant
// holding the stage (stage race), and finally reports and answers "Stage0".
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CStageDataList
{
public:
    static constexpr const char* DEFAULT_STAGE = "Stage0";

    virtual ~CStageDataList() = default;
    CStageDataList(const CStageDataList&) = delete;
    CStageDataList& operator=(const CStageDataList&) = delete;

    virtual std::string GetStageName(int32_t _iStageNumber, const std::string& _strVariant) const = 0;
    virtual int32_t GetNumVariants() const = 0;
    // The index must lie in 0 .. count - 1; another index gives "".
    virtual std::string GetVariant(int32_t _iIndex) const = 0;
    virtual int32_t IsPreferredVariantFound() const { return m_bPreferredVariantFound; }
    virtual std::string ChooseVariant(const std::string& _strExcluded) const;
    // Scans one folder: the files the mask matches, in listing order.
    virtual void AddStageFiles(const std::string& _strPattern, const std::string& _strPreferredVariant) = 0;

    const std::string& GetRacePrefix() const { return m_strRacePrefix; }

    // Whether the game is in a multiplayer session (the online lobby client answers); none: false.
    using FnInMultiplayer = bool (*)();
    static void SetInMultiplayerQuery(FnInMultiplayer _pfnQuery);

protected:
    explicit CStageDataList(const std::string& _strRacePrefix) : m_strRacePrefix(_strRacePrefix) {}
    // Both folder scans with the mask ("%s%s_*.cd?" or "%s%s_??_*.cd?"), then the report of an
    // empty list ("<class>: No variant found for %s").
    void ScanFolders(const char* _szMask, const std::string& _strPreferredVariant, const char* _szClass);
    // The variant names in list order.
    virtual std::vector<std::string> GetVariantNames() const = 0;
    virtual const char* GetClassName() const = 0;

    std::string m_strRacePrefix;
    int32_t m_bPreferredVariantFound = 0;
};

class CStageDataListClassic final : public CStageDataList
{
public:
    CStageDataListClassic(const std::string& _strRacePrefix, const std::string& _strPreferredVariant);

    std::string GetStageName(int32_t _iStageNumber, const std::string& _strVariant) const override;
    int32_t GetNumVariants() const override { return static_cast<int32_t>(m_vecVariants.size()); }
    std::string GetVariant(int32_t _iIndex) const override;
    void AddStageFiles(const std::string& _strPattern, const std::string& _strPreferredVariant) override;

private:
    std::vector<std::string> GetVariantNames() const override { return m_vecVariants; }
    const char* GetClassName() const override { return "CStageDataListClassic"; }

    std::vector<std::string> m_vecVariants;
};

class CStageDataListStage final : public CStageDataList
{
public:
    struct SVariant
    {
        std::string m_strName;
        std::set<int32_t> m_setStages;
    };

    CStageDataListStage(const std::string& _strRacePrefix, const std::string& _strPreferredVariant);

    std::string GetStageName(int32_t _iStageNumber, const std::string& _strVariant) const override;
    int32_t GetNumVariants() const override { return static_cast<int32_t>(m_vecVariants.size()); }
    std::string GetVariant(int32_t _iIndex) const override;
    void AddStageFiles(const std::string& _strPattern, const std::string& _strPreferredVariant) override;
    const std::vector<SVariant>& GetVariants() const { return m_vecVariants; }

private:
    std::vector<std::string> GetVariantNames() const override;
    const char* GetClassName() const override { return "CStageDataListStage"; }

    std::vector<SVariant> m_vecVariants;
};
