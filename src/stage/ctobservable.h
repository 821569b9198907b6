#pragma once
// Publish/subscribe member of the objects that publish events (path splines, routes, the sprint
// manager). Observers are counted objects; a notification calls OnNotify(event, arguments) on
// every observer of that event in the order they were added. The arguments object is held for
// the whole notification and released afterwards, so a fresh arguments object with no other
// owner is deleted when the notification ends (also when no observer is registered).
#include "stage/ctobject.h"

#include <cstdint>
#include <map>
#include <vector>

// Arguments of a notification; subclasses carry the data of particular events.
class CTObserverArgs : public CTObject
{
    CT_DECLARE_CLASS_RECORD()
    CT_DECLARE_INSTANCE_COUNTER(CTObserverArgs)
};

class CTObserver : public CTObject
{
public:
    virtual void OnNotify(uint32_t _uEvent, CTObserverArgs* _poArgs) = 0;
};

class CTObservable
{
public:
    virtual ~CTObservable();

    void AddObserver(uint32_t _uEvent, CTObserver* _poObserver);
    // Removes the first entry of that observer for the event; false when it was not there.
    bool RemoveObserver(uint32_t _uEvent, CTObserver* _poObserver);
    void Notify(uint32_t _uEvent, CTObserverArgs* _poArgs);
    size_t GetObserverCount(uint32_t _uEvent) const;

private:
    std::map<uint32_t, std::vector<CTSmartPointer<CTObserver>>> m_oObservers;
};
