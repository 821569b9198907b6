#pragma once
// The one way the program reads XML: every XML reader (formula libraries, edition data, the
// script XML library, options, ...) parses through these two functions, never through
// TiXmlDocument::Parse or TiXmlDocument::LoadFile.
//
// Why: TinyXML steps over a whole UTF-8 sequence when it meets a lead byte, even when the
// terminator stands inside that step, and then keeps reading past the end of the text it was
// given (13 bytes such as `<?xml><n n="` + 0xF3 are enough). These functions copy the text into a
// buffer followed by zero bytes that no such step can leave, and parse that copy.
//
// Rules:
// - the document is cleared, then parsed; true when it parsed without error (TiXmlDocument::Error()
//   and ErrorDesc() tell why otherwise);
// - zero bytes at the end of the text are its end; a zero byte followed by more text is refused
//   (TIXML_ERROR_EMBEDDED_NULL): the parser would silently drop everything after it;
// - an empty text gives TIXML_ERROR_DOCUMENT_EMPTY, as TinyXML does.
//
//   TiXmlDocument document;
//   if (!XmlParse_LoadFile(document, "data\\formulas.xml")) report(document.ErrorDesc());
#include <tinyxml.h>

#include <cstddef>
#include <string_view>

// Zero bytes that follow the text handed to the parser. TinyXML steps at most 4 bytes at once (a
// UTF-8 sequence) and looks at most 3 bytes ahead of where it stands, so after the text's last
// byte it only ever meets zero bytes and stops.
constexpr size_t XMLPARSE_PADDING = 16;

// Parses _uiSize bytes at _pData (which need not end with a zero byte).
bool XmlParse_LoadBuffer(TiXmlDocument& _oDocument, const void* _pData, size_t _uiSize,
                         TiXmlEncoding _eEncoding = TIXML_DEFAULT_ENCODING);
inline bool XmlParse_LoadText(TiXmlDocument& _oDocument, std::string_view _sText,
                              TiXmlEncoding _eEncoding = TIXML_DEFAULT_ENCODING)
{
    return XmlParse_LoadBuffer(_oDocument, _sText.data(), _sText.size(), _eEncoding);
}

// Reads a file as TiXmlDocument::LoadFile would (line ends CR LF and CR become LF) and parses it.
// The path goes through the platform's file rules ('\' mapped, case-insensitive lookup). Only a
// regular file is read: a missing file, a folder or a device sets TIXML_ERROR_OPENING_FILE and
// leaves the document's content as it was.
bool XmlParse_LoadFile(TiXmlDocument& _oDocument, std::string_view _sPath,
                       TiXmlEncoding _eEncoding = TIXML_DEFAULT_ENCODING);
