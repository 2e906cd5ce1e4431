#pragma once
// The two error boxes of the window code: the application error box for a
// caught run-time error, and the box for a message and the procedure that
// failed. Both only report; the caller decides what follows.

#include "gui/runtime/errors/RuntimeError.h"

#include <QString>

namespace gui::General
{

void KyvErrorHandler(const RuntimeError& error, const QString& moduleName,
                     const QString& procedureName);
void KyvErrHandler(const QString& message, const QString& procedureName);

// The text of the application error box.
QString ApplicationErrorText(const RuntimeError& error, const QString& moduleName,
                             const QString& procedureName);

} // namespace gui::General
