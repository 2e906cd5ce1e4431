#pragma once
// One general event of the engine: its XML description parsed into a name
// and named text parameters, and the response returned to the engine.
//
//   <Event name="AWAEvent"><Param name="SubType" value="AWAStart"/>...</Event>
//
// The first "Event" element anywhere is used; the "Param" elements inside
// it give the parameters (the first of a repeated name is kept, one without
// a name or value is skipped).

#include "gui/runtime/text/KeyedCollection.h"

#include <QString>

namespace gui
{

class GeneralEvent
{
public:
    // Parses the description; false when it is not well-formed XML (the
    // name is then empty).
    bool Create(const QString& eventDetails);

    const QString& Name() const { return name_; }
    QString Response;

    // The value of a parameter; raises error 5 when there is none.
    QString GetParameter(const QString& name);

private:
    QString name_;
    KeyedCollection<QString> parameters_;
};

// A handler of the general events of one name.
class IGeneralEventHandler
{
public:
    virtual ~IGeneralEventHandler() = default;
    virtual QString Name() const = 0;
    virtual void HandleEvent(GeneralEvent& ev) = 0;
};

} // namespace gui
