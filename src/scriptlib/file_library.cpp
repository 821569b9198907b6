#include "scriptlib/file_library.h"

#include "foundation/c_file.h"
#include "foundation/c_fileiterator.h"
#include "foundation/cassert.h"
#include "foundation/file_folders.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/fs_cpath.h"
#include "foundation/mem_callocator.h"
#include "foundation/strings.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "script/vm_handleregistry.h"

#include <cstring>
#include <string>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Buffer

VM_CFileBuffer::VM_CFileBuffer(Mem_CAllocator* _poMemoryBlock, int32_t _iSize) : m_poMemoryBlock(_poMemoryBlock)
{
    TWK_ASSERT_AS(2, _iSize > 0, "_iSize>0", "Bad parameter.");
    TWK_ASSERT_AS(2, _poMemoryBlock != nullptr, "_poMemoryBlock!=NULL", "Bad parameter.");
    if (_iSize <= 0 || _poMemoryBlock == nullptr)
        return;
    m_p_ucData = static_cast<uint8_t*>(_poMemoryBlock->Alloc(_iSize));
    TWK_ASSERT_AS(2, m_p_ucData != nullptr, "m_p_ucData!=NULL", "Not enough memory for the file buffer.");
    if (m_p_ucData)
        m_iSize = _iSize;
}

VM_CFileBuffer::~VM_CFileBuffer()
{
    if (m_p_ucData)
        m_poMemoryBlock->Free(m_p_ucData);
}

