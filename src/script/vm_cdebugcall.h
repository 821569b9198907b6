#pragma once
// Mirror of the script's call stack for diagnostics: the debug instructions of the compiled code
// open and close a record per called function, record its arguments and locals with their
// names and types, and keep the current source file and line. It serves the call-stack text of
// crash and error reports, the assignment type check and optional trace lines in the log.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t VM_DEBUGGER_STACK = 256;

class VM_CDebugCall
{
public:
    struct SArgument
    {
        std::string m_szName;
        uint32_t m_uiCell = 0;  // stack index of its cell
    };
    struct SLocal
    {
        std::string m_szName;
        std::string m_szType;
        int32_t m_iIndex = -1;  // -1: not set
        uint32_t m_uiCell = 0;
    };
    struct SCall
    {
        std::string m_szFile;
        uint32_t m_uiLine = 0;
        uint32_t m_uiOpCodeId = 0;
        std::string m_szFunction;
        std::vector<SArgument> m_aoArguments;
        std::vector<SLocal> m_aoLocals;
        uint32_t m_pArgumentBase = 0;  // stack index of the first argument
        uint32_t m_pLocalBase = 0;     // stack index of the first local
        std::string m_szCurrentType;
    };

    VM_CDebugCall();
    ~VM_CDebugCall();
    VM_CDebugCall(const VM_CDebugCall&) = delete;
    VM_CDebugCall& operator=(const VM_CDebugCall&) = delete;

    // The current debug call stack (the last constructed and not yet destroyed); null when none.
    static VM_CDebugCall* m_fn_poGetCurrent();

    void m_fn_vPushCall(const char* function, uint32_t argumentBase, uint32_t localBase);
    void m_fn_vPopCall();
    void m_fn_vSetLocation(uint32_t line, const char* file, uint32_t id);
    void m_fn_vStep(uint32_t line);
    void m_fn_vAddArgument(const char* name);
    void m_fn_vAddLocal(const char* name);
    void m_fn_vSetLocalIndex(int32_t index);
    void m_fn_vSetLocalType(const char* type);
    std::string m_fn_vDump() const;

    // The innermost open record; null when none is open.
    const SCall* m_fn_poGetCurrentCall() const { return m_poCurrentCall; }
    int32_t m_fn_iGetCallDepth() const { return m_iCallDepth; }
    // The innermost record's local with that index; null when none.
    const SLocal* m_fn_poFindLocal(int32_t index) const;
    // Writes a log line located at the innermost record's file and line.
    void m_fn_vWriteLocated(const std::string& text) const;

    int32_t m_iTraceSteps = 0;
    int32_t m_iTraceCalls = 0;

private:
    bool m_fn_bCheckOpen() const;
    void m_fn_vTrace(const char* prefix) const;

    SCall* m_poCurrentCall = nullptr;
    std::vector<SCall> m_a_oCalls;
    int32_t m_iCallDepth = 0;
};
