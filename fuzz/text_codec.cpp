// Text from files, scripts and peers: the UTF-8/UTF-16 codec, the code-page conversions, the
// folding comparison and the argument list must take any bytes without crashing or reading
// outside them, and the codec's output must be stable under a second round trip.
#include "foundation/codepage.h"
#include "foundation/string_tool.h"
#include "foundation/utf8.h"
#include "platform/text_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // UTF-8 -> UTF-16 -> UTF-8 gives valid UTF-8, which then round-trips exactly.
    const std::u16string wide = Platform_Utf8ToUtf16(bytes);
    const std::string narrow = Platform_Utf16ToUtf8(wide);
    if (Platform_Utf16ToUtf8(Platform_Utf8ToUtf16(narrow)) != narrow)
        std::abort();

    // The same bytes read as UTF-16 units (unpaired surrogates included).
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::string encoded = Platform_Utf16ToUtf8(units);
    if (Platform_Utf16ToUtf8(Platform_Utf8ToUtf16(encoded)) != encoded)
        std::abort();

    // Buffer conversions into small buffers, through UTF-8 and through iconv.
    char16_t wideBuffer[16];
    char narrowBuffer[16];
    const uint32_t pages[] = {CODEPAGE_UTF8, 1252, 932};
    for (uint32_t page : pages)
    {
        Platform_ETextError error = PLATFORM_eTextError_None;
        if (size > 0)
            (void)Platform_MultiByteToWide(page, bytes.data(), static_cast<int>(size), wideBuffer, 16, &error);
        if (!units.empty())
            (void)Platform_WideToMultiByte(page, units.data(), static_cast<int>(units.size()), narrowBuffer, 16, &error);
    }
    (void)CodePage_ToString(1252, CodePage_ToWString(1252, bytes));

    // Folding comparison of the two zero-terminated halves; a text equals itself unless it holds
    // an undecodable character.
    const std::string first = bytes.substr(0, bytes.find('\0'));
    const size_t split = first.size() + 1;
    const std::string second = split < size ? bytes.substr(split) : std::string();
    (void)UTF8_iCompareNoCase(first.c_str(), second.c_str());
    (void)UTF8_iCompareNoCase(second.c_str(), first.c_str());

    // Argument list: never more than 32 arguments of at most 255 characters.
    StringTool_CArgList args;
    args.Parse(first.c_str());
    args.Parse(second.c_str());
    if (args.GetArgc() > STRING_TOOL_ARG_NUM_MAX)
        std::abort();
    for (int i = 0; i < args.GetArgc(); ++i)
        if (std::string(args.GetArg(i)).size() >= static_cast<size_t>(STRING_TOOL_ARG_LENGTH_MAX))
            std::abort();

    // Extension change into a small buffer and in place.
    char destination[24];
    (void)StringTool_ChangeExtension(destination, sizeof(destination), first.c_str(), second.substr(0, 5).c_str());
    std::string inPlace = first;
    inPlace.resize(first.size() + 5, '\0');
    (void)StringTool_ChangeExtension(inPlace.data(), inPlace.size(), inPlace.c_str(), "txt");
    return 0;
}
