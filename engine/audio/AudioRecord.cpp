/*
 * Stores the newest audio events in a ring. slots_ grows until it holds capacity_ events; after
 * that each push overwrites the oldest slot and moves head_ on. head_ stays 0 until the ring is
 * full, so indexing from it works in both states.
 */
#include "engine/audio/AudioRecord.h"

#include "engine/core/GameObject.h"

#include <utility>

namespace wl {

const char* AudioEventName(AudioEventType type) {
    switch (type) {
    case AudioEventType::Play:
        return "play";
    case AudioEventType::Stop:
        return "stop";
    case AudioEventType::End:
        return "end";
    case AudioEventType::Volume:
        return "volume";
    case AudioEventType::Mute:
        return "mute";
    }
    return "?";
}

std::string AudioEvent::SourcePath() const {
    const GameObject* object = source.get();
    return object ? object->Path() : std::string();
}

void AudioRecord::Push(AudioEvent event) {
    // One allocation for the whole ring; its pages are touched only as it fills.
    if (slots_.capacity() < capacity_) slots_.reserve(capacity_);
    if (slots_.size() < capacity_) {
        slots_.push_back(std::move(event));
        ++size_;
    } else {
        slots_[head_] = std::move(event);
        head_ = (head_ + 1) % capacity_;
    }
}

void AudioRecord::Clear() {
    slots_.clear(); // keeps the storage
    head_ = 0;
    size_ = 0;
}

void AudioRecord::SetCapacity(std::size_t capacity) {
    capacity = capacity < 2 ? 2 : capacity;
    const std::size_t keep = size_ < capacity ? size_ : capacity;
    std::vector<AudioEvent> kept;
    kept.reserve(capacity);
    // Copies oldest first, so head_ can restart at 0: with 5 events and a new capacity of 3,
    // indices 2 to 4 survive. The indexing still needs the old capacity_ and head_, which
    // therefore change only afterwards.
    for (std::size_t i = size_ - keep; i < size_; ++i)
        kept.push_back((*this)[i]);
    slots_ = std::move(kept);
    capacity_ = capacity;
    head_ = 0;
    size_ = keep;
}

} // namespace wl
