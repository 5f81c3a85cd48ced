#pragma once

#include <functional>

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

    // Runs `body` on the calling thread as this work: a Held taken there
    // meanwhile releases this work's count. The work stays where it is until
    // `body` returns.
    void doHere(const std::function<void()>& body);

    // Work begun and not yet ended.
    static int outstanding();

    // Taken by a counted thread while it waits for what only the main thread
    // or the clock brings (a pause the screen holds): its work does not count
    // meanwhile, so nobody waits for it to end by itself. Only the work the
    // thread is doing (doHere) is released: a thread that does no counted
    // work (a test's own) holds nothing, and must not hide another's.
    class Held {
    public:
        Held();
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        BackgroundWork* released_ { nullptr };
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
    // A Held on the doing thread has taken this work out of the count.
    bool held_ { false };
};
