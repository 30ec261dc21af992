// The MIDI layer's hooks (midi/midi_hooks.h).
#include "midi/midi_hooks.h"

MidiHooks midiHooks;
