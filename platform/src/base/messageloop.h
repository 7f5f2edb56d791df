// Whether the calling thread runs a message loop.  Implemented by the window core
// (core/queue.cpp), which owns the queues; the services ask it before a wait that would stall
// the windows of a thread that has one.
#pragma once

namespace pm {

// True when the calling thread has a message queue.
bool threadRunsMessageLoop();

}  // namespace pm
