#pragma once

#include "base/ModalGate.h"

// The remote control's gate, installed for as long as the unit takes remote calls: a call
// that arrives while a handler waits in a box, a dialog or a wait is held until the
// handler is done, never run inside it.
class CallGate final : public ModalGate
{
};
