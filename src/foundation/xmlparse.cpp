#include "foundation/xmlparse.h"

#include "platform/file_system.h"

#include <cstdio>
#include <string>

namespace
{
bool ParsePadded(TiXmlDocument& _oDocument, std::string& _sText, TiXmlEncoding _eEncoding)
{
    // Trailing zero bytes end the text; one inside it would hide what follows.
    const size_t uiEnd = _sText.find_last_not_of('\0');
    _sText.resize(uiEnd == std::string::npos ? 0 : uiEnd + 1);
    _oDocument.Clear();
    _oDocument.ClearError();
    if (_sText.find('\0') != std::string::npos)
    {
        _oDocument.SetError(TiXmlBase::TIXML_ERROR_EMBEDDED_NULL, nullptr, nullptr, _eEncoding);
        return false;
    }
    _sText.append(XMLPARSE_PADDING, '\0');
    _oDocument.Parse(_sText.c_str(), nullptr, _eEncoding);
    return !_oDocument.Error();
}
}  // namespace

bool XmlParse_LoadBuffer(TiXmlDocument& _oDocument, const void* _pData, size_t _uiSize, TiXmlEncoding _eEncoding)
{
    std::string sText;
    if (_pData != nullptr)
        sText.assign(static_cast<const char*>(_pData), _uiSize);
    return ParsePadded(_oDocument, sText, _eEncoding);
}

bool XmlParse_LoadFile(TiXmlDocument& _oDocument, std::string_view _sPath, TiXmlEncoding _eEncoding)
{
    const std::string sPath = Platform_ResolvePath(_sPath);
    std::FILE* poFile = !sPath.empty() && Platform_IsRegularFile(sPath) ? std::fopen(sPath.c_str(), "rb") : nullptr;
    if (poFile == nullptr)
    {
        _oDocument.ClearError();
        _oDocument.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, _eEncoding);
        return false;
    }
    std::string sRaw;
    char acBlock[65536];
    size_t uiRead = 0;
    while ((uiRead = std::fread(acBlock, 1, sizeof(acBlock), poFile)) > 0)
        sRaw.append(acBlock, uiRead);
    const bool bReadError = std::ferror(poFile) != 0;
    std::fclose(poFile);
    if (bReadError)
    {
        _oDocument.ClearError();
        _oDocument.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, _eEncoding);
        return false;
    }
    // Line ends as TinyXML's own file loading leaves them: CR LF and a lone CR become LF.
    std::string sText;
    sText.reserve(sRaw.size() + XMLPARSE_PADDING);
    for (size_t i = 0; i < sRaw.size(); ++i)
    {
        if (sRaw[i] != '\r')
            sText += sRaw[i];
        else
        {
            sText += '\n';
            if (i + 1 < sRaw.size() && sRaw[i + 1] == '\n')
                ++i;
        }
    }
    return ParsePadded(_oDocument, sText, _eEncoding);
}
