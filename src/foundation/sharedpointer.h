#pragma once
// SharedPointer: a reference-counted owning pointer. The pointee is released through a
// separately allocated count block whose virtual Dispose knows how to delete it, so the owner
// of a SharedPointer of a type need not know how the object is released.
// Counting is plain (not atomic): a SharedPointer and its copies belong to one thread.
#include "foundation/cassert.h"

#include <cstdint>
#include <utility>

class SharedPointerCount
{
public:
    SharedPointerCount() = default;
    virtual ~SharedPointerCount() = default;
    SharedPointerCount(const SharedPointerCount&) = delete;
    SharedPointerCount& operator=(const SharedPointerCount&) = delete;

    // Deletes the pointee.
    virtual void Dispose() = 0;
    // Deletes the count block itself.
    virtual void Destroy() { delete this; }

    // Lowers the use count, disposing of the pointee when it reaches 0, and the owner count,
    // destroying the block when it reaches 0. Accepts an empty block.
    static void Release(SharedPointerCount* count)
    {
        if (!count)
            return;
        if (--count->m_iUseCount != 0)
        {
            --count->m_iOwnerCount;
            return;
        }
        count->Dispose();
        if (--count->m_iOwnerCount == 0)
            count->Destroy();
    }

    void AddOwner()
    {
        ++m_iUseCount;
        ++m_iOwnerCount;
    }

    int32_t GetUseCount() const { return m_iUseCount; }
    int32_t GetOwnerCount() const { return m_iOwnerCount; }

private:
    int32_t m_iUseCount = 1;
    int32_t m_iOwnerCount = 1;
};

// The count block of one pointee type and deleter.
template <class T, class Deleter>
class SharedPointerCountImpl final : public SharedPointerCount
{
public:
    SharedPointerCountImpl(T* pointee, Deleter deleter) : m_pPointee(pointee), m_oDeleter(std::move(deleter)) {}
    void Dispose() override
    {
        T* pointee = m_pPointee;
        m_pPointee = nullptr;
        if (pointee)
            m_oDeleter(pointee);
    }

private:
    T* m_pPointee;
    Deleter m_oDeleter;
};

struct SharedPointerDefaultDelete
{
    template <class T>
    void operator()(T* pointee) const
    {
        delete pointee;
    }
};

template <class T>
class SharedPointer
{
public:
    SharedPointer() = default;
    explicit SharedPointer(T* ptr) { Reset(ptr); }
    template <class Deleter>
    SharedPointer(T* ptr, Deleter deleter)
    {
        Reset(ptr, std::move(deleter));
    }

    // A copy shares the pointee and adds one to both counters of the block.
    SharedPointer(const SharedPointer& other) : m_ptr(other.m_ptr), m_pCount(other.m_pCount)
    {
        if (m_pCount)
            m_pCount->AddOwner();
    }
    SharedPointer(SharedPointer&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr)), m_pCount(std::exchange(other.m_pCount, nullptr))
    {
    }
    SharedPointer& operator=(const SharedPointer& other)
    {
        SharedPointer copy(other);
        Swap(copy);
        return *this;
    }
    SharedPointer& operator=(SharedPointer&& other) noexcept
    {
        SharedPointer moved(std::move(other));
        Swap(moved);
        return *this;
    }
    ~SharedPointer() { SharedPointerCount::Release(m_pCount); }

    // Takes ownership of ptr (deleted with delete) and releases the previous pointee.
    // Resetting to the pointee already owned is reported and changes nothing: the pointer
    // keeps its ownership, so the object is never deleted twice.
    void Reset(T* ptr = nullptr) { Reset(ptr, SharedPointerDefaultDelete()); }

    template <class Deleter>
    void Reset(T* ptr, Deleter deleter)
    {
        const bool selfReset = ptr != nullptr && ptr == m_ptr;
        TWK_CHECK(ptr == 0 || ptr != m_ptr, "self-Reset error");
        if (selfReset)
            return;
        SharedPointerCount* previous = m_pCount;
        m_pCount = ptr ? new SharedPointerCountImpl<T, Deleter>(ptr, std::move(deleter)) : nullptr;
        m_ptr = ptr;
        SharedPointerCount::Release(previous);
    }

    // The pointee; an empty pointer is reported and gives nullptr.
    T* Get() const
    {
        TWK_CHECK(m_ptr != 0, "Trying to access invalid pointer");
        return m_ptr;
    }
    T* operator->() const { return Get(); }

    bool IsEmpty() const { return m_ptr == nullptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    // Counters of the block (0 when empty), for diagnostics.
    int32_t GetUseCount() const { return m_pCount ? m_pCount->GetUseCount() : 0; }

    void Swap(SharedPointer& other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        std::swap(m_pCount, other.m_pCount);
    }

private:
    T* m_ptr = nullptr;
    SharedPointerCount* m_pCount = nullptr;
};
