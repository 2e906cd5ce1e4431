/*
 * Lends containers from a set of free ones and takes them back, changing the set only under the
 * pool's lock. Get takes the first entry and turns to Grow when there is none; Return clears the
 * container and adds it to its owner's set. The set node that TakeFirstFree removes waits in
 * m_spareNodes until AddFree fills it again.
 */
#include "engine/acquisition/ICPool.h"

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"

#include <algorithm>
#include <sstream>

ICPool::ICPool(int size, int growthPercent, int imagesPerContainer)
    : m_growthPercent(growthPercent),
      m_imagesPerContainer(static_cast<std::int16_t>(std::clamp(imagesPerContainer, 0, 32767)))
{
    std::lock_guard<std::mutex> lock(m_lock);
    CreateContainers(std::max(size, 0));
    m_size = std::max(size, 0);
}

ICPool::~ICPool()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The set holds bare pointers into m_allContainers, so it is emptied before the containers are
    // destroyed.
    m_freeContainers.clear();
    m_spareNodes.clear();
    m_allContainers.clear();
}

void ICPool::CreateContainers(int count)
{
    m_allContainers.reserve(m_allContainers.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        m_allContainers.push_back(std::make_unique<ImageContainer>(m_imagesPerContainer, this));
        AddFree(m_allContainers.back().get());
    }
}

void ICPool::AddFree(ImageContainer* container)
{
    if (m_spareNodes.empty())
    {
        m_freeContainers.insert(container);
        return;
    }
    FreeSet::node_type node = std::move(m_spareNodes.back());
    m_spareNodes.pop_back();
    node.value() = container;
    auto inserted = m_freeContainers.insert(std::move(node));
    // The container was already free; the unused node comes back from insert and is kept for the
    // next call.
    if (!inserted.inserted)
        m_spareNodes.push_back(std::move(inserted.node));
}

ImageContainer* ICPool::TakeFirstFree()
{
    if (m_freeContainers.empty())
        return nullptr;
    FreeSet::node_type node = m_freeContainers.extract(m_freeContainers.begin());
    ImageContainer* container = node.value();
    m_spareNodes.push_back(std::move(node));
    return container;
}

ImageContainer* ICPool::Get()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (ImageContainer* container = TakeFirstFree())
        return container;
    return Grow();
}

ImageContainer* ICPool::Grow()
{
    const std::int32_t oldSize = m_size;
    // Multiplied in 64 bits against overflow and rounded down: 10 containers at 25 percent grow by
    // 2, but 3 grow by 0. In that case the message shows the same size twice and Get returns null.
    const std::int32_t step =
        static_cast<std::int32_t>(static_cast<std::int64_t>(m_size) * m_growthPercent / 100);
    if (step > 0)
    {
        CreateContainers(step);
        m_size += step;
    }
    std::ostringstream text;
    text << "Ran out of imageContainers, increasing pool size from " << oldSize << " to " << m_size;
    UnitLogInfo("ICPool", text.str());
    return TakeFirstFree();
}

void ICPool::Return(ImageContainer* container)
{
    if (!container)
        return;
    // Runs before the lock is taken, so the caller must be the container's only user at this
    // point.
    container->Clear();
    ICPool* owner = container->Pool;
    if (!owner)
        return;
    // The lock is that of the container's own pool, which need not be the pool Return was called
    // on.
    std::lock_guard<std::mutex> lock(owner->m_lock);
    owner->AddFree(container);
}

int ICPool::GetSize()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_size;
}

int ICPool::FreeCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_freeContainers.size());
}
