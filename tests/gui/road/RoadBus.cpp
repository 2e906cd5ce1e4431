/*
 * Sends engine calls through the busctl program and unpacks its JSON answer, so a test sees what a
 * separate client on the session bus would see. BusCall runs the program and strips the result
 * code. BusArrayElements and BusPlainValue then peel a value of the reply down to plain elements,
 * and BusIntegers chains the three for a method whose first answer is a list.
 */
#include "RoadBus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace guitest
{

QJsonArray BusCall(const QString& interfaceName, const QString& method,
                   const QStringList& arguments)
{
    QProcess busctl;
    // The "--" ends busctl's own options, so an argument such as -1 is not taken for one.
    busctl.start(QStringLiteral("busctl"),
                 QStringList{"--user", "--json=short", "--", "call", "Veskor.KT4", "/KT4",
                             QStringLiteral("Veskor.") + interfaceName, method} +
                     arguments);
    if (!busctl.waitForFinished(60000) || busctl.exitCode() != 0)
    {
        ADD_FAILURE() << "busctl " << method.toStdString() << ": "
                      << busctl.readAllStandardError().toStdString();
        return {};
    }
    QJsonArray reply =
        QJsonDocument::fromJson(busctl.readAllStandardOutput()).object()["data"].toArray();
    // The first value is the engine's result code, negative for a refusal. It is taken off below,
    // so [0, x, y] comes back as [x, y].
    if (reply.isEmpty() || reply[0].toInt() < 0)
    {
        ADD_FAILURE() << method.toStdString() << " was refused";
        return {};
    }
    reply.removeFirst();
    return reply;
}

QJsonArray BusArrayElements(const QJsonValue& array)
{
    const QJsonValue list = array.isObject() ? array.toObject()["data"] : array;
    // A pair whose second item is an array is read as lower bound and elements: [0, [5, 7]] gives
    // [5, 7], while a bare [5, 7] is returned as it stands.
    if (list.isArray() && list.toArray().size() == 2 && list.toArray().at(1).isArray())
        return list.toArray().at(1).toArray();
    return list.toArray();
}

QJsonValue BusPlainValue(const QJsonValue& element)
{
    return element.isObject() ? element.toObject()["data"] : element;
}

std::vector<int> BusIntegers(const char* interfaceName, const char* method)
{
    const QJsonArray reply = BusCall(QLatin1String(interfaceName), QLatin1String(method),
                                     {QStringLiteral("v"), QStringLiteral("g"), QString()});
    // The variant comes first; the method's other answers are not read.
    if (reply.isEmpty())
        return {};
    std::vector<int> values;
    for (const QJsonValue& element : BusArrayElements(reply[0]))
        values.push_back(BusPlainValue(element).toInt());
    return values;
}

} // namespace guitest
