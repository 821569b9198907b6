// Observers: notification order, the arguments' lifetime and the release of observers.
#include "stage/ctobservable.h"

#include <gtest/gtest.h>

namespace
{
struct Args : CTObserverArgs
{
    static int s_iLive;
    explicit Args(int _iValue) : iValue(_iValue) { ++s_iLive; }
    ~Args() override { --s_iLive; }
    int iValue;
};
int Args::s_iLive = 0;

struct Recorder : CTObserver
{
    const CTClassDescriptor* GetType() const override { return nullptr; }
    Recorder(std::vector<std::string>& _vLog, std::string _sName) : vLog(_vLog), sName(std::move(_sName)) {}
    void OnNotify(uint32_t _uEvent, CTObserverArgs* _poArgs) override
    {
        vLog.push_back(sName + ":" + std::to_string(_uEvent) + ":" + std::to_string(static_cast<Args*>(_poArgs)->iValue));
    }
    std::vector<std::string>& vLog;
    std::string sName;
};
}

TEST(CTObservable, NotifiesInOrderAndReleasesTheArguments)
{
    std::vector<std::string> log;
    CTSmartPointer<Recorder> first = new Recorder(log, "first");
    {
        CTObservable observable;
        observable.AddObserver(1, first.Get());
        observable.AddObserver(1, new Recorder(log, "second"));
        observable.AddObserver(2, first.Get());
        EXPECT_EQ(first->GetRefCount(), 3);
        observable.Notify(1, new Args(7));
        EXPECT_EQ(log, (std::vector<std::string>{"first:1:7", "second:1:7"}));
        EXPECT_EQ(Args::s_iLive, 0);
        observable.Notify(3, new Args(8)); // no observers: still released
        EXPECT_EQ(Args::s_iLive, 0);
        EXPECT_TRUE(observable.RemoveObserver(1, first.Get()));
        EXPECT_FALSE(observable.RemoveObserver(5, first.Get()));
        EXPECT_EQ(observable.GetObserverCount(1), 1u);
    }
    EXPECT_EQ(first->GetRefCount(), 1); // the destructor released its references
}
