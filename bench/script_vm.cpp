// The script machine against Lua 5.4 on the same loops: numeric work, function calls, string
// building and a typical script workload (a table filled from a native function, then summed).
// Each pair computes the same result, known before the timed loop starts; the benchmark stops
// with an error if a result differs. Compare the times of BM_Vm/X and BM_Lua/X for the ratio.
#include "foundation/cassert.h"
#include "script/vm_cassembler.h"
#include "script/vm_cinterface.h"
#include "script/vm_cmemory.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr int32_t kNumericCount = 100000;
constexpr int32_t kCallCount = 50000;  // the sum stays within 32 bits
constexpr int32_t kStringCount = 2000;
constexpr int32_t kTableCount = 1000;  // an array holds fewer than 1024 cells

const char* const s_szScript = R"(
.extern Value
.interface Exports
.export Numeric
.export Calls
.export Strings
.export Table

; s = 0; for (i = 0; i < n; i++) s = s + (i * 7) % 13 ; return s
.func Numeric args=1 locals=2
    pushImmediate i:0
    store local:1
    pushImmediate i:0
    store local:2
numeric_loop:
    push local:2
    push local:0
    lessInt
    jumpIfZero numeric_done
    push local:1
    push local:2
    pushImmediate i:7
    mulInt
    pushImmediate i:13
    modInt
    addInt
    store local:1
    push local:2
    pushImmediate i:1
    addInt
    store local:2
    jump numeric_loop
numeric_done:
    push local:1
    returnValue
.endfunc

.func Add args=2
    push local:0
    push local:1
    addInt
    returnValue
.endfunc

; s = 0; for (i = 0; i < n; i++) s = Add(s, i) ; return s
.func Calls args=1 locals=2
    pushImmediate i:0
    store local:1
    pushImmediate i:0
    store local:2
calls_loop:
    push local:2
    push local:0
    lessInt
    jumpIfZero calls_done
    push local:1
    push local:2
    call Add, 2
    store local:1
    push local:2
    pushImmediate i:1
    addInt
    store local:2
    jump calls_loop
calls_done:
    push local:1
    returnValue
.endfunc

; s = ""; for (i = 0; i < n; i++) s = s .. "ab" ; return s
.func Strings args=1 locals=2
    pushString ""
    store local:1
    pushImmediate i:0
    store local:2
strings_loop:
    push local:2
    push local:0
    lessInt
    jumpIfZero strings_done
    push local:1
    pushString "ab"
    concat
    store local:1
    push local:2
    pushImmediate i:1
    addInt
    store local:2
    jump strings_loop
strings_done:
    push local:1
    returnValue
.endfunc

; t = array(n); for (i = 0; i < n; i++) t[i] = Value(i) ; s = 0; for (i = 0; i < n; i++) s = s + t[i] ; return s
.func Table args=1 locals=3
    push local:0
    newArray
    store local:1
    pushImmediate i:0
    store local:2
fill_loop:
    push local:2
    push local:0
    lessInt
    jumpIfZero fill_done
    push local:1
    push local:2
    elementAddress
    push local:2
    callExternal Value, 1
    storeElement
    push local:2
    pushImmediate i:1
    addInt
    store local:2
    jump fill_loop
fill_done:
    pushImmediate i:0
    store local:3
    pushImmediate i:0
    store local:2
sum_loop:
    push local:2
    push local:0
    lessInt
    jumpIfZero sum_done
    push local:3
    push local:1
    push local:2
    elementAddress
    dereference
    addInt
    store local:3
    push local:2
    pushImmediate i:1
    addInt
    store local:2
    jump sum_loop
sum_done:
    push local:1
    delete
    push local:3
    returnValue
.endfunc
)";

const char* const s_szLua = R"(
function Numeric(n)
  local s = 0
  for i = 0, n - 1 do s = s + (i * 7) % 13 end
  return s
end
local function Add(a, b) return a + b end
function Calls(n)
  local s = 0
  for i = 0, n - 1 do s = Add(s, i) end
  return s
end
function Strings(n)
  local s = ""
  for i = 0, n - 1 do s = s .. "ab" end
  return s
end
function Table(n)
  local t = {}
  for i = 0, n - 1 do t[i + 1] = Value(i) end
  local s = 0
  for i = 1, n do s = s + t[i] end
  return s
end
)";

// The native function of the table workload, for both machines: 3 i + 1.
int32_t ValueOf(int64_t i)
{
    return static_cast<int32_t>(3 * i + 1);
}

