// SPDX-License-Identifier: MIT
#include <algorithm>

#include "option_values.h"
#include "orvelane/ascii.h"
#include "orvelane/disc_bytes.h"
#include "orvelane/normalise.h"
#include "orvelane/plan/disc_format.h"
#include "orvelane/plan/duration.h"
#include "orvelane/presets.h"
#include "orvelane/program/disc_names.h"
#include "orvelane/program/recordable_media.h"
#include "orvelane/running_time.h"

namespace orvelane::program {

namespace {

// Thrown by the checks below, and caught where the values are taken.
struct Problem {
  // The whole text for the user, option name included: takeValues hands it back unchanged.
  std::string message;
};

// Preset names come first, then the media from the table. The second loop puts a comma before each
// name without looking, so the list reads right only while kDiscPresets has an entry.
std::string discNameList() {
  std::string list;
  for (const DiscPreset& preset : kDiscPresets)
    list += (list.empty() ? "" : ", ") + std::string(preset.commandName);
  for (const RecordableMedium& medium : kRecordableMedia)
    list += ", " + std::string(medium.commandName);
  return list;
}

// Shared by the messages of wholeKbps and discOf, so that both state the limit from kMaxDigits.
std::string digitsLimit() {
  return "up to " + std::to_string(kMaxDigits) + " digits";
}

// Keeps the text beside its number in the Figure. The digits are checked before strToInt64 sees
// them, and zero passes: callers that need 1 or more, such as minVideo, refuse it themselves.
Figure wholeKbps(const char* option, const std::string& value) {
  if (!isFormattedDigits(value)) {
    throw Problem{std::string(option) + ": '" + value + "' is not a whole number of Kbps (" +
                  digitsLimit() + ")"};
  }
  return {value, strToInt64(value)};
}

// Zero passes here, since credits may start at 0; --running-time refuses it in takeStrictly. The
// limit itself is still accepted, as only a longer time throws.
std::int64_t durationWithin(const char* option, const std::string& value) {
  const auto seconds = plan::durationSeconds(value);
  if (!seconds) {
    throw Problem{std::string(option) + ": '" + value +
                  "' is not a duration (H:MM:SS, M:SS or S, the minutes and seconds 0 to 59)"};
  }
  if (*seconds > kLongestRunningSeconds) {
    throw Problem{std::string(option) + ": '" + value + "' is longer than " +
                  clockText(kLongestRunningSeconds) + ", the most the calculator takes"};
  }
  return *seconds;
}

// A medium's whole MiB, for what counts the disc in MB; its bytes are counted by its sectors.
Figure discOf(const std::string& disc) {
  // A preset's name wins over a medium's, and a plain number is tried last. A word that is none of
  // the three gets the message listing every name.
  if (auto megabytes = presetMegabytes(disc)) return {*megabytes, strToInt64(*megabytes)};
  if (auto sectors = mediumSectors(disc)) {
    // Multiplied before dividing, in 64 bits, so that only the final remainder is dropped:
    // 2,298,496 sectors of 2048 bytes are 4489.25 MiB and give 4489. Rounding down keeps the
    // figure from exceeding what the medium holds.
    const std::int64_t whole = *sectors * kSectorBytes / kBytesPerMegabyte;
    return {std::to_string(whole), whole};
  }
  if (isFormattedDigits(disc)) return {disc, strToInt64(disc)};
  throw Problem{"--disc: '" + disc + "' is not a whole number of megabytes (" + digitsLimit() +
                ") or a disc name (" + discNameList() + ")"};
}

// Gives the tracks' sum for options.audioKbps and, on the way, appends each track's own bitrate to
// options.audioTracks, in the order given.
std::int64_t audioTracks(const Words& words, Options& options) {
  std::int64_t audio = 0;
  for (const std::string& track : words.audio) {
    const std::int64_t kbps = wholeKbps("--audio", track).value;
    options.audioTracks.push_back(kbps);
    audio += kbps;
    // Tested after every addition, not once at the end, so the sum is never more than one track
    // past the limit when it is refused.
    if (audio > kLargestFieldValue)
      throw Problem{"--audio: the tracks add up to more than " + std::to_string(kMaxDigits) +
                    " digits"};
  }
  return audio;
}

// The credits' place comes from a start or a length, not both, and goes with a bitrate. planValues
// relies on this pairing: it reads the bitrate without a test once a length is set.
void checkCredits(const Words& words) {
  if (words.creditsStart && words.creditsLength)
    throw Problem{"--credits-start and --credits-length both say where the credits are: give one"};
  const bool where = words.creditsStart || words.creditsLength;
  // True when just one of the two is there: a place without a bitrate, or a bitrate without a
  // place.
  if (where != words.creditsBitrate.has_value()) {
    throw Problem{
        "--credits-bitrate goes with --credits-start or --credits-length: give both or "
        "neither"};
  }
}

// Zero is refused here, unlike in durationWithin, because credits of no length would leave their
// bitrate nothing to apply to.
std::int64_t creditsLength(const std::string& text) {
  const auto seconds = plan::durationSeconds(text);
  if (!seconds || *seconds == 0) {
    throw Problem{"--credits-length: '" + text +
                  "' is not a length (H:MM:SS, M:SS or S, more than 0)"};
  }
  return *seconds;
}

// Without the option the least video bitrate is 1 Kbps, and a given 0 is refused, so the options
// get at least 1 either way.
std::int64_t minVideo(const Words& words) {
  if (!words.minVideo) return 1;
  const std::int64_t kbps = wholeKbps("--min-video", *words.minVideo).value;
  if (kbps == 0) throw Problem{"--min-video: '" + *words.minVideo + "' is not 1 Kbps or more"};
  return kbps;
}

// Reads a whole number, a fraction or a decimal into an exact ratio, so that 30000/1001 is not
// rounded. A slash is looked for before a dot, so '30/1.5' is taken as a fraction and refused for
// the dot in its denominator.
plan::Rational frameRate(const std::string& text) {
  // Builds the problem without throwing it, so that each place that finds a fault in the text
  // throws the same message.
  const auto wrong = [&text]() {
    return Problem{"--frame-rate: '" + text +
                   "' is not a frame rate (25, 30000/1001 or 29.97; at most 1000)"};
  };
  const auto whole = [&](std::string_view digits) {
    // An empty part, as in '25.' or '/1001', is refused, and so are signs and spaces, which
    // std::stoll would accept. Nine digits at most keep the number well within its range.
    if (digits.empty() || digits.size() > 9 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
      throw wrong();
    return std::stoll(std::string(digits));
  };
  plan::Rational rate;
  if (const auto slash = text.find('/'); slash != std::string::npos) {
    // The denominator is read and tested before the ratio is built, so plan::Rational is not
    // handed a zero.
    const std::int64_t denominator = whole(std::string_view(text).substr(slash + 1));
    if (denominator == 0) throw wrong();
    rate = plan::Rational(whole(std::string_view(text).substr(0, slash)), denominator);
  } else if (const auto dot = text.find('.'); dot != std::string::npos) {
    // The digits after the dot set the scale: '29.97' has two, so the scale is 100 and the rate
    // (29 * 100 + 97) / 100, or 2997/100.
    const std::string_view fraction = std::string_view(text).substr(dot + 1);
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i)
      scale *= 10;
    rate = plan::Rational(whole(std::string_view(text).substr(0, dot)) * scale + whole(fraction),
                          scale);
  } else {
    rate = plan::Rational(whole(text));
  }
  // The ratio itself is compared, so '0/5' is refused as 0 is, while 1000 exactly still passes.
  if (rate <= 0 || rate > 1000) throw wrong();
  return rate;
}

// --container: a name it knows, with a film to count the packets of, and no --overhead; and
// --frame-rate, which goes with it.
void containerOf(const Words& words, Options& options, Program program) {
  // Done before the return for a missing --container, so that a frame rate on its own is reported
  // instead of being ignored.
  if (words.frameRate) {
    if (!words.container)
      throw Problem{"--frame-rate counts a container's packets: give --container"};
    options.frameRate = frameRate(*words.frameRate);
  }
  if (!words.container) return;
  const auto named = plan::containerNamed(asciiLowered(*words.container));
  if (!named) {
    throw Problem{"--container: '" + *words.container + "' is not one of " +
                  plan::containerNames()};
  }
  if (words.overhead)
    throw Problem{"--container and --overhead both say what the overhead is: give one"};
  if (options.asTyped) throw Problem{"--as-typed takes --overhead: the field holds a number"};
  // orvelane-encode asks for its films itself.
  if (program == Program::Calc && options.films.empty() &&
      !(words.runningTime && words.frameRate)) {
    // Everything after --check is an encoded file: a film given there is taken for one.
    throw Problem{std::string("--container counts the packets of the film's streams: give the "
                              "film, or its --running-time and --frame-rate") +
                  (options.check.empty() ? "" : " (the films go before --check)")};
  }
  // Set only after every check above has passed. audioChoicesOf and discFormatOf read it, so this
  // function has to run before them.
  options.container = named;
}

// --disc-format: a name it knows, for a container whose files the disc holds.
void discFormatOf(const Words& words, Options& options) {
  if (!words.discFormat) return;
  const auto named = plan::discFormatNamed(asciiLowered(*words.discFormat));
  if (!named) {
    throw Problem{"--disc-format: '" + *words.discFormat + "' is not one of " +
                  plan::discFormatNames()};
  }
  // Plain files add no disc structure to count, so this format needs no container; any other must
  // have one, and one that it holds.
  if (*named != plan::DiscFormat::Files) {
    const std::string name(plan::nameOf(*named));
    if (!options.container) {
      throw Problem{"--disc-format " + name + " counts the disc's own bytes beside the files: " +
                    "give --container (" + plan::containersHeld(*named) + ")"};
    }
    if (!plan::holdsContainer(*named, *options.container)) {
      throw Problem{"--disc-format " + name + " holds " + plan::containersHeld(*named) +
                    " files, not " + std::string(plan::nameOf(*options.container))};
    }
  }
  options.discFormat = *named;
}

// Run even when no --map was given: plan::streamMap then gets an empty list, and its answer
// becomes the map.
void mapOf(const Words& words, Options& options) {
  const auto map = plan::streamMap(words.map);
  if (const auto* word = std::get_if<plan::NotAStreamChoice>(&map))
    throw Problem{"--map: '" + word->word + "' is not a, a:N, s or s:N"};
  // The variant holds a StreamMap by now, as the other alternative has thrown. The words are kept
  // beside the parsed map.
  options.map = std::get<plan::StreamMap>(map);
  options.mapWords = words.map;
  if (options.map.chooses('a') && !words.audio.empty())
    throw Problem{"--map a and --audio both say what the audio is: give one"};
}

// --audio-codec and --audio-bitrate: each a track's, for a container that the track goes into.
// A bitrate is checked against its track's codec: the one given, else what the container
// encodes a track into that it does not take, else AC-3.
void audioChoicesOf(const Words& words, Options& options) {
  if (words.audioCodec.empty() && words.audioBitrate.empty()) return;
  // Names the option for the two messages below; when both were given, --audio-codec is the one
  // named.
  const char* option = words.audioCodec.empty() ? "--audio-bitrate" : "--audio-codec";
  if (!words.audio.empty())
    throw Problem{std::string("--audio and ") + option + " both say what the audio is: give one"};
  if (!options.container)
    throw Problem{std::string(option) + " says how the audio is muxed: give --container"};
  const plan::Container container = *options.container;
  plan::AudioChoices& choices = options.audioChoices;
  // Codecs are appended in the order given, so a codec's position is its track's; the bitrates
  // below are matched to them by that index.
  for (const std::string& word : words.audioCodec) {
    const auto codec = plan::audioCodecNamed(asciiLowered(word));
    if (!codec) {
      throw Problem{"--audio-codec: '" + word + "' is not one of " + plan::audioCodecNames()};
    }
    if (auto problem = plan::audioCodecProblem(*codec, container))
      throw Problem{"--audio-codec: " + *problem};
    choices.codecs.push_back(*codec);
  }
  // The codec assumed for a track without an --audio-codec of its own; AC-3 stands in when the
  // container's row names no codec that audioCodecNamed knows.
  const plan::AudioCodec encodedAs =
      plan::audioCodecNamed(plan::rowOf(container).audioEncodedAs).value_or(plan::AudioCodec::Ac3);
  for (std::size_t track = 0; track < words.audioBitrate.size(); ++track) {
    const std::string& word = words.audioBitrate[track];
    const std::int64_t kbps = wholeKbps("--audio-bitrate", word).value;
    // With one codec and two bitrates, the first bitrate is checked against that codec and the
    // second, at index 1, against encodedAs.
    plan::AudioCodec codec = track < choices.codecs.size() ? choices.codecs[track] : encodedAs;
    // A copied track is not encoded again, so a bitrate could not take effect.
    if (codec == plan::AudioCodec::Copy)
      throw Problem{"--audio-bitrate: '" + word +
                    "' is given for a track that --audio-codec copies"};
    if (auto problem = plan::audioKbpsProblem(codec, kbps, container))
      throw Problem{"--audio-bitrate: '" + word + "' " + *problem};
    choices.kbps.push_back(kbps);
  }
}

// The fields' texts as typed, which the window takes as they are and cleans itself.
void typedTexts(const Words& words, Options& options) {
  // Filled by position: the order here must follow the order of the members of options.typed.
  options.typed = {words.disc,         words.creditsBitrate, words.overhead, words.runningTime,
                   words.creditsStart, words.creditsLength,  words.audio};
}

// The first check to throw decides the message, so the order here is also the order in which
// problems are reported. containerOf must stay ahead of the two calls after it, which read
// options.container.
void takeStrictly(const Words& words, Options& options, Program program) {
  checkCredits(words);
  if (words.disc) {
    options.discMegabytes = discOf(*words.disc);
    // Zero marks a disc that is not in the media table, such as one given in megabytes; for a
    // medium the exact sectors are kept beside the rounded megabytes.
    options.discSectors = mediumSectors(*words.disc).value_or(0);
  }
  if (!words.audio.empty()) options.audioKbps = audioTracks(words, options);
  if (words.overhead) options.overhead = wholeKbps("--overhead", *words.overhead);
  containerOf(words, options, program);
  audioChoicesOf(words, options);
  discFormatOf(words, options);
  if (words.creditsLength) options.creditsLengthSeconds = creditsLength(*words.creditsLength);
  if (words.creditsStart)
    options.creditsStartSeconds = durationWithin("--credits-start", *words.creditsStart);
  if (words.creditsBitrate)
    options.creditsBitrate = wholeKbps("--credits-bitrate", *words.creditsBitrate);
  options.minVideoKbps = minVideo(words);
  if (words.runningTime) {
    options.runningSeconds = durationWithin("--running-time", *words.runningTime);
    if (*options.runningSeconds == 0)
      throw Problem{"--running-time: '" + *words.runningTime + "' is no running time"};
  }
  mapOf(words, options);
  if (words.asked) {
    const std::int64_t kbps = wholeKbps("--asked", *words.asked).value;
    if (kbps == 0) throw Problem{"--asked: '" + *words.asked + "' is not 1 Kbps or more"};
    // Reads options.check, which the caller must have filled before the values are taken.
    if (options.check.empty())
      throw Problem{"--asked says what --check's files were encoded at: give --check"};
    options.askedKbps = kbps;
  }
}

}  // namespace

// Expects asTyped, films and check to be set in the options already, since the checks depend on
// them. After a problem the options keep whatever was stored before it, so a caller should not use
// them as a full set.
std::optional<std::string> takeValues(const Words& words, Options& options, Program program) {
  typedTexts(words, options);
  try {
    if (options.asTyped) {
      // The fields hold what was typed; the plan's own values are still checked.
      options.minVideoKbps = minVideo(words);
      // In this mode containerOf refuses any --container, since the overhead field takes a number.
      containerOf(words, options, program);
      audioChoicesOf(words, options);
      discFormatOf(words, options);
      mapOf(words, options);
    } else {
      takeStrictly(words, options, program);
    }
  } catch (const Problem& problem) {
    return problem.message;
  }
  return std::nullopt;
}

}  // namespace orvelane::program
