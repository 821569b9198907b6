#include "stage/ctobject.h"

#include "foundation/strings.h"

#include <map>
#include <mutex>

namespace
{
std::mutex s_oCounterListLock;
CTInstanceCounter* s_poCounterHead = nullptr;
}

int32_t CTObject::DecRefCount(CTObject* _poObject)
{
    if (_poObject->m_iRefCount == 1)
    {
        _poObject->m_iRefCount = 0;
        _poObject->DeleteThis();
        return 0;
    }
    return --_poObject->m_iRefCount;
}

CTInstanceCounter& CTInstanceCounter::Create()
{
    std::lock_guard<std::mutex> guard(s_oCounterListLock);
    auto* counter = new CTInstanceCounter(); // lives until exit, like the list
    counter->poNext = s_poCounterHead;
    s_poCounterHead = counter;
    return *counter;
}

CTInstanceCounter* CTInstanceCounter::GetListHead()
{
    std::lock_guard<std::mutex> guard(s_oCounterListLock);
    return s_poCounterHead;
}

std::string CTFormatThousands(uint64_t _uValue)
{
    std::string digits = std::to_string(_uValue);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

void CTAppendMemoryLine(std::string& _sOut, const std::string& _sLabel, uint32_t _uBytes)
{
    _sOut += String_Printf("%s : %s Ko\n", _sLabel.c_str(), CTFormatThousands(_uBytes / 1000).c_str());
}

uint32_t CTBuildMemoryReport(std::string& _sOut)
{
    _sOut.clear();
    uint32_t total = 0;
    struct Entry
    {
        const CTInstanceCounter* poCounter;
        int32_t iDerived;
    };
    std::map<const CTClassDescriptor*, Entry> byClass;
    for (const CTInstanceCounter* counter = CTInstanceCounter::GetListHead(); counter; counter = counter->poNext)
    {
        const CTClassDescriptor* record = counter->poClass;
        if (record == nullptr)
        {
            const int32_t count = counter->iLiveCount;
            if (count != 0)
            {
                const uint64_t bytes = static_cast<uint64_t>(static_cast<int64_t>(count) * counter->iObjectSize);
                _sOut += String_Printf("%5i instances of %5i bytes allocated (%s bytes)\n", count,
                                       static_cast<int32_t>(counter->iObjectSize), CTFormatThousands(bytes).c_str());
                total += static_cast<uint32_t>(bytes);
            }
            continue;
        }
        byClass[record] = Entry{counter, 0};
    }
    for (auto& [record, entry] : byClass)
    {
        auto parent = byClass.find(record->GetParent());
        if (record->GetParent() != nullptr && parent != byClass.end())
            parent->second.iDerived += entry.poCounter->iLiveCount;
    }
    for (auto& [record, entry] : byClass)
    {
        const int32_t own = entry.poCounter->iLiveCount - entry.iDerived;
        if (own == 0)
            continue;
        const int32_t size = entry.poCounter->iObjectSize;
        const uint64_t bytes = static_cast<uint64_t>(static_cast<int64_t>(own) * size);
        _sOut += String_Printf("%5i instances of %5i bytes allocated for %s (%s bytes)\n", own, size,
                               record->GetName().c_str(), CTFormatThousands(bytes).c_str());
        total += static_cast<uint32_t>(bytes);
    }
    return total;
}
