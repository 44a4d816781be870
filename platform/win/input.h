// Keyboard and mouse input: display events wait in the queue of the window
// they are for and become messages when the queue takes them, so focus and
// capture are those of the moment the message is made.
#pragma once

#include "platform/display/display.h"
#include "retrieve.h"

namespace plat::win {

// The sink's part (any thread): queues the event for the top-level window
// named by event.user.
void QueueInput(const display::Event &event);

// Retrieval: the next input message the filter lets through.  Events that
// make no message (focus changes, moves by a window manager) are acted on
// when removing.  False when no input message is there.
bool TakeInput(MessageQueue &queue, const MessageFilter &filter, bool remove, QMSG *out);

}  // namespace plat::win
