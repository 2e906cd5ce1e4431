// The pieces the corpus-driven fuzz driver inserts into XML texts.

#include <string>
#include <vector>

// Hands out one fixed list of XML fragments, from bare delimiters to whole elements, so that a
// splice can break a text's structure or add markup the reader's checks look for. The list is
// built on the first call, and later calls share it.
const std::vector<std::string>& FuzzPieces()
{
    // Some pieces work together: &e; resolves only where the DOCTYPE piece has declared e, and p:
    // needs the xmlns:p binding in scope. Others are bad alone: &#x0; names a character XML
    // forbids, and the bytes ff fe are not valid UTF-8. Each literal ends at its first zero byte.
    static const std::vector<std::string> pieces = {"<",
                                                    ">",
                                                    "/>",
                                                    "</",
                                                    "=\"",
                                                    "\"",
                                                    "'",
                                                    "&amp;",
                                                    "&#233;",
                                                    "&#x0;",
                                                    "&e;",
                                                    "<![CDATA[",
                                                    "]]>",
                                                    "<!--",
                                                    "-->",
                                                    "<?xml ?>",
                                                    "<!DOCTYPE a [<!ENTITY e \"x\">]>",
                                                    " ",
                                                    "\n",
                                                    "<Event name=\"x\">",
                                                    "<Param name=\"a\" value=\"b\"/>",
                                                    "</Event>",
                                                    "\xff\xfe",
                                                    "<SETTING><a/><b>FALSE</b><c>4</c></SETTING>",
                                                    "xmlns:p=\"u\"",
                                                    "p:"};
    // Static storage keeps this reference valid after the return.
    return pieces;
}
