// The console list's lines as an item model, checked by Qt's model tester
// while lines arrive and are copied between lists.

#include "gui/startup/models/ConsoleLineModel.h"

#include "tests/gui/support/ModelTesterWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gui::ConsoleLineModel;

namespace
{

// The model under Qt's tester: every change must keep the model's contract,
// and a view that follows the model's signals alone must count its rows.
class Watched
{
public:
    Watched()
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int last)
                         { announcedRows += last - first + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int last)
                         { announcedRows -= last - first + 1; });
        QObject::connect(&model, &QAbstractItemModel::modelReset,
                         [this] { announcedRows = model.rowCount(); });
    }
    std::vector<std::string> Complaints() const
    {
        std::vector<std::string> complaints = ModelTesterWatch::Complaints();
        if (announcedRows != model.rowCount())
            complaints.push_back("rows announced " + std::to_string(announcedRows) + ", held " +
                                 std::to_string(model.rowCount()));
        return complaints;
    }

    ConsoleLineModel model;
    int announcedRows = 0;

private:
    ModelTesterWatch tester_{model};
};

void AppendLines(ConsoleLineModel& lines, int count)
{
    for (int i = 0; i < count; ++i)
        lines.Append(QStringLiteral("line %1").arg(i));
}

} // namespace

TEST(ConsoleLineModel, LinesArriveInOrderAsRows)
{
    Watched watched;
    ConsoleLineModel& model = watched.model;
    EXPECT_EQ(model.rowCount(), 0);
    model.Append(QStringLiteral("Homing X"));
    model.Append(QString());
    model.Append(QStringLiteral("Homing Y \xB0"));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("Homing X"));
    EXPECT_EQ(model.Line(1), QString());
    EXPECT_EQ(model.Line(2), QStringLiteral("Homing Y \xB0"));
    EXPECT_EQ(model.Line(3), QString());
    EXPECT_EQ(model.Line(-1), QString());
    EXPECT_FALSE(model.data(model.index(0), Qt::DecorationRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 0); // a list: no row has children
    EXPECT_TRUE(watched.Complaints().empty()) << watched.Complaints().front();
}

TEST(ConsoleLineModel, CopyingTakesTheSourcesFirstLinesUnlessItHasNone)
{
    struct Case
    {
        int sourceLines;
        int count;
        int expectedRows; // the destination starts with 3 lines
        int expectedCopied;
    };
    const Case cases[] = {
        {60, 50, 50, 50}, // the console window's 50 of a longer list
        {2, 50, 2, 2},    // fewer than asked: all of them
        {50, 50, 50, 50}, // exactly as many
        {5, 0, 0, 0},     // none asked: the destination is emptied
        {5, -3, 0, 0},    // a negative count is none
        {0, 50, 3, 0},    // an empty source leaves the destination as it is
    };
    for (const Case& c : cases)
    {
        Watched watched;
        ConsoleLineModel& destination = watched.model;
        for (const char* old : {"old 1", "old 2", "old 3"})
            destination.Append(QString::fromLatin1(old));
        ConsoleLineModel source;
        AppendLines(source, c.sourceLines);
        const int copied = destination.CopyFirstLines(source, c.count);
        EXPECT_EQ(copied, c.expectedCopied) << c.sourceLines << " " << c.count;
        ASSERT_EQ(destination.rowCount(), c.expectedRows) << c.sourceLines << " " << c.count;
        if (c.expectedCopied > 0)
        {
            EXPECT_EQ(destination.Line(0), QStringLiteral("line 0"));
            EXPECT_EQ(destination.Line(copied - 1), QStringLiteral("line %1").arg(copied - 1));
        }
        else if (c.expectedRows == 3)
        {
            EXPECT_EQ(destination.Line(2), QStringLiteral("old 3"));
        }
        destination.Append(QStringLiteral("after"));
        EXPECT_EQ(destination.Line(c.expectedRows), QStringLiteral("after"));
        EXPECT_TRUE(watched.Complaints().empty()) << watched.Complaints().front();
    }
}

TEST(ConsoleLineModel, CopyingAListOntoItselfKeepsItsFirstLines)
{
    Watched watched;
    ConsoleLineModel& model = watched.model;
    AppendLines(model, 5);
    EXPECT_EQ(model.CopyFirstLines(model, 3), 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.Line(2), QStringLiteral("line 2"));
    EXPECT_TRUE(watched.Complaints().empty()) << watched.Complaints().front();
}