namespace
{
const Net_CArgument& Param(uint32_t _uiCount, const Net_CArgument* _poParams, uint32_t _uiIndex)
{
    return ScriptLib_GetParam(_uiCount, _poParams, _uiIndex);
}

VM_CStdio& Library(void* _pvUser)
{
    return *static_cast<VM_CStdio*>(_pvUser);
}

C_File* GetFile(const Net_CArgument& _oHandle)
{
    C_File* poFile = VM_HandleRegistry::GetAs<C_File>(_oHandle, VM_EHANDLE_File);
    TWK_ASSERT_AS(2, poFile != nullptr, "poFile", "File not opened.");
    return poFile;
}

VM_CFileBuffer* GetBuffer(const Net_CArgument& _oHandle)
{
    return VM_HandleRegistry::GetAs<VM_CFileBuffer>(_oHandle, VM_EHANDLE_FileBuffer);
}

C_FileIterator* GetIterator(const Net_CArgument& _oHandle, bool _bReport)
{
    C_FileIterator* poIterator = VM_HandleRegistry::GetAs<C_FileIterator>(_oHandle, VM_EHANDLE_FileIterator);
    TWK_ASSERT_AS(2, !_bReport || poIterator != nullptr, "poIterator", "Bad parameter.");
    return poIterator;
}

void SetObjectResult(Net_CArgument* _poResult, void* _pvObject)
{
    if (_pvObject)
        _poResult->SetDynamic(_pvObject);
    else
        _poResult->SetInt(0);
}

// The block of size x count bytes that fread and fwrite move: null (after a report) when the
// file or buffer is missing, a size or count is negative or the buffer is too small.
uint8_t* CheckTransfer(uint32_t _uiCount, Net_CArgument* _poParams, C_File*& _poFile, int32_t& _iSize, int32_t& _iNum)
{
    _poFile = GetFile(Param(_uiCount, _poParams, 0));
    VM_CFileBuffer* poBuf = GetBuffer(Param(_uiCount, _poParams, 1));
    _iSize = Param(_uiCount, _poParams, 2).Get_i32Value();
    _iNum = Param(_uiCount, _poParams, 3).Get_i32Value();
    if (_poFile == nullptr)
        return nullptr;
    TWK_ASSERT_AS(2, poBuf != nullptr && poBuf->IsAllocated(), "poBuf", "Buffer not allocated.");
    if (poBuf == nullptr || !poBuf->IsAllocated())
        return nullptr;
    const bool bPositive = _iSize >= 0 && _iNum >= 0;
    TWK_ASSERT_AS(2, bPositive, "iSize>=0 && iCount>=0", "Bad parameter.");
    if (!bPositive)
        return nullptr;
    const bool bFits = static_cast<int64_t>(poBuf->m_fn_iGetSize()) >= static_cast<int64_t>(_iSize) * _iNum;
    TWK_ASSERT_AS(2, bFits,
                  "poBuf->m_fn_iGetSize()>=pMemory->GetParam(2)->Get_i32Value()* pMemory->GetParam(3)->Get_i32Value()",
                  "Stdio error : FILEBUFFER too small.");
    return bFits ? poBuf->GetData() : nullptr;
}

// The start-up directory, one '/' and the name.
std::string UnderStartupDirectory(const char* _szName)
{
    return std::string(File_szGetBaseDirectory()) + '/' + _szName;
}

// Opens the file for reading as bytes and hands it to the operation; false when it cannot be opened.
template <class Operation>
bool WithFileForReading(Mem_CAllocator* _poAllocator, const char* _szName, int32_t _iBase, Operation&& _oOperation)
{
    C_File oFile(_poAllocator);
    if (oFile.Open(_szName, C_File_eMode_READ_BINARY, _iBase) != C_File_eError_OK)
        return false;
    _oOperation(oFile);
    oFile.Close();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void VM_mkdir(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    _poResult->SetInt(FS::CFileTools::CreateDirectory(FS::CPath(Param(_uiCount, _poParams, 0).GetString())) ? 1 : 0);
}

void VM_fopen(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    SetObjectResult(_poResult, Library(_pvUser).OpenFile(Param(_uiCount, _poParams, 0).GetString(),
                                                          Param(_uiCount, _poParams, 1).Get_i32Value(),
                                                          Param(_uiCount, _poParams, 2).Get_i32Value()));
}

void VM_fclose(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    Library(_pvUser).CloseFile(VM_HandleRegistry::GetAs<C_File>(Param(_uiCount, _poParams, 0), VM_EHANDLE_File));
    _poResult->SetInt(0);
}

void VM_fdelete(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const std::string sPath = UnderStartupDirectory(Param(_uiCount, _poParams, 0).GetString());
    _poResult->SetInt(FS::CFileTools::Remove(FS::CPath(sPath)) ? 1 : 0);
}

void VM_fdeleteLocal(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const char* szName = Param(_uiCount, _poParams, 0).GetString();
    _poResult->SetInt(szName[0] != '\0' && FS::CFileTools::Remove(FS::CPath(szName)) ? 1 : 0);
}

void VM_fread(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    C_File* poFile = nullptr;
    int32_t iSize = 0;
    int32_t iNum = 0;
    uint8_t* p_ucBlock = CheckTransfer(_uiCount, _poParams, poFile, iSize, iNum);
    _poResult->SetInt(p_ucBlock ? poFile->Read(p_ucBlock, iSize, iNum) : 0);
}

void VM_fwrite(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    C_File* poFile = nullptr;
    int32_t iSize = 0;
    int32_t iNum = 0;
    const uint8_t* p_ucBlock = CheckTransfer(_uiCount, _poParams, poFile, iSize, iNum);
    _poResult->SetInt(p_ucBlock ? poFile->Write(p_ucBlock, iSize, iNum) : 0);
}

void VM_fseek(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    C_File* poFile = GetFile(Param(_uiCount, _poParams, 0));
    const int32_t iOffset = Param(_uiCount, _poParams, 1).Get_i32Value();
    const int32_t iOrigin = Param(_uiCount, _poParams, 2).Get_i32Value();
    // 0 means success: a missing file answers -1.
    _poResult->SetInt(poFile ? poFile->Seek(iOffset, iOrigin) : -1);
}

void VM_frename(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const char* szOld = Param(_uiCount, _poParams, 0).GetString();
    const char* szNew = Param(_uiCount, _poParams, 1).GetString();
    C_File oFile(Library(_pvUser).GetAllocator());
    bool bResult = oFile.Open(szOld, C_File_eMode_READ_BINARY, C_File_eKind_PATH) == C_File_eError_OK;
    if (bResult)
    {
        oFile.Close();
        bResult = oFile.m_fn_bRename(szNew);
    }
    TWK_ASSERT_AS(2, bResult, "bResult", "VM_frename failed");
    _poResult->SetInt(bResult ? 1 : 0);
}

void VM_fcopy(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const FS::CPath oSource(Param(_uiCount, _poParams, 0).GetString());
    const FS::CPath oTarget(Param(_uiCount, _poParams, 1).GetString());
    const bool bOverwrite = Param(_uiCount, _poParams, 2).Get_i32Value() == 1;
    _poResult->SetInt(FS::CFileTools::Copy(oSource, oTarget, !bOverwrite) ? 1 : 0);
}

void VM_fileGetMD5(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    std::string sDigest;
    WithFileForReading(Library(_pvUser).GetAllocator(), Param(_uiCount, _poParams, 0).GetString(),
                       Param(_uiCount, _poParams, 1).Get_i32Value(), [&](C_File& oFile) { sDigest = oFile.GetMD5(); });
    _poResult->SetString(sDigest.c_str());
}

void VM_fsize(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    int32_t iSize = 0;
    WithFileForReading(Library(_pvUser).GetAllocator(), Param(_uiCount, _poParams, 0).GetString(), C_File_eKind_PATH,
                       [&](C_File& oFile) { iSize = oFile.GetSize(); });
    _poResult->SetInt(iSize);
}

void VM_fwriteline(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    C_File* poFile = GetFile(Param(_uiCount, _poParams, 0));
    const char* szText = Param(_uiCount, _poParams, 1).GetString();
    if (poFile)
        poFile->WriteString(std::string(szText) + '\n');
    _poResult->SetInt(0);
}

void VM_freadline(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    C_File* poFile = GetFile(Param(_uiCount, _poParams, 0));
    char szLine[C_FILE_LINE_SIZE] = {};
    if (poFile == nullptr || poFile->ReadLineSkipComments(szLine) != C_File_eError_OK)
        szLine[0] = '\0';
    _poResult->SetString(szLine);
}

void VM_CreateFileBuf(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const int32_t iSize = Param(_uiCount, _poParams, 0).Get_i32Value();
    TWK_ASSERT_AS(2, iSize > 0, "pMemory->GetParam(0)->Get_i32Value()>0", "Bad parameter.");
    SetObjectResult(_poResult, Library(_pvUser).CreateBuffer(iSize));
}

void VM_DeleteFileBuf(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    VM_CFileBuffer* poBuf = GetBuffer(Param(_uiCount, _poParams, 0));
    TWK_ASSERT_AS(2, poBuf != nullptr, "pMemory->GetParam(0)->Get_i32Value()", "Bad parameter.");
    Library(_pvUser).DeleteBuffer(poBuf);
    _poResult->SetInt(0);
}

void VM_GetStringFromBuf(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const VM_CFileBuffer* poBuf = GetBuffer(Param(_uiCount, _poParams, 0));
    TWK_ASSERT_AS(2, poBuf != nullptr, "pMemory->GetParam(0)->Get_i32Value()", "Bad parameter.");
    if (poBuf == nullptr || !poBuf->IsAllocated())
    {
        _poResult->SetString("");
        return;
    }
    // Up to the first zero byte, never past the block when it holds none.
    const char* szData = reinterpret_cast<const char*>(poBuf->GetData());
    const std::string sText(szData, strnlen(szData, static_cast<size_t>(poBuf->m_fn_iGetSize())));
    _poResult->SetString(sText.c_str());
}

void VM_FileIterator_Constructor(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams,
                                 Net_CArgument* _poResult)
{
    SetObjectResult(_poResult, Library(_pvUser).CreateIterator(Param(_uiCount, _poParams, 0).GetString(),
                                                                C_FileIterator::eKind_FILES));
}

void VM_FileIterator_Constructor_Ext(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams,
                                     Net_CArgument* _poResult)
{
    SetObjectResult(_poResult, Library(_pvUser).CreateIterator(Param(_uiCount, _poParams, 0).GetString(),
                                                                Param(_uiCount, _poParams, 1).Get_i32Value()));
}

void VM_FileIterator_Destructor(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument*)
{
    Library(_pvUser).DeleteIterator(GetIterator(Param(_uiCount, _poParams, 0), false));
}

void VM_FileIterator_GetNumFile(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const C_FileIterator* poIterator = GetIterator(Param(_uiCount, _poParams, 0), true);
    _poResult->SetInt(poIterator ? poIterator->GetCount() : 0);
}

void VM_FileIterator_GetFile(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const C_FileIterator* poIterator = GetIterator(Param(_uiCount, _poParams, 0), true);
    const int32_t iIndex = Param(_uiCount, _poParams, 1).Get_i32Value();
    _poResult->SetString(poIterator ? poIterator->GetFilename(iIndex) : "");
}

void FindFile(uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult, uint32_t _uiBase)
{
    const C_FileIterator* poIterator = GetIterator(Param(_uiCount, _poParams, 0), true);
    const char* szMD5 = Param(_uiCount, _poParams, 1).GetString();
    const bool bIsDigest = std::strlen(szMD5) == 32;
    TWK_ASSERT_AS(2, bIsDigest, "strlen(szMD5)==32", String_Printf("not a md5 code :%s", szMD5));
    if (!bIsDigest)
        return;
    _poResult->SetInt(poIterator ? poIterator->FindByMD5(szMD5, _uiBase) : -1);
}

void VM_FileIterator_FindFile(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    FindFile(_uiCount, _poParams, _poResult, C_File_eKind_BASEDIR);
}

void VM_FileIterator_FindFileLocalMode(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams,
                                       Net_CArgument* _poResult)
{
    FindFile(_uiCount, _poParams, _poResult, C_File_eKind_PATH);
}

const ScriptLib_SFunction s_aoScriptFunctions[] = {
    {"mkdir", &VM_mkdir},
    {"fopen", &VM_fopen},
    {"fclose", &VM_fclose},
    {"fdelete", &VM_fdelete},
    {"fdeleteLocal", &VM_fdeleteLocal},
    {"fread", &VM_fread},
    {"fwrite", &VM_fwrite},
    {"fseek", &VM_fseek},
    {"frename", &VM_frename},
    {"fcopy", &VM_fcopy},
    {"fileGetMD5", &VM_fileGetMD5},
    {"fsize", &VM_fsize},
    {"fwriteline", &VM_fwriteline},
    {"freadline", &VM_freadline},
    {"CreateFileBuf", &VM_CreateFileBuf},
    {"DeleteFileBuf", &VM_DeleteFileBuf},
    {"GetStringFromBuf", &VM_GetStringFromBuf},
    {"FileIterator_Constructor", &VM_FileIterator_Constructor},
    {"FileIterator_Constructor_Ext", &VM_FileIterator_Constructor_Ext},
    {"FileIterator_Destructor", &VM_FileIterator_Destructor},
    {"FileIterator_GetNumFile", &VM_FileIterator_GetNumFile},
    {"FileIterator_GetFile", &VM_FileIterator_GetFile},
    {"FileIterator_FindFile", &VM_FileIterator_FindFile},
    {"FileIterator_FindFileLocalMode", &VM_FileIterator_FindFileLocalMode},
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The library

namespace
{
// Hands an object to scripts: the library keeps it and the registry knows it by kind.
template <class T>
T* Adopt(std::unordered_set<T*>& _setOwned, T* _poObject, uint32_t _uiKind)
{
    _setOwned.insert(_poObject);
    VM_HandleRegistry::Register(_poObject, _uiKind);
    return _poObject;
}

// Destroys an object the library handed out; anything else (null, unknown) is left alone.
template <class T>
void Destroy(std::unordered_set<T*>& _setOwned, T* _poObject)
{
    if (_poObject == nullptr || _setOwned.erase(_poObject) == 0)
        return;
    VM_HandleRegistry::Unregister(_poObject);
    if constexpr (std::is_same_v<T, C_File>)
        _poObject->Close();
    delete _poObject;
}

template <class T>
void DestroyAll(std::unordered_set<T*>& _setOwned)
{
    while (!_setOwned.empty())
        Destroy(_setOwned, *_setOwned.begin());
}
}  // namespace

VM_CStdio::~VM_CStdio()
{
    DestroyAll(m_setFiles);
    DestroyAll(m_setBuffers);
    DestroyAll(m_setIterators);
}

std::span<const ScriptLib_SFunction> VM_CStdio::GetScriptFunctions()
{
    return s_aoScriptFunctions;
}

int32_t VM_CStdio::RegisterScriptFunctions(VM_CParser& _oHost, Mem_CAllocator* _poAllocator)
{
    VM_CMemory* poMemory = _oHost.m_fn_poGetMemory();
    m_poAllocator = _poAllocator;
    return poMemory ? RegisterScriptFunctions(*poMemory, _poAllocator) : 0;
}

int32_t VM_CStdio::RegisterScriptFunctions(VM_CMemory& _oMemory, Mem_CAllocator* _poAllocator)
{
    m_poAllocator = _poAllocator;
    return ScriptLib_LinkFunctions(_oMemory, this, GetScriptFunctions());
}

C_File* VM_CStdio::OpenFile(const char* _szName, int32_t _iMode, int32_t _iBase)
{
    C_File* poFile = new C_File(m_poAllocator);
    if (poFile->Open(_szName, _iMode, _iBase) != C_File_eError_OK)
    {
        delete poFile;
        return nullptr;
    }
    return Adopt(m_setFiles, poFile, VM_EHANDLE_File);
}

void VM_CStdio::CloseFile(C_File* _poFile)
{
    Destroy(m_setFiles, _poFile);
}

VM_CFileBuffer* VM_CStdio::CreateBuffer(int32_t _iSize)
{
    VM_CFileBuffer* poBuffer = new VM_CFileBuffer(m_poAllocator, _iSize);
    if (!poBuffer->IsAllocated())
    {
        delete poBuffer;
        return nullptr;
    }
    return Adopt(m_setBuffers, poBuffer, VM_EHANDLE_FileBuffer);
}

void VM_CStdio::DeleteBuffer(VM_CFileBuffer* _poBuffer)
{
    Destroy(m_setBuffers, _poBuffer);
}

C_FileIterator* VM_CStdio::CreateIterator(const char* _szPattern, int32_t _iKind)
{
    return Adopt(m_setIterators, new C_FileIterator(_szPattern, _iKind), VM_EHANDLE_FileIterator);
}

void VM_CStdio::DeleteIterator(C_FileIterator* _poIterator)
{
    Destroy(m_setIterators, _poIterator);
}
