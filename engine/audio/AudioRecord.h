#pragma once
// The audio output's record of what played: a fixed-size ring of the newest
// events. An event holds no text of its own: the sound name points at text the
// output keeps for the whole world, and the source is a weak reference whose
// path is built only when someone asks (SourcePath). Once the ring's storage
// exists, recording an event never allocates.
#include "engine/core/Ref.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

class GameObject;

enum class AudioEventType {
    Play,   // value: the volume
    Stop,   // Stop(), or the object was deactivated; value 0
    End,    // a non-looping clip played to its end; value 0
    Volume, // value: the new volume
    Mute    // value: 1 muted, 0 unmuted
};

const char* AudioEventName(AudioEventType type); // "play", "stop", "end", "volume", "mute"

struct AudioEvent {
    std::uint64_t frame = 0;      // World::time().frameCount when it happened
    Ref<const GameObject> source; // the source's object, while it exists
    std::string_view clip;        // the sound name
    AudioEventType event = AudioEventType::Play;
    float value = 0;

    // The source object's path ("SoundManager/Music") as it is now; "" once destroyed.
    std::string SourcePath() const;
};

class AudioRecord {
public:
    explicit AudioRecord(std::size_t capacity) : capacity_(capacity < 2 ? 2 : capacity) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    bool full() const { return size_ == capacity_; }

    // Event i of the kept ones, 0 the oldest.
    const AudioEvent& operator[](std::size_t i) const { return slots_[(head_ + i) % capacity_]; }
    const AudioEvent& front() const { return (*this)[0]; }
    const AudioEvent& back() const { return (*this)[size_ - 1]; }

    // Adds the newest event; a full ring overwrites its oldest one.
    void Push(AudioEvent event);
    void Clear();
    // Keeps the newest events that fit into `capacity` (at least 2).
    void SetCapacity(std::size_t capacity);

    // Walks the kept events oldest first, with the arithmetic of a vector's iterator.
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = AudioEvent;
        using difference_type = std::ptrdiff_t;
        using pointer = const AudioEvent*;
        using reference = const AudioEvent&;
        Iterator() = default;
        Iterator(const AudioRecord* record, std::size_t index) : record_(record), index_(index) {}
        reference operator*() const { return (*record_)[index_]; }
        pointer operator->() const { return &(*record_)[index_]; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() { return *this += 1; }
        Iterator operator++(int) {
            Iterator was = *this;
            *this += 1;
            return was;
        }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator--(int) {
            Iterator was = *this;
            *this -= 1;
            return was;
        }
        Iterator& operator+=(difference_type n) {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend auto operator<=>(const Iterator& a, const Iterator& b) {
            return a.index_ <=> b.index_;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const AudioRecord* record_ = nullptr;
        std::size_t index_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size_}; }

private:
    std::vector<AudioEvent> slots_; // reserved at the first Push, then never reallocated
    std::size_t capacity_;
    std::size_t head_ = 0; // the oldest event's slot
    std::size_t size_ = 0;
};

} // namespace wl
