#include "career/classification/gm2_cclassificationexport.h"

#include "career/classification/classification_rows.h"
#include "career/classification/gm2_cgameprocess_classification.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/strings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
struct SLine
{
    int32_t m_iSpaces;
    const char* m_szText;
};

#define TWK_BORDERS                                                                                                    \
    {4, "<Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" />"},                                               \
        {4, "<Border ss:Position=\"Right\" ss:LineStyle=\"Continuous\" />"},                                          \
        {4, "<Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" />"},                                            \
        {4, "<Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" />"}

// The workbook head: the same 71 lines in every file.
constexpr SLine WORKBOOK_HEAD[] = {
    {0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    {0, "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""},
    {1, "xmlns:o=\"urn:schemas-microsoft-com:office:office\""},
    {1, "xmlns:x=\"urn:schemas-microsoft-com:office:excel\""},
    {1, "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""},
    {1, "xmlns:html=\"http://www.w3.org/TR/REC-html40\">"},
    {1, "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">"},
    {2, "<LastAuthor>Velmark 4</LastAuthor>"},
    {2, "<Created>2003-05-05T17:15:02Z</Created>"},
    {2, "<LastSaved>2003-05-05T17:15:02Z</LastSaved>"},
    {2, "<Version>1.0</Version>"},
    {1, "</DocumentProperties>"},
    {1, "<OfficeDocumentSettings xmlns=\"urn:schemas-microsoft-com:office:office\">"},
    {2, "<DownloadComponents/>"},
    {2, "<LocationOfComponents HRef=\"file:///C:\\\"/>"},
    {1, "</OfficeDocumentSettings>"},
    {1, "<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">"},
    {2, "<WindowHeight>5490</WindowHeight>"},
    {2, "<WindowWidth>9660</WindowWidth>"},
    {2, "<WindowTopX>0</WindowTopX>"},
    {2, "<WindowTopY>0</WindowTopY>"},
    {2, "<ActiveSheet>0</ActiveSheet>"},
    {2, "<ProtectStructure>False</ProtectStructure>"},
    {2, "<ProtectWindows>False</ProtectWindows>"},
    {1, "</ExcelWorkbook>"},
    {1, "<Styles>"},
    {2, "<Style ss:ID=\"Default\" ss:Name=\"Normal\">"},
    {3, "<Alignment ss:Vertical=\"Bottom\"/>"},
    {3, "<Borders>"},
    TWK_BORDERS,
    {3, "</Borders>"},
    {3, "<Font/>"},
    {3, "<NumberFormat/>"},
    {3, "<Protection/>"},
    {2, "</Style>"},
    {2, "<Style ss:ID=\"s21\">"},
    {3, "<Borders>"},
    TWK_BORDERS,
    {3, "</Borders>"},
    {3, "<Interior/>"},
    {2, "</Style>"},
    {2, "<Style ss:ID=\"s22\">"},
    {3, "<Alignment ss:Horizontal=\"Center\"/>"},
    {3, "<Borders>"},
    TWK_BORDERS,
    {3, "</Borders>"},
    {3, "<Font ss:FontName=\"Verdana\" ss:Size=\"18\" ss:Color=\"#FF0000\" ss:Bold=\"1\""},
    {4, "ss:Italic=\"1\"/>"},
    {3, "<Interior/>"},
    {2, "</Style>"},
    {2, "<Style ss:ID=\"s23\">"},
    {3, "<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\" ss:WrapText=\"1\"/>"},
    {3, "<Borders>"},
    TWK_BORDERS,
    {3, "</Borders>"},
    {3, "<Font ss:FontName=\"Verdana\" ss:Color=\"#000000\"/>"},
    {3, "<Interior/>"},
    {2, "</Style>"},
    {1, "</Styles>"},
};
static_assert(std::size(WORKBOOK_HEAD) == 71);

// The block that ends every worksheet.
constexpr SLine WORKSHEET_OPTIONS[] = {
    {2, "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"},
    {3, "<PageSetup>"},
    {4, "<Header x:Margin=\"0.4921259845\"/>"},
    {4, "<Footer x:Margin=\"0.4921259845\"/>"},
    {4, "<PageMargins x:Bottom=\"0.984251969\" x:Left=\"0.78740157499999996\""},
    {5, "x:Right=\"0.78740157499999996\" x:Top=\"0.984251969\"/>"},
    {3, "</PageSetup>"},
    {3, "<Print>"},
    {4, "<FitHeight>0</FitHeight>"},
    {4, "<ValidPrinterInfo/>"},
    {4, "<HorizontalResolution>600</HorizontalResolution>"},
    {4, "<VerticalResolution>600</VerticalResolution>"},
    {4, "<Gridlines/>"},
    {3, "</Print>"},
    {3, "<Selected/>"},
    {3, "<Panes>"},
    {4, "<Pane>"},
    {5, "<Number>3</Number>"},
    {5, "<ActiveRow>2</ActiveRow>"},
    {5, "<ActiveCol>3</ActiveCol>"},
    {4, "</Pane>"},
    {3, "</Panes>"},
    {3, "<ProtectObjects>False</ProtectObjects>"},
    {3, "<ProtectScenarios>False</ProtectScenarios>"},
    {2, "</WorksheetOptions>"},
    {1, "</Worksheet>"},
};
static_assert(std::size(WORKSHEET_OPTIONS) == 26);

void WriteLine(C_File& _oFile, int32_t _iSpaces, const std::string& _sText)
{
    GM2_CClassificationExport::s_fn_vWriteString(_oFile, std::string(static_cast<size_t>(_iSpaces), ' ') + _sText + "\n");
}

struct SColumn
{
    int32_t m_iWidth;
    const char* m_szTitle;
};

// One cell of a data row: a number or a text.
struct SCell
{
    bool m_bNumber;
    int32_t m_iNumber;
    std::string m_sText;
};
SCell Number(int32_t _iValue) { return {true, _iValue, {}}; }
SCell Text(std::string _sText) { return {false, 0, std::move(_sText)}; }

void WriteWorksheet(C_File& _oFile, const char* _szName, const std::vector<SColumn>& _vColumns,
                    const std::vector<std::vector<SCell>>& _vRows)
{
    WriteLine(_oFile, 1, String_Printf("<Worksheet ss:Name=\"%s\">", _szName));
    WriteLine(_oFile, 2,
              "<Table ss:ExpandedColumnCount=\"10\" ss:ExpandedRowCount=\"200\" x:FullColumns=\"1\" x:FullRows=\"1\" "
              "ss:StyleID=\"s21\" ss:DefaultColumnWidth=\"60\">");
    for (const SColumn& column : _vColumns)
        WriteLine(_oFile, 3,
                  String_Printf("<Column ss:StyleID=\"s21\" ss:Width=\"%d\" ss:AutoFitWidth=\"1\"/>", column.m_iWidth));
    WriteLine(_oFile, 3, "<Row ss:AutoFitHeight=\"1\">");
    for (const SColumn& column : _vColumns)
        WriteLine(_oFile, 4,
                  String_Printf("<Cell ss:StyleID=\"s22\"><Data ss:Type=\"String\">%s</Data></Cell>", column.m_szTitle));
    WriteLine(_oFile, 3, "</Row>");
    for (const auto& row : _vRows)
    {
        WriteLine(_oFile, 3, "<Row ss:AutoFitHeight=\"1\">");
        for (const SCell& cell : row)
            WriteLine(_oFile, 4,
                      cell.m_bNumber
                          ? String_Printf("<Cell ss:StyleID=\"s23\"><Data ss:Type=\"Number\">%d</Data></Cell>", cell.m_iNumber)
                          : "<Cell ss:StyleID=\"s23\"><Data ss:Type=\"String\"><![CDATA[" +
                                GM2_CClassificationExport::s_fn_sCData(cell.m_sText) + "]]></Data></Cell>");
        WriteLine(_oFile, 3, "</Row>");
    }
    WriteLine(_oFile, 2, "</Table>");
    GM2_CClassificationExport::s_fn_vWriteWorksheetOptions(_oFile);
}

using SEntry = classif::SClassifRow;

// Rows of a classification table of one owner (stage or race) and type, sorted by rank.
std::vector<SEntry> Rows(DBS_CDatabase* _poDatabase, bool _bStage, int32_t _iOwner, int32_t _iType)
{
    std::vector<SEntry> rows = classif::SelectRows(_poDatabase, _bStage, _iOwner, _iType);
    std::stable_sort(rows.begin(), rows.end(), [](const SEntry& a, const SEntry& b) { return a.m_iRank < b.m_iRank; });
    return rows;
}

std::string RiderName(DBS_CDatabase* _poDatabase, int32_t _iCyclist)
{
    return std::string(DBS_CAccessor(_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclist)) + " " +
           DBS_CAccessor(_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclist);
}

std::string TeamName(DBS_CDatabase* _poDatabase, int32_t _iTeam)
{
    return DBS_CAccessor(_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, _iTeam);
}

int32_t RiderTeam(DBS_CDatabase* _poDatabase, int32_t _iCyclist)
{
    return DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclist);
}

int32_t RaceOfStage(DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    return DBS_CAccessor(_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
}

// The time column: the first row's time, then "s.t." within 0.99 s of the previous written
// row, else the gap to the first row.
class CTimeColumn
{
public:
    std::string Next(int32_t _iPosition, float _fSeconds)
    {
        std::string text;
        if (_iPosition == 0)
        {
            text = GM2_CClassificationExport::s_fn_szFormatTime(_fSeconds);
            m_fReference = _fSeconds;
        }
        else if (_fSeconds - m_fPrevious < 0.99f)
            text = "s.t.";
        else
            text = "+ " + GM2_CClassificationExport::s_fn_szFormatTime(_fSeconds - m_fReference);
        m_fPrevious = _fSeconds;
        return text;
    }

private:
    float m_fReference = 0.0f;
    float m_fPrevious = 0.0f;
};

const std::vector<SColumn> RIDER_TIME_COLUMNS{{64, "Rank"}, {220, "Name"}, {220, "Team"}, {160, "Time"}, {220, "Player"}};

void WriteTimeSheet(C_File& _oFile, DBS_CDatabase* _poDatabase, const char* _szName, bool _bStage, int32_t _iOwner)
{
    std::vector<std::vector<SCell>> rows;
    CTimeColumn times;
    int32_t position = 0;
    for (const SEntry& entry : Rows(_poDatabase, _bStage, _iOwner, classif::TYPE_TIME))
    {
        const int32_t k = position++;
        if (entry.m_iRank == classif::RANK_ABANDON || entry.m_iValue <= 0)
            continue;
        const int32_t team = RiderTeam(_poDatabase, entry.m_iCyclist);
        rows.push_back({Number(entry.m_iRank), Text(RiderName(_poDatabase, entry.m_iCyclist)), Text(TeamName(_poDatabase, team)),
                        Text(times.Next(k, static_cast<float>(entry.m_iValue) / 1000.0f)),
                        Text(GM2_CClassificationExport::s_fn_szGetPlayerName(_poDatabase, team))});
    }
    WriteWorksheet(_oFile, _szName, RIDER_TIME_COLUMNS, rows);
}

void WritePointsSheet(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID, int32_t _iType, const char* _szName)
{
    std::map<int32_t, int32_t> stagePoints;
    for (const SEntry& entry : Rows(_poDatabase, true, _iStageID, _iType))
        stagePoints.emplace(entry.m_iCyclist, entry.m_iValue);
    std::vector<std::vector<SCell>> rows;
    DBS_CAccessor withdrawn(_poDatabase, DYN_cyclist_value_b_withdrawn);
    for (const SEntry& entry : Rows(_poDatabase, false, RaceOfStage(_poDatabase, _iStageID), _iType))
    {
        if (withdrawn.iGet(EROW_Key, entry.m_iCyclist) != 0 || entry.m_iValue <= 0)
            continue;
        const int32_t team = RiderTeam(_poDatabase, entry.m_iCyclist);
        const auto points = stagePoints.find(entry.m_iCyclist);
        rows.push_back({Number(entry.m_iRank), Text(RiderName(_poDatabase, entry.m_iCyclist)), Text(TeamName(_poDatabase, team)),
                        Number(points != stagePoints.end() ? points->second : 0), Number(entry.m_iValue),
                        Text(GM2_CClassificationExport::s_fn_szGetPlayerName(_poDatabase, team))});
    }
    WriteWorksheet(_oFile, _szName,
                   {{64, "Rank"}, {220, "Name"}, {220, "Team"}, {160, _szName}, {160, "General"}, {220, "Player"}}, rows);
}

// "Young results" and "Team results": stage times with the gap on general time to the leader.
void WriteGeneralTimeSheet(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID, int32_t _iType,
                           const char* _szName)
{
    const bool teams = _iType == classif::TYPE_TEAM;
    const std::vector<SEntry> stageRows = Rows(_poDatabase, true, _iStageID, _iType);
    std::vector<std::vector<SCell>> rows;
    if (!stageRows.empty())
    {
        struct SLineEntry
        {
            int32_t m_iId = 0;
            int32_t m_iStageRank = 0;
            int32_t m_iStageValue = 0;
            int32_t m_iRaceRank = 0;
            int32_t m_iRaceValue = 0;
        };
        std::map<int32_t, SLineEntry> byId;
        for (const SEntry& e : stageRows)
        {
            SLineEntry& line = byId[teams ? e.m_iTeam : e.m_iCyclist];
            line.m_iStageRank = e.m_iRank;
            line.m_iStageValue = e.m_iValue;
        }
        for (const SEntry& e : Rows(_poDatabase, false, RaceOfStage(_poDatabase, _iStageID), _iType))
        {
            SLineEntry& line = byId[teams ? e.m_iTeam : e.m_iCyclist];
            line.m_iRaceRank = e.m_iRank;
            line.m_iRaceValue = e.m_iValue;
        }
        std::vector<SLineEntry> list;
        for (auto& [id, line] : byId)
        {
            line.m_iId = id;
            list.push_back(line);
        }
        std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.m_iRaceRank < b.m_iRaceRank; });
        const SLineEntry leader = list.front();
        std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.m_iStageRank < b.m_iStageRank; });
        CTimeColumn times;
        for (size_t k = 0; k < list.size(); ++k)
        {
            const SLineEntry& line = list[k];
            if (line.m_iStageValue <= 0)
                continue;
            const std::string time = times.Next(static_cast<int32_t>(k), static_cast<float>(line.m_iStageValue) / 1000.0f);
            const std::string general =
                line.m_iId == leader.m_iId
                    ? GM2_CClassificationExport::s_fn_szFormatTime(static_cast<float>(line.m_iRaceValue) / 1000.0f)
                    : "+ " + GM2_CClassificationExport::s_fn_szFormatTime(
                                 static_cast<float>(line.m_iRaceValue - leader.m_iRaceValue) / 1000.0f);
            const std::string generalText = general + " (" + std::to_string(line.m_iRaceRank) + ")";
            const int32_t team = teams ? line.m_iId : RiderTeam(_poDatabase, line.m_iId);
            std::vector<SCell> row{Number(line.m_iStageRank)};
            if (!teams)
                row.push_back(Text(RiderName(_poDatabase, line.m_iId)));
            row.push_back(Text(TeamName(_poDatabase, team)));
            row.push_back(Text(time));
            row.push_back(Text(generalText));
            row.push_back(Text(GM2_CClassificationExport::s_fn_szGetPlayerName(_poDatabase, team)));
            rows.push_back(std::move(row));
        }
    }
    std::vector<SColumn> columns{{64, "Rank"}};
    if (!teams)
        columns.push_back({220, "Name"});
    columns.insert(columns.end(), {{220, "Team"}, {160, "Time"}, {160, "General Time"}, {220, "Player"}});
    WriteWorksheet(_oFile, _szName, columns, rows);
}
}

