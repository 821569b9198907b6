#include "stage/ctstream.h"

#include "foundation/strings.h"
#include "stage/ctlog.h"
#include "stage/ctregisterstreamables.h"

#include <cstring>

CT_DEFINE_CLASS_RECORD(CTStreamable)
CT_DEFINE_INSTANCE_COUNTER(CTStreamable)

CTStageProgressCallbackFunction CTStageProgressCallback = nullptr;
bool CTIsInProgressCallback = false;

void CTReportStageProgress(uint32_t _uIndex, uint32_t _uCount, float _fStart, float _fEnd, uint32_t _uTextId)
{
    if (CTStageProgressCallback == nullptr)
        return;
    CTIsInProgressCallback = true;
    CTStageProgressCallback(_uIndex, _uCount, _fStart, _fEnd, _uTextId);
    CTIsInProgressCallback = false;
}

// --- CTStreamable ------------------------------------------------------------------------------

bool CTStreamable::RegisterInStream(CTStream& _oStream)
{
    return _oStream.RegisterObject(this);
}

int CTStreamable::PostLoad(CTStream&)
{
    m_uVersion = 0;
    return 0;
}

int CTStreamable::PostSave(CTStream&)
{
    m_uVersion = 0;
    return 0;
}

void CTStreamable::Save(CTStream& _oStream)
{
    _oStream.SeekWrite(m_uRecordOffset);
    _oStream.WriteU16(m_uVersion);
    _oStream.WriteU16(MARKER);
}

uint16_t CTStreamable::Load(CTStream& _oStream)
{
    _oStream.SeekRead(m_uRecordOffset);
    uint16_t version = 0;
    uint16_t marker = 0;
    _oStream.ReadU16(version);
    _oStream.ReadU16(marker);
    if (version == OLD_VERSION && marker == OLD_MARKER)
        version = 0;
    m_uVersion = version;
    return version;
}

void CTStreamable::LoadAt(CTStream& _oStream)
{
    m_uRecordOffset = _oStream.TellRead();
    Load(_oStream);
}

void CTStreamable::SaveAt(CTStream& _oStream)
{
    m_uRecordOffset = _oStream.TellWrite();
    Save(_oStream);
}

// --- CTStream ----------------------------------------------------------------------------------

CTStream::CTStream(int32_t _iSaveMode) : m_iSaveMode(_iSaveMode) {}

CTStream::~CTStream() = default;

void CTStream::WriteU16(uint16_t _uValue)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(_uValue), static_cast<uint8_t>(_uValue >> 8)};
    Write(bytes, 2);
}

void CTStream::WriteU32(uint32_t _uValue)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(_uValue), static_cast<uint8_t>(_uValue >> 8),
                              static_cast<uint8_t>(_uValue >> 16), static_cast<uint8_t>(_uValue >> 24)};
    Write(bytes, 4);
}

void CTStream::WriteF32(float _fValue)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &_fValue, 4);
    WriteU32(bits);
}

void CTStream::WriteString(const std::string& _sValue)
{
    WriteU32(static_cast<uint32_t>(_sValue.size()));
    if (!_sValue.empty())
        Write(_sValue.data(), static_cast<uint32_t>(_sValue.size()));
}

void CTStream::WriteObjectReference(const CTStreamable* _poObject)
{
    if (_poObject == nullptr)
    {
        WriteU32(NULL_REFERENCE);
        return;
    }
    auto it = m_oObjectToId.find(_poObject);
    WriteU32(it == m_oObjectToId.end() ? OUTSIDE_REFERENCE : it->second);
}

uint32_t CTStream::BytesLeft()
{
    const uint32_t size = GetSize();
    const uint32_t position = TellRead();
    return position < size ? size - position : 0;
}

bool CTStream::ReadBytes(void* _pBuffer, uint32_t _uSize)
{
    if (m_bFailed)
    {
        std::memset(_pBuffer, 0, _uSize);
        return false;
    }
    const uint32_t position = TellRead();
    if (Read(_pBuffer, _uSize) != _uSize)
    {
        Fail(String_Printf("read of %u bytes past the end of the stream at %u", _uSize, position), ERROR_READ);
        return false;
    }
    return true;
}

bool CTStream::ReadU16(uint16_t& _uValue)
{
    uint8_t bytes[2];
    const bool ok = ReadBytes(bytes, 2);
    _uValue = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return ok;
}

