#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// One piece of work handed to another thread that ends by itself: it needs
// neither the clock to move nor any answer but what the main run loop runs
// for it. It counts from construction, on the thread that hands the work
// over, until end() or destruction, on the thread that did it, once its
// results are posted.
//
// The program only counts. Tests on the virtual clock wait for the count to
// reach zero before they move the clock, so a loaded machine makes them
// slower instead of letting their virtual time run out.
//
//   std::thread([work = BackgroundWork()]() mutable { work.doHere([] { render(); postResults(); }); }).detach();
class BackgroundWork {
public:
    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(BackgroundWork&& other) noexcept;
    BackgroundWork& operator=(BackgroundWork&& other) noexcept;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Ends the work before this object goes; later calls do nothing.
    void end();

    // Runs `body` on the calling thread as this work: a Pause waited out
    // there meanwhile releases this work's count. The work stays where it is
    // until `body` returns.
    void doHere(const std::function<void()>& body);

    // Work begun and not yet ended.
    static int outstanding();

    // A pause that counted threads wait out between two steps of their work,
    // set and lifted by another thread (the screen holding the renderer while
    // its settings open). A thread waiting in it has its work (doHere) taken
    // out of the count, since only the pausing thread or the clock can end
    // the wait; lifting the pause counts that work again at once, on the
    // lifting thread, so no step of the virtual clock passes between the
    // lifting and the waiter's waking. A thread that does no counted work (a
    // test's own) takes nothing out of the count.
    class Pause {
    public:
        Pause() = default;
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

        void set(bool paused);
        bool isSet() const;
        // Waits while the pause is set and `stop` answers false. `stop` is
        // asked again only when wake() or set(false) is called.
        void waitOut(const std::function<bool()>& stop);
        // Has the waiters ask their `stop` again, counting their work again
        // at once: for whoever makes `stop` answer true.
        void wake();

    private:
        void wakeLocked();

        mutable std::mutex mutex_;
        std::condition_variable woken_;
        bool paused_ { false };
        // Waiters whose work this pause has taken out of the count.
        int released_ { 0 };
        unsigned wakes_ { 0 };
    };

    // While one lives, the main run loop is woken (an empty post) whenever the
    // count falls to zero, so a waiter there sees it at once.
    class Watch {
    public:
        Watch();
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
    };

private:
    bool counted_ { true };
};
