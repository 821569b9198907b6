#pragma once
// Sprint bonus rules of a race: which ranks of which order earn what, per sprint kind.
//
// The rules come from "Xml/Classifications/<file>" under the data folder, the file named by the
// race's STA_race_gene_sz_classification_xml, with "defaut.xml" as the fall-back:
//
//   <classifications>
//     <sprint_type type="sprint_bonif">
//       <sprint_bonus source_in="SPRINT" type_in="TIME" source_out="STAGE" type_out="POINTS">
//         <rank bonus="6"/> <rank bonus="4"/> ...
//
// Times (TIME, TEAM) are written in seconds and held in milliseconds. Kind 17 ("ladder_bonus")
// always holds the one built-in rule (10, 5, 3 ladder points at the sprint); a file entry for it
// is ignored. The first "sprint_type" of a kind wins. A file name that is not a plain name, a
// file that does not parse, a "sprint_bonus" with a missing attribute and a "sprint_type"
// without a "type" are reported and skipped; the rest of the file still counts.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class DBS_CDatabase;
class TiXmlElement;

struct GM2_SSprintBonus
{
    int32_t m_iSource_in = 0;
    int32_t m_iType_in = 0;
    int32_t m_iSource_out = 0;
    int32_t m_iType_out = 0;
    std::vector<int32_t> m_vecBonus;
};

class GM2_CBonusSprint
{
public:
    static constexpr int32_t KIND_LADDER_BONUS = 17;

    GM2_CBonusSprint();

    // The folder that holds "Xml/Classifications" (the game's data folder); "." by default.
    static void s_fn_vSetDataFolder(std::string _sFolder);
    static const std::string& s_fn_sGetDataFolder();

    void m_fn_vLoadForRace(int32_t _iRaceID, DBS_CDatabase* _poDatabase);
    void m_fn_vLoadFromXML(const std::string& _sFileName);
    void m_fn_vFillRaceBonusStructure();
    bool m_fn_bLoadXML(const std::string& _sFileName);

    bool m_fn_bIsValidSprintClassif(int32_t _iKind, int32_t _iType) const;
    int32_t m_fn_iGetBonusValue(int32_t _iKind, int32_t _iType, int32_t _iIndex) const;
    bool m_fn_bHasBonus(int32_t _iKind, int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut) const;
    void m_fn_vFindBonusList(int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut);
    int32_t m_fn_iGetBonusCount(int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut);
    int32_t m_fn_iGetBonusValueInRace(int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut, int32_t _iIndex);
    int32_t m_fn_iGetMaxSprintBonus(int32_t _iKind) const;
    // The rules of a kind in file order (empty when the kind has none).
    const std::vector<GM2_SSprintBonus>& GetRules(int32_t _iKind) const;

    static int32_t s_fn_iSprintKindFromString(std::string_view _sWord);
    static int32_t s_fn_iClassifTypeFromString(std::string_view _sWord);
    static int32_t s_fn_iClassifSourceFromString(std::string_view _sWord);
    static std::vector<GM2_SSprintBonus> s_fn_vReadSprintBonuses(const TiXmlElement& _oSprintType);

    std::map<int32_t, std::vector<GM2_SSprintBonus>> m_oMapRaceBonus;
    int32_t m_iRaceID = 0;
    std::string m_szXmlFile;
    bool m_bDirty = true;
    int32_t m_iListTypeIn = 0;
    int32_t m_iListSourceOut = 0;
    int32_t m_iListTypeOut = 0;
    std::vector<int32_t> m_viBonusList;

private:
    void Reload(const std::string& _sFileName);
};