void GM2_CClassificationExport::s_fn_vWriteString(C_File& _oFile, const std::string& _sText)
{
    _oFile.Write(_sText.data(), static_cast<int32_t>(_sText.size()), 1);
}

void GM2_CClassificationExport::s_fn_vWriteWorkbookHeader(C_File& _oFile)
{
    for (const SLine& line : WORKBOOK_HEAD)
        WriteLine(_oFile, line.m_iSpaces, line.m_szText);
}

void GM2_CClassificationExport::s_fn_vWriteWorksheetOptions(C_File& _oFile)
{
    for (const SLine& line : WORKSHEET_OPTIONS)
        WriteLine(_oFile, line.m_iSpaces, line.m_szText);
}

std::string GM2_CClassificationExport::s_fn_sCData(const std::string& _sText)
{
    std::string text;
    size_t from = 0;
    for (size_t at = _sText.find("]]>"); at != std::string::npos; at = _sText.find("]]>", from))
    {
        text += _sText.substr(from, at - from) + "]]]]><![CDATA[>";
        from = at + 3;
    }
    return text + _sText.substr(from);
}

std::string GM2_CClassificationExport::s_fn_sPlainNamePart(const std::string& _sName)
{
    std::string name = _sName;
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '-';
    if (name.find_first_not_of('.') == std::string::npos)
        name = "-" + name;
    return name;
}

