#pragma once
// The gate that lets one user at a time work the camera, held again freely by
// the thread that holds it. A plain mutex and a condition variable, not a
// timed mutex: the timed lock's clock wait is one the thread checker does not
// follow.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kyv::acquisition
{

class CameraUseGate
{
public:
    // A hold of the gate; it owns the gate when it was had.
    class Claim
    {
    public:
        Claim() = default;
        Claim(Claim&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Claim& operator=(Claim&& other) noexcept;
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim();
        bool owns_lock() const { return m_gate != nullptr; }

    private:
        friend class CameraUseGate;
        explicit Claim(CameraUseGate* gate) : m_gate(gate) {}
        CameraUseGate* m_gate = nullptr;
    };

    // Waits as long as it takes (no wait given) or up to `wait`.
    Claim Enter(std::optional<std::chrono::milliseconds> wait = std::nullopt);

private:
    void Leave();

    std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_depth = 0;
};

} // namespace kyv::acquisition
