#pragma once
// The board settings values and the other small settings files as two
// parallel lists of texts for the GUI's preference pages: element names
// (tags) and their values. The lists a reader returns end with one pair of
// empty texts, which clients take as the end of the list.

#include <string>
#include <vector>

namespace kyv::paste
{

struct XmlValueLists
{
    std::vector<std::string> tags;
    std::vector<std::string> values;
};

// The values of the file at `path` (a Windows-style path): every element
// child of the root holding text gives its name and text; a section (an
// element with element children) gives each of its element children that
// holds a value, under its own name, in document order. Attributes are
// ignored. A file that is missing, not well-formed or declares a DTD gives
// the end pair only.
XmlValueLists GetXmlValues(const std::string& path);

// The board settings file of the loaded board: "cad\<view name>.pro.xml"
// under the installation root, where the view file's extension is cut at
// the first "." of its file name.
std::string ProXmlPathFor(const std::string& viewFileName);

// The values of the loaded board's settings file.
XmlValueLists ReadProXmlValues();

} // namespace kyv::paste
