// Costs of the text helpers used on every log line and every sorted list.
#include "foundation/codepage.h"
#include "foundation/strings.h"
#include "foundation/utf8.h"
#include "platform/text_codec.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_StringFormat(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(String_Format("%s(%04d): rider %d at %.2f km", "race.cpp", 120, ++i, 12.5));
}
BENCHMARK(BM_StringFormat);

static void BM_StringFormat1252(benchmark::State& state)
{
    Platform_SetAnsiCodePage(1252);
    for (auto _ : state)
        benchmark::DoNotOptimize(String_Format("\xC3\xA9tape %d", 3));
    Platform_ResetAnsiCodePage();
}
BENCHMARK(BM_StringFormat1252);

static void BM_CompareNoCase(benchmark::State& state)
{
    const char* a = "\xC3\x89quipe de d\xC3\xA9veloppement Lyon";
    const char* b = "equipe de developpement lyoN";
    for (auto _ : state)
        benchmark::DoNotOptimize(UTF8_iCompareNoCase(a, b));
}
BENCHMARK(BM_CompareNoCase);

static void BM_Utf8ToWideShort(benchmark::State& state)
{
    const std::string name = "Database/Official\xC3\xA9/Riders.wdb";
    std::u16string wide;
    for (auto _ : state)
    {
        CodePage_ToWString(CODEPAGE_UTF8, name, wide);
        benchmark::DoNotOptimize(wide.data());
    }
}
BENCHMARK(BM_Utf8ToWideShort);

static void BM_Utf8RoundTripLong(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "Gen\xC3\xA8ve \xE2\x82\xAC ";
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform_Utf16ToUtf8(Platform_Utf8ToUtf16(text)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8RoundTripLong);
