#include "foundation/memorystream.h"

#include "foundation/streamfile.h"

#include <algorithm>
#include <cstring>
#include <memory>

MemoryStream::~MemoryStream()
{
    FreeAll();
}

void MemoryStream::FreeAll()
{
    Node* node = m_pHead;
    while (node)
    {
        Node* next = node->next;
        delete node;
        node = next;
    }
    m_pHead = m_pTail = m_pCursor = nullptr;
    m_i64CursorOffset = 0;
    m_i64Size = 0;
    m_i64LastUsed = 0;
    m_i64Position = 0;
}

MemoryStream::Node* MemoryStream::AppendNode()
{
    Node* node = new Node;
    node->next = nullptr;
    return LinkNode(node);
}

MemoryStream::Node* MemoryStream::LinkNode(Node* node)
{
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
    m_i64LastUsed = 0;
    return node;
}

int64_t MemoryStream::GetNodeCount() const
{
    int64_t count = 0;
    for (const Node* node = m_pHead; node; node = node->next)
        ++count;
    return count;
}

bool MemoryStream::OpenRead(std::string_view _sPath)
{
    FreeAll();
    m_bReadable = true;
    m_bWritable = false;
    StreamFile file;
    if (!file.OpenRead(_sPath))
        return false;
    // Blocks go straight from the file into the nodes.
    while (true)
    {
        std::unique_ptr<Node> node(new Node);
        node->next = nullptr;
        const int64_t got = file.Read(node->data, NODE_DATA_SIZE);
        if (got <= 0)
            break;
        LinkNode(node.release());
        m_i64Size += got;
        m_i64LastUsed = got;
        if (got < NODE_DATA_SIZE)
        {
            m_pTail->data[got] = 0;
            break;
        }
    }
    if (file.HasReadError())
    {
        FreeAll();
        return false;
    }
    Rewind();
    return true;
}

bool MemoryStream::OpenWrite(std::string_view)
{
    FreeAll();
    m_bReadable = false;
    m_bWritable = true;
    return true;
}

bool MemoryStream::Close()
{
    FreeAll();
    return true;
}

bool MemoryStream::Rewind()
{
    m_pCursor = m_pHead;
    m_i64CursorOffset = 0;
    m_i64Position = 0;
    return true;
}

int64_t MemoryStream::Advance(uint8_t* _pBuffer, int64_t _i64Length)
{
    int64_t done = 0;
    while (done < _i64Length && m_pCursor)
    {
        const int64_t end = m_pCursor->next ? NODE_DATA_SIZE : m_i64LastUsed;
        const int64_t available = end - m_i64CursorOffset;
        if (available <= 0)
        {
            if (!m_pCursor->next)
                break;
            m_pCursor = m_pCursor->next;
            m_i64CursorOffset = 0;
            continue;
        }
        const int64_t n = std::min(available, _i64Length - done);
        if (_pBuffer)
            std::memcpy(_pBuffer + done, m_pCursor->data + m_i64CursorOffset, static_cast<size_t>(n));
        m_i64CursorOffset += n;
        m_i64Position += n;
        done += n;
    }
    return done;
}

int64_t MemoryStream::Read(void* _pBuffer, int64_t _i64Length)
{
    if (!m_bReadable || !_pBuffer || _i64Length <= 0)
        return 0;
    return Advance(static_cast<uint8_t*>(_pBuffer), _i64Length);
}

bool MemoryStream::Skip(int64_t _i64Length)
{
    if (!m_bReadable || _i64Length < 0)
        return false;
    return Advance(nullptr, _i64Length) == _i64Length;
}

int64_t MemoryStream::Write(const void* _pData, int64_t _i64Length)
{
    if (!m_bWritable || !_pData || _i64Length <= 0)
        return 0;
    const uint8_t* data = static_cast<const uint8_t*>(_pData);
    int64_t remaining = _i64Length;
    while (remaining > 0)
    {
        if (!m_pCursor)
        {
            m_pCursor = m_pHead ? m_pHead : AppendNode();
            m_i64CursorOffset = 0;
        }
        else if (m_i64CursorOffset == NODE_DATA_SIZE)
        {
            m_pCursor = m_pCursor->next ? m_pCursor->next : AppendNode();
            m_i64CursorOffset = 0;
        }
        const int64_t n = std::min(NODE_DATA_SIZE - m_i64CursorOffset, remaining);
        std::memcpy(m_pCursor->data + m_i64CursorOffset, data, static_cast<size_t>(n));
        m_i64CursorOffset += n;
        m_i64Position += n;
        data += n;
        remaining -= n;
        if (m_pCursor == m_pTail && m_i64CursorOffset > m_i64LastUsed)
        {
            // The stream grew: record the end and keep a zero byte after it.
            m_i64LastUsed = m_i64CursorOffset;
            if (m_i64CursorOffset < NODE_DATA_SIZE)
                m_pCursor->data[m_i64CursorOffset] = 0;
        }
        m_i64Size = std::max(m_i64Size, m_i64Position);
    }
    return _i64Length;
}
