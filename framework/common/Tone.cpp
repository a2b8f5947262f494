// PlayTone: the system's tone, sounded while the toolkit back end holds the program.
#include "Backend.h"
#include "System.h"

void PlayTone(unsigned FrequencyHz, unsigned DurationMs) {
  backend::HoldWhile([FrequencyHz, DurationMs] { backend::SoundTone(FrequencyHz, DurationMs); });
}
