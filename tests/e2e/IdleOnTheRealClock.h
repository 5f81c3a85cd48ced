#pragma once

class HeadlessHost;

// The screen left alone after a walk, as it would be in the program's
// window. Once the last step's animations have run out and the work it handed
// to other threads has ended (a second of virtual time), a second of real
// time with nobody touching it, the virtual clock moving a display frame at a
// time, composes no frame that shows the picture before it unchanged with
// nothing moving; while the layer model stays as it is, no frame composes
// more pixels than the animations in sight account for; the main run loop
// fires no more timers, and runs no more other pieces of work, than one for
// each frame that shows a change to the layer model, one for every few
// frames an animation needs and a few besides; the program's worker loops
// (WorkerTurns) turn no more than once for each frame that shows a change
// and the few times a second of real time they look at their queues and the
// network at rest. All of it is counted work, which a busy machine cannot
// raise past its allowance. A screen that keeps changing where nobody sees
// it, a window that composes all of itself for a small pulse, a timer left
// running, or a worker that polls for nothing holds the program busy for
// good. What a screen shows moving for good (a spinner waiting for data that
// never comes, a pulsing hint) needs its frames and passes, at the cost of
// its own area.
void expectIdleOnTheRealClock(HeadlessHost& host);
