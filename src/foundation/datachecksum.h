#pragma once
// Digests the online lobby computes and compares: the digest texts of game stages, of mod files
// and of the default database, plus the run token of the usage statistics.
#include <cstdint>
#include <string>
#include <vector>

// 16 digest bytes of the text's bytes.
std::vector<uint8_t> Crypto_MD5Bytes(const std::string& text);
// 32 lowercase hexadecimal digits of the digest of the text's bytes.
std::string Crypto_MD5Hex(const std::string& text);

// Digest text of the run: MD5 of the decimal Steam user id followed by the decimal UTC time in
// seconds. Crypto_MakeRunToken computes a new one; Crypto_GetRunToken computes it once per run.
std::string Crypto_MakeRunToken();
std::string Crypto_GetRunToken();

// The logged Steam user; 0 unless a source is installed (no Steam client on this system).
using Crypto_SteamIdSource = uint64_t (*)();
Crypto_SteamIdSource Crypto_SetSteamIdSource(Crypto_SteamIdSource source); // returns the previous
uint64_t Crypto_GetSteamId();

// Seconds since 1970 UTC used by the run token (the system clock unless replaced).
using Crypto_TimeSource = int64_t (*)();
Crypto_TimeSource Crypto_SetTimeSource(Crypto_TimeSource source); // nullptr restores the system clock

// Forgets the run token and restores the default sources.
void Crypto_ResetForTests();

enum EDataChecksumState : int32_t
{
    DATACHECKSUM_STATE_DIFFERENT = 0, // missing or different
    DATACHECKSUM_STATE_PARTLY = 1,    // the stage description is equal, the stage is not
    DATACHECKSUM_STATE_EQUAL = 3,
};

enum EDataChecksumFileKind : int32_t
{
    DATACHECKSUM_FILE_PATH = 0,    // path used unchanged
    DATACHECKSUM_FILE_BASEDIR = 1, // path under the base folder of the file layer
};

// One item the lobby checks: a stage (folder kinds 13, 14 and 41) or a file of a numbered folder.
class DataChecksum
{
public:
    static constexpr const char* CDX_FALLBACK = "CDXFALLBACK";
    static constexpr const char* BUILD_ERROR = "<Error building the MD5>";
    static constexpr const char* TRACK_ITEM = "##TRACK##";

    // Checks the item against the local files: sets the state, the file kind and, for stages,
    // the folder kind. A name that is not a single plain file name gives state 0.
    void Verify();
    // The stage part of Verify.
    void VerifyStageFile();
    // Fills the digest text, folder kind and file kind from the stage files found (game stage
    // folders and user stage folder, or the user stage folder only).
    void BuildStageMD5(bool searchGameFolders);

    // Digest text of the default database file; "" when it cannot be opened.
    static std::string GetLocalDefaultDatabaseMD5();

    // True for a single plain file name: not empty, not "." or "..", without '/', '\', ':' (drive)
    // or control characters. Names received from peers must pass before they are joined to a folder.
    static bool IsPlainName(const std::string& name);

    std::string m_sName;       // for a stage: the stage name without extension
    std::string m_sMD5;        // digest text
    int32_t m_iState = DATACHECKSUM_STATE_DIFFERENT;
    int32_t m_iFolderKind = 0; // a numbered folder (FolderProvider)
    int32_t m_iFileKind = DATACHECKSUM_FILE_PATH;
};
