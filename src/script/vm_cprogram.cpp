#include "script/vm_cprogram.h"

#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/mem_callocator.h"
#include "foundation/strings.h"
#include "platform/file_system.h"

#include <cstring>

namespace
{
Mem_CAllocator& ProgramAllocator()
{
    static Mem_CAllocator s_oAllocator("script program");
    return s_oAllocator;
}

const char* Description(const std::string& name)
{
    return name.empty() ? nullptr : name.c_str();
}

std::string DescriptionOf(Chk_CLoad& load)
{
    const char* text = load.szGetCurrentChunkDesc();
    return text ? std::string(text) : std::string();
}
}

// ---------------------------------------------------------------------------------------------
// Chunk walker

VM_CChunkWalker::VM_CChunkWalker(Chk_CLoad& load) : m_roLoad(load), m_uiErrors(load.uiGetErrorCount())
{
}

bool VM_CChunkWalker::bFail(const char* reason)
{
    if (!m_bFailed)
        TWK_CHECK(false, String_Format("Corrupt script program: %s", reason));
    m_bFailed = true;
    return false;
}

bool VM_CChunkWalker::bReaderOk()
{
    if (m_bFailed)
        return false;
    if (m_roLoad.uiGetErrorCount() != m_uiErrors)
        return bFail("the chunk reader reported errors");
    return true;
}

bool VM_CChunkWalker::bOpen(uint32_t expectedId)
{
    if (m_bFailed)
        return false;
    m_roLoad.vOpenChunk(expectedId);
    if (m_roLoad.uiGetErrorCount() != m_uiErrors)
    {
        // A chunk that does not exist leaves the reader with no chunk open at all.
        m_uiDepth = 0;
        return bFail("a chunk cannot be read");
    }
    ++m_uiDepth;
    if (expectedId != 0 && m_roLoad.uiGetCurrentChunkID() != expectedId)
        return bFail(String_Format("chunk %u found where chunk %u belongs", m_roLoad.uiGetCurrentChunkID(), expectedId));
    return true;
}

bool VM_CChunkWalker::bClose()
{
    if (m_uiDepth == 0)
        return false;
    m_roLoad.vCloseChunk(0);
    --m_uiDepth;
    return bReaderOk();
}

void VM_CChunkWalker::vUnwind()
{
    while (m_uiDepth > 0)
    {
        m_roLoad.vCloseChunk(0);
        --m_uiDepth;
    }
}

bool VM_CChunkWalker::bReadWord(uint32_t& value)
{
    value = 0;
    if (!bReaderOk())
        return false;
    if (m_roLoad.uiGetRemainingBytes() < 4)
        return bFail("a value runs past the end of its chunk");
    uint8_t bytes[4];
    m_roLoad.vRead(bytes, 4);
    value = Chk_LoadWord(bytes);
    return bReaderOk();
}

bool VM_CChunkWalker::bOpenArray(uint32_t& count, uint32_t minElementSize)
{
    count = 0;
    if (!bReaderOk())
        return false;
    m_roLoad.vOpenArray(count);
    if (!bReaderOk())
    {
        count = 0;
        return false;
    }
    if (uint64_t(count) * minElementSize > m_roLoad.uiGetRemainingBytes())
    {
        count = 0;
        return bFail("an array count does not fit its chunk");
    }
    return true;
}

bool VM_CChunkWalker::bCloseArray()
{
    if (!bReaderOk())
        return false;
    m_roLoad.vCloseArray();
    return bReaderOk();
}

bool VM_CChunkWalker::bReadBytes(std::vector<uint8_t>& bytes)
{
    uint32_t count = 0;
    if (!bOpenArray(count, 1))
        return false;
    std::vector<uint8_t> read(count);
    m_roLoad.vRead(read.data(), count);
    if (!bCloseArray())
        return false;
    bytes = std::move(read);
    return true;
}

bool VM_CChunkWalker::bReadBytes(std::vector<char>& bytes)
{
    std::vector<uint8_t> read;
    if (!bReadBytes(read))
        return false;
    bytes.assign(read.begin(), read.end());
    return true;
}

bool VM_CChunkWalker::bReadWords(std::vector<uint32_t>& words)
{
    uint32_t count = 0;
    if (!bOpenArray(count, 4))
        return false;
    std::vector<uint32_t> read(count);
    for (uint32_t& word : read)
        if (!bReadWord(word))
            return false;
    if (!bCloseArray())
        return false;
    words = std::move(read);
    return true;
}

