#pragma once
// The one form of a GUI seam: where a lower GUI library (the runtime, the
// start-up) needs a window or procedure of a feature built above it. The
// lower library declares what it needs as an interface in its `links/`
// folder and asks it through the interface's one seam, `SeamOf<Link>()`;
// the feature implements the interface and installs it there while it can
// answer (a window from its load to its unload).
// An empty seam is the feature not there: the caller traces that and goes on
// as the seam's comment says.
//
// Seams are read and installed on the UI thread only. A seam does not own
// what is installed: the installation handle puts the seam back as it was
// when it goes (or on Uninstall()); installations nest and are undone in
// reverse order.

#include <utility>

namespace gui
{

class SeamInstallation
{
public:
    SeamInstallation() = default;
    SeamInstallation(SeamInstallation&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)), previous_(other.previous_)
    {
    }
    SeamInstallation& operator=(SeamInstallation&& other) noexcept
    {
        if (this != &other)
        {
            Uninstall();
            slot_ = std::exchange(other.slot_, nullptr);
            previous_ = other.previous_;
        }
        return *this;
    }
    SeamInstallation(const SeamInstallation&) = delete;
    SeamInstallation& operator=(const SeamInstallation&) = delete;
    ~SeamInstallation() { Uninstall(); }

    void Uninstall()
    {
        if (slot_)
            *slot_ = previous_;
        slot_ = nullptr;
    }

private:
    template <class Link> friend class Seam;
    SeamInstallation(void** slot, void* previous) : slot_(slot), previous_(previous) {}

    void** slot_ = nullptr;
    void* previous_ = nullptr;
};

template <class Link> class Seam
{
public:
    // The installed link; null while none is.
    Link* Find() const { return static_cast<Link*>(link_); }

    [[nodiscard]] SeamInstallation Install(Link& link)
    {
        void* previous = link_;
        link_ = &link;
        return SeamInstallation(&link_, previous);
    }

private:
    void* link_ = nullptr;
};

// The one seam of a link interface, for the program's life.
template <class Link> Seam<Link>& SeamOf()
{
    static Seam<Link> seam;
    return seam;
}

} // namespace gui