bool CTStream::ReadU32(uint32_t& _uValue)
{
    uint8_t bytes[4];
    const bool ok = ReadBytes(bytes, 4);
    _uValue = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
              (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return ok;
}

bool CTStream::ReadI32(int32_t& _iValue)
{
    uint32_t value = 0;
    const bool ok = ReadU32(value);
    _iValue = static_cast<int32_t>(value);
    return ok;
}

bool CTStream::ReadF32(float& _fValue)
{
    uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    std::memcpy(&_fValue, &bits, 4);
    return ok;
}

bool CTStream::ReadString(std::string& _sValue)
{
    _sValue.clear();
    uint32_t length = 0;
    if (!ReadU32(length))
        return false;
    if (length > BytesLeft())
    {
        Fail(String_Printf("string of %u bytes at %u is longer than the stream", length, TellRead() - 4), ERROR_READ);
        return false;
    }
    _sValue.resize(length);
    return length == 0 || ReadBytes(_sValue.data(), length);
}

bool CTStream::ReadCount(uint32_t& _uCount, uint32_t _uMinimumRecordSize)
{
    _uCount = 0;
    uint32_t count = 0;
    if (!ReadU32(count))
        return false;
    if (static_cast<uint64_t>(count) * (_uMinimumRecordSize ? _uMinimumRecordSize : 1) > BytesLeft())
    {
        Fail(String_Printf("count %u at %u does not fit in the stream", count, TellRead() - 4), ERROR_READ);
        return false;
    }
    _uCount = count;
    return true;
}

bool CTStream::ReadExpectedTag(uint32_t _uExpected)
{
    const uint32_t position = TellRead();
    if (!m_bFailed && BytesLeft() >= 4)
    {
        uint32_t value = 0;
        ReadU32(value);
        if (value == _uExpected)
            return true;
    }
    SeekRead(position);
    return false;
}

bool CTStream::ReadReference(CTStreamable*& _poObject, const CTClassDescriptor* _poClass, bool _bOwning)
{
    _poObject = nullptr;
    uint32_t id = 0;
    m_uLastReference = OUTSIDE_REFERENCE;
    if (!ReadU32(id))
        return false;
    m_uLastReference = id;
    if (id == NULL_REFERENCE || id == OUTSIDE_REFERENCE)
        return true;
    if (id > m_vIdToObject.size())
    {
        Fail(String_Printf("reference to object %u outside the table of %u objects", id,
                           static_cast<uint32_t>(m_vIdToObject.size())));
        return false;
    }
    CTStreamable* object = m_vIdToObject[id - 1];
    if (!CTIsKindOf(_poClass, object))
    {
        Fail(String_Printf("reference to object %u of class %s where a %s is expected", id,
                           object->GetType()->GetName().c_str(), _poClass ? _poClass->GetName().c_str() : "?"));
        return false;
    }
    (_bOwning ? m_vOwningEdges : m_vWeakEdges).emplace_back(m_uLoadingId, id);
    _poObject = object;
    return true;
}

bool CTStream::RegisterObject(CTStreamable* _poObject)
{
    if (!m_oRegisteredSet.insert(_poObject).second)
        return false;
    m_vRegistered.push_back(_poObject);
    return true;
}

void CTStream::Fail(const std::string& _sReason, uint32_t _uFlag)
{
    m_uErrorFlags |= _uFlag;
    if (m_bFailed)
        return;
    m_bFailed = true;
    m_sFailure = _sReason;
    CTLog("Stage stream refused: " + _sReason + "\n");
}

const char* CTStream::GetErrorFlagText(uint32_t _uFlag)
{
    switch (_uFlag)
    {
    case 0: return "No error";
    case ERROR_MEMORY: return "Not enought memory";
    case ERROR_FILE: return "Can't access to the file";
    case ERROR_TEMPORARY_FILE: return "Can't access to the temporary file";
    case ERROR_CHECK: return "Check file fail";
    case ERROR_VERSION: return "Wrong file version";
    case ERROR_COMPRESSION_VERSION: return "";
    case ERROR_WRITE: return "Write fail";
    case ERROR_READ: return "Read fail";
    case ERROR_BAD_STREAM: return "Dab stream";
    case ERROR_DECOMPRESSION: return "Decompression fail";
    case ERROR_COMPRESSION: return "Compression fail";
    case ERROR_LOAD: return "Loading file stream fail";
    default: return "";
    }
}

std::string CTStream::GetErrorText() const
{
    std::string text;
    for (uint32_t bit = 1; bit <= ERROR_LOAD; bit <<= 1)
        if (m_uErrorFlags & bit)
        {
            text += GetErrorFlagText(bit);
            text += "\n";
        }
    return text;
}

void CTStream::ClearTables()
{
    m_oRegisteredSet.clear();
    m_vRegistered.clear();
    m_oObjectToId.clear();
    m_vIdToObject.clear();
    m_vOwningEdges.clear();
    m_vWeakEdges.clear();
    m_uLoadingId = 0;
}

void CTStream::Save()
{
    SeekWrite(0);
    for (const CTSmartPointer<CTStreamable>& root : m_vRoots)
        if (root)
            root->RegisterInStream(*this);
    WriteU32(CURRENT_VERSION);
    WriteI32(m_iSaveMode);
    WriteU32(static_cast<uint32_t>(m_vRegistered.size()));
    uint32_t id = 1;
    for (CTStreamable* object : m_vRegistered)
    {
        m_oObjectToId[object] = id;
        m_vIdToObject.push_back(object);
        WriteString(object->GetType()->GetName());
        ++id;
    }
    WriteU32(static_cast<uint32_t>(m_vRoots.size()));
    for (const CTSmartPointer<CTStreamable>& root : m_vRoots)
        WriteObjectReference(root.Get());
    for (CTStreamable* object : m_vRegistered)
    {
        object->m_uRecordOffset = TellWrite();
        object->Save(*this);
    }
    for (CTStreamable* object : m_vRegistered)
        object->PostSave(*this);
    ClearTables();
}

bool CTStream::CheckOwningCycles()
{
    // Iterative depth-first search over the owning references; a back edge is a cycle.
    const uint32_t count = static_cast<uint32_t>(m_vIdToObject.size());
    std::vector<std::vector<uint32_t>> edges(count + 1);
    for (const auto& [from, to] : m_vOwningEdges)
        edges[from].push_back(to);
    std::vector<uint8_t> state(count + 1, 0); // 0 new, 1 on the path, 2 done
    std::vector<std::pair<uint32_t, size_t>> path;
    for (uint32_t start = 1; start <= count; ++start)
    {
        if (state[start] != 0)
            continue;
        path.emplace_back(start, 0);
        state[start] = 1;
        while (!path.empty())
        {
            auto& [node, next] = path.back();
            if (next < edges[node].size())
            {
                const uint32_t target = edges[node][next++];
                if (state[target] == 1)
                {
                    Fail(String_Printf("object %u owns object %u, which owns it back (a cycle of references)", node, target));
                    return false;
                }
                if (state[target] == 0)
                {
                    state[target] = 1;
                    path.emplace_back(target, 0);
                }
            }
            else
            {
                state[node] = 2;
                path.pop_back();
            }
        }
    }
    return true;
}

bool CTStream::CheckWeakTargets(const std::vector<CTStreamable*>& _vRoots)
{
    std::vector<bool> owned(m_vIdToObject.size() + 1, false);
    for (const auto& edge : m_vOwningEdges)
        owned[edge.second] = true;
    for (CTStreamable* root : _vRoots)
        if (root != nullptr)
            owned[m_oObjectToId[root]] = true;
    for (const auto& [from, to] : m_vWeakEdges)
        if (from != 0 && !owned[to])
        {
            Fail(String_Printf("object %u refers to object %u, which no root or owner keeps", from, to));
            return false;
        }
    return true;
}

bool CTStream::Load(bool _bCheckVersionAndReport)
{
    SeekRead(0);
    m_vRoots.clear();
    m_vLoadedObjects.clear();
    ClearTables();
    const CTStreamableFactory& factory = m_poFactory ? *m_poFactory : CTStreamableFactory::GetGlobal();

    // Everything created here until the load succeeds; a refusal releases it.
    std::vector<CTSmartPointer<CTStreamable>> created;
    auto refuse = [&] {
        for (CTSmartPointer<CTStreamable>& object : created)
            if (object)
                object->ReleaseReferences();
        created.clear();
        m_vRoots.clear();
        m_vLoadedObjects.clear();
        ClearTables();
        return false;
    };

    uint32_t version = 0;
    if (!ReadU32(version))
        return refuse();
    CTLog(String_Printf("Try to load stage with version number : %x\n", version));
    if (_bCheckVersionAndReport && version < MIN_CHECKED_VERSION)
    {
        AddErrorFlags(ERROR_VERSION);
        return refuse();
    }
    m_uVersion = version;
    int32_t saveMode = 0;
    ReadI32(saveMode);
    m_iSaveMode = saveMode;

    // Each object takes at least its class-name length and its record header.
    uint32_t count = 0;
    if (!ReadCount(count, 8))
        return refuse();
    created.reserve(count);
    m_vIdToObject.reserve(count);
    std::string name;
    for (uint32_t i = 1; i <= count; ++i)
    {
        if (_bCheckVersionAndReport)
            CTReportStageProgress(i - 1, count - 1, 0.0f, 0.2f, 12028);
        if (!ReadString(name))
            return refuse();
        if (name.size() > MAX_CLASS_NAME)
        {
            Fail(String_Printf("class name of object %u is %u bytes long", i, static_cast<uint32_t>(name.size())));
            return refuse();
        }
        CTStreamable* object = factory.Create(name);
        if (object == nullptr)
        {
            Fail(String_Printf(factory.IsRegistered(name) ? "object %u: class \"%s\" cannot be created by this program"
                                                          : "object %u: unknown class \"%s\"",
                               i, String_Printf("%.*s", static_cast<int>(name.size()), name.c_str()).c_str()));
            return refuse();
        }
        created.emplace_back(object);
        m_vIdToObject.push_back(object);
        m_oObjectToId[object] = i;
    }

    uint32_t rootCount = 0;
    if (!ReadCount(rootCount, 4))
        return refuse();
    std::vector<CTStreamable*> roots;
    for (uint32_t r = 0; r < rootCount; ++r)
    {
        CTStreamable* root = nullptr;
        m_uLoadingId = 0;
        if (!ReadReference(root, CTStreamable::GetClassDescriptor(), false))
            return refuse();
        roots.push_back(root);
    }

    for (uint32_t k = 0; k < count; ++k)
    {
        if (_bCheckVersionAndReport)
            CTReportStageProgress(k, count, 0.2f, 0.8f, 12029);
        CTStreamable* object = m_vIdToObject[k];
        m_uLoadingId = k + 1;
        object->m_uRecordOffset = TellRead();
        object->Load(*this);
        if (m_bFailed)
            return refuse();
    }
    if (!CheckOwningCycles() || !CheckWeakTargets(roots))
        return refuse();

    for (uint32_t k = 0; k < count; ++k)
    {
        if (_bCheckVersionAndReport)
            CTReportStageProgress(k, count, 0.8f, 1.0f, 12030);
        m_vIdToObject[k]->PostLoad(*this);
    }
    for (CTStreamable* root : roots)
        m_vRoots.emplace_back(root);
    if (m_bKeepLoadedObjects)
        m_vLoadedObjects = created;
    ClearTables();
    // The roots and the references between objects hold them now.
    return !m_bFailed || refuse();
}

// --- CTStreamChunk -----------------------------------------------------------------------------

void CTStreamChunk::ReadChunk(CTStream& _oStream)
{
    std::lock_guard<CTStream> guard(_oStream);
    PrepareRead(_oStream);
    if (!ReadHeader(_oStream))
        OnChunkMissing();
}

void CTStreamChunk::WriteChunk(CTStream& _oStream)
{
    std::lock_guard<CTStream> guard(_oStream);
    WriteHeader(_oStream);
    WriteBody(_oStream);
}

void CTStreamChunk::WriteHeader(CTStream& _oStream)
{
    if (m_uOffset == NO_OFFSET)
    {
        _oStream.SeekWrite(0, 2);
        m_uOffset = _oStream.TellWrite();
    }
    else
        _oStream.SeekWrite(m_uOffset);
    _oStream.WriteU32(TAG);
}

bool CTStreamChunk::ReadHeader(CTStream& _oStream)
{
    if (m_uOffset == NO_OFFSET)
        return false;
    _oStream.SeekRead(m_uOffset);
    uint32_t tag = 0;
    _oStream.ReadU32(tag);
    return true;
}
