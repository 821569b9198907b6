#include "script/vm_handleregistry.h"

#include <gtest/gtest.h>

namespace
{
Net_CArgument Handle(void* object)
{
    Net_CArgument handle;
    handle.SetDynamic(object);
    return handle;
}
}  // namespace

class VmHandleRegistry : public ::testing::Test
{
protected:
    void SetUp() override { VM_HandleRegistry::ResetForTests(); }
    void TearDown() override { VM_HandleRegistry::ResetForTests(); }
};

TEST_F(VmHandleRegistry, OnlyLiveObjectsOfTheExpectedKindAreGiven)
{
    int document = 0;
    int file = 0;
    VM_HandleRegistry::Register(&document, VM_EHANDLE_XmlDocument);
    VM_HandleRegistry::Register(&file, VM_EHANDLE_File);
    VM_HandleRegistry::Register(nullptr, VM_EHANDLE_File);
    EXPECT_EQ(VM_HandleRegistry::Count(), 2u);

    struct Case { Net_CArgument handle; uint32_t kind; void* expected; };
    Net_CArgument integer;
    integer.SetInt(static_cast<int32_t>(reinterpret_cast<uintptr_t>(&file)));
    const Case cases[] = {
        {Handle(&document), VM_EHANDLE_XmlDocument, &document},
        {Handle(&document), VM_EHANDLE_File, nullptr},        // wrong kind
        {Handle(&file), VM_EHANDLE_File, &file},
        {Handle(nullptr), VM_EHANDLE_File, nullptr},
        {Handle(&document + 1), VM_EHANDLE_XmlDocument, nullptr},  // unknown address
        {integer, VM_EHANDLE_File, nullptr},                       // not a handle at all
        {Handle(&file), VM_EHANDLE_None, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VM_HandleRegistry::Get(c.handle, c.kind), c.expected);

    EXPECT_TRUE(VM_HandleRegistry::Unregister(&file));
    EXPECT_FALSE(VM_HandleRegistry::Unregister(&file));
    EXPECT_EQ(VM_HandleRegistry::Get(Handle(&file), VM_EHANDLE_File), nullptr);  // stale
    EXPECT_EQ(VM_HandleRegistry::KindOf(&document), static_cast<uint32_t>(VM_EHANDLE_XmlDocument));
    EXPECT_EQ(VM_HandleRegistry::GetAs<int>(Handle(&document), VM_EHANDLE_XmlDocument), &document);
    VM_HandleRegistry::ResetForTests();
    EXPECT_EQ(VM_HandleRegistry::Count(), 0u);
    EXPECT_FALSE(VM_HandleRegistry::IsLive(&document, VM_EHANDLE_XmlDocument));
}
