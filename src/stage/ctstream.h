#pragma once
// The stage stream: saves a graph of CTStreamable objects into bytes and rebuilds it.
//
// Layout (little-endian, no gaps): u32 version (115 when written), u32 save mode, u32 object
// count N, N class names (u32 length + bytes, no terminator; entry i names object i), u32 root
// count R, R root identifiers (0 null, 0xFFFFFFFF an object not in the table), then the N object
// records in identifier order. A record starts with the class's u16 format version and the u16
// marker 0xCEAD (an old record may start with version 0x5678, marker 0x1234: read as version 0);
// the class's own data follows. A reference inside a record is a u32 identifier with the same
// meaning as a root's. Objects are numbered in the depth-first pre-order of registration from
// the roots, each object once.
//
// Loading is checked, because stage files come from mods and peers: every count, length, class
// name, identifier and reference is tested against what the stream holds before it is used or
// allocated; a read past the end, a class the factory cannot create, a reference to an identifier
// outside the table, a reference to an object of the wrong class, a cycle of owning references or
// a weak reference to an object nothing owns fails the load. A failed load sets the error flags ("Read fail" for a short stream, "Dab stream"
// for the rest), keeps the first reason (GetFailure), releases every object it created and
// leaves the roots empty: no half-built graph survives it.
//
// The concrete stream (FileStream over its CTStreamBuffer) gives the byte operations. Reads past the end give zeros, as the buffer defines, and are flagged.
#include "stage/ctobject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CTFieldArchive;
class CTStream;
class CTStreamableFactory;

// Root of every object that can be saved in a stage stream.
class CTStreamable : public CTObject
{
    CT_DECLARE_CLASS_RECORD()
    CT_DECLARE_INSTANCE_COUNTER(CTStreamable)

public:
    static constexpr uint16_t MARKER = 0xCEAD;
    static constexpr uint16_t OLD_VERSION = 0x5678;
    static constexpr uint16_t OLD_MARKER = 0x1234;

    CTStreamable() = default;

    // Adds the object to the stream's table once; true when it was added. Classes that refer to
    // other streamables register themselves first and, only when that succeeded, each referenced
    // object.
    virtual bool RegisterInStream(CTStream& _oStream);
    // After every object of a loaded stream has read its record; the base resets the version.
    virtual int PostLoad(CTStream& _oStream);
    virtual int PostSave(CTStream& _oStream);
    // Writes the record header at the record offset: u16 version, u16 marker 0xCEAD.
    virtual void Save(CTStream& _oStream);
    // Reads the record header at the record offset; gives the version (0 for the old pair).
    virtual uint16_t Load(CTStream& _oStream);
    // The record's field list (stream order) for tools and text forms; false when the class
    // has none.
    virtual bool WalkFields(CTFieldArchive& _oArchive) { return false; }
    // Drops every reference the object holds to other streamables (a refused load breaks the
    // partly built graph with it, so no cycle outlives the load). The base holds none.
    virtual void ReleaseReferences() {}

    void LoadAt(CTStream& _oStream);
    void SaveAt(CTStream& _oStream);

    uint32_t m_uRecordOffset = 0;
    uint16_t m_uVersion = 0;
};

// Stage-loading progress callback (index, count, start fraction, end fraction, text id); set by
// the program. CTIsInProgressCallback is true while it runs.
using CTStageProgressCallbackFunction = void (*)(uint32_t, uint32_t, float, float, uint32_t);
extern CTStageProgressCallbackFunction CTStageProgressCallback;
extern bool CTIsInProgressCallback;
void CTReportStageProgress(uint32_t _uIndex, uint32_t _uCount, float _fStart, float _fEnd, uint32_t _uTextId);

class CTStream
{
public:
    enum ESaveMode : int32_t
    {
        ESaveMode_Default = 0,
    };
    static constexpr uint32_t CURRENT_VERSION = 115;
    static constexpr uint32_t MIN_CHECKED_VERSION = 103;
    static constexpr uint32_t NULL_REFERENCE = 0;
    static constexpr uint32_t OUTSIDE_REFERENCE = 0xFFFFFFFF;
    // Longest class name a stream may carry.
    static constexpr uint32_t MAX_CLASS_NAME = 256;

