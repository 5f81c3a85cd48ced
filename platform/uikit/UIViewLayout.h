#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

// The layout rules of views: autoresizing, content-mode placement and the
// deferred layout pass.
namespace UIViewLayout {

// The frame a subview takes when its superview's size changes, spreading the
// change over the flexible parts of each axis in proportion to their sizes.
CGRect autoresizedFrame(CGRect frame, unsigned mask, CGSize oldSuperSize, CGSize newSuperSize);

// Where content of `contentSize` goes in `bounds` under a content mode.
CGRect contentRect(UIViewContentMode mode, CGSize contentSize, CGRect bounds);

// The layer contents gravity matching a content mode.
CAContentsGravity gravityForContentMode(UIViewContentMode mode);

// setNeedsLayout: the view is laid out on the next turn of the run loop (or
// earlier by layoutIfNeeded, or by the host before it draws).
void scheduleLayoutPass(const std::shared_ptr<UIView>& view);
// Lays out every view waiting for it.
void runLayoutPass();

} // namespace UIViewLayout