std::string GM2_CClassificationExport::s_fn_szFormatTime(float _fSeconds)
{
    int32_t h = static_cast<int32_t>(_fSeconds / 3600.0f);
    const float r = std::fmod(_fSeconds, 3600.0f);
    int32_t m = static_cast<int32_t>(r / 60.0f);
    int32_t s = static_cast<int32_t>(std::fmod(r, 60.0f) + 0.5f);
    if (s == 60)
    {
        s = 0;
        ++m;
    }
    if (m == 60)
    {
        m = 0;
        ++h;
    }
    h = std::min(h, 999);
    if (h > 0)
        return String_Printf("%dh%02d'%02d", h, m, s);
    if (m > 0)
        return String_Printf("%d'%02d", m, s);
    return String_Printf("%d", s);
}

std::string GM2_CClassificationExport::s_fn_szGetPlayerName(DBS_CDatabase* _poDatabase, int32_t _iTeamID)
{
    const int32_t key = DBS_CAccessor(_poDatabase, GAM_player_fkIDteam).iFind(EROW_Key, _iTeamID);
    return key > 0 ? DBS_CAccessor(_poDatabase, GAM_user_profile_gene_sz_name).szGet(EROW_Key, key) : std::string();
}

void GM2_CClassificationExport::s_fn_vWriteStageResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    WriteTimeSheet(_oFile, _poDatabase, "Stage results", true, _iStageID);
}

