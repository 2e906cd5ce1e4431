/*
 * Builds the errors the GUI throws, from two sources of numbers. Raise pairs a runtime number with
 * its text from StandardDescription and throws, while EngineError turns a failed HRESULT into an
 * error object that its caller throws, as Check does.
 */
#include "gui/runtime/errors/RuntimeError.h"

namespace gui
{

// The text for what() is built once here, for example "error 6: Overflow", so what() only has to
// return a pointer to it. It reads the member description_ because the parameter has been moved
// from, which relies on description_ being declared before what_.
RuntimeError::RuntimeError(int number, QString description, QString helpFile, int helpContext)
    : number_(number), description_(std::move(description)), helpFile_(std::move(helpFile)),
      helpContext_(helpContext),
      what_("error " + std::to_string(number) + ": " + description_.toStdString())
{
}

QString StandardDescription(int number)
{
    switch (number)
    {
    case kErrInvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case kErrOverflow:
        return QStringLiteral("Overflow");
    case kErrOutOfMemory:
        return QStringLiteral("Out of memory");
    case kErrSubscript:
        return QStringLiteral("Subscript out of range");
    case kErrTypeMismatch:
        return QStringLiteral("Type mismatch");
    case kErrFileNotFound:
        return QStringLiteral("File not found");
    case kErrInputPastEnd:
        return QStringLiteral("Input past end of file");
    case kErrPathFileAccess:
        return QStringLiteral("Path/File access error");
    case kErrPathNotFound:
        return QStringLiteral("Path not found");
    case kErrObjectNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case kErrNoProperty:
        return QStringLiteral("Object doesn't support this property or method");
    case kErrDuplicateKey:
        return QStringLiteral("This key is already associated with an element of this collection");
    case kErrServerUnavailable:
        return QStringLiteral("The remote server machine does not exist or is unavailable");
    case kErrCancel:
        return QStringLiteral("Cancel was selected.");
    case kErrElementNotFound:
        return QStringLiteral("Element not found");
    case kErrKeyNotUnique:
        return QStringLiteral("Key is not unique in collection");
    default:
        // Any number without a case lands here, so this description alone does not identify the
        // error.
        return QStringLiteral("Application-defined or object-defined error");
    }
}

void Raise(int number)
{
    throw RuntimeError(number, StandardDescription(number));
}

RuntimeError EngineError(HRESULT hresult)
{
    switch (hresult)
    {
    case RPC_E_SERVER_UNAVAILABLE:
        // The HRESULT is replaced by 462, the number Engine() also raises, so a handler can test
        // one number for an engine out of reach.
        return RuntimeError(kErrServerUnavailable, StandardDescription(kErrServerUnavailable));
    case E_NOTIMPL:
        return RuntimeError(hresult, QStringLiteral("Not implemented"));
    case E_FAIL:
        return RuntimeError(hresult, QStringLiteral("Unspecified error"));
    case E_INVALIDARG:
        return RuntimeError(hresult, QStringLiteral("Invalid argument"));
    case E_POINTER:
        return RuntimeError(hresult, QStringLiteral("Invalid pointer"));
    case E_OUTOFMEMORY:
        return RuntimeError(hresult, QStringLiteral("Out of memory"));
    case RPC_E_CALL_FAILED:
        return RuntimeError(hresult, QStringLiteral("Call was rejected by callee"));
    default:
        // The HRESULT stays as the number, so unlisted failures share this text but can still be
        // told apart.
        return RuntimeError(hresult, QStringLiteral("Automation error"));
    }
}

} // namespace gui
