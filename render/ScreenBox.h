#pragma once
// Where the object drawer's points and triangles fall on the window: a part's point positions,
// the bounds of the pixel centres a triangle or batch may light, and corners projected there.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "render/Facing.h"

namespace pellam::render {

// Where a part's point positions lie: `Stride` bytes apart from `Positions`, the first one's.
struct PartPoints {
    const unsigned char* Positions;
    size_t Stride;
    const float* at(uint16_t i) const { return reinterpret_cast<const float*>(Positions + i * Stride); }
};

// Window bounds (pixels, x0 y0 x1 y1) that hold every pixel centre a triangle or batch may light.
struct ScreenBox {
    double X0, Y0, X1, Y1;
    void widen(const ScreenBox& b) {
        X0 = std::min(X0, b.X0), Y0 = std::min(Y0, b.Y0), X1 = std::max(X1, b.X1), Y1 = std::max(Y1, b.Y1);
    }
    bool meets(const ScreenBox& b) const { return !(X1 < b.X0 || b.X1 < X0 || Y1 < b.Y0 || b.Y1 < Y0); }
};
inline constexpr ScreenBox kWholeScreen{-1e300, -1e300, 1e300, 1e300}, kNoScreen{1e300, 1e300, -1e300, -1e300};

// A corner's window position (pixels) under the part's clip matrix.
struct Projected {
    Pair Window;  // x, y
    bool Ahead;   // in front of the eye (w above 1e-3): else Window is not set
};

// The corners of one polygon's triangles last projected, by point number modulo kSize.
struct RecentCorners {
    static constexpr int kSize = 8;
    std::array<int32_t, kSize> Point{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<Projected, kSize> Corner;  // set where Point names one
};

// The window position (pixels) of the eye-space point (x, y, z) under projection `p` and
// `viewport`, into `at`; false, and `at` left, where it lies not ahead of the eye (w not above 1e-3).
[[gnu::always_inline]] inline bool windowAt(const std::array<double, 16>& p, const std::array<int, 4>& viewport,
                                            double x, double y, double z, double (&at)[2]) {
    const double w = p[3] * x + p[7] * y + p[11] * z + p[15];
    if (!(w > 1e-3)) return false;
    for (int k = 0; k < 2; ++k) {
        const double ndc = (p[k] * x + p[4 + k] * y + p[8 + k] * z + p[12 + k]) / w;
        at[k] = viewport[k] + (ndc + 1) * 0.5 * viewport[2 + k];
    }
    return true;
}

}  // namespace pellam::render
