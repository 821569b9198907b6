#pragma once
// The script standard library: the general-purpose native functions of the scripts. Text
// handling over UTF-8 texts (UTF-16 units where a function counts characters), number
// conversions and formatting, duration texts, math, the library's own random numbers, bits and
// flags, ARGB colours, the clipboard, web pages and a few debug hooks.
//
// One object, created once at start-up and registered on the script host right after the
// compiled program has loaded; it is the user pointer of every handler it binds (no handler
// reads it). No handler keeps state between calls except the random generator, which lives from
// its first use to the end of the process.
#include "scriptlib/scriptlib_binding.h"

#include <cstdint>
#include <span>

class Random_CMersenneTwister;
class VM_CMemory;
class VM_CParser;

class VM_CStandardLibrary
{
public:
    // Number of functions bound by the registration.
    static constexpr int32_t NUM_FUNCTIONS = 78;
    // RemoveWhiteSpace keeps at most this many bytes.
    static constexpr int32_t REMOVE_WHITE_SPACE_MAX = 128;
    // Width and precision of Formattedftoa lie in 0..20.
    static constexpr int32_t FORMAT_MAX_DIGITS = 20;

    VM_CStandardLibrary() = default;
    VM_CStandardLibrary(const VM_CStandardLibrary&) = delete;
    VM_CStandardLibrary& operator=(const VM_CStandardLibrary&) = delete;

    // Keeps the host and binds the 78 functions on its memory, in the registration order. A name
    // the program does not declare is reported by the memory and skipped. Returns the number
    // bound (0 without a host or memory).
    int32_t RegisterScriptFunctions(VM_CParser* _poHost);
    // The same binding on a memory directly (no host kept).
    int32_t RegisterScriptFunctions(VM_CMemory& _oMemory);

    VM_CParser* GetHost() const { return m_poHost; }

    // The 78 (name, handler) pairs in the registration order.
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();

    // The library's random generator, created on first use (thread-safe) and seeded with the
    // calendar time in seconds, its recorded previous seed 0.
    static Random_CMersenneTwister& GetRandomGenerator();
    // Test hook: forgets the generator; the next use creates it anew.
    static void ResetRandomGeneratorForTests();

    // What DebugExit calls after flushing the log (std::exit by default). Test seam; null
    // restores std::exit. Returns the previous function.
    using FnExit = void (*)(int);
    static FnExit SetExitFunction(FnExit _pfnExit);

private:
    VM_CParser* m_poHost = nullptr;
};
