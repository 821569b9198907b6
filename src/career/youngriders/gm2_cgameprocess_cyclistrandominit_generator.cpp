// The characteristic generator of the rider-type files, and the weather and temperature
// preferences of new riders.
#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "career/youngriders/youngriders_tools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "foundation/xmlparse.h"

#include <tinyxml.h>

#include <array>
#include <cstring>

namespace
{
bool ReadFromDataFolder(TiXmlDocument& _oDocument, const std::string& _sPath)
{
    const FolderProvider* provider = Folder_GetProvider();
    const std::string root = provider != nullptr ? provider->GetFolderPath(FOLDER_GAME_DATA) : std::string();
    return XmlParse_LoadFile(_oDocument, root + _sPath);
}

GM2_CGameProcess_CyclistRandomInit::FileReader& Reader()
{
    static GM2_CGameProcess_CyclistRandomInit::FileReader s_fnReader = ReadFromDataFolder;
    return s_fnReader;
}

int32_t IntAttribute(const TiXmlElement* _poElement, const char* _szName)
{
    int32_t value = 0;
    if (_poElement->QueryIntAttribute(_szName, &value) != TIXML_SUCCESS)
        return 0;
    return value;
}
} // namespace

GM2_CGameProcess_CyclistRandomInit::FileReader GM2_CGameProcess_CyclistRandomInit::s_fn_SetFileReader(FileReader _fnReader)
{
    FileReader previous = Reader();
    Reader() = _fnReader ? std::move(_fnReader) : FileReader(ReadFromDataFolder);
    return previous;
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vReleaseCharacsGenerator()
{
    m_poCachedDocument.reset();
    m_iCachedRiderType = 0;
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vRetrieveCharacsGenerator(int32_t _iLevel, int32_t _iRiderType,
                                                                       CharacIntervals* _poIntervals,
                                                                       CharacDistributions* _poDistributions,
                                                                       const char* _szSection)
{
    if (static_cast<uint32_t>(_iLevel) > static_cast<uint32_t>(s_iMaxLevel))
    {
        TWK_ASSERT_AS(1, false, "iPotential <= 8", "m_fn_vRetrieveCharacsGenerator - Bad potential");
        return;
    }
    DBS_CAccessor typeNames(m_poDatabase, STA_type_rider_gene_sz_name);
    if (!typeNames.IsKey(_iRiderType))
    {
        TWK_ASSERT_AS(1, false, "IsKey(iTypeRider)", "m_fn_vRetrieveCharacsGenerator - Bad type rider");
        return;
    }
    const std::string section = _szSection != nullptr ? _szSection : "";
    if (section != "basecaracs" && section != "potentialmax")
    {
        TWK_ASSERT_AS(1, false, "szSection", "m_fn_vRetrieveCharacsGenerator - Unknown section name");
        return;
    }
    if (_poIntervals == nullptr || _poDistributions == nullptr)
        return;
    if (_iRiderType != m_iCachedRiderType)
    {
        m_poCachedDocument.reset();
        m_iCachedRiderType = _iRiderType;
        auto document = std::make_unique<TiXmlDocument>();
        // The name comes from the database (a mod's too): only a plain file name in the folder.
        const std::string file = std::string("TypeRider_") + typeNames.szGet(EROW_Key, _iRiderType) + ".xml";
        ++m_iFileLoads;
        if (PathString_IsPlainFileName(file) && Reader()(*document, "Xml/RiderCarac/" + file) &&
            document->FirstChildElement() != nullptr)
            m_poCachedDocument = std::move(document);
        else
            TWK_ASSERT_AS(1, false, "bLoaded", String_Printf("Failed to load file type rider %d", _iRiderType));
    }
    if (m_poCachedDocument == nullptr)
    {
        TWK_ASSERT_AS(1, false, "poDocument", String_Printf("Failed to load file type rider %d", _iRiderType));
        return;
    }

    // The section and its interval list (a missing section or "interval" reads as empty).
    const TiXmlElement* root = m_poCachedDocument->FirstChildElement();
    const TiXmlElement* sectionElement = root->FirstChildElement(section.c_str());
    _poIntervals->clear();
    const TiXmlElement* intervalElement = sectionElement ? sectionElement->FirstChildElement("interval") : nullptr;
    for (const TiXmlElement* group = intervalElement ? intervalElement->FirstChildElement("age") : nullptr; group;
         group = group->NextSiblingElement())
        for (const TiXmlElement* range = group->FirstChildElement("minmax"); range; range = range->NextSiblingElement())
            _poIntervals->push_back({IntAttribute(range, "min"), IntAttribute(range, "max")});

    const TiXmlElement* levelElement = nullptr;
    for (const TiXmlElement* potential = sectionElement ? sectionElement->FirstChildElement("potential") : nullptr;
         potential != nullptr && levelElement == nullptr; potential = potential->NextSiblingElement())
        if (IntAttribute(potential, "value") == _iLevel)
            levelElement = potential;
    if (levelElement == nullptr)
    {
        TWK_ASSERT_AS(1, false, "poPotential",
                      String_Printf("Type rider %d, section %s, Potential not found %d", _iRiderType, section.c_str(), _iLevel));
        return;
    }

    _poDistributions->clear();
    int32_t index = _iLevel;
    for (const TiXmlElement* carac = levelElement->FirstChildElement("carac"); carac; carac = carac->NextSiblingElement())
    {
        const char* nameAttribute = carac->Attribute("name");
        const std::string name = nameAttribute != nullptr ? nameAttribute : "";
        const int32_t found = GM2_FindYoungCarac(name);
        if (found < 0)
            TWK_ASSERT_AS(1, false, "iCarac >= 0", String_Printf("Unhandled carac : %s", name.c_str()));
        else
            index = found;
        std::vector<int32_t> slots(s_iSlots, 0);
        int32_t sum = 0;
        int32_t fill = 0;
        for (const TiXmlElement* proba = carac->FirstChildElement("proba"); proba; proba = proba->NextSiblingElement())
        {
            double value = 0.0;
            proba->QueryDoubleAttribute("value", &value);
            sum += static_cast<int32_t>(value * 100.0 + 0.5);
            if (sum > s_iSlots)
            {
                TWK_ASSERT_AS(1, false, "iSum <= 100",
                              String_Printf("TypeRider %d, section %s, potential %d, carac %s, sum of proba > 100",
                                            _iRiderType, section.c_str(), _iLevel, name.c_str()));
                sum = s_iSlots;
            }
            const int32_t interval = IntAttribute(proba, "minmax");
            for (; fill < sum; ++fill)
                slots[static_cast<size_t>(fill)] = interval;
        }
        if (sum < s_iSlots)
        {
            TWK_ASSERT_AS(1, false, "iSum == 100",
                          String_Printf("Type rider %d, section %s, potential %d, carac %s, sum of proba < 100",
                                        _iRiderType, section.c_str(), _iLevel, name.c_str()));
            const int32_t last = sum > 0 ? slots[static_cast<size_t>(sum - 1)] : 0;
            for (int32_t slot = std::max(sum, 0); slot < s_iSlots; ++slot)
                slots[static_cast<size_t>(slot)] = last;
        }
        _poDistributions->emplace(index, std::move(slots)); // a second definition is dropped
    }
}

// ---- Weather and temperature preferences ----------------------------------------------------------

void GM2_CGameProcess_CyclistRandomInit::m_fn_vSetListOfOne(int32_t _iColumn, int32_t _iCyclistId, int32_t _iA)
{
    DBS_CAccessor list(m_poDatabase, _iColumn);
    list.SetListSize(EROW_Key, _iCyclistId, 1);
    list.iListSet(EROW_Key, _iCyclistId, 0, _iA);
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vSetListOfTwo(int32_t _iColumn, int32_t _iCyclistId, int32_t _iA, int32_t _iB)
{
    DBS_CAccessor list(m_poDatabase, _iColumn);
    list.SetListSize(EROW_Key, _iCyclistId, 2);
    list.iListSet(EROW_Key, _iCyclistId, 0, _iA);
    list.iListSet(EROW_Key, _iCyclistId, 1, _iB);
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vInitWeatherPreferences(int32_t _iCyclistId, int32_t _iRegionId)
{
    if (YoungRiders_Unit() > 0.4f)
        return;
    // p6 .. p1 of the region.
    static const int32_t s_aiProbaColumns[6] = {
        STA_region_value_f_temperature_6_proba, STA_region_value_f_temperature_5_proba,
        STA_region_value_f_temperature_4_proba, STA_region_value_f_temperature_3_proba,
        STA_region_value_f_temperature_2_proba, STA_region_value_f_temperature_1_proba};
    const float t = YoungRiders_Unit();
    float cumulative = 0.0f;
    int32_t temperature = 0;
    for (int32_t n = 0; n < 6 && temperature == 0; ++n)
    {
        cumulative += DBS_CAccessor(m_poDatabase, s_aiProbaColumns[n]).fGet(EROW_Key, _iRegionId);
        if (t < cumulative)
            temperature = 6 - n;
    }
    if (temperature > 0)
        m_fn_vSetListOfTwo(DYN_cyclist_gene_ilist_favorite_temperature, _iCyclistId, temperature, temperature + 1);

    const float w = YoungRiders_Unit();
    const float l = YoungRiders_Unit();
    const float n = YoungRiders_Unit();
    const bool weathers = w < (temperature > 0 ? 0.7f : 0.2f);

    // One outcome of a cell: a list of zero to two ids and the mark (0 none, 1 A, 2 B).
    struct SChoice
    {
        float m_fBelow;
        std::array<int32_t, 2> m_aiIds;
        int32_t m_iMark;
    };
    const auto choose = [](float draw, std::initializer_list<SChoice> cells) {
        for (const SChoice& cell : cells)
            if (draw < cell.m_fBelow)
                return cell;
        return SChoice{2.0f, {0, 0}, 0};
    };
    const auto write = [&](int32_t column, const std::array<int32_t, 2>& ids) {
        if (ids[0] != 0 && ids[1] != 0)
            m_fn_vSetListOfTwo(column, _iCyclistId, ids[0], ids[1]);
        else if (ids[0] != 0)
            m_fn_vSetListOfOne(column, _iCyclistId, ids[0]);
    };

    constexpr float ELSE = 2.0f; // above every unit draw
    SChoice hated{};
    SChoice liked{};
    switch (temperature)
    {
    case 6:
        hated = choose(l, {{0.2f, {2, 3}, 0}, {ELSE, {1, 2}, 1}});
        liked = choose(n, {{0.2f, {1, 2}, 1}, {ELSE, {1, 0}, 2}});
        break;
    case 5:
        hated = choose(l, {{0.5f, {2, 3}, 0}, {ELSE, {1, 2}, 0}});
        liked = choose(n, {{0.1f, {2, 3}, 0}, {0.5f, {1, 2}, 1}, {ELSE, {1, 0}, 2}});
        break;
    case 4:
        hated = choose(l, {{0.2f, {6, 7}, 0}, {0.5f, {1, 2}, 0}});
        liked = choose(n, {{0.25f, {4, 5}, 0}, {0.35f, {4, 0}, 0}, {0.45f, {3, 4}, 0}, {0.55f, {2, 3}, 0},
                           {0.65f, {1, 2}, 1}, {ELSE, {1, 0}, 2}});
        break;
    case 3:
        hated = choose(l, {{0.3f, {6, 7}, 0}, {0.5f, {1, 2}, 0}});
        liked = choose(n, {{0.35f, {4, 5}, 0}, {0.45f, {4, 0}, 0}, {0.55f, {3, 4}, 0}, {0.65f, {2, 3}, 0},
                           {0.75f, {1, 2}, 1}, {ELSE, {1, 0}, 2}});
        break;
    case 2:
        hated = choose(l, {{0.5f, {6, 7}, 0}, {ELSE, {5, 6}, 0}});
        liked = choose(n, {{0.5f, {4, 5}, 0}, {0.9f, {4, 0}, 0}, {ELSE, {3, 4}, 0}});
        break;
    case 1:
        hated = choose(l, {{0.8f, {6, 7}, 0}, {ELSE, {5, 6}, 0}});
        liked = choose(n, {{0.8f, {4, 5}, 0}, {ELSE, {4, 0}, 0}});
        break;
    default:
        liked = choose(n, {{0.2f, {4, 5}, 0}, {0.4f, {4, 0}, 0}, {0.5f, {3, 4}, 0}, {0.6f, {2, 3}, 0},
                           {0.8f, {1, 2}, 1}, {ELSE, {1, 0}, 2}});
        break;
    }
    write(DYN_cyclist_gene_ilist_hated_temperature, hated.m_aiIds);
    if (weathers)
        write(DYN_cyclist_gene_ilist_favorite_weather, liked.m_aiIds);
    // Mark A (of the hated temperatures of class 6 or of the drawn weathers) before mark B.
    const bool markA = hated.m_iMark == 1 || (weathers && liked.m_iMark == 1);
    const bool markB = weathers && liked.m_iMark == 2;

    if (temperature == 0 && !weathers)
    {
        if (YoungRiders_Unit() < 0.3f)
            m_fn_vSetListOfTwo(DYN_cyclist_gene_ilist_hated_weather, _iCyclistId, 4, 5);
        return;
    }
    if (markA)
    {
        const float h = YoungRiders_Unit();
        write(DYN_cyclist_gene_ilist_hated_weather, choose(h, {{0.3f, {5, 0}, 0}, {0.7f, {4, 5}, 0}}).m_aiIds);
    }
    else if (markB)
    {
        const float h = YoungRiders_Unit();
        write(DYN_cyclist_gene_ilist_hated_weather, choose(h, {{0.1f, {5, 0}, 0}, {0.5f, {4, 5}, 0}}).m_aiIds);
    }
}
