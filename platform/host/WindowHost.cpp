#include "platform/host/WindowHost.h"

#include "platform/host/DisplayFrame.h"
#include "platform/host/FrameBeat.h"
#include "platform/uikit/UIPasteboard.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/StartupTimeline.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

WindowHost::WindowHost(Options options)
    : options_(std::move(options))
    , input_(options_.scale > 0 ? options_.scale : 2)
{
    if (options_.scale <= 0)
        options_.scale = 2;
}

WindowHost::~WindowHost()
{
    if (sdlStarted_)
        UIPasteboard::generalPasteboard()->setChangeHandler(nullptr);
    SDL_FreeSurface(frame_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_)
        SDL_Quit();
}

double WindowHost::fittingScale(CGSize points, CGSize pixels, double wanted)
{
    // Twentieths keep the 320-point width a whole number of pixels.
    constexpr double steps = 20;
    constexpr double smallest = 0.5;
    double room = std::min(pixels.width / points.width, pixels.height / points.height);
    if (room >= wanted)
        return wanted;
    return std::max(smallest, std::floor(room * steps + 1e-9) / steps);
}

bool WindowHost::open()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // Without a display SDL falls back to drawing off screen, and the program
    // would run unseen for good. Only a user who asks for such a driver gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool offScreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (offScreen && !(asked && std::strcmp(asked, driver) == 0)) {
        error_ = "no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY names one that can be reached)";
        return false;
    }
    // The screen keeps the device's scale (it picks the pictures); the window
    // shows it at the largest scale the display has room for.
    UIScreen::mainScreen()->configure(options_.tallScreen, options_.scale);
    CGSize size = UIScreen::mainScreen()->bounds().size;
    SDL_Rect usable {};
    windowScale_ = options_.scale;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        windowScale_ = fittingScale(size, CGSizeMake(usable.w, usable.h), options_.scale);
    input_.setPixelsPerPoint(windowScale_);
    int width = static_cast<int>(std::lround(size.width * windowScale_));
    int height = static_cast<int>(std::lround(size.height * windowScale_));
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The screen is composed on the processor, straight into the window's own
    // framebuffer (memory shared with the display server). A GL renderer in
    // between would only copy the picture once more, and loading its driver
    // costs a good part of a second and, with a software driver, some 60 MB.
    // A user's SDL_FRAMEBUFFER_ACCELERATION still decides.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (!SDL_GetWindowSurface(window_)) {
        error_ = std::string("cannot draw into the window: ") + SDL_GetError();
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
    // Work that other threads hand the main thread (a frame of the image
    // preparation, its end) runs as soon as it comes, and a timer as soon as
    // it falls due, rather than at the end of the frame: the start-up is a
    // chain of such steps, and each would lose up to a frame.
    Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != Uint32(-1)) {
        loop.setWakeHandler([wakeEvent] {
            SDL_Event wake {};
            wake.type = wakeEvent;
            SDL_PushEvent(&wake);
        });
    }
    // The launch's screen (the splash) goes up before anything scheduled runs:
    // the launch's first timer reads the content, and a slow first turn of
    // the loop would otherwise find it due and keep the window blank for it.
    drawFrame();
    // Frames keep to a fixed beat whatever drawing a frame costs; a loop that
    // waited a whole frame after each drawing would deliver fewer touches.
    FrameBeat beat(std::chrono::steady_clock::now());
    while (running_ && !application.isTerminated()) {
        SDL_Event event;
        for (;;) {
            int left = beat.millisecondsToWait(std::chrono::steady_clock::now(), loop);
            if (!running_)
                break;
            if (SDL_WaitEventTimeout(&event, left)) {
                if (event.type == wakeEvent)
                    loop.runUntilIdle();
                else
                    handle(event);
            } else if (!beat.frameEnded(std::chrono::steady_clock::now())) {
                loop.runUntilIdle();
            } else {
                break;
            }
        }
        beat.nextFrame(std::chrono::steady_clock::now());
        input_.endOfFrame();
        loop.runUntilIdle();
        drawFrame();
        turnsRun_++;
        if (turnObserver_)
            turnObserver_(*this);
    }
    loop.setWakeHandler(nullptr);
    input_.cancelAll();
    application.terminate();
    return application.exitStatus();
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
        // The window system may have dropped the picture.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            windowSystemAsked_ = true;
            composer_.invalidate();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: application.resignActive(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: application.becomeActive(); break;
        case SDL_WINDOWEVENT_MINIMIZED: application.enterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED: application.becomeActive(); break;
        default: break;
        }
        break;
    default:
        input_.handle(event);
        break;
    }
}

void WindowHost::drawFrame()
{
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (window) {
        commitForFrame();
        if (!composer_.needsFrame(*window->layer()))
            return;
    } else if (framesShown_ > 0) {
        return;
    }
    // The window's framebuffer is made again after the window system changed it.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen)
        return;
    // Cairo draws into 32-bit pixels with red, green and blue where the usual
    // framebuffer keeps them; any other layout takes a converted copy.
    bool direct = screen->format->BytesPerPixel == 4 && screen->format->Rmask == 0xFF0000 && screen->format->Gmask == 0xFF00
        && screen->format->Bmask == 0xFF;
    if (!direct && (!frame_ || frame_->w != screen->w || frame_->h != screen->h)) {
        SDL_FreeSurface(frame_);
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!frame_)
            return;
        // Copied, not blended: the frame is the whole picture.
        SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
    SDL_Surface* target = direct ? screen : frame_;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(target->pixels), CAIRO_FORMAT_ARGB32,
        target->w, target->h, target->pitch);
    std::vector<SDL_Rect> changed;
    FrameCause cause = windowSystemAsked_ ? FrameCause::WindowSystem
        : composer_.layerModelChanged()   ? FrameCause::LayerModel
                                          : FrameCause::Animations;
    if (window) {
        for (auto& pixels : composer_.compose(*window->layer(), surface, windowScale_))
            changed.push_back({ pixels.x, pixels.y, pixels.width, pixels.height });
    } else {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Whatever is composed next lands on a picture the composer did not make.
        composer_.invalidate();
        changed.push_back({ 0, 0, target->w, target->h });
    }
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    pixelsOfLastFrame_ = 0;
    for (SDL_Rect rect : changed) {
        if (!direct) {
            SDL_Rect to = rect;
            SDL_BlitSurface(frame_, &rect, screen, &to);
        }
        pixelsOfLastFrame_ += long(rect.w) * rect.h;
    }
    framesShown_++;
    causeOfLastFrame_ = cause;
    windowSystemAsked_ = false;
    // The observer sees the frame in the window's buffer, before it is shown.
    if (frameObserver_)
        frameObserver_(*this);
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), int(changed.size()));
    StartupTimeline::frameShown();
}

void WindowHost::requestClose()
{
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

CGImageRef WindowHost::readWindowPixels() const
{
    SDL_Surface* screen = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!screen)
        return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(screen->w) * screen->h * 4);
    if (SDL_ConvertPixels(screen->w, screen->h, screen->format->format, screen->pixels, screen->pitch, SDL_PIXELFORMAT_ARGB8888,
            pixels.data(), screen->w * 4) != 0)
        return nullptr;
    // What the window shows has no transparency.
    return CGImage::createWithARGB32(pixels.data(), screen->w, screen->h, screen->w * 4, false);
}
