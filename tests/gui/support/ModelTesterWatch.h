#pragma once
// Qt's model tester over one item model for the object's life, with what it
// reports collected instead of printed: a test fills, changes and clears the
// model as its window does and then expects no complaint. Header-only, so
// that test programs over the Qt-Core libraries use it without the GUI's
// test support library.

#include <QAbstractItemModelTester>
#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

class ModelTesterWatch
{
public:
    explicit ModelTesterWatch(QAbstractItemModel& model)
    {
        Recorded().clear();
        previous_ = qInstallMessageHandler(Record);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelTesterWatch()
    {
        tester_.reset();
        qInstallMessageHandler(previous_);
    }
    ModelTesterWatch(const ModelTesterWatch&) = delete;
    ModelTesterWatch& operator=(const ModelTesterWatch&) = delete;

    // Every warning and error since the watch began.
    static std::vector<std::string> Complaints() { return Recorded(); }
    static std::string Report()
    {
        std::string all;
        for (const std::string& complaint : Recorded())
            all += complaint + "\n";
        return all;
    }

private:
    static std::vector<std::string>& Recorded()
    {
        static std::vector<std::string> complaints;
        return complaints;
    }
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            Recorded().push_back(message.toStdString());
    }

    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};
