/*
 * Turns a text recipe into an Ogg file of even loudness by running external programs one after
 * another. BuildSound empties the work folder and picks a renderer by the source's extension, and
 * both renderers leave their result at the same wav path. That wav is measured, and the gain
 * computed from the measurement is applied in the encoding step. The output is replaced last, so a
 * failure in an earlier step leaves a previous output as it was.
 */
#include "sound.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "files.h"
#include "process.h"

namespace content {

namespace {

constexpr int kSampleRate = 44100;
constexpr double kSynthGain = 0.7;    // fluidsynth's master gain; higher clips chords
constexpr double kSilenceDb = -55.0;  // what counts as silence when trimming an effect
constexpr double kVorbisQuality = 5;

// Fixed notation keeps a small value from reaching a command line as an exponent: 0.7 becomes
// 0.700000.
std::string Number(double value) {
  std::ostringstream out;
  out.precision(6);
  out << std::fixed << value;
  return out.str();
}

// Splits on whitespace alone; quotes have no meaning, so one argument cannot contain a space.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The null output "-n" makes sox analyse without writing audio. A silent file also ends in the
// exception, because ParseSoxStats gives no value for it.
Loudness Measure(const AudioTools& tools, const std::filesystem::path& wav) {
  const std::string report = RunChecked(tools.Sox, {wav.string(), "-n", "stats"});
  const std::optional<Loudness> loudness = ParseSoxStats(report);
  if (!loudness) throw std::runtime_error("cannot read the loudness of " + wav.string());
  return *loudness;
}

void RenderAbc(const std::filesystem::path& source, const std::filesystem::path& wav,
               SoundKind kind, const AudioTools& tools, const std::filesystem::path& work) {
  const std::filesystem::path midi = work / "sound.mid";
  const std::filesystem::path raw = work / "synth.wav";
  RunChecked(tools.Abc2Midi, {source.string(), "-o", midi.string(), "-silent"});
  // The work folder started empty, so a file found here comes from this run and not from an
  // earlier one.
  if (!std::filesystem::exists(midi)) {
    throw std::runtime_error(source.string() + ": abc2midi made no music (is there an X: tune?)");
  }
  RunChecked(tools.FluidSynth,
             {"-n", "-i", "-q", "-g", Number(kSynthGain), "-r", std::to_string(kSampleRate), "-F",
              raw.string(), tools.SoundFont, midi.string()});

  // The silence effect with these arguments trims only the front, so the sound is reversed,
  // trimmed again and turned back to cut the tail.
  if (kind == SoundKind::Effect) {
    // An effect starts on its first sound and ends when its tail has died away.
    RunChecked(tools.Sox,
               {raw.string(), wav.string(), "silence", "1", "0.002", Number(kSilenceDb) + "d",
                "reverse", "silence", "1", "0.002", Number(kSilenceDb) + "d", "reverse"});
    return;
  }
  // Only music gets this far, so a loop length in an effect's recipe is ignored.
  const std::optional<double> loop = LoopSeconds(ReadFile(source));
  if (!loop) {
    std::filesystem::rename(raw, wav);
    return;
  }
  const std::filesystem::path head = work / "head.wav";
  const std::filesystem::path tail = work / "tail.wav";
  // With a 32 s loop and a 35 s render, head is 0 to 32 s and tail is the last 3 s, which the mix
  // lays over the start.
  RunChecked(tools.Sox, {raw.string(), head.string(), "trim", "0", Number(*loop)});
  RunChecked(tools.Sox, {raw.string(), tail.string(), "trim", Number(*loop)});
  // The explicit "-v 1" keeps each input at full level, where sox would otherwise turn mixed
  // inputs down. The final trim holds the length to the loop even if the tail is longer than it.
  RunChecked(tools.Sox, {"-m", "-v", "1", head.string(), "-v", "1", tail.string(), wav.string(),
                         "trim", "0", Number(*loop)});
}

void RenderSoxRecipe(const std::filesystem::path& source, const std::filesystem::path& wav,
                     const AudioTools& tools, const std::filesystem::path& work) {
  std::istringstream lines(ReadFile(source));
  std::vector<std::string> layers;
  for (std::string line; std::getline(lines, line);) {
    // A '#' cuts the line wherever it stands, so no effect argument can contain one.
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.resize(comment);
    std::vector<std::string> effects = Words(line);
    if (effects.empty()) continue;
    const std::filesystem::path layer = work / ("layer" + std::to_string(layers.size()) + ".wav");
    // The input is "-n", so the line's own effects must create the sound: "synth 0.2 sine 440" is
    // appended after the layer's file name.
    std::vector<std::string> args = {
        "-n", "-r", std::to_string(kSampleRate), "-c", "1", "-b", "16", layer.string()};
    args.insert(args.end(), effects.begin(), effects.end());
    try {
      RunChecked(tools.Sox, args);
    } catch (const std::exception& error) {
      // Layers count from 1 here but from 0 in file names. Blank and comment lines are not
      // counted, so this is not a line number.
      throw std::runtime_error(source.string() + ": layer " + std::to_string(layers.size() + 1) +
                               ": " + error.what());
    }
    layers.push_back(layer.string());
  }
  if (layers.empty()) throw std::runtime_error(source.string() + ": the recipe has no layer");
  // Mixing needs at least two inputs, so a single layer becomes the result directly.
  if (layers.size() == 1) {
    std::filesystem::rename(layers.front(), wav);
    return;
  }
  std::vector<std::string> args = {"-m"};
  for (const std::string& layer : layers) {
    args.insert(args.end(), {"-v", "1", layer});
  }
  args.push_back(wav.string());
  RunChecked(tools.Sox, args);
}

}  // namespace

// Each pattern captures the first number after its label, which is the overall column when the
// report also lists channels.
std::optional<Loudness> ParseSoxStats(const std::string& report) {
  static const std::regex kRms(R"(RMS lev dB\s+(-?[0-9.]+|-inf))");
  static const std::regex kPeak(R"(Pk lev dB\s+(-?[0-9.]+|-inf))");
  std::smatch rms;
  std::smatch peak;
  if (!std::regex_search(report, rms, kRms) || !std::regex_search(report, peak, kPeak)) {
    return std::nullopt;
  }
  if (rms[1] == "-inf" || peak[1] == "-inf") return std::nullopt;  // silence: nothing to scale
  return Loudness{std::stod(rms[1]), std::stod(peak[1])};
}

// The smaller of two gains wins. At RMS -30, peak -12 and target -17 the target asks for 13 dB,
// but the ceiling of -1 allows 11, so the result is 11.
double NormalisingGain(const Loudness& measured, double targetRmsDb) {
  const double gain = targetRmsDb - measured.RmsDb;
  return std::min(gain, kPeakCeilingDb - measured.PeakDb);
}

// The first match anywhere in the text counts. Zero is treated as no loop, since the head cut to
// it would be empty.
std::optional<double> LoopSeconds(const std::string& abc) {
  static const std::regex kLoop(R"(%\s*loop-seconds:\s*([0-9]+(\.[0-9]+)?))");
  std::smatch match;
  if (!std::regex_search(abc, match, kLoop)) return std::nullopt;
  const double seconds = std::stod(match[1]);
  if (seconds <= 0) return std::nullopt;
  return seconds;
}

void BuildSound(const std::filesystem::path& source, const std::filesystem::path& output,
                SoundKind kind, const AudioTools& tools, const std::filesystem::path& work) {
  // Everything in the work folder is deleted here and again on success, so it must hold nothing
  // else. After a failure the intermediates stay until the next run.
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const std::filesystem::path wav = work / "mix.wav";
  if (source.extension() == ".abc") {
    if (tools.SoundFont.empty() || !std::filesystem::exists(tools.SoundFont)) {
      throw std::runtime_error("the soundfont '" + tools.SoundFont +
                               "' is missing; install the Debian package timgm6mb-soundfont");
    }
    RenderAbc(source, wav, kind, tools, work);
  } else if (source.extension() == ".sox") {
    RenderSoxRecipe(source, wav, tools, work);
  } else {
    throw std::runtime_error(source.string() + ": a sound is made from .abc or .sox");
  }

  const Loudness loudness = Measure(tools, wav);
  const double gain =
      NormalisingGain(loudness, kind == SoundKind::Music ? kMusicRmsDb : kEffectRmsDb);
  std::filesystem::create_directories(output.parent_path());
  const std::filesystem::path temporary = work / "out.ogg";
  RunChecked(tools.Sox, {wav.string(), "-C", Number(kVorbisQuality), temporary.string(), "gain",
                         Number(gain)});
  ReplaceFile(temporary, output);
  std::filesystem::remove_all(work);
}

}  // namespace content
