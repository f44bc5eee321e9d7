/*
 * Hands out distinct resource ids from one atomic counter starting at 1.
 */
#include "engine/render/detail/ResourceId.h"

#include <atomic>

namespace engine::detail {

uint64_t ResourceId::Next() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace engine::detail
