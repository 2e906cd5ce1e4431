#pragma once
// A run-time error of the GUI: what the window code raises and its error
// handlers report (number, description, help file, help context). A failing
// engine call (an HRESULT below zero) raises one; so do the runtime's
// conversions and collections with the numbers the window code tests.

#include "platform/com/HResult.h"

#include <QString>

#include <exception>
#include <string>

namespace gui
{

// Error numbers the runtime raises.
enum RuntimeErrorNumber : int
{
    kErrInvalidCall = 5,         // invalid procedure call or argument (also a missing key)
    kErrOverflow = 6,            // a number too large for its type
    kErrOutOfMemory = 7,         // a line or a file larger than the reader takes
    kErrSubscript = 9,           // subscript out of range
    kErrTypeMismatch = 13,       // a text that is not a number
    kErrFileNotFound = 53,       // a file that cannot be opened
    kErrInputPastEnd = 62,       // a line read after the end of the file
    kErrPathFileAccess = 75,     // a file or folder that cannot be written
    kErrPathNotFound = 76,       // a folder that does not exist
    kErrObjectNotSet = 91,       // no object (an engine interface not obtained)
    kErrNoProperty = 438,        // the object does not have the property
    kErrDuplicateKey = 457,      // a key already in the collection
    kErrServerUnavailable = 462, // the engine's process is not available
    kErrCancel = 32755,          // a dialog cancelled with its cancel error on
    kErrElementNotFound = 35601, // a control's item asked for by a key or index it does not hold
    kErrKeyNotUnique = 35602,    // a control's item added with a key it already holds
};

class RuntimeError : public std::exception
{
public:
    RuntimeError(int number, QString description, QString helpFile = {}, int helpContext = 0);

    int Number() const { return number_; }
    const QString& Description() const { return description_; }
    const QString& HelpFile() const { return helpFile_; }
    int HelpContext() const { return helpContext_; }
    const char* what() const noexcept override { return what_.c_str(); }

    // The type name of the error record, as traced.
    static constexpr const char* kTypeName = "ErrObject";

private:
    int number_;
    QString description_;
    QString helpFile_;
    int helpContext_;
    std::string what_;
};

// The error the runtime raises with its standard description.
[[noreturn]] void Raise(int number);
// Standard description of a runtime error number ("Overflow", ...).
QString StandardDescription(int number);

// The run-time error of a failing engine call: RPC_E_SERVER_UNAVAILABLE is
// error 462 (the engine's process has gone); any other failure carries the
// HRESULT as its number.
RuntimeError EngineError(HRESULT hresult);
// Raises EngineError when hresult is below zero; returns it otherwise.
inline HRESULT Check(HRESULT hresult)
{
    if (hresult < 0)
        throw EngineError(hresult);
    return hresult;
}

// What a control's lookup found, or error 35601 when it found nothing.
template <class Item> Item& FoundItem(Item* item)
{
    if (!item)
        Raise(kErrElementNotFound);
    return *item;
}

// The interface, or error 91 when it was never obtained.
template <class Interface> Interface& Need(Interface* engineInterface)
{
    if (!engineInterface)
        Raise(kErrObjectNotSet);
    return *engineInterface;
}

} // namespace gui
