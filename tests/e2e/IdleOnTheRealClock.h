#pragma once

class HeadlessHost;

// The screen left alone after a walk, as it would be in the program's
// window. Once the last step's animations have run out and the work it handed
// to other threads has ended (a second of virtual time), a second of real
// time with nobody touching it, the virtual clock moving a display frame at a
// time, composes no frame that shows the picture before it unchanged with
// nothing moving; while the layer model stays as it is, no frame composes
// more pixels than the animations in sight account for; the main run loop
// fires no more timers and runs no more pieces of work than one for each
// frame the screen needs and a few besides. All of it is counted work, which
// a busy machine cannot raise. A screen that keeps changing where nobody sees
// it, a window that composes all of itself for a small pulse, or a timer left
// running holds the program busy for good. What a screen shows moving for
// good (a spinner waiting for data that never comes, a pulsing hint) needs
// its frames and passes, at the cost of its own area.
void expectIdleOnTheRealClock(HeadlessHost& host);
