#pragma once
// The process's base folder and working directory, and small helpers on path texts and files.
// Texts are UTF-8. The base folder is the working directory as it was at start-up; file objects
// opened with C_File_eKind_BASEDIR live under it. Internal code never changes the working
// directory: it composes paths under the base folder instead. File_ChangeDirectory and
// File_ReturnToBaseDirectory exist for the scripts that ask for them.
#include <cstdint>
#include <string>

constexpr int FILE_DEF_MAXCHAR_FILE = 1024;  // a file name is shorter than this
constexpr int MEM_DEF_MAXCHAR_DIR = 1024;    // a directory is shorter than this
constexpr int FILE_DEF_MAXCHAR_PATH = 2050;  // most characters of a composed path
constexpr int FILE_DEF_MAXCHAR_FOLDER = 1023; // most characters of a folder given to File_SetBaseDirectory

// The base folder (no trailing separator unless it is the root). The text stays valid until the
// next File_CaptureBaseDirectory or File_SetBaseDirectory.
const char* File_szGetBaseDirectory();
// Takes the working directory (whole, whatever its length) as the base folder and copies it to
// the current folder.
const char* File_CaptureBaseDirectory();
// Makes the given folder the base folder and the current folder without touching the working
// directory (start-up code that knows its data root, and tests). Refused (false) when the text
// is null, empty or longer than 1,023 characters.
bool File_SetBaseDirectory(const char* _szFolder);
// The working directory as last set through File_ChangeDirectory or File_ReturnToBaseDirectory.
const char* File_szGetCurrentDirectory();

// Changes the working directory (kind 1: under the base folder). 0 on success, 1 on failure.
int32_t File_ChangeDirectory(const char* _szPath, int32_t _iKind);
// Creates one directory (kind 1: under the base folder). 0 on success, 1 on failure.
int32_t File_CreateDirectory(const char* _szPath, int32_t _iKind);
// Makes the base folder the working directory again. 0 on success, 1 on failure.
int32_t File_ReturnToBaseDirectory();

// The path up to and including its last '/' or '\'; empty when it has none.
std::string File_szGetDirectory(const char* _szPath);
// The path without its root: "c:\dir\f" gives "dir\f", "\\srv\share\f" gives "share\f",
// anything else is returned as it is. The result points into the given text.
const char* File_szSkipRoot(const char* _szPath);

// True when a file or folder of that path exists (found case-insensitively, '\' read as '/').
bool FileExists(const std::string& _sPath);
// Appends the text to the file (created when missing); does nothing when it cannot be opened.
void AppendTextToFile(const std::string& _sPath, const std::string& _sText);

// Puts the folder texts back to the process-start state (the working directory as base folder).
void File_ResetForTests();
