#pragma once

#include "platform/graphics/CGGeometry.h"

class UIView;

// Single frame fields of any view. Each setter reads the frame once and sets the
// whole frame once, so a view that hooks setFrame sees one change.
void setFrameOrigin(UIView& view, CGPoint origin);
void setFrameSize(UIView& view, CGSize size);
void setFrameOriginX(UIView& view, CGFloat x);
void setFrameOriginY(UIView& view, CGFloat y);
void setFrameWidth(UIView& view, CGFloat width);
void setFrameHeight(UIView& view, CGFloat height);
// Each of x, y, width and height truncated toward zero to a whole point.
void normalize(UIView& view);

// The value converted to a 32-bit integer by truncation toward zero and back.
CGFloat truncateToInt32(CGFloat value);

CGFloat originX(const UIView& view);
CGFloat originY(const UIView& view);
CGFloat wigth(const UIView& view);
CGFloat height(const UIView& view);
