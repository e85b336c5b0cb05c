#pragma once

// Music decoded as it plays. A long piece decoded whole would hold several megabytes of samples
// for as long as it is kept; a stream keeps only the encoded file and decodes a few milliseconds
// ahead of the sound device, starting again from the top when the file ends (a source's clip
// plays until it is stopped or expires).
//
//   auto encoded = std::make_shared<const std::string>(bytes);
//   if (auto length = AudioStream::Length(*encoded)) ...           // Ogg Vorbis, in seconds
//   AudioStream stream(encoded, {.Frequency = 44100, .Format = AUDIO_S16SYS, .Channels = 2});
//   stream.Read(buffer, bytes);                                      // on the audio thread

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _SDL_AudioStream;

namespace engine {

class AudioStream {
 public:
  /// The sample format the device plays (SDL's AUDIO_* format).
  struct Output {
    int Frequency = 44100;
    uint16_t Format = 0;
    int Channels = 2;
  };

  /// The length of an Ogg Vorbis file in seconds, or none when the bytes are not one.
  static std::optional<double> Length(const std::string& encoded);
  /// The samples of a mono Ogg Vorbis file recorded at `frequency`, decoded whole into 16-bit; none
  /// when the bytes are not one or have more channels or another rate.
  static std::optional<std::vector<int16_t>> DecodeMono(const std::string& encoded, int frequency);

  /// A decoder of its own over shared encoded bytes. Good() is false when they do not decode.
  AudioStream(std::shared_ptr<const std::string> encoded, Output output);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  bool Good() const { return _decoder != nullptr; }
  /// Fills `bytes` bytes of `out` with the next samples in the output format, going round to the
  /// start at the end of the file; silence where nothing decodes.
  void Read(uint8_t* out, int bytes);

 private:
  struct Decoder;
  bool Refill();

  std::shared_ptr<const std::string> _encoded;
  std::unique_ptr<Decoder> _decoder;
  _SDL_AudioStream* _converter = nullptr;
  uint8_t _silence = 0;
};

}  // namespace engine
