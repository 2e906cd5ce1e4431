#pragma once
// An owning pointer to a device object whose class belongs to a library above
// the frame: the frame holds it by a forward-declared class and deletes it
// through the function of the factory that made it, so that it never needs
// the class itself.

#include <memory>

template <class T> struct DeviceDeleter
{
    void (*destroy)(T*) = nullptr;
    void operator()(T* device) const
    {
        if (destroy)
            destroy(device);
    }
};

template <class T> using DevicePtr = std::unique_ptr<T, DeviceDeleter<T>>;

// Owns `device`, deleted with `destroy`.
template <class T> DevicePtr<T> MakeDevicePtr(T* device, void (*destroy)(T*))
{
    return DevicePtr<T>(device, DeviceDeleter<T>{destroy});
}

// The deleter of a class whose definition the caller sees.
template <class T> void DeleteDevice(T* device)
{
    delete device;
}
