#pragma once
// The results workbook of a stage: one new SpreadsheetML 2003 file (".xls") per request, with
// the worksheets "Stage results", "General results", "Points", "Mountain", "Young results" and
// "Team results" read from the classification rows of the stage and its race.
//
// The file is never written over: NAME.xls taken gives NAME (1).xls, then NAME (1) (2).xls. The
// file name parts that come from data (race and stage names) are made plain names: every '/'
// and '\' becomes '-', and a name left empty or made only of dots becomes "-", so a name can
// neither leave the export folder nor name a sub-folder. Texts go into CDATA sections byte for
// byte; a "]]>" inside a text is split across two sections so it cannot end one early.
// Time texts: 45 s "45", 65 s "1'05", 3725 s "1h02'05" (hours capped at 999).
#include <cstdint>
#include <string>

class C_File;
class DBS_CDatabase;

class GM2_CClassificationExport
{
public:
    // Writes the workbook of stage _iStageID of the database to _sBaseName + ".xls" (or the
    // first free name); reports "Result log file not opened" when the file cannot be made.
    // Returns the path written, "" when none.
    static std::string s_fn_vExportResults(DBS_CDatabase* _poDatabase, std::string _sBaseName, int32_t _iStageID);
    // A name from data as one plain file-name part.
    static std::string s_fn_sPlainNamePart(const std::string& _sName);

    static void s_fn_vWriteWorkbookHeader(C_File& _oFile);
    static void s_fn_vWriteWorksheetOptions(C_File& _oFile);
    static void s_fn_vWriteString(C_File& _oFile, const std::string& _sText);
    static std::string s_fn_szFormatTime(float _fSeconds);
    static std::string s_fn_szGetPlayerName(DBS_CDatabase* _poDatabase, int32_t _iTeamID);
    // A text cell's CDATA content: the text with every "]]>" split across two sections.
    static std::string s_fn_sCData(const std::string& _sText);

    static void s_fn_vWriteStageResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID);
    static void s_fn_vWriteGeneralResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID);
    static void s_fn_vWritePoints(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID);
    static void s_fn_vWriteMountain(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID);
    static void s_fn_vWriteYoungResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID);
    static void s_fn_vWriteTeamResults(C_File& _oFile, DBS_CDatabase* _poDatabase, int32_t _iStageID);
};
