#pragma once
// A growing pool of ready-made image containers. Get hands out the free
// container with the lowest address, growing the pool by a percentage of its
// size when none is free; Return clears a container and gives it back to its
// pool. The pool owns every container it made; one that is out is lent to
// whoever holds it and must not be used after the pool has gone.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class ImageContainer;

class ICPool
{
public:
    // Creates `size` containers of `imagesPerContainer` image slots at once.
    ICPool(int size, int growthPercent, int imagesPerContainer);
    // Destroys every container it made, also those still out.
    ~ICPool();
    ICPool(const ICPool&) = delete;
    ICPool& operator=(const ICPool&) = delete;

    // Null when no container is free and the pool cannot grow.
    ImageContainer* Get();
    // Clears the container and puts it back into its own pool (a container
    // already there is not added twice). Null is ignored.
    void Return(ImageContainer* container);

    int GetSize();
    int FreeCount();

private:
    using FreeSet = std::set<ImageContainer*>;

    // Called with m_lock held.
    ImageContainer* Grow();
    ImageContainer* TakeFirstFree();
    void AddFree(ImageContainer* container);
    void CreateContainers(int count);

    FreeSet m_freeContainers;
    // Every container the pool made: it deletes them all when it goes, also
    // those a released queue or an aborted run never gave back.
    std::vector<std::unique_ptr<ImageContainer>> m_allContainers;
    // Nodes of the free set kept for reuse, so that Get and Return allocate
    // nothing while they hold the lock.
    std::vector<FreeSet::node_type> m_spareNodes;
    std::mutex m_lock;
    std::int32_t m_size = 0;
    const std::int32_t m_growthPercent;
    const std::int16_t m_imagesPerContainer;
};
