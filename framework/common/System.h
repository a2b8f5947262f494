// The contract for the operating system's services: the high-resolution counter and the tone.
//
// They come from the operating system, not from the toolkit, so each system provides them once
// for every toolkit back end on it. A system provides the functions that Framework.h declares
// for the program, in two static libraries that CMake links into the program and that tests
// replace with fakes at link time:
//  - framework_counter: PerformanceFrequency and PerformanceCounter, a positive fixed frequency
//    and a count that never decreases, also across a suspend;
//  - framework_tone: PlayTone, from common/Tone.cpp, which sounds the system's SoundTone below
//    inside the toolkit back end's HoldWhile (Backend.h).
// Each system has a folder of its own under framework/, chosen by CMake's STOPWATCH_SYSTEM:
// linux/ (LinuxCounter.cpp, the boot-time clock, and AlsaTone.cpp), windows/
// (WindowsCounter.cpp, QueryPerformanceCounter, and WindowsTone.cpp, Beep). A system's folder
// may also answer functions of Backend.h that do not depend on the toolkit, and offer toolkits
// services of its own: linux/ gives the executable's title and its embedded resources
// (LinuxExecutable.cpp, part of `framework`), the C library's locale data (LocaleData.h), and
// the standard streams made safe and the free descriptors counted for the process entry
// (StandardStreams.h, Descriptors.h, in `framework_streams`).
#pragma once

#include "Framework.h"

namespace backend {

// Sounds a tone and returns when it has ended. Called on any one thread at a time, perhaps not
// the program's main thread, so it touches no toolkit and no control.
void SoundTone(unsigned FrequencyHz, unsigned DurationMs);

}  // namespace backend