    // Error flags (and their texts, GetErrorFlagText).
    enum EError : uint32_t
    {
        ERROR_MEMORY = 1,
        ERROR_FILE = 2,
        ERROR_TEMPORARY_FILE = 4,
        ERROR_CHECK = 8,
        ERROR_VERSION = 16,
        ERROR_COMPRESSION_VERSION = 32,
        ERROR_WRITE = 64,
        ERROR_READ = 128,
        ERROR_BAD_STREAM = 256,
        ERROR_DECOMPRESSION = 512,
        ERROR_COMPRESSION = 1024,
        ERROR_LOAD = 2048,
    };

    explicit CTStream(int32_t _iSaveMode);
    virtual ~CTStream();
    CTStream(const CTStream&) = delete;
    CTStream& operator=(const CTStream&) = delete;

    // Byte operations of the concrete stream.
    virtual void Write(const void* _pData, uint32_t _uSize) = 0;
    // Copies up to size bytes from the read position; the rest of the output is zero-filled.
    // Gives the bytes that came from the stream.
    virtual uint32_t Read(void* _pBuffer, uint32_t _uSize) = 0;
    virtual uint32_t TellRead() = 0;
    virtual uint32_t TellWrite() = 0;
    virtual void SeekRead(uint32_t _uPosition) = 0;
    // Origin 0 from the start, 1 from the write position, 2 the end (the offset unused).
    virtual void SeekWrite(uint32_t _uOffset, int _iOrigin) = 0;
    virtual void SeekWrite(uint32_t _uPosition) = 0;
    virtual void Flush() = 0;
    // Bytes the stream holds.
    virtual uint32_t GetSize() = 0;

    // Writes the whole stream from the roots.
    void Save();
    // Reads a whole stream; with the check flag, a version below 103 is refused and progress is
    // reported. False on any refusal (see the header comment).
    bool Load(bool _bCheckVersionAndReport);

    // Typed writes (little-endian).
    void WriteU8(uint8_t _uValue) { Write(&_uValue, 1); }
    void WriteU16(uint16_t _uValue);
    void WriteU32(uint32_t _uValue);
    void WriteI32(int32_t _iValue) { WriteU32(static_cast<uint32_t>(_iValue)); }
    void WriteF32(float _fValue);
    void WriteString(const std::string& _sValue);
    void WriteObjectReference(const CTStreamable* _poObject);

    // Checked reads: false (value zero or empty) once the stream has failed.
    bool ReadBytes(void* _pBuffer, uint32_t _uSize);
    bool ReadU8(uint8_t& _uValue) { return ReadBytes(&_uValue, 1); }
    bool ReadU16(uint16_t& _uValue);
    bool ReadU32(uint32_t& _uValue);
    bool ReadI32(int32_t& _iValue);
    bool ReadF32(float& _fValue);
    // A length-prefixed string; the length is checked against the bytes left first.
    bool ReadString(std::string& _sValue);
    // A u32 count of records that take at least minimum bytes each; refused when the bytes
    // left cannot hold them (nothing is allocated by a count before that).
    bool ReadCount(uint32_t& _uCount, uint32_t _uMinimumRecordSize);
    // Reads a u32; true when it equals the tag, else the read position goes back.
    bool ReadExpectedTag(uint32_t _uExpected);
    // An owning reference: 0 stores null, an identifier of the table stores that object (it must
    // be a T), 0xFFFFFFFF leaves the target unchanged; any other value fails the load. Owning
    // references take part in the cycle test.
    template <class T>
    bool ReadObjectReference(CTSmartPointer<T>& _oTarget)
    {
        CTStreamable* object = nullptr;
        if (!ReadReference(object, T::GetClassDescriptor(), true))
            return false;
        if (object != nullptr || m_uLastReference == NULL_REFERENCE)
            _oTarget = static_cast<T*>(object);
        return true;
    }
    // A weak (back) reference: the same rules, no cycle test; its target must be owned by a root
    // or an owning reference once the load ends (else it would be freed under the pointer).
    template <class T>
    bool ReadObjectReference(T*& _poTarget)
    {
        CTStreamable* object = nullptr;
        if (!ReadReference(object, T::GetClassDescriptor(), false))
            return false;
        if (object != nullptr || m_uLastReference == NULL_REFERENCE)
            _poTarget = static_cast<T*>(object);
        return true;
    }

    // Registration (the base RegisterInStream).
    bool RegisterObject(CTStreamable* _poObject);

