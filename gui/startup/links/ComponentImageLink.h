#pragma once
// The component image of a location (the operator feature's image holder):
// the engine inspects the location's saved image again and shows it in the
// display window. The engineering window's results tree shows a clicked
// failure's image through it.

#include <QString>

namespace gui
{

class ComponentImageLink
{
public:
    virtual ~ComponentImageLink() = default;
    virtual void DisplayImage(const QString& location) = 0;
};

} // namespace gui
