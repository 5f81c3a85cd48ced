/*
 * Carries four per-edge distances and their helpers; the fields' order, top, left, bottom, right,
 * matters because UIEdgeInsetsMake fills them by position.
 */
#pragma once

#include "platform/graphics/CGGeometry.h"

struct UIEdgeInsets {
    CGFloat top { 0 };
    CGFloat left { 0 };
    CGFloat bottom { 0 };
    CGFloat right { 0 };
    bool operator==(const UIEdgeInsets&) const = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsZero {};
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) { return { top, left, bottom, right }; }
inline bool UIEdgeInsetsEqualToEdgeInsets(UIEdgeInsets a, UIEdgeInsets b) { return a == b; }
CGRect UIEdgeInsetsInsetRect(CGRect rect, UIEdgeInsets insets);
