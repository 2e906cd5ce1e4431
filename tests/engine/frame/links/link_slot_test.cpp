// The seam holder: the "not available" base while nothing is installed,
// installations that nest and undo in reverse order, handles that move, and
// readers on other threads while a link comes and goes.

#include "engine/frame/links/LinkSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace
{

// The base can be instantiated and answers with no value, which lets Get() hand out a usable
// object while nothing is installed.
struct AnswerLink
{
    virtual ~AnswerLink() = default;
    virtual std::optional<int> Answer() { return std::nullopt; }
};

struct Fixed : AnswerLink
{
    explicit Fixed(int value) : value(value) {}
    std::optional<int> Answer() override { return value; }
    int value;
};

// With a pure virtual method there is no base object to fall back on, so a slot of this type is
// used through Find(), which may be null.
struct NoAnswers
{
    virtual ~NoAnswers() = default;
    virtual int Answer() const = 0;
};

} // namespace

TEST(LinkSlot, AnswersNotAvailableUntilALinkIsInstalledAndAgainAfterwards)
{
    LinkSlot<AnswerLink> slot;
    EXPECT_EQ(slot.Find(), nullptr);
    EXPECT_EQ(slot.Get().Answer(), std::nullopt);
    Fixed seven(7);
    {
        // The handle owns the installation: leaving the block destroys it and empties the slot.
        // The link itself must live longer than the handle.
        const LinkInstallation installed = slot.Install(seven);
        EXPECT_EQ(slot.Find(), &seven);
        EXPECT_EQ(slot.Get().Answer(), 7);
    }
    EXPECT_EQ(slot.Find(), nullptr);
    EXPECT_EQ(slot.Get().Answer(), std::nullopt);
}

// Each installation remembers what it replaced, so undoing the inner one brings back 1 and not an
// empty slot.
TEST(LinkSlot, InstallationsNestAndRestoreWhatWasThereBefore)
{
    LinkSlot<AnswerLink> slot;
    Fixed outer(1), inner(2);
    LinkInstallation first = slot.Install(outer);
    {
        LinkInstallation second = slot.Install(inner);
        EXPECT_EQ(slot.Get().Answer(), 2);
        second.Uninstall();
        EXPECT_EQ(slot.Get().Answer(), 1);
        second.Uninstall(); // a second call changes nothing
        EXPECT_EQ(slot.Get().Answer(), 1);
    }
    EXPECT_EQ(slot.Get().Answer(), 1) << "an uninstalled handle restores nothing when it goes";
    first.Uninstall();
    EXPECT_EQ(slot.Find(), nullptr);
}

TEST(LinkSlot, AMovedInstallationIsUndoneOnceByItsLastOwner)
{
    LinkSlot<AnswerLink> slot;
    Fixed three(3);
    // Starts out owning nothing and outlives the block below. The move hands it the duty to
    // uninstall, so the link is still there when the first handle is destroyed.
    LinkInstallation<AnswerLink> kept;
    {
        LinkInstallation moved = slot.Install(three);
        kept = std::move(moved);
    }
    EXPECT_EQ(slot.Get().Answer(), 3) << "the moved-from handle uninstalls nothing";
    kept.Uninstall();
    EXPECT_EQ(slot.Find(), nullptr);
}

TEST(LinkSlot, ASeamWithoutAnswersOfItsOwnIsFoundOrNull)
{
    struct Two : NoAnswers
    {
        int Answer() const override { return 2; }
    } two;
    LinkSlot<const NoAnswers> slot;
    EXPECT_EQ(slot.Find(), nullptr);
    const LinkInstallation installed = slot.Install(two);
    ASSERT_NE(slot.Find(), nullptr);
    EXPECT_EQ(slot.Find()->Answer(), 2);
}

TEST(LinkSlot, ReadersOnOtherThreadsSeeEitherTheLinkOrNotAvailable)
{
    // constinit makes the compiler reject a slot that would need construction at run time.
    static constinit LinkSlot<AnswerLink> slot;
    Fixed five(5);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                const std::optional<int> answer = slot.Get().Answer();
                // Both no value and 5 are right, depending on the moment of the read. Anything
                // else is counted and checked after the join, on the test's own thread.
                if (answer.has_value() && *answer != 5)
                    ++wrong;
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        // The handle goes at the end of each pass, so the slot switches 2000 times between filled
        // and empty.
        const LinkInstallation installed = slot.Install(five);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}
