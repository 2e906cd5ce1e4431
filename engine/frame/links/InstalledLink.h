#pragma once
// A link or factory that a higher library installs over its default: the
// installed one while there is one, the default otherwise. Installing null
// restores the default; the installer keeps its object alive meanwhile.

#include <atomic>

template <class Link> class InstalledLink
{
public:
    Link& Get()
    {
        Link* link = installed_.load();
        return link ? *link : fallback_;
    }
    void Install(Link* link) { installed_.store(link); }

private:
    Link fallback_;
    std::atomic<Link*> installed_{nullptr};
};
