#pragma once
// The numbered game folders, as the resource manager publishes them. The foundation and the
// database code ask for folders through this interface; the application installs the resource
// manager's provider at start-up, tests install their own.
#include <cstdint>
#include <string>

class FolderProvider
{
public:
    virtual ~FolderProvider() = default;
    // Path of a numbered folder, ending with a separator; "" for an index without a folder.
    virtual std::string GetFolderPath(int32_t index) const = 0;
    // Path of a database file; the empty name gives the default database.
    virtual std::string GetDatabasePath(const std::string& fileName) const = 0;
};

// Well-known folder indexes.
enum EFolder : int32_t
{
    FOLDER_TEMP = 3,          // the user's application-data folder of the game + "Temp/"
    FOLDER_LOG = 9,           // where the program log is written
    FOLDER_DATA = 12,         // the current data folder holding the database files
    FOLDER_DATA_STAGES = 13,  // FOLDER_DATA + "Stages/"
    FOLDER_GAME_STAGES = 14,  // a second stage folder of the game data
    FOLDER_AUTOSAVES = 27,    // the weekly autosaves of the game in progress ("" when unset)
    FOLDER_QZ_STAGES = 41,    // the game's stage folder "QZ_Stages/"
    FOLDER_GAME_DATA = 42,    // the game's data folder holding "Xml/" ("" = the working directory)
};

// The provider in use; null until one is installed.
const FolderProvider* Folder_GetProvider();
// Installs a provider (not owned; nullptr removes it). Returns the previous one.
const FolderProvider* Folder_SetProvider(const FolderProvider* provider);

// Path of a numbered folder through the installed provider. Without a provider, or for an index
// without a folder, raises "This folderpath does not exist" and returns "".
std::string Folder_GetPath(int32_t index);

// Scratch folder for temporary files of the foundation (chunk-file compression and the like):
// the provider's temporary folder once set up, "" (the system temporary folder) before.
std::string Folder_GetScratchFolder();
void Folder_SetScratchFolder(const std::string& folder);