void VM_WriteWord(Chk_CSave& save, uint32_t value)
{
    uint8_t bytes[4];
    Chk_StoreWord(bytes, value);
    save.vWrite(bytes, 4);
}

void VM_WriteByteArrayChunk(Chk_CSave& save, uint32_t id, const void* bytes, uint32_t count)
{
    save.vOpenChunk(id, nullptr);
    save.vOpenArray(count);
    save.vWrite(bytes, count);
    save.vCloseArray();
    save.vCloseChunk(id);
}

void VM_WriteWordArrayChunk(Chk_CSave& save, uint32_t id, const std::vector<uint32_t>& words)
{
    save.vOpenChunk(id, nullptr);
    save.vOpenArray(static_cast<uint32_t>(words.size()));
    for (uint32_t word : words)
        VM_WriteWord(save, word);
    save.vCloseArray();
    save.vCloseChunk(id);
}

// ---------------------------------------------------------------------------------------------
// Program

VM_CProgram::VM_CProgram() = default;
VM_CProgram::~VM_CProgram() = default;
VM_CProgram::VM_CProgram(VM_CProgram&&) noexcept = default;
VM_CProgram& VM_CProgram::operator=(VM_CProgram&&) noexcept = default;

void VM_CProgram::Clear()
{
    *this = VM_CProgram();
}

const char* VM_CProgram::m_fn_szGetString(int32_t index) const
{
    if (index < 0 || !m_poStringTable)
        return "";
    return m_poStringTable->m_fn_szGetString(index);
}

namespace
{
bool LoadHeap(VM_CChunkWalker& walker, VM_CProgram& program)
{
    uint32_t count = 0;
    // Every element holds at least its tag and one word.
    if (!walker.bOpenArray(count, 8))
        return false;
    std::vector<Net_CArgument> heap(count);
    std::vector<char> text;
    for (Net_CArgument& slot : heap)
    {
        uint32_t tag = 0;
        if (!walker.bReadWord(tag))
            return false;
        const uint32_t type = tag & 0xFF;
        if (type == szt)
        {
            uint32_t length = 0;
            if (!walker.bReadWord(length))
                return false;
            if (length > walker.Reader().uiGetRemainingBytes())
                return walker.bFail("a heap text runs past the end of its chunk");
            text.assign(size_t(length) + 1, 0);
            walker.Reader().vRead(text.data(), length);
            text[length] = 0; // the terminator is forced whatever the file holds
            slot.SetString(text.data());
        }
        else if (type == dynamict || type == blobt)
        {
            // These would make a pointer of four bytes from the file.
            return walker.bFail(String_Format("a heap constant has tag %u", type));
        }
        else
        {
            uint32_t value = 0;
            if (!walker.bReadWord(value))
                return false;
            slot.arg.m_u32Value = value;
            slot.arg.m_eType = type;
        }
    }
    if (!walker.bCloseArray())
        return false;
    program.m_aoHeap = std::move(heap);
    program.m_bHasHeap = true;
    return true;
}

bool LoadInterfaces(VM_CChunkWalker& walker, VM_CProgram& program, VM_CParser* host)
{
    uint32_t count = 0;
    if (!walker.bOpenArray(count, CHK_MIN_CHUNK_SIZE))
        return false;
    const bool create = program.m_apoInterfaces.empty();
    if (create)
        program.m_apoInterfaces.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!walker.bOpen(VM_CHUNK_Interface))
            return false;
        if (i < program.m_apoInterfaces.size())
        {
            std::unique_ptr<VM_CInterface>& entry = program.m_apoInterfaces[i];
            if (!entry)
                entry = std::make_unique<VM_CInterface>(host, DescriptionOf(walker.Reader()));
            if (!entry->m_fn_bLoad(walker))
                return false;
        }
        if (!walker.bClose())
            return false;
    }
    return walker.bCloseArray();
}

