#pragma once
// The holder of one process-wide seam: where a lower library asks a higher
// one (or a subsystem not built yet) through an interface of its own links/
// folder, the answering object is found in a LinkSlot.
//
// A slot does not own what is installed in it. Install() returns a
// LinkInstallation; while that handle lives the link answers, and when it
// goes (or Uninstall() is called) the slot answers as it did before, so
// installations nest and a test can install and remove a link safely. The
// installer keeps the link alive at least as long as the handle, and removes
// it only when no call through it can still be running.
//
// Get() gives the installed link, or, while none is installed, one shared
// instance of the link's base class, whose answers are the seam's "not
// available" ones (an empty std::optional for a question, nothing done for a
// command). Find() gives the installed link or null, for a seam whose base
// has no answers of its own.
//
// The installed pointer is atomic: any thread may ask while another installs.

#include <atomic>
#include <type_traits>

template <class Link> class LinkSlot;

template <class Link> class [[nodiscard]] LinkInstallation
{
public:
    // Installs nothing.
    LinkInstallation() = default;
    LinkInstallation(LinkInstallation&& other) noexcept
        : slot_(other.slot_), previous_(other.previous_)
    {
        other.slot_ = nullptr;
    }
    LinkInstallation& operator=(LinkInstallation&& other) noexcept
    {
        if (this != &other)
        {
            Uninstall();
            slot_ = other.slot_;
            previous_ = other.previous_;
            other.slot_ = nullptr;
        }
        return *this;
    }
    LinkInstallation(const LinkInstallation&) = delete;
    LinkInstallation& operator=(const LinkInstallation&) = delete;
    ~LinkInstallation() { Uninstall(); }

    // Puts back what the slot held before this installation; later calls do
    // nothing. Installations are removed in the reverse order of installing.
    void Uninstall() noexcept
    {
        if (slot_ != nullptr)
            slot_->store(previous_, std::memory_order_release);
        slot_ = nullptr;
    }

private:
    friend class LinkSlot<Link>;
    LinkInstallation(std::atomic<Link*>& slot, Link& link) noexcept
        : slot_(&slot), previous_(slot.exchange(&link, std::memory_order_acq_rel))
    {
    }

    std::atomic<Link*>* slot_ = nullptr;
    Link* previous_ = nullptr;
};

template <class Link> class LinkSlot
{
public:
    constexpr LinkSlot() = default;
    LinkSlot(const LinkSlot&) = delete;
    LinkSlot& operator=(const LinkSlot&) = delete;

    // The installed link; null while none is installed.
    Link* Find() const noexcept { return installed_.load(std::memory_order_acquire); }

    // The installed link, else the base link answering "not available".
    Link& Get() const
    {
        static_assert(!std::is_abstract_v<Link>, "a seam asked through Get() needs answers of "
                                                 "its own in the base class; use Find()");
        if (Link* link = Find())
            return *link;
        static Link notAvailable;
        return notAvailable;
    }

    LinkInstallation<Link> Install(Link& link) noexcept
    {
        return LinkInstallation<Link>(installed_, link);
    }

private:
    std::atomic<Link*> installed_{nullptr};
};
