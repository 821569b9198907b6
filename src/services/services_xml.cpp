#include "services/services_xml.h"

#include "foundation/xmlparse.h"
#include "platform/file_system.h"

bool Services_LoadXmlFile(TiXmlDocument& _oDocument, const std::string& _sPath)
{
    return !_sPath.empty() && XmlParse_LoadFile(_oDocument, _sPath, TIXML_ENCODING_UTF8);
}

std::string Services_XmlToText(const TiXmlDocument& _oDocument)
{
    TiXmlPrinter oPrinter;
    _oDocument.Accept(&oPrinter);
    return oPrinter.Str();
}

bool Services_SaveText(const std::string& _sPath, const std::string& _sText)
{
    if (_sPath.empty())
        return false;
    return Platform_AtomicWriteFile(Platform_ResolvePath(_sPath, true), _sText.data(), _sText.size());
}

bool Services_SaveXmlFile(const TiXmlDocument& _oDocument, const std::string& _sPath)
{
    return Services_SaveText(_sPath, Services_XmlToText(_oDocument));
}

const char* Services_ElementText(const TiXmlElement* _poElement)
{
    return _poElement != nullptr ? _poElement->GetText() : nullptr;
}
