#pragma once
// Small worlds of the services tests: a local database holding the language table, the option
// files of a temporary game folder, and an options manager set up over them.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "services/coptionsmanager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace twktest
{
// Languages by key: 3 german (Windows id 7), 4 dutch, 5 italian, 6 spanish, 7 danish, 9 polish,
// 11 portuguese, 12 norvegian (Windows id 20), 21 english (Windows id 9), 22 french (12),
// 31 finnish, 35 czech. Index order differs from key order: 22 comes first.
inline const char* const LANGUAGE_DB_TEXT = R"(database 114
table "STA_language" 114 6
column "ID" 0 Int32
column "name" 1 String
column "gene_sz_localisation" 2 String
column "c3" 3 Int32
column "c4" 4 Int32
column "value_i_windows_id" 5 Int32
row 22 "French" "gene_sz_french" 0 0 12
row 3 "German" "gene_sz_german" 0 0 7
row 4 "Dutch" "gene_sz_dutch" 0 0 19
row 5 "Italian" "gene_sz_italian" 0 0 16
row 6 "Spanish" "gene_sz_spanish" 0 0 10
row 7 "Danish" "gene_sz_danish" 0 0 6
row 9 "Polish" "gene_sz_polish" 0 0 21
row 11 "Portuguese" "gene_sz_portuguese" 0 0 22
row 12 "Norwegian" "gene_sz_norvegian" 0 0 20
row 21 "English" "gene_sz_english" 0 0 9
row 31 "Finnish" "gene_sz_finnish" 0 0 11
row 35 "Czech" "gene_sz_czech" 0 0 5
)";

inline void BuildLanguageDatabase(DBS_CDatabaseData& _oDatabase)
{
    std::string sError;
    ASSERT_TRUE(DBS_BuildFromText(LANGUAGE_DB_TEXT, _oDatabase, sError)) << sError;
}

// An options manager over a temporary folder: Options.xml (absent until written), the defaults
// and safe-mode files written from the catalogue, an edition file enabling english, french and
// german, and the language database.
class OptionsWorld
{
public:
    OptionsWorld()
    {
        cOptionsManager::ResetForTests();
        BuildLanguageDatabase(database);
        paths.sUserFile = dir.File("Options.xml");
        paths.sDefaultsFile = dir.File("DefaultOptions.xml");
        paths.sSafeModeFile = dir.File("SafeModeOptions.xml");
        paths.sPresetsFile = dir.File("HardwarePresets.xml");
        paths.sLanguageFile = dir.File("Config2.dat");
        OptionCatalogue_WriteDefaultsXml(paths.sDefaultsFile, false);
        OptionCatalogue_WriteDefaultsXml(paths.sSafeModeFile, true);
        WriteFile(paths.sLanguageFile, "<Config><language english=\"1\" french=\"1\" german=\"1\"/></Config>");
    }
    ~OptionsWorld() { cOptionsManager::ResetForTests(); }

    // A manager with the catalogue, not yet initialised.
    cOptionsManager& Manager()
    {
        cOptionsManager& m = *cOptionsManager::GetInstance();
        m.SetPaths(paths);
        m.SetLocalDatabase(&database);
        return m;
    }
    cOptionsManager& Started(bool safeMode = false)
    {
        cOptionsManager& m = Manager();
        m.Init(safeMode);
        return m;
    }
    // Forgets the manager (without saving) so the next Manager() starts anew.
    void Restart() { cOptionsManager::ResetForTests(); }

    TempDir dir;
    DBS_CDatabaseData database;
    cOptionsManager::SPaths paths;
};
}  // namespace twktest
