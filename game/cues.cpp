// cues.cpp - the sound cues: wave resources of the program, started
// asynchronously, one call per cue, and only while the sound is switched on.
//
// Depends on: rules.h (SoundOn), the package's wave playback.
// Does not: wait for a cue, stop one, or queue them (a new cue cuts off the
// one still playing).
#include "rules.h"

void PlayCue(int cue) {
    if (SoundOn) PlaySoundResource(cue);
}
