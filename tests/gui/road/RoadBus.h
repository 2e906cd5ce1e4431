#pragma once
// Calls of the engine by an outside client, as busctl makes them on the
// session bus: what a test reads back to check what the GUI did.

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace guitest
{

// The reply's values after the result code; empty (and the test failed) when
// busctl fails or the engine refuses the call. `arguments` start with the
// signature, as busctl takes them.
QJsonArray BusCall(const QString& interfaceName, const QString& method,
                   const QStringList& arguments = {});

// The elements of an array in a reply: an array travels as its lower bound
// and its elements, wrapped in its type when it came in a variant.
QJsonArray BusArrayElements(const QJsonValue& array);
// An element of such an array: a list of variants gives each element with its
// type, a list of plain values the values themselves.
QJsonValue BusPlainValue(const QJsonValue& element);

// A list of whole numbers: the method's first argument, an in/out variant
// sent empty ("IInspect", "GetAllDefectPriority"); a failing call fails the
// test and gives none.
std::vector<int> BusIntegers(const char* interfaceName, const char* method);

} // namespace guitest
