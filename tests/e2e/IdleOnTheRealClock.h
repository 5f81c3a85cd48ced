#pragma once

class HeadlessHost;

// The screen left alone after a walk, as it would be in the program's
// window. Once the last step's animations have run out and the work it handed
// to other threads has ended (a second of virtual time), a second of real
// time with nobody touching it composes no frame that shows the picture
// before it unchanged with nothing moving; while the layer model stays as it
// is, no frame composes more pixels than the animations in sight account
// for; and the process spends, besides composing the frames, no more CPU
// than a few of the host's turns a display frame, a turn timed on the window
// just before, so that the budget holds on a busy machine and under the
// sanitizers alike. A screen that keeps changing where nobody sees it, a
// window that composes all of itself for a small pulse, or a thread that
// keeps working, holds a core in the program for good. What a screen shows
// moving for good (a spinner waiting for data that never comes, a pulsing
// hint) needs its frames and passes, at the cost of its own area.
void expectIdleOnTheRealClock(HeadlessHost& host);
