#include "foundation/datachecksum.h"

#include "foundation/c_file.h"
#include "foundation/folder_provider.h"
#include "foundation/md5context.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>

namespace
{
struct SStageFolder
{
    int32_t folderKind;
    int32_t fileKind;
};

// Stage folders in the order they are searched.
constexpr SStageFolder s_aoStageFolders[] = {
    {FOLDER_GAME_STAGES, DATACHECKSUM_FILE_PATH},
    {FOLDER_DATA_STAGES, DATACHECKSUM_FILE_PATH},
    {FOLDER_QZ_STAGES, DATACHECKSUM_FILE_BASEDIR},
};

const char* const STAGE_EXTENSION = ".zces";
const char* const DESCRIPTION_EXTENSION = ".cds";
const char* const FALLBACK_EXTENSION = ".cdx";

bool IsStageFolder(int32_t folderKind)
{
    return folderKind == FOLDER_DATA_STAGES || folderKind == FOLDER_GAME_STAGES || folderKind == FOLDER_QZ_STAGES;
}

// Digest text of a whole file opened for reading as raw bytes; false when it does not open.
bool FileDigest(const std::string& path, int32_t fileKind, std::string& digest)
{
    C_File file;
    if (file.Open(path.c_str(), C_File_eMode_READ_BINARY, fileKind, nullptr) != C_File_eError_OK)
        return false;
    char text[Md5Context::HEX_SIZE + 1] = {};
    file.GetMD5(text);
    file.Close();
    digest = text;
    return true;
}

bool FileOpens(const std::string& path, int32_t fileKind)
{
    C_File file;
    if (file.Open(path.c_str(), C_File_eMode_READ_BINARY, fileKind, nullptr) != C_File_eError_OK)
        return false;
    file.Close();
    return true;
}

uint64_t NoSteam()
{
    return 0;
}

int64_t SystemSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

std::atomic<Crypto_SteamIdSource> g_pfnSteamId{&NoSteam};
std::atomic<Crypto_TimeSource> g_pfnTime{&SystemSeconds};
std::mutex g_oRunTokenMutex;
std::string g_sRunToken;
}

std::vector<uint8_t> Crypto_MD5Bytes(const std::string& text)
{
    Md5Context context;
    constexpr size_t CHUNK = size_t(1) << 30; // Update takes a signed 32-bit length
    for (size_t done = 0; done < text.size(); done += CHUNK)
        context.Update(text.data() + done, static_cast<int32_t>(std::min(CHUNK, text.size() - done)));
    std::vector<uint8_t> digest(Md5Context::DIGEST_SIZE);
    context.Final(digest.data());
    return digest;
}

std::string Crypto_MD5Hex(const std::string& text)
{
    return Md5_DigestToHex(Crypto_MD5Bytes(text).data());
}

Crypto_SteamIdSource Crypto_SetSteamIdSource(Crypto_SteamIdSource source)
{
    return g_pfnSteamId.exchange(source != nullptr ? source : &NoSteam);
}

uint64_t Crypto_GetSteamId()
{
    return g_pfnSteamId.load()();
}

Crypto_TimeSource Crypto_SetTimeSource(Crypto_TimeSource source)
{
    return g_pfnTime.exchange(source != nullptr ? source : &SystemSeconds);
}

std::string Crypto_MakeRunToken()
{
    // The time is a 32-bit value; its bits are written unsigned so the text stays valid after 2038.
    const uint32_t seconds = static_cast<uint32_t>(g_pfnTime.load()());
    const std::string text = std::to_string(Crypto_GetSteamId()) + std::to_string(seconds);
    return Crypto_MD5Hex(text);
}

std::string Crypto_GetRunToken()
{
    std::lock_guard<std::mutex> lock(g_oRunTokenMutex);
    if (g_sRunToken.empty())
        g_sRunToken = Crypto_MakeRunToken();
    return g_sRunToken;
}

void Crypto_ResetForTests()
{
    std::lock_guard<std::mutex> lock(g_oRunTokenMutex);
    g_sRunToken.clear();
    g_pfnSteamId = &NoSteam;
    g_pfnTime = &SystemSeconds;
}

