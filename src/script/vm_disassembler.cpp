#include "script/vm_disassembler.h"

#include "foundation/strings.h"
#include "script/vm_cassembler.h"
#include "script/vm_cprogram.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

namespace
{
uint32_t Word(const std::vector<uint8_t>& code, size_t at)
{
    return VM_ReadCodeWord(code, at);
}

// A float printed so that reading it back gives the same bits; empty when none does.
std::string FloatText(uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, 4);
    const std::string text = String_Printf("%.9g", static_cast<double>(value));
    char* end = nullptr;
    const float back = std::strtof(text.c_str(), &end);
    uint32_t backBits = 0;
    std::memcpy(&backBits, &back, 4);
    return backBits == bits && end && *end == 0 ? text : std::string();
}

std::string Label(uint32_t address)
{
    return String_Printf("L_%04u", address);
}

class CPrinter
{
public:
    explicit CPrinter(const VM_CProgram& program) : m_roProgram(program), m_roCode(program.m_aucCode)
    {
        if (program.m_poStringTable)
            for (int32_t i = 0; i < program.m_poStringTable->m_fn_iGetNumString(); ++i)
                m_oFirstString.emplace(program.m_poStringTable->m_fn_szGetString(i), i);
        for (size_t i = 0; i < program.m_apoExternalFunctions.size(); ++i)
            m_oFirstExtern.emplace(program.m_apoExternalFunctions[i]->m_fn_sGetName(), static_cast<uint32_t>(i));
    }

    std::string Print()
    {
        vFindInstructions();
        std::string out = "; compiled script program\n";
        for (const auto& function : m_roProgram.m_apoExternalFunctions)
        {
            out += ".extern " + Name(function->m_fn_sGetName());
            if (function->m_fn_uiGetData() != 0)
                out += String_Printf(" data=%u", function->m_fn_uiGetData());
            out += '\n';
        }
        const int32_t numStrings = m_roProgram.m_poStringTable ? m_roProgram.m_poStringTable->m_fn_iGetNumString() : 0;
        for (int32_t i = 0; i < numStrings; ++i)
            out += ".string " + VM_QuoteText(m_roProgram.m_poStringTable->m_fn_szGetString(i)) +
                   String_Printf("  ; %d\n", i);
        for (size_t i = 0; i < m_roProgram.m_aoHeap.size(); ++i)
            out += ".heap " + HeapValue(m_roProgram.m_aoHeap[i]) + String_Printf("  ; %u\n", static_cast<uint32_t>(i));
        for (const auto& interface : m_roProgram.m_apoInterfaces)
        {
            out += ".interface " + VM_QuoteText(interface->m_fn_sGetName()) + '\n';
            for (int32_t i = 0; i < interface->m_fn_iGetNumMessages(); ++i)
            {
                const VM_CMessage* message = interface->m_fn_poGetMessage(i);
                out += "    .message " + VM_QuoteText(message->m_fn_sGetName()) +
                       String_Printf(" params=%u", message->m_fn_iGetFunctionNumParameters());
                bool typed = false;
                std::string types;
                for (uint32_t type : message->m_fn_roGetParameterTypes())
                {
                    typed = typed || type != 0;
                    types += (types.empty() ? "" : ",") + std::to_string(type);
                }
                if (typed)
                    out += " types=" + types;
                out += " entry=" + CodeAddress(message->m_fn_uiGetEntry()) + '\n';
            }
        }
        out += "\n";
        size_t at = 0;
        if (m_bReserved)
            at = 1;
        else
            out += ".noreserve\n";
        while (at < m_roCode.size())
        {
            if (m_abLabel[at])
                out += Label(static_cast<uint32_t>(at)) + ":\n";
            at = Instruction(at, out);
        }
        return out;
    }

private:
    // Length of the instruction at an address: 0 when it is not a whole known instruction.
    size_t Length(size_t at) const
    {
        const VM_SOpcodeInfo* info = VM_FindOpcode(m_roCode[at]);
        if (info == nullptr || at + 1 + info->m_uiOperandSize > m_roCode.size())
            return 0;
        return 1 + info->m_uiOperandSize;
    }

    void vMark(uint32_t address)
    {
        if (address < m_roCode.size() && m_abStart[address])
            m_abLabel[address] = true;
    }

    void vFindInstructions()
    {
        m_abStart.assign(m_roCode.size(), false);
        m_abLabel.assign(m_roCode.size(), false);
        for (size_t at = 0; at < m_roCode.size();)
        {
            m_abStart[at] = true;
            const size_t length = Length(at);
            at += length ? length : 1;
        }
        for (size_t at = 0; at < m_roCode.size();)
        {
            const size_t length = Length(at);
            if (length)
            {
                const VM_SOperandRoles roles = VM_GetOperandRoles(m_roCode[at]);
                if (roles.m_eFirst == VM_EROLE_Code)
                    vMark(Word(m_roCode, at + 1));
                else if (roles.m_eFirst == VM_EROLE_Immediate && m_roCode[at + 5] == pointert &&
                         m_roCode[at + 6] == VM_KIND_Code && m_roCode[at + 7] == 0 && m_roCode[at + 8] == 0)
                    vMark(Word(m_roCode, at + 1));
            }
            at += length ? length : 1;
        }
        for (const auto& interface : m_roProgram.m_apoInterfaces)
            for (int32_t i = 0; i < interface->m_fn_iGetNumMessages(); ++i)
                vMark(interface->m_fn_poGetMessage(i)->m_fn_uiGetEntry());
        m_bReserved = !m_roCode.empty() && m_roCode[0] == VM_EOPCODE_nop && !m_abLabel[0];
    }