bool LoadExternalFunctions(VM_CChunkWalker& walker, VM_CProgram& program)
{
    uint32_t count = 0;
    if (!walker.bOpenArray(count, CHK_MIN_CHUNK_SIZE))
        return false;
    std::vector<std::unique_ptr<VM_CExternalFunction>> functions;
    functions.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!walker.bOpen(VM_CHUNK_ExternalFunction))
            return false;
        auto function = std::make_unique<VM_CExternalFunction>(nullptr, DescriptionOf(walker.Reader()));
        while (!walker.Reader().bEndOfChunks())
        {
            if (!walker.bOpen(0))
                return false;
            uint32_t data = 0;
            if (walker.Reader().uiGetCurrentChunkID() == VM_CHUNK_ExternalFunctionData)
            {
                if (!walker.bReadWord(data))
                    return false;
                function->m_fn_vSetData(data);
            }
            if (!walker.bClose())
                return false;
        }
        functions.push_back(std::move(function));
        if (!walker.bClose())
            return false;
    }
    if (!walker.bCloseArray())
        return false;
    program.m_apoExternalFunctions = std::move(functions);
    program.m_bHasExternalFunctions = true;
    return true;
}

bool LoadChunk(VM_CChunkWalker& walker, VM_CProgram& program, VM_CParser* host)
{
    switch (walker.Reader().uiGetCurrentChunkID())
    {
    case VM_CHUNK_Heap:
        return program.m_bHasHeap || LoadHeap(walker, program);
    case VM_CHUNK_StringTable:
    {
        auto table = std::make_unique<VM_CStringTable>(host);
        if (!table->m_fn_bLoad(walker))
            return false;
        program.m_poStringTable = std::move(table);
        return true;
    }
    case VM_CHUNK_Interfaces:
        return LoadInterfaces(walker, program, host);
    case VM_CHUNK_Code:
        program.m_bHasCode = walker.bReadBytes(program.m_aucCode);
        return program.m_bHasCode;
    case VM_CHUNK_ExternalFunctions:
        return program.m_bHasExternalFunctions || LoadExternalFunctions(walker, program);
    default:
        return true;
    }
}

// What the file cannot be checked for chunk by chunk: the parts a run needs, and entry
// addresses inside the code.
bool CheckProgram(VM_CChunkWalker& walker, const VM_CProgram& program)
{
    if (!program.m_bHasCode || program.m_aucCode.empty())
        return walker.bFail("the program holds no code");
    if (program.m_apoInterfaces.empty() || !program.m_apoInterfaces[0])
        return walker.bFail("the program holds no export interface");
    for (const auto& interface : program.m_apoInterfaces)
    {
        if (!interface)
            continue;
        for (int32_t i = 0; i < interface->m_fn_iGetNumMessages(); ++i)
        {
            const VM_CMessage* message = interface->m_fn_poGetMessage(i);
            if (message && message->m_fn_uiGetEntry() >= program.m_aucCode.size())
                return walker.bFail(String_Format("the entry %u of %s.%s lies outside the code (%u bytes)",
                                                  message->m_fn_uiGetEntry(), interface->m_fn_sGetName().c_str(),
                                                  message->m_fn_sGetName().c_str(),
                                                  static_cast<uint32_t>(program.m_aucCode.size())));
        }
    }
    return true;
}
}

int32_t VM_LoadProgram(Chk_CLoad& load, VM_CProgram& out, VM_CParser* host)
{
    VM_CProgram program;
    VM_CChunkWalker walker(load);
    int32_t result = VM_ELOAD_Ok;
    if (!walker.bOpen(VM_CHUNK_Program))
        result = VM_ELOAD_Corrupt;
    else if (load.bEndOfChunks())
        result = VM_ELOAD_Empty;
    else
    {
        while (!walker.bFailed() && !load.bEndOfChunks())
        {
            if (!walker.bOpen(0) || !LoadChunk(walker, program, host) || !walker.bClose())
                break;
        }
        if (!walker.bFailed())
            walker.bClose();
        if (walker.bFailed() || !CheckProgram(walker, program))
            result = VM_ELOAD_Corrupt;
    }
    if (result == VM_ELOAD_Empty)
    {
        TWK_CHECK(false, "Script program: the root chunk holds no chunk");
        walker.bClose();
    }
    walker.vUnwind();
    if (result == VM_ELOAD_Ok)
        out = std::move(program);
    return result;
}

int32_t VM_LoadProgramImage(const void* image, uint32_t size, VM_CProgram& program, VM_CParser* host)
{
    if (image == nullptr || size > uint32_t(INT32_MAX))
        return VM_ELOAD_CannotOpen;
    Chk_CLoad load(&ProgramAllocator());
    const int32_t opened = load.vOpenFile("script program", nullptr, image, static_cast<int32_t>(size));
    if (opened != 0)
        return opened;
    const int32_t result = VM_LoadProgram(load, program, host);
    load.vCloseFile();
    return result;
}

