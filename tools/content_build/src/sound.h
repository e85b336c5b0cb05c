#pragma once
// Sounds and music from text recipes. A ".abc" file is music notation, played through abc2midi
// and fluidsynth with the General MIDI soundfont; a ".sox" file holds one sox effect chain per
// line (comments start with '#'), each rendered from silence as one layer, and the layers are
// mixed. The result is normalised in loudness and encoded as Ogg Vorbis.
//
// A music file may say "% loop-seconds: 32" (the length of its bars): the tail that rings past
// that point is laid over the start, so the loop joins without a gap or a click.
#include <filesystem>
#include <optional>
#include <string>

namespace content {

struct AudioTools {
  std::string Abc2Midi = "abc2midi";
  std::string FluidSynth = "fluidsynth";
  std::string Sox = "sox";
  std::string SoundFont;
};

enum class SoundKind { Effect, Music };

struct Loudness {
  double RmsDb = 0;
  double PeakDb = 0;
};

/// Target loudness (RMS, dBFS) of each kind and the highest peak allowed after the gain.
inline constexpr double kEffectRmsDb = -17.0;
inline constexpr double kMusicRmsDb = -21.0;
inline constexpr double kPeakCeilingDb = -1.0;

/// Reads the overall RMS and peak levels from the report of `sox FILE -n stats`.
std::optional<Loudness> ParseSoxStats(const std::string& report);

/// The gain that brings `measured` to `targetRmsDb` without the peak passing the ceiling.
double NormalisingGain(const Loudness& measured, double targetRmsDb);

/// The loop length a music recipe declares, if any.
std::optional<double> LoopSeconds(const std::string& abc);

/// Renders `source` to `output` (an .ogg), using `work` for intermediate files.
void BuildSound(const std::filesystem::path& source, const std::filesystem::path& output,
                SoundKind kind, const AudioTools& tools, const std::filesystem::path& work);

}  // namespace content
