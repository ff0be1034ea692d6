#pragma once

#include <atomic>

/** A lock-free value shared between the message thread and the audio thread.
    Every access is relaxed: readers see each value whole, with no ordering promised between values.
*/
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "shared values must never block the audio thread");

    constexpr RelaxedAtomic (T initial = T {}) noexcept : value (initial) {}

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

    operator T() const noexcept { return load(); }
    RelaxedAtomic& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

private:
    std::atomic<T> value;
};
