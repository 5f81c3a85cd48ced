#pragma once

class HeadlessHost;

// The screen left alone after a walk, as it would be in the program's
// window. Once the last step's animations have run out and the work it handed
// to other threads has ended (a second of virtual time), a second of real
// time with nobody touching it composes no frame that shows the picture
// before it unchanged with nothing moving, and the process spends almost no
// CPU besides composing. A screen that keeps changing where nobody sees it,
// or a thread that keeps working, holds a core in the program for good. What
// a screen shows moving for good (a spinner waiting for data that never
// comes, a pulsing hint) needs its frames and passes.
void expectIdleOnTheRealClock(HeadlessHost& host);
