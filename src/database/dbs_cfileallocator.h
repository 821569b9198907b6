// The allocator a database's memory files use: the database's own when it was given one, else
// one owned by the operation for its duration (a memory file cannot grow without one).
#pragma once

#include "foundation/mem_callocator.h"

#include <memory>

class DBS_CFileAllocator
{
public:
    DBS_CFileAllocator(Mem_CAllocator* _poDatabase, const char* _szName)
        : m_poDatabase(_poDatabase), m_szName(_szName)
    {
    }
    Mem_CAllocator* Get()
    {
        if (m_poDatabase != nullptr)
            return m_poDatabase;
        if (!m_poOwn)
            m_poOwn = std::make_unique<Mem_CAllocator>(m_szName);
        return m_poOwn.get();
    }

private:
    Mem_CAllocator* m_poDatabase;
    const char* m_szName;
    std::unique_ptr<Mem_CAllocator> m_poOwn;
};
