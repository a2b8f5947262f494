// The contract for the operating system's services: the high-resolution counter and the tone.
//
// They come from the operating system, not from the toolkit, so each system provides them once
// for every toolkit back end on it, by defining the functions below in two static libraries that
// CMake links into the program, to which framework/CMakeLists.txt adds the shared code that
// gives them to the program by its own names:
//  - framework_counter: CounterFrequency and CounterTicks, given as PerformanceFrequency and
//    PerformanceCounter (Framework.h) by common/Counter.cpp;
//  - framework_tone: SoundTone, given as PlayTone by common/Tone.cpp, which sounds it inside the
//    toolkit back end's HoldWhile (Backend.h). What the user is told of the tone's failures is
//    the same on every system (common/Messages.h).
// Tests replace either library with a fake of the program's functions at link time
// (tests/fakes), so the program and its tests never depend on these directly.
//
// Each system has a folder of its own under framework/, chosen by CMake's STOPWATCH_SYSTEM:
// linux/ (LinuxCounter.cpp, the boot-time clock, and LinuxTone.cpp, ALSA), windows/
// (WindowsCounter.cpp, QueryPerformanceCounter, and WindowsTone.cpp, Beep). A system's folder
// may also answer functions of Backend.h that do not depend on the toolkit, and offer toolkits
// services of its own: linux/ gives the executable's title and its embedded resources
// (LinuxExecutable.cpp, part of `framework`), the C library's locale data (LocaleData.h), and
// the standard streams made safe and the free descriptors counted for the process entry
// (StandardStreams.h, Descriptors.h, in `framework_streams`).
#pragma once

#include <cstdint>

#include "Framework.h"

namespace backend {

// Ticks per second of the counter: positive, and the same at every call while the system runs.
std::int64_t CounterFrequency();

// The counter's tick count now: it never decreases, and it goes on counting while the machine
// is suspended, so that an interval that spans a sleep comes out as the time that passed.
// Safe to call from any thread.
std::int64_t CounterTicks();

// Sounds a tone of the frequency for the duration and returns when it has ended. Called on any one
// thread at a time, perhaps not the program's main thread, so it touches no toolkit and no control.
void SoundTone(unsigned FrequencyHz, unsigned DurationMs);

}  // namespace backend
