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
    if (reply.isEmpty() || reply[0].toInt() < 0)
    {
        ADD_FAILURE() << method.toStdString() << " was refused";
        return {};
    }
    reply.removeFirst();
    return reply;
}

} // namespace guitest