void VmValue(void*, VM_CMemory*, uint32_t count, Net_CArgument* parameters, Net_CArgument* result)
{
    result->SetInt(ValueOf(count > 0 ? parameters[0].Get_i32Value() : 0));
}

int LuaValue(lua_State* L)
{
    lua_pushinteger(L, ValueOf(luaL_checkinteger(L, 1)));
    return 1;
}

struct SVm
{
    std::unique_ptr<VM_CMemory> memory;
    SVm()
    {
        CAssert::SetAssertMode(0);
        VM_CAssembler assembler;
        if (!assembler.m_fn_bAssemble(s_szScript, "bench.tws"))
            return;
        memory = std::make_unique<VM_CMemory>(nullptr, VM_STACK_SIZE_DEBUG, true);
        memory->m_fn_vTakeProgram(assembler.m_fn_roGetProgram());
        memory->m_fn_bLinkExternalFunction(nullptr, "Value", &VmValue);
    }
    Net_CArgument Call(const char* name, int32_t n)
    {
        Net_CArgument parameter;
        parameter.SetInt(n);
        Net_CArgument result;
        memory->m_fn_iCallFunction(name, 1, &parameter, &result);
        return result;
    }
};

struct SLua
{
    lua_State* L = luaL_newstate();
    SLua()
    {
        luaL_openlibs(L);
        lua_register(L, "Value", &LuaValue);
        luaL_dostring(L, s_szLua);
    }
    ~SLua() { lua_close(L); }
    // Calls the global function with n; leaves its result on the Lua stack.
    void Call(const char* name, int32_t n)
    {
        lua_getglobal(L, name);
        lua_pushinteger(L, n);
        lua_call(L, 1, 1);
    }
};

enum class ELoop
{
    Numeric,
    Calls,
    Strings,
    Table
};

const char* Name(ELoop loop)
{
    const char* const names[] = {"Numeric", "Calls", "Strings", "Table"};
    return names[static_cast<int>(loop)];
}

int32_t Count(ELoop loop)
{
    const int32_t counts[] = {kNumericCount, kCallCount, kStringCount, kTableCount};
    return counts[static_cast<int>(loop)];
}

// The number each loop gives: its sum, or the length of the text it built.
int64_t Expected(ELoop loop)
{
    const int64_t n = Count(loop);
    if (loop == ELoop::Strings)
        return 2 * n;
    if (loop == ELoop::Calls)
        return n * (n - 1) / 2;
    int64_t s = 0;
    if (loop == ELoop::Table)
    {
        for (int64_t i = 0; i < n; ++i)
            s += ValueOf(i);
        return s;
    }
    for (int64_t i = 0; i < n; ++i)
        s += (i * 7) % 13;
    return s;
}

void BM_Vm(benchmark::State& state, ELoop loop)
{
    SVm vm;
    if (!vm.memory)
        return state.SkipWithError("assembly failed");
    const int64_t expected = Expected(loop);
    for (auto _ : state)
    {
        Net_CArgument r = vm.Call(Name(loop), Count(loop));
        const int64_t value = loop == ELoop::Strings ? static_cast<int64_t>(std::strlen(r.GetString())) : r.arg.m_i32Value;
        if (value != expected)
            return state.SkipWithError("wrong result");
    }
    state.SetItemsProcessed(state.iterations() * Count(loop));
}

void BM_Lua(benchmark::State& state, ELoop loop)
{
    SLua lua;
    const int64_t expected = Expected(loop);
    for (auto _ : state)
    {
        lua.Call(Name(loop), Count(loop));
        size_t length = 0;
        const int64_t value = loop == ELoop::Strings ? (lua_tolstring(lua.L, -1, &length), static_cast<int64_t>(length))
                                                     : static_cast<int64_t>(lua_tointeger(lua.L, -1));
        lua_pop(lua.L, 1);
        if (value != expected)
            return state.SkipWithError("wrong result");
    }
    state.SetItemsProcessed(state.iterations() * Count(loop));
}
}  // namespace

BENCHMARK_CAPTURE(BM_Vm, Numeric, ELoop::Numeric)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lua, Numeric, ELoop::Numeric)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Vm, Calls, ELoop::Calls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lua, Calls, ELoop::Calls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Vm, Strings, ELoop::Strings)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lua, Strings, ELoop::Strings)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Vm, Table, ELoop::Table)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lua, Table, ELoop::Table)->Unit(benchmark::kMicrosecond);
