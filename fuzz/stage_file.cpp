// Loads the input as a stage file through FileStream and the checked stage stream, with the
// stage-data and stage-info classes and a node class that owns and refers to other objects
// (standing in for the stage classes built later), so class tables, references, cycles and
// every stage-data version branch are reachable. The first byte chooses the form: bit 0
// compressed, bit 1 version check. A loaded stream is saved and loaded again, and must give the
// same bytes.
#include "stage/ctregisterstreamables.h"
#include "stage/ctstagedata.h"
#include "stage/ctstageinfo.h"
#include "stage/filestream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
class FuzzNode : public CTStreamable
{
public:
    static const CTClassDescriptor* GetClassDescriptor() { return CTClassTree::Find("CTLandscapeTree"); }
    const CTClassDescriptor* GetType() const override { return GetClassDescriptor(); }
    bool RegisterInStream(CTStream& _oStream) override
    {
        if (!CTStreamable::RegisterInStream(_oStream))
            return false;
        for (auto& child : children)
            if (child)
                child->RegisterInStream(_oStream);
        return true;
    }
    void Save(CTStream& _oStream) override
    {
        CTStreamable::Save(_oStream);
        for (auto& child : children)
            _oStream.WriteObjectReference(child.Get());
        _oStream.WriteObjectReference(data.Get());
        _oStream.WriteObjectReference(back);
    }
    uint16_t Load(CTStream& _oStream) override
    {
        const uint16_t version = CTStreamable::Load(_oStream);
        for (auto& child : children)
            _oStream.ReadObjectReference(child);
        _oStream.ReadObjectReference(data);
        _oStream.ReadObjectReference(back);
        return version;
    }
    void ReleaseReferences() override
    {
        for (auto& child : children)
            child = nullptr;
        data = nullptr;
    }
    CTSmartPointer<FuzzNode> children[2];
    CTSmartPointer<CTStageData> data;
    CTStreamable* back = nullptr;
};

const CTStreamableFactory& Factory()
{
    static CTStreamableFactory factory = [] {
        CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
        CTStreamableFactory f = CTStreamableFactory::GetGlobal();
        f.RegisterClass("CTLandscapeTree", [] { return static_cast<CTStreamable*>(new FuzzNode()); });
        return f;
    }();
    return factory;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FileStream::SetMaxLoadSize(16u << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool compressed = (data[0] & 1) != 0;
    const bool check = (data[0] & 2) != 0;
    FileStream stream;
    stream.SetFactory(&Factory());
    if (!stream.LoadBytes(data + 1, size - 1, compressed, check))
        return 0;
    // What loaded saves and loads again; from then on the bytes are stable (a first save may
    // turn an outside reference of the input into a null one).
    std::vector<CTSmartPointer<CTStreamable>> roots = stream.m_vRoots;
    std::vector<uint8_t> previous;
    for (int round = 0; round < 3; ++round)
    {
        FileStream save;
        save.m_vRoots = roots;
        save.Save();
        const std::vector<uint8_t> saved = save.GetContents();
        if (round == 2 && saved != previous)
            std::abort();
        previous = saved;
        FileStream load;
        load.SetFactory(&Factory());
        if (!load.LoadBytes(saved.data(), saved.size(), false, false))
            std::abort();
        roots = load.m_vRoots;
    }
    return 0;
}
