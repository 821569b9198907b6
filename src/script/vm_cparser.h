#pragma once
// The script host: the one object through which the rest of the program loads the compiled
// script program, binds native handlers and calls exported script functions by name. It owns
// the script memory; it holds no compiler.
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VM_CMemory;

class VM_CParser
{
public:
    VM_CParser();
    ~VM_CParser();
    VM_CParser(const VM_CParser&) = delete;
    VM_CParser& operator=(const VM_CParser&) = delete;

    // The process-wide host (the last constructed and not yet destroyed); null when none.
    static VM_CParser* m_fn_poGetHost();

    // Creates the memory (12,288 stack slots, debug call stack on) and loads the program file
    // (m_szProgramFileName, "TWK.wxe" in the current folder). True when the program was read.
    bool m_fn_bInit(const std::vector<std::string>& names);

    // Calls an exported function by name; without a memory reports and returns 0 (result untouched).
    int32_t m_fn_iCallFunction(const char* name, uint32_t count, const Net_CArgument* parameters,
                               Net_CArgument* result);
    // The same through the process-wide host; does nothing (0) when the scripting switch is off
    // or there is no host.
    static int32_t m_fn_iCallScriptFunction(const char* name, uint32_t count, const Net_CArgument* parameters,
                                            Net_CArgument* result);

    bool m_fn_bLinkExternalFunction(void* user, const char* name, VM_FnExternalCallback callback);
    void m_fn_vLinkExternalFunctionIfFree(void* user, const char* name, VM_FnExternalCallback callback);

    VM_CMemory* m_fn_poGetMemory() const { return m_poMemory.get(); }
    const std::vector<std::string>& m_fn_roGetNames() const { return m_aszNames; }
    bool m_fn_bIsScripting() const { return m_bScripting; }
    // Test seam: the switch is set at construction and never cleared by the program itself.
    void m_fn_vSetScripting(bool on) { m_bScripting = on; }

    std::string m_szProgramFileName;
    std::string m_szSourceFileName;

private:
    std::unique_ptr<VM_CMemory> m_poMemory;
    std::vector<std::string> m_aszNames;
    bool m_bScripting = true;
};

// The script console command: hands a console line to the exported script function
// "fnScriptConsoleAction" and answers the text the script returns (the empty string otherwise).
class ScriptConsoleAction
{
public:
    virtual ~ScriptConsoleAction() = default;
    virtual std::string Execute(const std::string& command);
};
