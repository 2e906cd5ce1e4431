// The saved-image listing: names, true 64-bit sizes and dates of the files
// a pattern matches, in a folder made with the netpbm tools.

#include "EngineerFixture.h"

#include "gui/runtime/files/FileDates.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fstream>

using namespace gui;
using guitest::EngineerWindowTest;

namespace
{

// Runs the window's file search over real files and reads the rows back from the side panel's
// list.
class ImageFiles : public EngineerWindowTest
{
protected:
    // SetUp does not create this folder. Each test makes it when needed, which lets one of them
    // search while it is still missing.
    std::filesystem::path Folder() const { return OnDriveC("zqx/img/scans/Good"); }
    // Writes an image with a netpbm program ("pgmmake 0.5 4 3").
    void Make(const QString& program, const QStringList& arguments, const std::string& name)
    {
        QProcess process;
        // The netpbm tools write the image to standard output. The redirection has to be set
        // before the start, and no shell is involved that could split the path.
        process.setStandardOutputFile(QString::fromStdString((Folder() / name).string()));
        process.start(program, arguments);
        // A fatal assertion leaves only this helper, and the calling test runs on. The wait also
        // fails when the program could not be started.
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0);
    }
    // The Windows path must name the same directory as Folder(). The 15 is the icon number that
    // each row is later expected to carry.
    void List(const QString& pattern)
    {
        window->SearchFileWithExtension(*window->theListView,
                                        QStringLiteral("c:\\zqx\\img\\scans\\Good"), pattern, 15);
    }
    const ListModel& Rows() const { return window->theListView->ListItems(); }
};

TEST_F(ImageFiles, ListsNamesTrueSizesAndDates)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pgmmake")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("ppmmake")).isEmpty())
        GTEST_SKIP() << "netpbm is not installed";
    std::filesystem::create_directories(Folder());
    Make(QStringLiteral("pgmmake"),
         {QStringLiteral("0.5"), QStringLiteral("4"), QStringLiteral("3")}, "a_board.pgm");
    Make(QStringLiteral("ppmmake"),
         {QStringLiteral("red"), QStringLiteral("2"), QStringLiteral("2")}, "b_board.ppm");
    std::ofstream(Folder() / "c_notes.txt") << "not an image";
    // A sparse file of 3 GiB: its size is above what 32 signed bits hold.
    QProcess truncate;
    // 3G is 3 * 1024^3 = 3221225472 bytes; held in 32 signed bits it would turn into -1073741824.
    // Truncate creates the file as a hole, so it takes next to no disk space.
    truncate.start(QStringLiteral("truncate"),
                   {QStringLiteral("-s"), QStringLiteral("3G"),
                    QString::fromStdString((Folder() / "d_big.pgm").string())});
    ASSERT_TRUE(truncate.waitForFinished(30000));
    ASSERT_EQ(truncate.exitCode(), 0);

    // Matches the extensions pgm and ppm but not txt, so three of the four files are listed.
    List(QStringLiteral("*.p*"));
    ASSERT_EQ(Rows().Count(), 3);
    // The two small sizes are read from the disk, so the test does not depend on how the tools lay
    // out the image header.
    const std::uintmax_t pgmSize = std::filesystem::file_size(Folder() / "a_board.pgm");
    const std::uintmax_t ppmSize = std::filesystem::file_size(Folder() / "b_board.ppm");
    // The rows are compared by position, so the search must deliver them in name order, whatever
    // order the directory holds them in.
    const std::vector<std::pair<QString, QString>> expected = {
        {"a_board.pgm", QString::number(pgmSize)},
        {"b_board.ppm", QString::number(ppmSize)},
        {"d_big.pgm", QStringLiteral("3221225472")}};
    for (int i = 1; i <= 3; ++i)
    {
        const ListItem& row = Rows().Item(i);
        // Rows count from 1 but their keys from 0: Item(1) has the key "Row0".
        EXPECT_EQ(row.Key(), QStringLiteral("Row") + QString::number(i - 1));
        EXPECT_EQ(row.Text(), expected[static_cast<std::size_t>(i - 1)].first);
        EXPECT_EQ(row.SubItem(1), expected[static_cast<std::size_t>(i - 1)].second);
        EXPECT_EQ(row.Icon(), 15);
        const QDateTime when =
            QFileInfo(QString::fromStdString((Folder() / row.Text().toStdString()).string()))
                .lastModified()
                .toUTC();
        // The expected text is made from the UTC time, so the result does not change with the time
        // zone of the machine.
        EXPECT_EQ(row.SubItem(2), DateTimeText(when));
    }
}

TEST_F(ImageFiles, AnEmptyMissingOrUnmatchedFolderLeavesTheListEmpty)
{
    // A leftover row shows that the search empties the list even when there is no folder to read.
    window->theListView->ListItems().Add(QStringLiteral("old"), QStringLiteral("old.pgm"));
    List(QStringLiteral("*.p*")); // the folder is not there
    EXPECT_EQ(Rows().Count(), 0);
    std::filesystem::create_directories(Folder());
    // Now the folder exists but holds nothing that matches, which must end in the same empty list.
    std::ofstream(Folder() / "x.txt") << "x";
    List(QStringLiteral("*.p*"));
    EXPECT_EQ(Rows().Count(), 0);
    EXPECT_EQ(window->theListView->SelectedItem(), nullptr);
}

TEST_F(ImageFiles, NamesTheListCannotShowAreListedAsTheRuntimeGivesThem)
{
    std::filesystem::create_directories(Folder());
    std::ofstream(Folder() / "ctl\x01name.pgm") << "P2";
    // The bytes FF and FE never occur in valid UTF-8, so this name cannot be turned into text and
    // back. Looking the file up again by its row text would fail.
    std::ofstream(Folder() / "bad\xff\xfe.pgm") << "P2";
    List(QStringLiteral("*.pgm"));
    ASSERT_EQ(Rows().Count(), 2);
    QStringList names;
    for (int i = 1; i <= Rows().Count(); ++i)
        names.append(Rows().Item(i).Text());
    EXPECT_TRUE(names.contains(QStringLiteral("ctl\x01name.pgm")));
    for (int i = 1; i <= Rows().Count(); ++i)
    {
        // "P2" is two bytes long, and both rows must show it, also the one whose name was damaged
        // by the conversion.
        EXPECT_EQ(Rows().Item(i).SubItem(1), "2");
        // The date comes from the listing itself, also for a name whose
        // bytes do not survive the conversion.
        EXPECT_FALSE(Rows().Item(i).SubItem(2).isEmpty()) << Rows().Item(i).Text().toStdString();
    }
}

TEST_F(ImageFiles, AFolderBeyondSixteenBitCountersListsWhole)
{
    std::filesystem::create_directories(Folder());
    // Three more than 32767, the largest value of a signed 16-bit counter; 32770 would wrap to
    // -32766 there.
    constexpr int kFiles = 32770;
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(Folder() / ("f" + std::to_string(i) + ".pgm"));
    List(QStringLiteral("*.pgm"));
    ASSERT_EQ(Rows().Count(), kFiles);
    // The numbering must also run through to the end: row 32770 has the key "Row32769".
    EXPECT_EQ(Rows().Item(kFiles).Key(), QStringLiteral("Row") + QString::number(kFiles - 1));
}

} // namespace
