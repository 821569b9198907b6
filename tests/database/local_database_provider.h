#pragma once
// Answers a database signal (local, client, ...) with a test database while it lives.
#include "foundation/regsignal.h"

class DBS_CDatabase;

namespace dbtest
{
template <typename RegSignal>
class DatabaseProvider
{
public:
    explicit DatabaseProvider(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase)
    {
        RegSignal::Connect(m_oSlot, this, &DatabaseProvider::Get);
    }
    ~DatabaseProvider() { RegSignal::Disconnect(m_oSlot); }
    DatabaseProvider(const DatabaseProvider&) = delete;
    DatabaseProvider& operator=(const DatabaseProvider&) = delete;

    DBS_CDatabase* Get() { return m_poDatabase; }

private:
    DBS_CDatabase* m_poDatabase;
    typename RegSignal::Connection m_oSlot;
};

using LocalDatabaseProvider = DatabaseProvider<RegSignal_GetLocalDatabase>;
using ClientDatabaseProvider = DatabaseProvider<RegSignal_GetClientDatabase>;
}
