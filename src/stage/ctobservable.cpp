#include "stage/ctobservable.h"

CT_DEFINE_CLASS_RECORD(CTObserverArgs)
CT_DEFINE_INSTANCE_COUNTER(CTObserverArgs)

CTObservable::~CTObservable()
{
    for (auto& [event, observers] : m_oObservers)
        for (auto& observer : observers)
            observer = nullptr;
}

void CTObservable::AddObserver(uint32_t _uEvent, CTObserver* _poObserver)
{
    m_oObservers[_uEvent].emplace_back(_poObserver);
}

bool CTObservable::RemoveObserver(uint32_t _uEvent, CTObserver* _poObserver)
{
    auto it = m_oObservers.find(_uEvent);
    if (it == m_oObservers.end())
        return false;
    for (auto entry = it->second.begin(); entry != it->second.end(); ++entry)
        if (entry->Get() == _poObserver)
        {
            it->second.erase(entry);
            return true;
        }
    return false;
}

void CTObservable::Notify(uint32_t _uEvent, CTObserverArgs* _poArgs)
{
    const CTSmartPointer<CTObserverArgs> hold(_poArgs);
    auto it = m_oObservers.find(_uEvent);
    if (it == m_oObservers.end())
        return;
    // A copy: an observer may add or remove observers while it is notified.
    const std::vector<CTSmartPointer<CTObserver>> observers = it->second;
    for (const auto& observer : observers)
        if (observer)
            observer->OnNotify(_uEvent, _poArgs);
}

size_t CTObservable::GetObserverCount(uint32_t _uEvent) const
{
    auto it = m_oObservers.find(_uEvent);
    return it == m_oObservers.end() ? 0 : it->second.size();
}