int32_t VM_LoadProgramFile(const char* fileName, VM_CProgram& program, VM_CParser* host)
{
    if (fileName != nullptr)
        Platform_RemoveStaleTemporaryFiles(fileName); // left by saves killed before they finished
    Chk_CLoad load(&ProgramAllocator());
    const int32_t opened = load.vOpenFile(fileName, nullptr, nullptr, 0);
    if (opened != 0)
        return opened;
    const int32_t result = VM_LoadProgram(load, program, host);
    load.vCloseFile();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Writing

void VM_SaveProgram(const VM_CProgram& program, Chk_CSave& save)
{
    save.vOpenChunk(VM_CHUNK_Program, nullptr);

    save.vOpenChunk(VM_CHUNK_Heap, nullptr);
    save.vOpenArray(static_cast<uint32_t>(program.m_aoHeap.size()));
    for (const Net_CArgument& slot : program.m_aoHeap)
    {
        VM_WriteWord(save, slot.arg.m_eType);
        if (slot.arg.m_eType == szt)
        {
            const char* text = slot.GetString();
            const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
            VM_WriteWord(save, length);
            save.vWrite(text, length);
        }
        else
            VM_WriteWord(save, slot.arg.m_u32Value);
    }
    save.vCloseArray();
    save.vCloseChunk(VM_CHUNK_Heap);

    save.vOpenChunk(VM_CHUNK_StringTable, nullptr);
    if (program.m_poStringTable)
        program.m_poStringTable->m_fn_vSave(save);
    else
        VM_CStringTable().m_fn_vSave(save);
    save.vCloseChunk(VM_CHUNK_StringTable);

    save.vOpenChunk(VM_CHUNK_Interfaces, nullptr);
    save.vOpenArray(static_cast<uint32_t>(program.m_apoInterfaces.size()));
    for (const auto& interface : program.m_apoInterfaces)
        if (interface)
            interface->m_fn_vSave(save);
        else
            VM_CInterface(nullptr, std::string()).m_fn_vSave(save);
    save.vCloseArray();
    save.vCloseChunk(VM_CHUNK_Interfaces);

    VM_WriteByteArrayChunk(save, VM_CHUNK_Code, program.m_aucCode.data(), static_cast<uint32_t>(program.m_aucCode.size()));

    save.vOpenChunk(VM_CHUNK_ExternalFunctions, nullptr);
    save.vOpenArray(static_cast<uint32_t>(program.m_apoExternalFunctions.size()));
    for (const auto& function : program.m_apoExternalFunctions)
    {
        save.vOpenChunk(VM_CHUNK_ExternalFunction, Description(function->m_fn_sGetName()));
        save.vOpenChunk(VM_CHUNK_ExternalFunctionData, nullptr);
        VM_WriteWord(save, function->m_fn_uiGetData());
        save.vCloseChunk(VM_CHUNK_ExternalFunctionData);
        save.vCloseChunk(VM_CHUNK_ExternalFunction);
    }
    save.vCloseArray();
    save.vCloseChunk(VM_CHUNK_ExternalFunctions);

    save.vCloseChunk(VM_CHUNK_Program);
}

bool VM_SaveProgramFile(const VM_CProgram& program, const char* fileName, bool compress)
{
    // Built in memory, then written beside the target and renamed over it: a failed or
    // interrupted save keeps the previous program.
    if (fileName == nullptr || fileName[0] == '\0')
        return false;
    const std::vector<uint8_t> image = VM_SaveProgramImage(program, compress);
    return !image.empty() && Platform_AtomicWriteFile(fileName, image.data(), image.size());
}

std::vector<uint8_t> VM_SaveProgramImage(const VM_CProgram& program, bool compress)
{
    Chk_CSave save(&ProgramAllocator());
    if (save.vOpenFile("script program", compress, true) != 0)
        return {};
    VM_SaveProgram(program, save);
    if (compress)
        save.vCompress();
    const uint8_t* data = save.pGetMemory();
    std::vector<uint8_t> bytes;
    if (data && !save.bHasWriteError())
        bytes.assign(data, data + save.uiGetSize());
    save.vCloseFile();
    return bytes;
}
