#include "platform/host/WindowHost.h"

#include "platform/uikit/UIPasteboard.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewLayout.h"
#include "platform/uikit/UIWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// About sixty frames a second.
constexpr Uint32 kFrameMilliseconds = 16;
// Fingers of a synthetic pinch start this far from the pointer; a wheel notch
// with Ctrl spreads (or closes) them by a tenth.
constexpr CGFloat kPinchHalfDistance = 60;
constexpr CGFloat kWheelPinchStep = 1.1;
constexpr int kPrimaryFinger = 0;

} // namespace

WindowHost::WindowHost(Options options)
    : options_(std::move(options))
{
    if (options_.scale <= 0)
        options_.scale = 2;
}

WindowHost::~WindowHost()
{
    if (sdlStarted_)
        UIPasteboard::generalPasteboard()->setChangeHandler(nullptr);
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_)
        SDL_Quit();
}

bool WindowHost::open()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    UIScreen::mainScreen()->configure(options_.tallScreen, options_.scale);
    CGSize size = UIScreen::mainScreen()->bounds().size;
    int width = static_cast<int>(std::lround(size.width * options_.scale));
    int height = static_cast<int>(std::lround(size.height * options_.scale));
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        error_ = std::string("cannot make the screen picture: ") + SDL_GetError();
        return false;
    }
    SDL_StartTextInput();
    // Text copied inside the app (the share sheet's caption) reaches the
    // desktop's clipboard.
    UIPasteboard::generalPasteboard()->setChangeHandler([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    return true;
}

int WindowHost::run(std::shared_ptr<UIApplicationDelegate> delegate)
{
    if (!window_ && !open())
        return 1;
    auto& loop = NSRunLoop::mainRunLoop();
    loop.useRealClock();
    auto& application = *UIApplication::sharedApplication();
    application.setDelegate(std::move(delegate));
    application.finishLaunching();
    running_ = true;
    while (running_ && !application.isTerminated()) {
        SDL_Event event;
        Uint32 deadline = SDL_GetTicks() + kFrameMilliseconds;
        while (running_ && SDL_WaitEventTimeout(&event, std::max<int>(1, static_cast<int>(deadline - SDL_GetTicks()))) != 0) {
            handle(event);
            if (SDL_TICKS_PASSED(SDL_GetTicks(), deadline))
                break;
        }
        loop.runUntilIdle();
        drawFrame();
    }
    touchInput_.cancelAll();
    application.terminate();
    return 0;
}

CGPoint WindowHost::toPoints(int x, int y) const
{
    return CGPointMake(x / options_.scale, y / options_.scale);
}

void WindowHost::pinchStep(CGPoint center, CGFloat from, CGFloat to)
{
    auto fingers = [center](CGFloat half, UITouchPhase phase) {
        return std::vector<UIFingerReport> {
            { 1, phase, CGPointMake(center.x - half, center.y) },
            { 2, phase, CGPointMake(center.x + half, center.y) },
        };
    };
    touchInput_.report(fingers(from, UITouchPhaseBegan));
    touchInput_.report(fingers((from + to) / 2, UITouchPhaseMoved));
    touchInput_.report(fingers(to, UITouchPhaseMoved));
    touchInput_.report(fingers(to, UITouchPhaseEnded));
}

void WindowHost::handle(const SDL_Event& event)
{
    auto& application = *UIApplication::sharedApplication();
    switch (event.type) {
    case SDL_QUIT:
        running_ = false;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: application.resignActive(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: application.becomeActive(); break;
        case SDL_WINDOWEVENT_MINIMIZED: application.enterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED: application.becomeActive(); break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN: {
        CGPoint p = toPoints(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT && !pinching_) {
            touchInput_.down(kPrimaryFinger, p);
        } else if (event.button.button == SDL_BUTTON_RIGHT && touchInput_.fingersDown() == 0) {
            // The press point is the pinch's middle; the pointer is one finger
            // and its mirror image the other.
            pinching_ = true;
            pinchCenter_ = p;
            touchInput_.report({ { 1, UITouchPhaseBegan, CGPointMake(p.x - kPinchHalfDistance, p.y) },
                { 2, UITouchPhaseBegan, CGPointMake(p.x + kPinchHalfDistance, p.y) } });
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        CGPoint p = toPoints(event.motion.x, event.motion.y);
        if (touchInput_.isDown(kPrimaryFinger)) {
            touchInput_.move(kPrimaryFinger, p);
        } else if (pinching_) {
            CGFloat half = std::max<CGFloat>(4, kPinchHalfDistance + (p.x - pinchCenter_.x));
            touchInput_.report({ { 1, UITouchPhaseMoved, CGPointMake(pinchCenter_.x - half, pinchCenter_.y) },
                { 2, UITouchPhaseMoved, CGPointMake(pinchCenter_.x + half, pinchCenter_.y) } });
        }
        break;
    }
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && touchInput_.isDown(kPrimaryFinger)) {
            touchInput_.move(kPrimaryFinger, toPoints(event.button.x, event.button.y));
            touchInput_.up(kPrimaryFinger);
        } else if (event.button.button == SDL_BUTTON_RIGHT && pinching_) {
            pinching_ = false;
            touchInput_.report({ { 1, UITouchPhaseEnded, touchInput_.location(1) }, { 2, UITouchPhaseEnded, touchInput_.location(2) } });
        }
        break;
    case SDL_MOUSEWHEEL:
        if ((SDL_GetModState() & KMOD_CTRL) && event.wheel.y != 0 && touchInput_.fingersDown() == 0) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            CGFloat factor = event.wheel.y > 0 ? kWheelPinchStep : 1 / kWheelPinchStep;
            pinchStep(toPoints(x, y), kPinchHalfDistance, kPinchHalfDistance * factor);
        }
        break;
    case SDL_TEXTINPUT:
        if (auto* responder = application.firstResponder())
            responder->insertText(event.text.text);
        break;
    case SDL_KEYDOWN:
        if (auto* responder = application.firstResponder()) {
            if (event.key.keysym.sym == SDLK_BACKSPACE)
                responder->deleteBackward();
            else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                responder->insertText("\n");
        }
        break;
    default:
        break;
    }
}

void WindowHost::drawFrame()
{
    auto window = UIApplication::sharedApplication()->keyWindow();
    int width = 0, height = 0;
    SDL_QueryTexture(texture_, nullptr, nullptr, &width, &height);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, pitch);
    if (window) {
        UIViewLayout::runLayoutPass();
        window->layoutIfNeeded();
        CATransaction::flush();
        CACompositor::renderTreeIntoSurface(*window->layer(), surface, options_.scale);
    } else {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    SDL_UnlockTexture(texture_);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    framesShown_++;
    // The observer sees the frame in the window's buffer, before it is swapped.
    if (frameObserver_)
        frameObserver_(*this);
    SDL_RenderPresent(renderer_);
}

void WindowHost::requestClose()
{
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

CGImageRef WindowHost::readWindowPixels() const
{
    if (!renderer_)
        return nullptr;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        return nullptr;
    return CGImage::createWithARGB32(pixels.data(), width, height, width * 4, false);
}
