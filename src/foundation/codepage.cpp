#include "foundation/codepage.h"

#include <cstdio>
#include <memory>

namespace
{
// Conversions of short texts stay on the stack.
constexpr int kStackLimit = 256;
constexpr int kWideStackBuffer = 1024;
constexpr int kNarrowStackBuffer = 2048;

// The stack buffer for short texts, a heap buffer of size units otherwise.
template <typename Unit, size_t N>
Unit* ConversionBuffer(Unit (&stackBuffer)[N], std::unique_ptr<Unit[]>& heapBuffer, int size)
{
    if (size < kStackLimit)
        return stackBuffer;
    heapBuffer.reset(new Unit[static_cast<size_t>(size)]);
    return heapBuffer.get();
}

void PrintTranslationError(Platform_ETextError error)
{
    if (error == PLATFORM_eTextError_None)
        return;
    std::printf("Translation incorrect : %s\n", Platform_TextErrorName(error));
    std::fflush(stdout);
}
}

int CodePage_MultiByteToWide(uint32_t codePage, const char* text, char16_t* buffer, int capacity)
{
    if (capacity <= 0 || !buffer)
        return 0;
    Platform_ETextError error = PLATFORM_eTextError_None;
    const int written = Platform_MultiByteToWide(codePage, text, -1, buffer, capacity, &error);
    if (written == 0)
        PrintTranslationError(error);
    buffer[capacity - 1] = u'\0';
    return written;
}

int CodePage_MultiByteToWide(uint32_t codePage, const std::string& text, char16_t* buffer, int capacity)
{
    return CodePage_MultiByteToWide(codePage, text.c_str(), buffer, capacity);
}

int CodePage_WideToMultiByte(uint32_t codePage, const char16_t* text, char* buffer, int capacity)
{
    if (capacity <= 0 || !buffer)
        return 0;
    const int written = Platform_WideToMultiByte(codePage, text, -1, buffer, capacity, nullptr);
    buffer[capacity - 1] = '\0';
    return written;
}

int CodePage_WideToMultiByte(uint32_t codePage, const std::u16string& text, char* buffer, int capacity)
{
    return CodePage_WideToMultiByte(codePage, text.c_str(), buffer, capacity);
}

void CodePage_ToWString(CodePage_CConverter converter, const char* text, std::u16string& out)
{
    if (!text)
        text = "";
    // Length with the terminating zero; 0 when the code page is unknown.
    const int needed = Platform_MultiByteToWide(converter.m_uiCodePage, text, -1, nullptr, 0, nullptr);
    const int size = needed + 1;
    char16_t stackBuffer[kWideStackBuffer];
    std::unique_ptr<char16_t[]> heapBuffer;
    char16_t* buffer = ConversionBuffer(stackBuffer, heapBuffer, size);
    buffer[0] = u'\0';
    CodePage_MultiByteToWide(converter.m_uiCodePage, text, buffer, size);
    out.assign(buffer);
}

void CodePage_ToWString(CodePage_CConverter converter, const std::string& text, std::u16string& out)
{
    CodePage_ToWString(converter, text.c_str(), out);
}

std::u16string CodePage_ToWString(CodePage_CConverter converter, const std::string& text)
{
    std::u16string out;
    CodePage_ToWString(converter, text.c_str(), out);
    return out;
}

void CodePage_ToString(CodePage_CConverter converter, const char16_t* text, std::string& out)
{
    if (!text)
        text = u"";
    const int needed = Platform_WideToMultiByte(converter.m_uiCodePage, text, -1, nullptr, 0, nullptr);
    if (needed <= 0)
    {
        out.clear();
        return;
    }
    const int size = needed + 1;
    char stackBuffer[kNarrowStackBuffer];
    std::unique_ptr<char[]> heapBuffer;
    char* buffer = ConversionBuffer(stackBuffer, heapBuffer, size);
    const int written = Platform_WideToMultiByte(converter.m_uiCodePage, text, -1, buffer, size, nullptr);
    if (written <= 0)
    {
        out.clear();
        return;
    }
    buffer[needed] = '\0';
    out.assign(buffer);
}

void CodePage_ToString(CodePage_CConverter converter, const std::u16string& text, std::string& out)
{
    CodePage_ToString(converter, text.c_str(), out);
}

std::string CodePage_ToString(CodePage_CConverter converter, const std::u16string& text)
{
    std::string out;
    CodePage_ToString(converter, text.c_str(), out);
    return out;
}

bool CodePage_IsValid(CodePage_CConverter converter) { return Platform_IsValidCodePage(converter.m_uiCodePage); }

bool CodePage_HasInfo(CodePage_CConverter converter) { return Platform_IsValidCodePage(converter.m_uiCodePage); }

std::string CodePage_Utf8ToAnsi(const char* text)
{
    std::u16string wide;
    CodePage_ToWString(CODEPAGE_UTF8, text, wide);
    return CodePage_ToString(CODEPAGE_ACP, wide);
}
