#pragma once
// The installed backend of a platform interface, with the interface's own default (its "absent"
// backend) answering while none is installed. Install(nullptr) restores the default.
#include <atomic>

template <class TInterface>
class Platform_BackendSlot
{
public:
    TInterface& Get()
    {
        TInterface* poBackend = m_poInstalled.load();
        return poBackend != nullptr ? *poBackend : m_oAbsent;
    }
    // Returns the previous backend (null for the default).
    TInterface* Install(TInterface* _poBackend) { return m_poInstalled.exchange(_poBackend); }

private:
    TInterface m_oAbsent;
    std::atomic<TInterface*> m_poInstalled{nullptr};
};
