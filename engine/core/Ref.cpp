#include "engine/core/Ref.h"

namespace wl {
namespace {
// A freed token's memory holds the next free one. Plain pointers, never
// destroyed: Refs in static storage may free their tokens during exit.
struct FreeToken {
    FreeToken* next;
};
static_assert(sizeof(LifeToken) >= sizeof(FreeToken));
FreeToken* gFreeTokens = nullptr;
} // namespace

void* LifeToken::operator new(std::size_t size) {
    if (size == sizeof(LifeToken) && gFreeTokens) {
        FreeToken* token = gFreeTokens;
        gFreeTokens = token->next;
        return token;
    }
    return ::operator new(size);
}

void LifeToken::operator delete(void* token) noexcept {
    if (!token) return;
    auto* free = static_cast<FreeToken*>(token);
    free->next = gFreeTokens;
    gFreeTokens = free;
}

} // namespace wl