    std::string Name(const std::string& name) const { return VM_IsPlainName(name) ? name : VM_QuoteText(name); }

    std::string CodeAddress(uint32_t address) const
    {
        return address < m_roCode.size() && m_abLabel[address] ? Label(address) : std::to_string(address);
    }

    std::string StringOperand(uint32_t index) const
    {
        const int32_t count = m_roProgram.m_poStringTable ? m_roProgram.m_poStringTable->m_fn_iGetNumString() : 0;
        if (index < static_cast<uint32_t>(count))
        {
            const std::string text = m_roProgram.m_poStringTable->m_fn_szGetString(static_cast<int32_t>(index));
            auto first = m_oFirstString.find(text);
            if (first != m_oFirstString.end() && first->second == static_cast<int32_t>(index))
                return VM_QuoteText(text);
        }
        return std::to_string(index);
    }

    std::string ExternOperand(uint32_t index) const
    {
        if (index < m_roProgram.m_apoExternalFunctions.size())
        {
            const std::string& name = m_roProgram.m_apoExternalFunctions[index]->m_fn_sGetName();
            auto first = m_oFirstExtern.find(name);
            if (first != m_oFirstExtern.end() && first->second == index && !name.empty())
                return Name(name);
        }
        return std::to_string(index);
    }

    std::string Immediate(size_t at) const
    {
        const uint32_t value = Word(m_roCode, at);
        const uint8_t tag = m_roCode[at + 4], kind = m_roCode[at + 5];
        const uint16_t count = static_cast<uint16_t>(m_roCode[at + 6] | m_roCode[at + 7] << 8);
        const int32_t signedValue = static_cast<int32_t>(value);
        if (count == 0)
        {
            if (tag == eNoType && kind == 0 && value == 0)
                return "none";
            if (tag == i32t && kind == 0)
                return String_Printf("i:%d", signedValue);
            if (tag == f32t && kind == 0 && !FloatText(value).empty())
                return "f:" + FloatText(value);
            if (tag == pointert)
            {
                switch (kind)
                {
                case VM_KIND_Heap: return String_Printf("heap:%u", value);
                case VM_KIND_Local: return String_Printf("local:%d", signedValue);
                case VM_KIND_Top: return String_Printf("top:%d", signedValue);
                case VM_KIND_Stack: return String_Printf("stack:%d", signedValue);
                case VM_KIND_Code:
                    if (value < m_roCode.size() && m_abLabel[value])
                        return "code:" + Label(value);
                    break;
                default: break;
                }
            }
        }
        return String_Printf("arg:%u:%u:%u:%u", tag, kind, count, value);
    }

    static std::string HeapValue(const Net_CArgument& slot)
    {
        const uint32_t value = slot.arg.m_eType == szt ? 0 : slot.arg.m_u32Value;
        switch (slot.arg.m_eType)
        {
        case eNoType:
            if (value == 0)
                return "none";
            break;
        case szt: return "s:" + VM_QuoteText(slot.GetString());
        case i32t: return String_Printf("i:%d", static_cast<int32_t>(value));
        case f32t:
            if (!FloatText(value).empty())
                return "f:" + FloatText(value);
            break;
        case pointert: return String_Printf("ptr:%u", value);
        default: break;
        }
        return String_Printf("tag:%u:%u", static_cast<uint32_t>(slot.arg.m_eType), value);
    }

    size_t Instruction(size_t at, std::string& out) const
    {
        const size_t length = Length(at);
        if (length == 0)
        {
            out += String_Printf("    .byte %u\n", m_roCode[at]);
            return at + 1;
        }
        const VM_SOpcodeInfo& info = *VM_FindOpcode(m_roCode[at]);
        const VM_SOperandRoles roles = VM_GetOperandRoles(info.m_uiNumber);
        out += "    ";
        out += info.m_szName;
        auto operand = [&](VM_EOperandRole role, uint32_t value) {
            switch (role)
            {
            case VM_EROLE_Code: return CodeAddress(value);
            case VM_EROLE_String: return StringOperand(value);
            case VM_EROLE_Extern: return ExternOperand(value);
            default: return std::to_string(value);
            }
        };
        switch (info.m_eFormat)
        {
        case VM_EOPERANDS_B4:
            out += " " + operand(roles.m_eFirst, Word(m_roCode, at + 1));
            break;
        case VM_EOPERANDS_B6:
            out += " " + operand(roles.m_eFirst, Word(m_roCode, at + 1)) + ", " +
                   operand(roles.m_eSecond, uint32_t(m_roCode[at + 5] | m_roCode[at + 6] << 8));
            break;
        case VM_EOPERANDS_A:
            out += " " + Immediate(at + 1);
            break;
        default:
            break;
        }
        out += '\n';
        return at + length;
    }

    const VM_CProgram& m_roProgram;
    const std::vector<uint8_t>& m_roCode;
    std::vector<bool> m_abStart;
    std::vector<bool> m_abLabel;
    bool m_bReserved = false;
    std::unordered_map<std::string, int32_t> m_oFirstString;
    std::unordered_map<std::string, uint32_t> m_oFirstExtern;
};
}

std::string VM_Disassemble(const VM_CProgram& program)
{
    return CPrinter(program).Print();
}