    // Fails the load with a reason (the first reason is kept) and the "Dab stream" flag.
    void Fail(const std::string& _sReason, uint32_t _uFlag = ERROR_BAD_STREAM);
    bool HasFailed() const { return m_bFailed; }
    const std::string& GetFailure() const { return m_sFailure; }

    uint32_t GetErrorFlags() const { return m_uErrorFlags; }
    void AddErrorFlags(uint32_t _uFlags) { m_uErrorFlags |= _uFlags; }
    // Each set flag's text followed by "\n", in increasing bit order.
    std::string GetErrorText() const;
    static const char* GetErrorFlagText(uint32_t _uFlag);

    uint32_t GetVersion() const { return m_uVersion; }
    int32_t GetSaveMode() const { return m_iSaveMode; }
    void SetSaveMode(int32_t _iSaveMode) { m_iSaveMode = _iSaveMode; }
    // The factory the load creates objects with (null: the process-wide one).
    void SetFactory(const CTStreamableFactory* _poFactory) { m_poFactory = _poFactory; }

    void Lock() { m_oLock.lock(); }
    void Unlock() { m_oLock.unlock(); }
    void lock() { Lock(); } // for std::lock_guard
    void unlock() { Unlock(); }

    std::vector<CTSmartPointer<CTStreamable>> m_vRoots;
    // With the flag, a successful load also keeps every object it created, in identifier order
    // (tools list them); otherwise only the roots and the references hold them.
    void SetKeepLoadedObjects(bool _bKeep) { m_bKeepLoadedObjects = _bKeep; }
    const std::vector<CTSmartPointer<CTStreamable>>& GetLoadedObjects() const { return m_vLoadedObjects; }
    uint32_t GetRootCount() const { return static_cast<uint32_t>(m_vRoots.size()); }
    CTStreamable* GetFirstRoot() const { return m_vRoots.empty() ? nullptr : m_vRoots.front().Get(); }

private:
    bool ReadReference(CTStreamable*& _poObject, const CTClassDescriptor* _poClass, bool _bOwning);
    bool CheckOwningCycles();
    bool CheckWeakTargets(const std::vector<CTStreamable*>& _vRoots);
    void ClearTables();
    uint32_t BytesLeft();

    std::set<CTStreamable*> m_oRegisteredSet;
    std::vector<CTStreamable*> m_vRegistered;
    std::map<const CTStreamable*, uint32_t> m_oObjectToId;
    std::vector<CTStreamable*> m_vIdToObject; // index = identifier - 1 (the loaded table)
    std::vector<std::pair<uint32_t, uint32_t>> m_vOwningEdges;
    std::vector<std::pair<uint32_t, uint32_t>> m_vWeakEdges;
    uint32_t m_uLoadingId = 0;
    uint32_t m_uLastReference = 0;
    std::recursive_mutex m_oLock;
    uint32_t m_uVersion = CURRENT_VERSION;
    int32_t m_iSaveMode = 0;
    uint32_t m_uErrorFlags = 0;
    bool m_bFailed = false;
    std::string m_sFailure;
    const CTStreamableFactory* m_poFactory = nullptr;
    bool m_bKeepLoadedObjects = false;
    std::vector<CTSmartPointer<CTStreamable>> m_vLoadedObjects;
};

// Part of an object's data kept in the stream outside the records, written or read again later.
class CTStreamChunk
{
public:
    static constexpr uint32_t NO_OFFSET = 0xFFFFFFFF;
    static constexpr uint32_t TAG = 0x87654321;

    virtual ~CTStreamChunk() = default;
    // Under the stream lock: PrepareRead, ReadHeader, then OnChunkMissing when it failed.
    virtual void ReadChunk(CTStream& _oStream);
    // Under the stream lock: WriteHeader then WriteBody.
    virtual void WriteChunk(CTStream& _oStream);
    // At the end of the stream the first time (remembering the offset), at the offset later;
    // then the tag 0x87654321.
    virtual void WriteHeader(CTStream& _oStream);
    // False when never written; else reads the tag at the offset (not compared).
    virtual bool ReadHeader(CTStream& _oStream);
    virtual void OnChunkMissing() = 0;
    virtual void WriteBody(CTStream& _oStream) {}
    virtual void PrepareRead(CTStream& _oStream) {}

    uint32_t m_uOffset = NO_OFFSET;
};
