#pragma once

#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGPath.h"
#include "platform/quartz/CATransform3D.h"

#include <variant>

// A property value as animations carry it (the phone boxes these in NSNumber
// and NSValue): nothing (nil), a number, a point, a size, a rectangle, a
// transform, a colour or a path.
using CAValue = std::variant<std::monostate, double, CGPoint, CGSize, CGRect, CATransform3D, CGColorRef, CGPathRef>;

inline bool CAValueIsNil(const CAValue& value) { return std::holds_alternative<std::monostate>(value); }

// Colours and paths compare by content, the rest by value.
bool CAValueEqual(const CAValue& a, const CAValue& b);

// The value a fraction of the way from `from` to `to`. Colours blend their
// straight RGBA components; paths of the same structure blend point by point.
// Values that cannot blend (different kinds, paths of different structure, a
// nil end) show `from` at fraction 0 or below and `to` otherwise, or whichever
// of the two is not nil.
CAValue CAValueInterpolate(const CAValue& from, const CAValue& to, double fraction);
