#include "manager/cstagedatalist.h"

#include "foundation/c_fileiterator.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/log.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"

#include <algorithm>

namespace
{
CStageDataList::FnInMultiplayer s_pfnInMultiplayer = nullptr;

// The part of a file name between the underscore after the prefix and the last dot.
std::string NameBody(const std::string& _strName, const std::string& _strPrefix)
{
    const size_t start = _strPrefix.size() + 1;
    const size_t dot = _strName.rfind('.');
    if (start > _strName.size() || dot == std::string::npos || dot < start)
        return _strName.size() > start ? _strName.substr(start) : "";
    return _strName.substr(start, dot - start);
}

// Leading decimal digits (0 when the text starts with none).
int32_t LeadingNumber(const std::string& _strText)
{
    int64_t value = 0;
    for (char c : _strText)
    {
        if (c < '0' || c > '9')
            break;
        value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

void ReportNoStage(const char* _szClass, const std::string& _strPrefix, int32_t _iStageNumber, const std::string& _strVariant)
{
    TWK_ASSERT_AS(2, false, "falsex",
                  String_Printf("%s::GetStageName m_strRacePrefix=%s _iStageNumber=%d _strVariant=%s\n => No stage "
                                "found! Using default stage (%s) instead.",
                                _szClass, _strPrefix.c_str(), _iStageNumber, _strVariant.c_str(),
                                CStageDataList::DEFAULT_STAGE));
}
}

void CStageDataList::SetInMultiplayerQuery(FnInMultiplayer _pfnQuery)
{
    s_pfnInMultiplayer = _pfnQuery;
}

void CStageDataList::ScanFolders(const char* _szMask, const std::string& _strPreferredVariant, const char* _szClass)
{
    const bool multiplayer = s_pfnInMultiplayer != nullptr && s_pfnInMultiplayer();
    const std::string folderA = Folder_GetPath(multiplayer ? FOLDER_GAME_STAGES : FOLDER_DATA_STAGES);
    const std::string folderB = Folder_GetPath(FOLDER_QZ_STAGES);
    for (const std::string& folder : {folderA, folderB})
        if (!folder.empty())
            AddStageFiles(String_Printf(_szMask, folder.c_str(), m_strRacePrefix.c_str()), _strPreferredVariant);
    TWK_ASSERT_AS(2, GetNumVariants() > 0, "GetNumVariants() > 0",
                  String_Printf("%s: No variant found for %s", _szClass, m_strRacePrefix.c_str()));
}

std::string CStageDataList::ChooseVariant(const std::string& _strExcluded) const
{
    const std::vector<std::string> variants = GetVariantNames();
    if (variants.empty())
        return "";
    if (variants.size() == 1 || m_bPreferredVariantFound)
        return variants.front();
    std::vector<std::string> candidates;
    for (const std::string& variant : variants)
        if (variant != _strExcluded)
            candidates.push_back(variant);
    TWK_ASSERT_AS(2, !candidates.empty(), "!vecChoose.empty()",
                  String_Printf("%s::ChooseVariant: vecChoose should not be empty!", GetClassName()));
    if (candidates.empty())
        return variants.front();
    const uint32_t index = s_fn_poGetRandomGenerator()->uiGetInt(static_cast<uint32_t>(candidates.size() - 1));
    return candidates[index];
}

// ---- One-day races ----------------------------------------------------------------------------

CStageDataListClassic::CStageDataListClassic(const std::string& _strRacePrefix, const std::string& _strPreferredVariant)
    : CStageDataList(_strRacePrefix)
{
    ScanFolders("%s%s_*.cd?", _strPreferredVariant, "CStageDataListClassic");
}

void CStageDataListClassic::AddStageFiles(const std::string& _strPattern, const std::string& _strPreferredVariant)
{
    C_FileIterator files(_strPattern.c_str(), C_FileIterator::eKind_FILES);
    for (int32_t i = 0; i < files.GetCount(); ++i)
    {
        const std::string variant = NameBody(files.GetFilename(i), m_strRacePrefix);
        if (std::find(m_vecVariants.begin(), m_vecVariants.end(), variant) != m_vecVariants.end())
            continue;
        if (variant == _strPreferredVariant)
        {
            m_bPreferredVariantFound = 1;
            m_vecVariants.insert(m_vecVariants.begin(), variant);
        }
        else
            m_vecVariants.push_back(variant);
    }
}

std::string CStageDataListClassic::GetVariant(int32_t _iIndex) const
{
    return (_iIndex >= 0 && _iIndex < GetNumVariants()) ? m_vecVariants[static_cast<size_t>(_iIndex)] : "";
}

std::string CStageDataListClassic::GetStageName(int32_t _iStageNumber, const std::string& _strVariant) const
{
    if (m_vecVariants.empty())
    {
        ReportNoStage("CStageDataListClassic", m_strRacePrefix, _iStageNumber, _strVariant);
        return DEFAULT_STAGE;
    }
    const bool known = std::find(m_vecVariants.begin(), m_vecVariants.end(), _strVariant) != m_vecVariants.end();
    const std::string name = m_strRacePrefix + "_" + (known ? _strVariant : m_vecVariants.front());
    Log::WriteLine(String_Printf("CStageDataListClassic::GetStageName _iStageNumber=%d _strVariant=%s strFilename=%s",
                                 _iStageNumber, _strVariant.c_str(), name.c_str()));
    return name;
}

// ---- Stage races ------------------------------------------------------------------------------

CStageDataListStage::CStageDataListStage(const std::string& _strRacePrefix, const std::string& _strPreferredVariant)
    : CStageDataList(_strRacePrefix)
{
    ScanFolders("%s%s_??_*.cd?", _strPreferredVariant, "CStageDataListStage");
}

void CStageDataListStage::AddStageFiles(const std::string& _strPattern, const std::string& _strPreferredVariant)
{
    C_FileIterator files(_strPattern.c_str(), C_FileIterator::eKind_FILES);
    for (int32_t i = 0; i < files.GetCount(); ++i)
    {
        const std::string body = NameBody(files.GetFilename(i), m_strRacePrefix);
        const size_t cut = body.rfind('_');
        const int32_t stage = LeadingNumber(cut == std::string::npos ? body : body.substr(0, cut));
        const std::string variant = cut == std::string::npos ? "" : body.substr(cut + 1);
        auto found = std::find_if(m_vecVariants.begin(), m_vecVariants.end(),
                                  [&](const SVariant& v) { return v.m_strName == variant; });
        if (found != m_vecVariants.end())
            found->m_setStages.insert(stage);
        else if (variant == _strPreferredVariant)
        {
            m_bPreferredVariantFound = 1;
            m_vecVariants.insert(m_vecVariants.begin(), SVariant{variant, {stage}});
        }
        else
            m_vecVariants.push_back(SVariant{variant, {stage}});
    }
}

std::string CStageDataListStage::GetVariant(int32_t _iIndex) const
{
    return (_iIndex >= 0 && _iIndex < GetNumVariants()) ? m_vecVariants[static_cast<size_t>(_iIndex)].m_strName : "";
}

std::vector<std::string> CStageDataListStage::GetVariantNames() const
{
    std::vector<std::string> names;
    for (const SVariant& v : m_vecVariants)
        names.push_back(v.m_strName);
    return names;
}

std::string CStageDataListStage::GetStageName(int32_t _iStageNumber, const std::string& _strVariant) const
{
    const SVariant* chosen = nullptr;
    for (const SVariant& v : m_vecVariants)
        if (v.m_strName == _strVariant && v.m_setStages.count(_iStageNumber))
            chosen = &v;
    for (auto it = m_vecVariants.begin(); chosen == nullptr && it != m_vecVariants.end(); ++it)
        if (it->m_setStages.count(_iStageNumber))
            chosen = &*it;
    if (chosen == nullptr)
    {
        ReportNoStage("CStageDataListStage", m_strRacePrefix, _iStageNumber, _strVariant);
        return DEFAULT_STAGE;
    }
    return String_Printf("%s_%d%d_%s", m_strRacePrefix.c_str(), _iStageNumber / 10, _iStageNumber % 10,
                         chosen->m_strName.c_str());
}
