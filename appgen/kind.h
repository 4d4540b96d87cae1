#pragma once
// The three kinds of application; the enumerators are in menu order.
#include <array>

namespace appgen {

enum class Kind { kArtist, kCourier, kDistro };

inline constexpr std::array<Kind, 3> kKindsInMenuOrder{Kind::kArtist, Kind::kCourier,
                                                       Kind::kDistro};

}  // namespace appgen
