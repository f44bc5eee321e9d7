#include "engine/render/detail/DistanceField.h"

#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

constexpr double kFar = 1e20;

// Squared distance transform of one row or column in place: the lower envelope of the parabolas rooted at
// each sample (Felzenszwalb and Huttenlocher). Doubles, so the "far" samples stay comparable.
void Transform1D(double* f, int n, int stride, std::vector<double>& dStore, std::vector<int>& vStore,
                 std::vector<double>& zStore) {
    dStore.resize(n);
    vStore.resize(n);
    zStore.resize(n + 1);
    // Raw pointers: this loop runs over every pixel of every glyph at start-up, debug builds included.
    double* d = dStore.data();
    int* v = vStore.data();
    double* z = zStore.data();
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        double s;
        while (true) {
            const int p = v[k];
            s = ((f[q * stride] + double(q) * q) - (f[p * stride] + double(p) * p)) / (2.0 * (q - p));
            if (s > z[k]) break; // z[0] is minus infinity, so this ends
            --k;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        const double dq = double(q - v[k]);
        d[q] = dq * dq + f[v[k] * stride];
    }
    for (int q = 0; q < n; ++q) f[q * stride] = d[q];
}

// Squared distance from every pixel to the nearest pixel where `feature` holds.
std::vector<double> SquaredDistanceTo(const std::vector<uint8_t>& coverage, int w, int h, bool inside) {
    std::vector<double> f(size_t(w) * h);
    const uint8_t* c = coverage.data();
    double* out = f.data();
    for (size_t i = 0, n = f.size(); i < n; ++i) out[i] = ((c[i] >= 128) == inside) ? 0.0 : kFar;
    std::vector<double> d, z;
    std::vector<int> v;
    for (int x = 0; x < w; ++x) Transform1D(&f[x], h, w, d, v, z);
    for (int y = 0; y < h; ++y) Transform1D(&f[size_t(y) * w], w, 1, d, v, z);
    return f;
}

} // namespace

std::vector<float> SignedDistance(const std::vector<uint8_t>& coverage, int width, int height) {
    std::vector<float> out(size_t(width) * height, 0.0f);
    if (width <= 0 || height <= 0) return out;
    const std::vector<double> toInside = SquaredDistanceTo(coverage, width, height, true);
    const std::vector<double> toOutside = SquaredDistanceTo(coverage, width, height, false);
    for (size_t i = 0; i < out.size(); ++i) {
        const bool in = coverage[i] >= 128;
        const float d = float(std::sqrt(in ? toOutside[i] : toInside[i]));
        // The boundary runs half a pixel short of the nearest pixel of the other side.
        out[i] = in ? d - 0.5f : -(d - 0.5f);
    }
    return out;
}

} // namespace engine::detail
