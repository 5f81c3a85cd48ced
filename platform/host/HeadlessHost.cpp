/*
 * Runs the user interface without a display: time moves when advance is called, touches and text
 * are fed in by method calls, and frames come out as images or PNG files. Each input call ends by
 * running the main loop until it is idle, so its effects are there when it returns. Pictures are
 * taken after the same settling and a commit of layout and transactions. The run loop, application
 * and screen are process-wide, so both construction and destruction reset shared state.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/host/DisplayFrame.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/quartz/CACompositor.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewAnimationBlock.h"
#include "platform/uikit/UIViewLayout.h"
#include "platform/uikit/UIWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Drops what a previous screen left behind: pending work, animations, alerts,
// the application's windows and hooks.
void resetUIKit()
{
    // Animations and alerts go before the run loop's queue is emptied, so work they queue while
    // being discarded is dropped with the rest.
    UIViewAnimationBlock::discardAll();
    UIAlertView::discardVisibleAlerts();
    NSRunLoop::mainRunLoop().discardAll();
    // Views still waiting for layout are laid out here rather than forgotten.
    UIViewLayout::runLayoutPass();
    UIApplication::sharedApplication()->reset();
    UIControl::setBeginTrackingGate(nullptr);
    UIImageView::setAlphaFilter(nullptr);
    UIView::setAnimationsEnabled(true);
}

} // namespace

HeadlessHost::HeadlessHost()
    : HeadlessHost(Options {})
{
}

HeadlessHost::HeadlessHost(Options options)
    : scale_(options.scale > 0 ? options.scale : 1)
{
    // Replaces the main loop's clock first, so everything set up below already runs on the time
    // that advance moves.
    clock_ = &NSRunLoop::mainRunLoop().useVirtualClock();
    resetUIKit();
    // The window takes its frame from the screen's bounds, so the screen has to be configured
    // before it.
    UIScreen::mainScreen()->configure(options.tallScreen, scale_);
    window_ = alloc_init<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen()->bounds());
    window_->setBackgroundColor(UIColor::blackColor());
    window_->makeKeyAndVisible();
}

HeadlessHost::~HeadlessHost()
{
    // The host's image of the frame is released before its own reference to the surface, which is
    // a raw cairo pointer and has to be destroyed by hand.
    lastFrame_ = nullptr;
    if (frame_)
        cairo_surface_destroy(frame_);
    // Fingers still down are cancelled while the window and its views exist to hear of it.
    touchInput_.cancelAll();
    if (auto controller = window_->rootViewController())
        window_->setRootViewController(nullptr);
    // Loops over a copy of the list, since removing a view changes the window's own.
    auto subviews = window_->subviews();
    for (auto& view : subviews)
        view->removeFromSuperview();
    resetUIKit();
    window_.reset();
    // Drops whatever taking down the window queued after the reset.
    NSRunLoop::mainRunLoop().discardAll();
}

CGSize HeadlessHost::screenSize() const { return UIScreen::mainScreen()->bounds().size; }

void HeadlessHost::runLoop()
{
    NSRunLoop::mainRunLoop().runUntilIdle();
}

void HeadlessHost::advance(double seconds)
{
    clock_->advance(seconds);
}

double HeadlessHost::now() const { return NSRunLoop::mainRunLoop().now(); }

void HeadlessHost::settleAfterInput() { runLoop(); }

void HeadlessHost::type(const std::string& text)
{
    UIKeyboard::typeText(text);
    settleAfterInput();
}

void HeadlessHost::touchDown(CGPoint point, int finger)
{
    touchInput_.down(finger, point);
    settleAfterInput();
}

void HeadlessHost::touchMove(CGPoint point, int finger)
{
    touchInput_.move(finger, point);
    settleAfterInput();
}

void HeadlessHost::touchUp(int finger)
{
    touchInput_.up(finger);
    settleAfterInput();
}

void HeadlessHost::touchCancel(int finger)
{
    touchInput_.cancel(finger);
    settleAfterInput();
}

void HeadlessHost::touches(const std::vector<UIFingerReport>& fingers)
{
    touchInput_.report(fingers);
    settleAfterInput();
}

// The finger rests for 0.05 seconds of the host's clock, so timers due within that time fire
// before it lifts.
void HeadlessHost::tap(CGPoint point)
{
    touchDown(point);
    advance(0.05);
    touchUp();
}

// Moves in equal steps of time and distance. Over 0.4 seconds in 4 steps, each advance is 0.1 and
// the moves fall at a quarter, a half, three quarters and the end point.
void HeadlessHost::drag(CGPoint from, CGPoint to, double seconds, int steps)
{
    // At least one step, since the time and the distance are divided by it.
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        advance(seconds / steps);
        double t = static_cast<double>(i) / steps;
        touchMove(CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    touchUp();
}

void HeadlessHost::pinch(CGPoint center, CGFloat fromDistance, CGFloat toDistance, double seconds, int steps)
{
    steps = std::max(1, steps);
    // The fingers lie on a horizontal line, half the distance to each side: a center x of 100 and
    // a distance of 80 give 60 and 140. Both go into one report, so they move together.
    auto fingersAt = [center](CGFloat distance, UITouchPhase phase) {
        return std::vector<UIFingerReport> {
            { 0, phase, CGPointMake(center.x - distance / 2, center.y) },
            { 1, phase, CGPointMake(center.x + distance / 2, center.y) },
        };
    };
    touches(fingersAt(fromDistance, UITouchPhaseBegan));
    for (int i = 1; i <= steps; ++i) {
        advance(seconds / steps);
        double t = static_cast<double>(i) / steps;
        touches(fingersAt(fromDistance + (toDistance - fromDistance) * t, UITouchPhaseMoved));
    }
    touches(fingersAt(toDistance, UITouchPhaseEnded));
}

std::shared_ptr<UIWindow> HeadlessHost::shownWindow() const
{
    auto window = UIApplication::sharedApplication()->keyWindow();
    // The application's key window wins, so one opened on top is the one pictured; the host's own
    // is the fallback.
    return window ? window : window_;
}

// Draws the whole window anew and leaves the state of composeFrame alone, so the two can be mixed.
CGImageRef HeadlessHost::render()
{
    runLoop();
    // Chosen after the loop has run, because queued work can change the key window.
    auto window = shownWindow();
    commitForFrame();
    return CACompositor::snapshot(*window->layer(), window->bounds().size, scale_);
}

CGImageRef HeadlessHost::composeFrame()
{
    runLoop();
    auto window = shownWindow();
    commitForFrame();
    // Null here means that nothing changed since the last frame, not a failure; the caller's
    // previous frame still shows the window.
    if (!composer_.needsFrame(*window->layer()))
        return nullptr;
    CGSize size = window->bounds().size;
    int width = static_cast<int>(std::ceil(std::max(0.0, size.width) * scale_));
    int height = static_cast<int>(std::ceil(std::max(0.0, size.height) * scale_));
    if (width <= 0 || height <= 0)
        return nullptr;
    bool sameSize = frame_ && cairo_image_surface_get_width(frame_) == width && cairo_image_surface_get_height(frame_) == height;
    // The last frame handed out is never written to: while someone holds
    // it, the next is composed on a copy of it, as the window's framebuffer
    // keeps its picture; else on its own pixels.
    if (sameSize && lastFrame_.use_count() > 1) {
        // A count above 1 means a holder besides the host. The copy becomes the new frame_, and
        // the holder keeps the old pixels.
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, frame_, 0, 0);
        // Copies the pixels with their alpha instead of blending them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(frame_);
        frame_ = copy;
    } else if (!sameSize) {
        if (frame_)
            cairo_surface_destroy(frame_);
        // The composer compares the surface with its last target, so one of another size is
        // composed whole.
        frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    lastFrame_ = nullptr;
    composer_.compose(*window->layer(), frame_, scale_);
    // Cairo may hold drawing back; flushing brings the pixels up to date before they are handed
    // out as an image.
    cairo_surface_flush(frame_);
    lastFrame_ = CGImage::createWithSurface(frame_, true);
    return lastFrame_;
}

bool HeadlessHost::writePNG(const std::string& path)
{
    auto image = render();
    if (!image)
        return false;
    auto bytes = ImageCodec::encodePNG(*image);
    // Encoding comes before opening the file, so a failure here leaves an existing file untouched.
    if (bytes.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a short write, and its
    // result counts because buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}
