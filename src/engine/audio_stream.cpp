/*
 * Feeds libvorbisfile from a string in memory and turns what it decodes into a length, a whole
 * mono buffer or an endless stream. The two static functions open a decoder for a single call; a
 * stream keeps one, with its own read position, over the shared bytes. Read drains an SDL
 * converter, and Refill decodes another block into it whenever it runs dry.
 */
#include "engine/audio_stream.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <vorbis/vorbisfile.h>

namespace engine {
namespace {

/// Reads Ogg Vorbis from bytes in memory.
struct MemoryFile {
  const std::string* bytes = nullptr;
  size_t position = 0;
};

// Follows fread: only whole items are copied and their number is returned, 0 at the end. With 10
// bytes left, a size of 4 and a count of 5, it copies 2 items and leaves 2 bytes unread.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto& file = *static_cast<MemoryFile*>(source);
  if (size == 0) return 0;
  const size_t left = file.bytes->size() - file.position;
  const size_t items = std::min(count, left / size);
  std::memcpy(out, file.bytes->data() + file.position, items * size);
  file.position += items * size;
  return items;
}

// Follows fseek: a target outside the file gives -1 and leaves the position alone. The end itself
// is allowed, and the position never passes it, so the subtraction in ReadMemory cannot wrap.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto& file = *static_cast<MemoryFile*>(source);
  const auto size = static_cast<ogg_int64_t>(file.bytes->size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(file.position);
  if (whence == SEEK_END) base = size;
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  file.position = static_cast<size_t>(target);
  return 0;
}

long TellMemory(void* source) {
  return static_cast<long>(static_cast<MemoryFile*>(source)->position);
}

// The null entry is the close callback: the bytes belong to the caller, so ov_clear has nothing to
// close.
constexpr ov_callbacks kMemoryCallbacks{ReadMemory, SeekMemory, nullptr, TellMemory};

/// Decoded samples asked for at a time: about 23 ms of 16-bit stereo at 44.1 kHz.
constexpr int kDecodeBytes = 4096;

}  // namespace

// The open vorbis state keeps a pointer to `file`, so a decoder must stay at one address, and the
// string it was given must outlive it.
struct AudioStream::Decoder {
  MemoryFile file;
  OggVorbis_File vorbis{};
  bool open = false;
  int channels = 0;
  long frequency = 0;

  explicit Decoder(const std::string& bytes) {
    file.bytes = &bytes;
    open = ov_open_callbacks(&file, &vorbis, nullptr, 0, kMemoryCallbacks) == 0;
    if (!open) return;
    const vorbis_info* info = ov_info(&vorbis, -1);
    if (info) {
      channels = info->channels;
      frequency = info->rate;
    }
  }
  ~Decoder() {
    if (open) ov_clear(&vorbis);
  }
  bool Good() const { return open && channels > 0 && frequency > 0; }
};

std::optional<double> AudioStream::Length(const std::string& encoded) {
  Decoder decoder(encoded);
  if (!decoder.Good()) return std::nullopt;
  const double seconds = ov_time_total(&decoder.vorbis, -1);
  if (seconds < 0) return std::nullopt;
  return seconds;
}

std::optional<std::vector<int16_t>> AudioStream::DecodeMono(const std::string& encoded,
                                                            int frequency) {
  Decoder decoder(encoded);
  // Samples are handed back as decoded, without mixing or resampling, so another layout or rate is
  // turned down.
  if (!decoder.Good() || decoder.channels != 1 || decoder.frequency != frequency) {
    return std::nullopt;
  }
  const ogg_int64_t frames = ov_pcm_total(&decoder.vorbis, -1);
  if (frames <= 0) return std::nullopt;
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  auto* out = reinterpret_cast<char*>(samples.data());
  const size_t bytes = samples.size() * sizeof(int16_t);
  const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  size_t at = 0;
  // A damaged page is skipped (OV_HOLE), a few at most.
  for (int holes = 0; at < bytes && holes < 8;) {
    int section = 0;
    const int ask = static_cast<int>(std::min<size_t>(bytes - at, kDecodeBytes));
    const long read = ov_read(&decoder.vorbis, out + at, ask, bigEndian, 2, 1, &section);
    if (read == OV_HOLE) {
      ++holes;
      continue;
    }
    if (read <= 0) break;
    at += static_cast<size_t>(read);
  }
  if (at < sizeof(int16_t)) return std::nullopt;
  // Decoding may stop before the promised total: of 1000 frames with 1500 bytes decoded, 750
  // samples stay.
  samples.resize(at / sizeof(int16_t));
  return samples;
}

AudioStream::AudioStream(std::shared_ptr<const std::string> encoded, Output output)
    : _encoded(std::move(encoded)) {
  _silence = SDL_AUDIO_ISSIGNED(output.Format) ? 0 : 0x80;
  if (!_encoded) return;
  auto decoder = std::make_unique<Decoder>(*_encoded);
  if (!decoder->Good()) return;
  _converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(decoder->channels),
                                  static_cast<int>(decoder->frequency), output.Format,
                                  static_cast<Uint8>(output.Channels), output.Frequency);
  // The decoder is kept only once the converter exists, so Good() vouches for both and Read needs
  // to test just one.
  if (_converter) _decoder = std::move(decoder);
}

AudioStream::~AudioStream() {
  if (_converter) SDL_FreeAudioStream(_converter);
}

// Queues one decoded block and returns true, or false when decoding cannot go on. The converter
// may still yield nothing after a true, which is why Read asks it again.
bool AudioStream::Refill() {
  char samples[kDecodeBytes];
  const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  // A damaged page is skipped (OV_HOLE); an end goes round to the start, but only once in a row,
  // so a file with nothing to decode gives silence instead of spinning.
  for (int attempts = 0; attempts < 8; ++attempts) {
    int section = 0;
    const long read = ov_read(&_decoder->vorbis, samples, kDecodeBytes, bigEndian, 2, 1, &section);
    if (read > 0) return SDL_AudioStreamPut(_converter, samples, static_cast<int>(read)) == 0;
    if (read == 0) {
      // A second end with the position still at 0 means the rewind found no samples; at the first
      // attempt an end is just the end of a round.
      if (attempts > 0 && ov_pcm_tell(&_decoder->vorbis) == 0) return false;
      if (ov_pcm_seek(&_decoder->vorbis, 0) != 0) return false;
    } else if (read != OV_HOLE) {
      return false;
    }
  }
  return false;
}

void AudioStream::Read(uint8_t* out, int bytes) {
  while (bytes > 0 && _decoder) {
    const int got = SDL_AudioStreamGet(_converter, out, bytes);
    if (got < 0) break;
    if (got > 0) {
      out += got;
      bytes -= got;
      continue;
    }
    if (!Refill()) {
      // What the converter still holds (the resampler keeps a few frames back) comes out first.
      SDL_AudioStreamFlush(_converter);
      const int rest = SDL_AudioStreamGet(_converter, out, bytes);
      if (rest > 0) {
        out += rest;
        bytes -= rest;
      }
      break;
    }
  }
  // Whatever is still unfilled becomes silence, so the device does not play leftovers of the
  // buffer.
  if (bytes > 0) std::memset(out, _silence, static_cast<size_t>(bytes));
}

}  // namespace engine
