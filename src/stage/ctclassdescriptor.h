#pragma once
// Run-time type records of the stage layer's classes.
//
// Every class of the layer has one CTClassDescriptor {parent record, class name}; the records
// form a tree that mirrors single inheritance and are compared by address, never by name (the
// name CTAbstractLandscapeTreeMap has two root records, one per branch). A kind test walks the
// parent chain of the object's record: at most six records, no string work. The record's name
// is what the stage stream writes for a saved object and what the streamable factory maps back
// to a creator.
//
// The class tree table in ctclassdescriptor.cpp is the only description of the tree: every record
// of the layer is built from it at once, on the first request (thread-safe), and lives until
// exit. A class's GetClassDescriptor returns its row's record.
#include <cstdint>
#include <string>
#include <string_view>

class CTObject;

class CTClassDescriptor
{
public:
    virtual ~CTClassDescriptor() = default;

    const CTClassDescriptor* GetParent() const { return m_poParent; }
    const std::string& GetName() const { return m_sName; }
    // True when this record is the target or descends from it.
    bool IsKindOf(const CTClassDescriptor* _poTarget) const;

private:
    friend class CTClassTree;
    const CTClassDescriptor* m_poParent = nullptr;
    std::string m_sName;
};

// The whole tree of records.
class CTClassTree
{
public:
    static constexpr uint32_t RECORD_COUNT = 187;

    // The record of a class by its table key: the class name, or "CTAbstractLandscapeTreeMap#2"
    // for the second record of that name. Null when the table has no such key.
    static const CTClassDescriptor* Find(std::string_view _sKey);
    // Record i of the table, in table order (parents before children); null past the end.
    static const CTClassDescriptor* GetRecord(uint32_t _uIndex);

    // Used once, while the tree is built.
    static void Fill(CTClassDescriptor& _oRecord, const char* _szName, const CTClassDescriptor* _poParent);
};

// Kind tests and casts: null objects give false / null.
bool CTIsKindOf(const CTClassDescriptor* _poTarget, const CTObject* _poObject);
CTObject* CTCastIfKindOf(const CTClassDescriptor* _poTarget, CTObject* _poObject);

// Typed form: the object as T when it is a T, else null.
template <class T>
T* CTCastIfKindOf(CTObject* _poObject)
{
    return static_cast<T*>(CTCastIfKindOf(T::GetClassDescriptor(), _poObject));
}

// Declares a class's record getter and GetType; CT_DEFINE_CLASS_RECORD defines them from the tree.
#define CT_DECLARE_CLASS_RECORD()                          \
public:                                                    \
    static const CTClassDescriptor* GetClassDescriptor();  \
    const CTClassDescriptor* GetType() const override;

#define CT_DEFINE_CLASS_RECORD(Class)                                                  \
    const CTClassDescriptor* Class::GetClassDescriptor()                               \
    {                                                                                  \
        static const CTClassDescriptor* s_poRecord = CTClassTree::Find(#Class);        \
        return s_poRecord;                                                             \
    }                                                                                  \
    const CTClassDescriptor* Class::GetType() const { return GetClassDescriptor(); }
