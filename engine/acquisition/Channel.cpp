/*
 * Sets up channels and acquisition methods and defines how a channel is copied. Names are moved
 * in, while scenario, sensor and channels are kept as bare pointers, so copies refer to the same
 * objects.
 */
#include "engine/acquisition/Channel.h"

Channel::Channel(std::string name, LightingScenario* scenario, Sensor* sensor, bool scanChannel)
    : m_name(std::move(name)), m_lightingScenario(scenario), m_sensor(sensor),
      m_scanChannel(scanChannel)
{
}

Channel::Channel(const Channel& other)
    : SinkImageValid(other.SinkImageValid), m_name(other.m_name),
      m_lightingScenario(other.m_lightingScenario), m_sensor(other.m_sensor),
      m_scanChannel(other.m_scanChannel)
{
}

Channel& Channel::operator=(const Channel& other)
{
    // Assigning a channel to itself must change nothing; without this test it would lose its image
    // slots.
    if (this != &other)
    {
        ImageSlot = nullptr;
        SinkImageSlot = nullptr;
        SinkImageValid = other.SinkImageValid;
        m_name = other.m_name;
        m_lightingScenario = other.m_lightingScenario;
        m_sensor = other.m_sensor;
        m_scanChannel = other.m_scanChannel;
    }
    return *this;
}

AcquisitionMethod::AcquisitionMethod(std::string name, std::vector<Channel*> channels)
    : m_name(std::move(name)), m_channels(std::move(channels))
{
}