void GM2_CClassificationExport::s_fn_vWriteGeneralResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    WriteTimeSheet(_oFile, _poDatabase, "General results", false, RaceOfStage(_poDatabase, _iStageID));
}

void GM2_CClassificationExport::s_fn_vWritePoints(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    WritePointsSheet(_oFile, _poDatabase, _iStageID, classif::TYPE_POINTS, "Points");
}

void GM2_CClassificationExport::s_fn_vWriteMountain(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    WritePointsSheet(_oFile, _poDatabase, _iStageID, classif::TYPE_MOUNTAIN, "Mountain");
}

void GM2_CClassificationExport::s_fn_vWriteYoungResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    WriteGeneralTimeSheet(_oFile, _poDatabase, _iStageID, classif::TYPE_YOUNG, "Young results");
}

void GM2_CClassificationExport::s_fn_vWriteTeamResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    WriteGeneralTimeSheet(_oFile, _poDatabase, _iStageID, classif::TYPE_TEAM, "Team results");
}

std::string GM2_CClassificationExport::s_fn_vExportResults(DBS_CDatabase* _poDatabase, std::string _sBaseName,
                                                           int32_t _iStageID)
{
    int32_t counter = 0;
    while (FS::CFileTools::Exists(FS::CPath(_sBaseName + ".xls")))
        _sBaseName += " (" + std::to_string(++counter) + ")";
    const std::string path = _sBaseName + ".xls";
    C_File file;
    file.Open(path.c_str(), C_File_eMode_WRITE_TRUNC_TEXT, 0);
    if (!file.IsOpened())
    {
        TWK_ASSERT_AS(1, false, "false", "Result log file not opened");
        return {};
    }
    s_fn_vWriteWorkbookHeader(file);
    s_fn_vWriteStageResults(file, _poDatabase, _iStageID);
    s_fn_vWriteGeneralResults(file, _poDatabase, _iStageID);
    s_fn_vWritePoints(file, _poDatabase, _iStageID);
    s_fn_vWriteMountain(file, _poDatabase, _iStageID);
    s_fn_vWriteYoungResults(file, _poDatabase, _iStageID);
    s_fn_vWriteTeamResults(file, _poDatabase, _iStageID);
    s_fn_vWriteString(file, "</Workbook>\n");
    file.Close();
    return path;
}
