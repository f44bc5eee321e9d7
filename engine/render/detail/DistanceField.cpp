#include "engine/render/detail/DistanceField.h"

#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

constexpr float kFar = 1e20f;  // no pixel of the other side in this row or column, or anywhere

// Squared distance transform of one row in place, given squared column distances: the lower envelope of
// the parabolas rooted at each sample (Felzenszwalb and Huttenlocher). Every input is a whole number below
// `far` (the image's squared diagonal, so float keeps them exact) and float keeps the envelope exact enough.
void EnvelopeRow(float* f, int n, float* d, int* v, float* z) {
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<float>::infinity();
    z[1] = std::numeric_limits<float>::infinity();
    for (int q = 1; q < n; ++q) {
        const float fq = f[q] + float(q) * float(q);
        float s;
        while (true) {
            const int p = v[k];
            s = (fq - (f[p] + float(p) * float(p))) / float(2 * (q - p));
            if (s > z[k]) break; // z[0] is minus infinity, so this ends
            --k;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<float>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < float(q)) ++k;
        const float dq = float(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
    for (int q = 0; q < n; ++q) f[q] = d[q];
}

} // namespace

std::vector<float> SignedDistance(const std::vector<uint8_t>& coverage, int width, int height) {
    std::vector<float> out(size_t(width) * height, 0.0f);
    if (width <= 0 || height <= 0) return out;
    const size_t n = out.size();
    // Squared distances to the nearest inside pixel (for outside pixels) and to the nearest outside pixel (for
    // inside ones). Along columns the input is binary, so two sweeps find the nearest feature in each column.
    std::vector<float> toInside(n), toOutside(n);
    const uint8_t* c = coverage.data();
    for (int x = 0; x < width; ++x) {
        int lastIn = -1, lastOut = -1;
        for (int y = 0; y < height; ++y) {
            const size_t i = size_t(y) * width + x;
            if (c[i] >= 128) lastIn = y;
            else lastOut = y;
            const float dIn = lastIn < 0 ? kFar : float(y - lastIn) * float(y - lastIn);
            const float dOut = lastOut < 0 ? kFar : float(y - lastOut) * float(y - lastOut);
            toInside[i] = dIn;
            toOutside[i] = dOut;
        }
        lastIn = lastOut = -1;
        for (int y = height - 1; y >= 0; --y) {
            const size_t i = size_t(y) * width + x;
            if (c[i] >= 128) lastIn = y;
            else lastOut = y;
            if (lastIn >= 0) toInside[i] = std::min(toInside[i], float(lastIn - y) * float(lastIn - y));
            if (lastOut >= 0) toOutside[i] = std::min(toOutside[i], float(lastOut - y) * float(lastOut - y));
        }
    }
    std::vector<float> d(static_cast<size_t>(width)), z(static_cast<size_t>(width) + 1);
    std::vector<int> v(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        EnvelopeRow(&toInside[size_t(y) * width], width, d.data(), v.data(), z.data());
        EnvelopeRow(&toOutside[size_t(y) * width], width, d.data(), v.data(), z.data());
    }
    for (size_t i = 0; i < n; ++i) {
        const bool in = c[i] >= 128;
        const float dist = std::sqrt(in ? toOutside[i] : toInside[i]);
        // The boundary runs half a pixel short of the nearest pixel of the other side.
        out[i] = in ? dist - 0.5f : -(dist - 0.5f);
    }
    return out;
}

} // namespace engine::detail
