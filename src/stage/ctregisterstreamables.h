#pragma once
// The streamable factory map and the registration of the stage classes.
//
// The map goes from class name (exact, case-sensitive; byte-wise order) to a creator that
// builds one default-constructed object and gives its CTStreamable part. The registration table
// in ctregisterstreamables.cpp is the only list of the 87 stage classes a stream may hold, in
// registration order; a class whose code this layer does not build yet is registered with a
// null creator, so a stream naming it is refused as holding a class that cannot be created
// (the name is reported), exactly like a name outside the table. The parent of every class
// comes from the class tree (ctclassdescriptor.h).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CTStreamable;

using CTStreamableCreator = CTStreamable* (*)();

class CTStreamableFactory
{
public:
    // Inserts the name or replaces its creator.
    void RegisterClass(const std::string& _sName, CTStreamableCreator _pfCreator);
    // True when the name is registered (with or without a creator).
    bool IsRegistered(std::string_view _sName) const;
    // A new object of the named class, or null when the name is not registered or has no creator.
    CTStreamable* Create(std::string_view _sName) const;
    const std::map<std::string, CTStreamableCreator, std::less<>>& GetMap() const { return m_oMap; }
    void Clear() { m_oMap.clear(); }

    // The process-wide map (empty until the registration runs).
    static CTStreamableFactory& GetGlobal();

private:
    std::map<std::string, CTStreamableCreator, std::less<>> m_oMap;
};

struct CTStreamableRow
{
    const char* szName;
    CTStreamableCreator pfCreator; // null: class not built yet
};
extern const CTStreamableRow g_aCTStreamableRows[87];

namespace CTRegisterStreamables
{
// Fills the process-wide map from the registration table (insert or replace, in table order).
void SFLB_CTRegisterStreamables_Register();
// Create by name through the process-wide map; null when not registered or not built.
CTStreamable* CreateByName(std::string_view _sName);
}
