#pragma once
// A stream held in memory in a chain of 4,096-byte nodes (4,088 data bytes and the link to the
// next node). It grows node by node without reallocating or copying; every node but the last
// is full. Loaded whole from a file, or written to.
#include "foundation/stream.h"

class MemoryStream final : public Stream
{
public:
    static constexpr int64_t NODE_DATA_SIZE = 4088;

    MemoryStream() = default;
    ~MemoryStream() override;

    // Loads the whole file (readable, not writable). False, with an empty stream, when the file
    // cannot be opened or a read fails before its end.
    bool OpenRead(std::string_view _sPath) override;
    // Empties the stream for writing (writable, not readable); the path is not used.
    bool OpenWrite(std::string_view _sPath) override;
    // Frees all nodes; the readable and writable flags stay.
    bool Close() override;
    bool Rewind() override;
    bool CanRead() const override { return m_bReadable; }
    int64_t Read(void* _pBuffer, int64_t _i64Length) override;
    // Writes at the cursor (appends at the end; after a rewind overwrites in place and only grows
    // the stream past its end). Gives the length.
    int64_t Write(const void* _pData, int64_t _i64Length) override;
    // True only when all the bytes were passed.
    bool Skip(int64_t _i64Length) override;
    bool IsReserved() const override { return m_bReserved; }
    int64_t GetSize() override { return m_i64Size; }
    int64_t GetPosition() const override { return m_i64Position; }

    // Nodes in the chain (for inspection).
    int64_t GetNodeCount() const;

private:
    struct Node
    {
        uint8_t data[NODE_DATA_SIZE];
        Node* next;
    };
    static_assert(sizeof(void*) != 8 || sizeof(Node) == 4096, "a node is 4,096 bytes");

    void FreeAll();
    Node* AppendNode();
    Node* LinkNode(Node* node); // after the last node; gives it back
    // Moves the cursor forward by up to length bytes, copying them out when buffer is not null.
    int64_t Advance(uint8_t* _pBuffer, int64_t _i64Length);

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    Node* m_pCursor = nullptr;
    int64_t m_i64CursorOffset = 0;
    int64_t m_i64Size = 0;
    int64_t m_i64LastUsed = 0; // bytes used in the last node
    int64_t m_i64Position = 0;
    bool m_bReadable = false;
    bool m_bWritable = false;
    bool m_bReserved = false;
};
