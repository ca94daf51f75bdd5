// Sound through SDL2_mixer: effects as chunks on mixer channels, music as the mixer's one
// music stream. WAV and Ogg Vorbis are decoded by the mixer itself.
#pragma once

#include <memory>

#include "platform/sound_backend.h"

namespace platform {

// Mixer volume (0-128) of a level in hundredths of a decibel: 128 * 10^(db / 2000),
// -10000 and below silent, 0 and above full.
int HundredthDbToMixVolume(int hundredthDb);

// Opens the audio device and the mixer. Null when there is no usable device; the caller
// then uses the recording backend, which plays nothing.
std::unique_ptr<ISoundBackend> MakeSdlSoundBackend();

}  // namespace platform
