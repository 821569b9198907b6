#pragma once
// Test seam of the script machine: a small code builder over the one instruction table, and a
// fixture that hands a program (code, strings, heap, exports, externals) to a fresh memory.
#include "foundation/cassert.h"
#include "net/net_cargument.h"
#include "script/vm_cassembler.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cinterface.h"
#include "script/vm_cmemory.h"
#include "script/vm_cprogram.h"
#include "script/vm_cstringtable.h"
#include "script/vm_opcodes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vmtest
{
class CodeBuilder
{
public:
    std::vector<uint8_t> code;

    CodeBuilder& Label(const std::string& name)
    {
        m_oLabels[name] = static_cast<uint32_t>(code.size());
        return *this;
    }
    uint32_t At(const std::string& name) const { return m_oLabels.at(name); }
    uint32_t Here() const { return static_cast<uint32_t>(code.size()); }

    CodeBuilder& Op(VM_EOpcode op)
    {
        Expect(op, VM_EOPERANDS_None);
        code.push_back(op);
        return *this;
    }
    CodeBuilder& B4(VM_EOpcode op, uint32_t value)
    {
        Expect(op, VM_EOPERANDS_B4);
        code.push_back(op);
        U32(value);
        return *this;
    }
    CodeBuilder& B4(VM_EOpcode op, const std::string& label)
    {
        Expect(op, VM_EOPERANDS_B4);
        code.push_back(op);
        m_aoFixups.push_back({code.size(), label});
        U32(0);
        return *this;
    }
    CodeBuilder& B6(VM_EOpcode op, uint32_t value, uint16_t second)
    {
        Expect(op, VM_EOPERANDS_B6);
        code.push_back(op);
        U32(value);
        U16(second);
        return *this;
    }
    CodeBuilder& B6(VM_EOpcode op, const std::string& label, uint16_t second)
    {
        Expect(op, VM_EOPERANDS_B6);
        code.push_back(op);
        m_aoFixups.push_back({code.size(), label});
        U32(0);
        U16(second);
        return *this;
    }
    CodeBuilder& A(VM_EOpcode op, uint32_t value, uint8_t tag, uint8_t kind, uint16_t count = 0)
    {
        Expect(op, VM_EOPERANDS_A);
        code.push_back(op);
        U32(value);
        code.push_back(tag);
        code.push_back(kind);
        U16(count);
        return *this;
    }
    // Shorthands.
    CodeBuilder& Int(int32_t value) { return A(VM_EOPCODE_pushImmediate, static_cast<uint32_t>(value), i32t, 127); }
    CodeBuilder& Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return A(VM_EOPCODE_pushImmediate, bits, f32t, 127);
    }
    CodeBuilder& Addr(VM_EOpcode op, uint32_t address, uint8_t kind, uint16_t count = 0)
    {
        return A(op, address, pointert, kind, count);
    }
    CodeBuilder& PushLocal(uint32_t index) { return Addr(VM_EOPCODE_push, index, VM_EPOINTER_Local); }
    CodeBuilder& StoreLocal(uint32_t index) { return Addr(VM_EOPCODE_store, index, VM_EPOINTER_Local); }
    CodeBuilder& PushHeap(uint32_t index) { return Addr(VM_EOPCODE_push, index, VM_EPOINTER_Heap); }
    CodeBuilder& Str(uint32_t index) { return B4(VM_EOPCODE_pushString, index); }
    CodeBuilder& Call(const std::string& label, uint16_t arguments) { return B6(VM_EOPCODE_call, label, arguments); }
    CodeBuilder& CallExt(uint32_t index, uint16_t arguments) { return B6(VM_EOPCODE_callExternal, index, arguments); }

    std::vector<uint8_t> Finish()
    {
        for (auto& fixup : m_aoFixups)
        {
            const uint32_t target = m_oLabels.at(fixup.second);
            std::memcpy(&code[fixup.first], &target, 4);
        }
        return code;
    }

private:
    void Expect(VM_EOpcode op, VM_EOperandFormat format)
    {
        EXPECT_EQ(VM_FindOpcode(static_cast<uint32_t>(op))->m_eFormat, format) << "operands of opcode " << int(op);
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            code.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U16(uint16_t v)
    {
        code.push_back(static_cast<uint8_t>(v));
        code.push_back(static_cast<uint8_t>(v >> 8));
    }
    std::map<std::string, uint32_t> m_oLabels;
    std::vector<std::pair<size_t, std::string>> m_aoFixups;
};

inline Net_CArgument IntArg(int32_t v)
{
    Net_CArgument a;
    a.SetInt(v);
    return a;
}
inline Net_CArgument FloatArg(float v)
{
    Net_CArgument a;
    a.SetFloat(v);
    return a;
}
inline Net_CArgument StrArg(const char* v)
{
    Net_CArgument a;
    a.SetString(v);
    return a;
}

// Number of assertion reports in the log whose message contains the text.
inline int CountReports(const twktest::CapturedLog& log, const std::string& text)
{
    int count = 0;
    for (const std::string& line : log.Lines())
        if (line.find("ASSERT") != std::string::npos && line.find(text) != std::string::npos)
            ++count;
    return count;
}

struct SExport
{
    std::string name;
    std::string label;
    uint32_t parameters;
};

class VmTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override
    {
        memory.reset();
        twktest::ResetFoundationState();
    }

    // Builds a memory from the code and the program parts given.
    VM_CMemory& Load(CodeBuilder& builder, const std::vector<std::string>& strings = {},
                     std::vector<Net_CArgument> heap = {}, const std::vector<SExport>& exports = {},
                     const std::vector<std::string>& externals = {}, uint32_t stackSize = 1024, bool debug = true)
    {
        memory.reset();
        memory = std::make_unique<VM_CMemory>(nullptr, stackSize, debug);
        VM_CProgram program;
        program.m_aucCode = builder.Finish();
        program.m_bHasCode = true;
        program.m_poStringTable = std::make_unique<VM_CStringTable>();
        for (const std::string& text : strings)
            program.m_poStringTable->m_fn_iAppendString(text);
        program.m_aoHeap = std::move(heap);
        program.m_bHasHeap = true;
        auto exportInterface = std::make_unique<VM_CInterface>(nullptr, "exports");
        for (const SExport& e : exports)
        {
            VM_CMessage& message = exportInterface->m_fn_roAddMessage(e.name);
            message.m_fn_vSetEntry(builder.At(e.label));
            message.m_fn_vSetParameterTypes(std::vector<uint32_t>(e.parameters, 0));
        }
        program.m_apoInterfaces.push_back(std::move(exportInterface));
        program.m_apoInterfaces.push_back(std::make_unique<VM_CInterface>(nullptr, "Other"));
        for (const std::string& name : externals)
            program.m_apoExternalFunctions.push_back(std::make_unique<VM_CExternalFunction>(nullptr, name));
        program.m_bHasExternalFunctions = true;
        memory->m_fn_vTakeProgram(program);
        return *memory;
    }

    Net_CArgument Run(uint32_t entry, std::vector<Net_CArgument> parameters = {})
    {
        Net_CArgument result;
        memory->m_fn_iRun(entry, static_cast<uint32_t>(parameters.size()), parameters.data(), &result);
        return result;
    }

    std::unique_ptr<VM_CMemory> memory;
};
}  // namespace vmtest
