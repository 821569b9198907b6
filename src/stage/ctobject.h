#pragma once
// Reference-counted objects of the stage layer, their smart pointer and the per-class instance
// counters behind the memory report.
//
// A CTObject starts with a count of 0; CTSmartPointer holds one reference; the release that
// brings the count from 1 to 0 deletes the object at once through DeleteThis. Counts are plain
// integers: references to one object are taken and released on one thread only.
//
// Every counted class has a CTInstanceCounter {live count, object size, class record, next}.
// Counters are linked into one global list on first request and never unlinked. A constructor
// raises its own class's counter (a CTInstanceTicket member does it after the base classes are
// built), so a base class's count includes the instances of its subclasses; the memory report
// subtracts them again.
#include "stage/ctclassdescriptor.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

class CTObject
{
public:
    CTObject() = default;
    CTObject(const CTObject&) = delete;
    CTObject& operator=(const CTObject&) = delete;
    virtual ~CTObject() = default;
    // Destroys and frees the object.
    virtual void DeleteThis() { delete this; }
    virtual const CTClassDescriptor* GetType() const = 0;

    void AddRef() { ++m_iRefCount; }
    int32_t GetRefCount() const { return m_iRefCount; }
    // Decrements the count and gives the new value; at 1 -> 0 deletes the object and gives 0.
    static int32_t DecRefCount(CTObject* _poObject);

private:
    int32_t m_iRefCount = 0;
};

// One counted reference to a CTObject (or a class derived from it); may be null.
template <class T = CTObject>
class CTSmartPointer
{
public:
    CTSmartPointer() = default;
    CTSmartPointer(T* _poObject) : m_poObject(_poObject) { Add(); } // NOLINT: implicit like a pointer
    CTSmartPointer(const CTSmartPointer& _oOther) : m_poObject(_oOther.m_poObject) { Add(); }
    CTSmartPointer(CTSmartPointer&& _oOther) noexcept : m_poObject(std::exchange(_oOther.m_poObject, nullptr)) {}
    virtual ~CTSmartPointer() { Drop(); }

    CTSmartPointer& operator=(T* _poObject)
    {
        if (_poObject == m_poObject)
            return *this;
        T* old = m_poObject;
        m_poObject = _poObject;
        Add();
        if (old != nullptr)
            CTObject::DecRefCount(old);
        return *this;
    }
    CTSmartPointer& operator=(const CTSmartPointer& _oOther) { return *this = _oOther.m_poObject; }
    CTSmartPointer& operator=(CTSmartPointer&& _oOther) noexcept
    {
        if (this != &_oOther)
        {
            Drop();
            m_poObject = std::exchange(_oOther.m_poObject, nullptr);
        }
        return *this;
    }

    T* Get() const { return m_poObject; }
    T* operator->() const { return m_poObject; }
    T& operator*() const { return *m_poObject; }
    explicit operator bool() const { return m_poObject != nullptr; }

private:
    void Add()
    {
        if (m_poObject != nullptr)
            m_poObject->AddRef();
    }
    void Drop()
    {
        if (T* old = std::exchange(m_poObject, nullptr))
            CTObject::DecRefCount(old);
    }
    T* m_poObject = nullptr;
};

struct CTInstanceCounter
{
    std::atomic<int32_t> iLiveCount{0};
    std::atomic<int32_t> iObjectSize{0};
    std::atomic<const CTClassDescriptor*> poClass{nullptr};
    CTInstanceCounter* poNext = nullptr;

    // A zeroed counter pushed at the front of the global list (thread-safe).
    static CTInstanceCounter& Create();
    static CTInstanceCounter* GetListHead();
};

// Raises a counter for its lifetime (a member of each counted class).
class CTInstanceTicket
{
public:
    CTInstanceTicket(CTInstanceCounter& _oCounter, int32_t _iSize, const CTClassDescriptor* _poClass)
        : m_oCounter(_oCounter)
    {
        m_oCounter.iObjectSize = _iSize;
        m_oCounter.poClass = _poClass;
        ++m_oCounter.iLiveCount;
    }
    CTInstanceTicket(const CTInstanceTicket&) = delete;
    CTInstanceTicket& operator=(const CTInstanceTicket&) = delete;
    ~CTInstanceTicket() { --m_oCounter.iLiveCount; }

private:
    CTInstanceCounter& m_oCounter;
};

// The instance report: one line per class with instances of its own, "%5i instances of %5i bytes
// allocated for %s (%s bytes)\n"; gives the total of bytes.
uint32_t CTBuildMemoryReport(std::string& _sOut);
// "%s : %s Ko\n" with the byte count / 1,000 in groups of three digits.
void CTAppendMemoryLine(std::string& _sOut, const std::string& _sLabel, uint32_t _uBytes);
// Digits in groups of three separated by blanks ("1 234 567").
std::string CTFormatThousands(uint64_t _uValue);

// Declares the counter getter and the ticket member of a counted class.
#define CT_DECLARE_INSTANCE_COUNTER(Class)                                                      \
public:                                                                                         \
    static CTInstanceCounter& GetInstanceCounter();                                            \
                                                                                                \
private:                                                                                        \
    CTInstanceTicket m_oInstanceTicket{GetInstanceCounter(), static_cast<int32_t>(sizeof(Class)), \
                                       Class::GetClassDescriptor()};

#define CT_DEFINE_INSTANCE_COUNTER(Class)                               \
    CTInstanceCounter& Class::GetInstanceCounter()                      \
    {                                                                   \
        static CTInstanceCounter& s_oCounter = CTInstanceCounter::Create(); \
        return s_oCounter;                                              \
    }
