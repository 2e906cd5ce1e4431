#pragma once
// Keeps the XML parser library initialised while anything uses it, and
// converts between the engine's narrow text and the library's strings.
//
// The library is initialised by the first user and terminated when the last
// one goes. The process itself holds one use from the first initialisation
// until exit, so in practice the library is initialised and terminated once;
// documents that outlive that (static objects destroyed late) still hold a
// use of their own, so nothing is released after termination.

#include <string>
#include <string_view>

#include <xercesc/util/XercesDefs.hpp>

// The library's own string type (UTF-16 code units).
using XmlString = std::basic_string<XMLCh>;

class XmlLibraryUse
{
public:
    XmlLibraryUse();
    XmlLibraryUse(const XmlLibraryUse& other);
    XmlLibraryUse& operator=(const XmlLibraryUse& other);
    ~XmlLibraryUse();

    // False when the library could not be initialised; nothing XML works then.
    bool IsReady() const { return m_ready; }

private:
    bool m_ready = false;
};

// Engine text is UTF-8; a text that is not valid UTF-8 is taken as Latin-1
// (the older code's 8-bit texts), so no text is ever refused.
XmlString NarrowToXmlString(std::string_view text);

// The library's text as UTF-8.
std::string XmlStringToNarrow(const XMLCh* text);