bool DataChecksum::IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
    {
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

void DataChecksum::Verify()
{
    if (IsStageFolder(m_iFolderKind))
    {
        VerifyStageFile();
        return;
    }
    m_iState = DATACHECKSUM_STATE_DIFFERENT;
    if (!IsPlainName(m_sName))
        return;
    const std::string folder = Folder_GetPath(m_iFolderKind);
    if (folder.empty())
        return;
    std::string digest;
    if (FileDigest(folder + m_sName, DATACHECKSUM_FILE_PATH, digest) && digest == m_sMD5)
    {
        m_iState = DATACHECKSUM_STATE_EQUAL;
        m_iFileKind = DATACHECKSUM_FILE_PATH;
    }
}

void DataChecksum::VerifyStageFile()
{
    if (m_sName == TRACK_ITEM)
    {
        m_iState = DATACHECKSUM_STATE_EQUAL;
        return;
    }
    m_iState = DATACHECKSUM_STATE_DIFFERENT;
    if (!IsPlainName(m_sName))
        return;
    for (const SStageFolder& stageFolder : s_aoStageFolders)
    {
        const std::string folder = Folder_GetPath(stageFolder.folderKind);
        if (folder.empty())
            continue;
        const std::string base = folder + m_sName;
        std::string stageDigest, descriptionDigest;
        const bool stageOpened = FileDigest(base + STAGE_EXTENSION, stageFolder.fileKind, stageDigest);
        const bool descriptionOpened = FileDigest(base + DESCRIPTION_EXTENSION, stageFolder.fileKind, descriptionDigest);

        int32_t state = DATACHECKSUM_STATE_DIFFERENT;
        if (stageOpened && descriptionOpened && stageDigest + descriptionDigest == m_sMD5)
            state = DATACHECKSUM_STATE_EQUAL;
        else if (stageFolder.folderKind == FOLDER_GAME_STAGES && descriptionOpened &&
                 m_sMD5.size() == 2 * Md5Context::HEX_SIZE && m_sMD5.compare(Md5Context::HEX_SIZE, std::string::npos, descriptionDigest) == 0)
            state = DATACHECKSUM_STATE_PARTLY;
        else if (stageFolder.folderKind == FOLDER_QZ_STAGES && FileOpens(base + FALLBACK_EXTENSION, stageFolder.fileKind))
        {
            state = DATACHECKSUM_STATE_EQUAL;
            m_sMD5 = CDX_FALLBACK;
        }
        if (state != DATACHECKSUM_STATE_DIFFERENT)
        {
            m_iState = state;
            m_iFolderKind = stageFolder.folderKind;
            m_iFileKind = stageFolder.fileKind;
            return;
        }
    }
}

void DataChecksum::BuildStageMD5(bool searchGameFolders)
{
    for (const SStageFolder& stageFolder : s_aoStageFolders)
    {
        if (!searchGameFolders && stageFolder.folderKind != FOLDER_QZ_STAGES)
            continue;
        const std::string folder = Folder_GetPath(stageFolder.folderKind);
        if (folder.empty())
            continue;
        const std::string base = folder + m_sName;
        std::string stageDigest, descriptionDigest;
        if (FileDigest(base + STAGE_EXTENSION, stageFolder.fileKind, stageDigest) &&
            FileDigest(base + DESCRIPTION_EXTENSION, stageFolder.fileKind, descriptionDigest))
        {
            m_sMD5 = stageDigest + descriptionDigest;
        }
        else if (stageFolder.folderKind == FOLDER_QZ_STAGES && FileOpens(base + FALLBACK_EXTENSION, stageFolder.fileKind))
        {
            m_sMD5 = CDX_FALLBACK;
        }
        else
        {
            continue;
        }
        m_iFolderKind = stageFolder.folderKind;
        m_iFileKind = stageFolder.fileKind;
        return;
    }
    m_sMD5 = BUILD_ERROR;
}

std::string DataChecksum::GetLocalDefaultDatabaseMD5()
{
    const FolderProvider* provider = Folder_GetProvider();
    if (provider == nullptr)
        return std::string();
    const std::string path = provider->GetDatabasePath("");
    std::string digest;
    if (path.empty() || !FileDigest(path, DATACHECKSUM_FILE_PATH, digest))
        return std::string();
    return digest;
}
