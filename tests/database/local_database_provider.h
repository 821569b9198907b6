#pragma once
// Answers the local-database signal with a test database while it lives.
#include "foundation/regsignal.h"

class DBS_CDatabase;

namespace dbtest
{
class LocalDatabaseProvider
{
public:
    explicit LocalDatabaseProvider(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase)
    {
        RegSignal_GetLocalDatabase::Connect(m_oSlot, this, &LocalDatabaseProvider::Get);
    }
    ~LocalDatabaseProvider() { RegSignal_GetLocalDatabase::Disconnect(m_oSlot); }
    LocalDatabaseProvider(const LocalDatabaseProvider&) = delete;
    LocalDatabaseProvider& operator=(const LocalDatabaseProvider&) = delete;

    DBS_CDatabase* Get() { return m_poDatabase; }

private:
    DBS_CDatabase* m_poDatabase;
    RegSignal_GetLocalDatabase::Connection m_oSlot;
};
}
