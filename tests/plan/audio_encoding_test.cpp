// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/plan/audio_encoding.h"
#include "orvelane/plan/planned_films.h"

namespace orvelane::plan {
namespace {

// Checks how a film's audio tracks are copied or encoded for each container, and what bitrate the
// plan then counts for them. The first tests ask for single decisions: the default bitrate,
// whether a codec is encoded, whether a bitrate is accepted. The later ones pass a whole film
// through keepStreams, which writes the kept tracks and audio figures into the film, or returns a
// problem when the choices don't suit its tracks. The tracks built here carry 60 seconds of bytes
// and a 44.1 kHz packet rate, so a track that was encoded anew shows in its changed figures.
media::AudioStream track(int index, std::string codec, int channels, std::int64_t bits) {
  media::AudioStream stream;
  stream.streamIndex = index;
  stream.codec = std::move(codec);
  stream.channels = channels;
  stream.bitsPerSecond = bits;
  stream.packetsPerSecond = media::Fraction{44100, 1024};
  stream.bytes = bits / 8 * 60;
  return stream;
}

TEST(AudioEncoding, DefaultBitrateFollowsTheChannelsWithinWhatThePlayersTake) {
  struct Row {
    const char* name;
    AudioCodec codec;
    int channels;
    Container container;
    std::int64_t kbps;
  };
  const Row rows[] = {
      {"AC-3 mono on a DVD", AudioCodec::Ac3, 1, Container::Vob, 192},
      {"AC-3 stereo on a DVD", AudioCodec::Ac3, 2, Container::Vob, 192},
      {"AC-3 5.1 on a DVD", AudioCodec::Ac3, 6, Container::Vob, 448},
      {"AC-3 7.1 on a DVD, held to DVD's 448", AudioCodec::Ac3, 8, Container::Vob, 448},
      {"AC-3, channels unknown, taken as stereo", AudioCodec::Ac3, 0, Container::Vob, 192},
      {"AC-3 5.1 in Matroska", AudioCodec::Ac3, 6, Container::Matroska, 448},
      {"AAC stereo in MP4", AudioCodec::Aac, 2, Container::Mp4, 128},
      {"AAC 5.1 in Matroska", AudioCodec::Aac, 6, Container::Matroska, 384},
      {"AAC 7.1 in MP4", AudioCodec::Aac, 8, Container::Mp4, 512},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(defaultAudioKbps(row.codec, row.channels, row.container), row.kbps);
  }
}

// An empty result from audioEncodingOf means the track is copied. No choices are passed, so these
// are the defaults alone.
TEST(AudioEncoding, EachContainerKeepsTheCodecsItsPlayersTakeAndADvdEncodesTheRestToAc3) {
  struct Row {
    const char* codec;
    Container container;
    const char* encodedAs;  // "" where copied
  };
  const Row rows[] = {
      {"ac3", Container::Vob, ""},
      {"mp2", Container::Vob, ""},
      {"pcm_dvd", Container::Vob, ""},
      {"dts", Container::Vob, ""},
      {"aac", Container::Vob, "ac3"},
      {"opus", Container::Vob, "ac3"},
      {"vorbis", Container::Vob, "ac3"},
      {"flac", Container::Vob, "ac3"},
      {"eac3", Container::Vob, "ac3"},
      {"truehd", Container::Vob, "ac3"},
      {"mp3", Container::Vob, "ac3"},
      // Elsewhere the default is copy: what the muxer does not take is refused, not encoded.
      {"aac", Container::Matroska, ""},
      {"truehd", Container::Matroska, ""},
      {"aac", Container::Mp4, ""},
      {"vorbis", Container::Mp4, ""},
      {"flac", Container::Ts, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.codec) + " into " + std::string(nameOf(row.container)));
    const auto encoding = audioEncodingOf(track(1, row.codec, 2, 128000), 0, {}, row.container);
    EXPECT_EQ(encoding ? std::string(encoding->encoder) : "", row.encodedAs);
    if (encoding) {
      // The track's packet rate is that of 44.1 kHz, so this shows the encode is set to 48 kHz
      // whatever the source had.
      EXPECT_EQ(encoding->sampleRate, 48000);
    }
  }
}

TEST(AudioEncoding, BitratesAreTheCodecsOwnWithinThePlayersCeiling) {
  struct Row {
    AudioCodec codec;
    std::int64_t kbps;
    Container container;
    bool taken;
  };
  // AC-3 has a fixed list of bitrates: 200 is refused though it lies between 192 and 224, and 640
  // is refused only by the DVD's ceiling of 448. AAC takes values between its bounds, so 200
  // passes while 8 and 513 don't.
  const Row rows[] = {
      {AudioCodec::Ac3, 448, Container::Vob, true},
      {AudioCodec::Ac3, 384, Container::Vob, true},
      {AudioCodec::Ac3, 32, Container::Vob, true},
      {AudioCodec::Ac3, 640, Container::Vob, false},
      {AudioCodec::Ac3, 640, Container::Matroska, true},
      {AudioCodec::Ac3, 700, Container::Mp4, false},
      {AudioCodec::Ac3, 200, Container::Matroska, false},
      {AudioCodec::Aac, 200, Container::Mp4, true},
      {AudioCodec::Aac, 8, Container::Mp4, false},
      {AudioCodec::Aac, 513, Container::Mp4, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.kbps) + " into " + std::string(nameOf(row.container)));
    // The function returns the problem, so an empty result means the bitrate is taken.
    EXPECT_EQ(!audioKbpsProblem(row.codec, row.kbps, row.container), row.taken);
  }
  // The message lists what this container takes, so it ends at 448 and leaves out the 640 that
  // Matroska accepts.
  EXPECT_EQ(*audioKbpsProblem(AudioCodec::Ac3, 500, Container::Vob),
            "is not an AC-3 bitrate that vob takes (32, 40, 48, 56, 64, 80, 96, 112, 128, 160, "
            "192, 224, 256, 320, 384, 448)");
  EXPECT_TRUE(audioCodecProblem(AudioCodec::Aac, Container::Vob));
  EXPECT_FALSE(audioCodecProblem(AudioCodec::Aac, Container::Mp4));
  EXPECT_FALSE(audioCodecProblem(AudioCodec::Copy, Container::Vob));
}

// A film with an AC-3 5.1 track and an AAC stereo one, as the plan takes it.
FilmRead twoTracks() {
  FilmRead film;
  film.path = "film.mkv";
  film.facts.audio = {track(1, "ac3", 6, 640000), track(2, "aac", 2, 95500)};
  // 640 plus 95.5 is 735.5, rounded up to 736. The 60 seconds match the bytes that track() gives
  // each stream.
  film.facts.audioKbps = 736;
  film.facts.runningSeconds = 60;
  return film;
}

TEST(AudioEncoding, ThePlanCountsEachTrackAtTheBitrateItWillHave) {
  struct Row {
    const char* name;
    Container container;
    AudioChoices choices;
    std::int64_t audioKbps;
    std::vector<std::string> codecs;
  };
  // Choices go to the tracks by position, and a track past the end of a list gets its default. In
  // the MP4 row the first track becomes AAC at the 5.1 default of 384 and the second is copied at
  // 95.5, so 479.5 counts as 480. On the DVD the AC-3 is copied at its 640, above the 448 allowed
  // to an encode, and the stereo AAC becomes AC-3 at 192.
  const Row rows[] = {
      {"Matroska copies both", Container::Matroska, {}, 736, {"ac3", "aac"}},
      {"a DVD keeps the AC-3 and encodes the AAC", Container::Vob, {}, 640 + 192, {"ac3", "ac3"}},
      {"a DVD, both AC-3 anew",
       Container::Vob,
       {{AudioCodec::Ac3, AudioCodec::Ac3}, {384, 96}},
       384 + 96,
       {"ac3", "ac3"}},
      {"MP4, the large AC-3 traded for AAC",
       Container::Mp4,
       {{AudioCodec::Aac}, {}},
       384 + 96,
       {"aac", "aac"}},
      {"Matroska, the first AC-3 at 256",
       Container::Matroska,
       {{AudioCodec::Ac3}, {256}},
       256 + 96,
       {"ac3", "aac"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // keepStreams changes the film it is given, so each row starts from a fresh one.
    FilmRead film = twoTracks();
    ASSERT_FALSE(keepStreams(film, {}, {}, row.container, row.choices));
    ASSERT_TRUE(film.kept);
    std::vector<std::string> codecs;
    for (const media::AudioStream& stream : film.kept->audio)
      codecs.push_back(stream.codec);
    EXPECT_EQ(codecs, row.codecs);
    EXPECT_EQ(film.figures.audioKbps, row.audioKbps);
    // The two lists run in parallel, one entry for each kept track, and the loop below indexes
    // both.
    ASSERT_EQ(film.kept->audio.size(), film.kept->audioEncodings.size());
    for (std::size_t i = 0; i < film.kept->audio.size(); ++i) {
      const media::AudioStream& stream = film.kept->audio[i];
      // No encoding means a copied track, which keeps the source's figures.
      if (!film.kept->audioEncodings[i]) continue;
      // Counted at its new rate and packets, not at the bytes the source's track held.
      EXPECT_EQ(stream.bitsPerSecond, film.kept->audioEncodings[i]->kbps * 1000);
      EXPECT_FALSE(stream.bytes);
      // A packet holds 1536 samples in AC-3 and 1024 in AAC. At 48 kHz that is 125/4 and 375/8
      // packets a second, compared by cross-multiplying so that nothing is rounded.
      const int samples = stream.codec == "ac3" ? 1536 : 1024;
      EXPECT_EQ(stream.packetsPerSecond->numerator * samples,
                48000 * stream.packetsPerSecond->denominator);
    }
  }
  // Without a container, nothing is encoded: the source's own figures.
  FilmRead film = twoTracks();
  ASSERT_FALSE(keepStreams(film, {}, {}));
  EXPECT_EQ(film.figures.audioKbps, 736);
}

TEST(AudioEncoding, ChoicesTheFilmsTracksCannotTakeAreSaid) {
  struct Row {
    const char* name;
    Container container;
    AudioChoices choices;
    AudioChoiceProblem::Kind kind;
    std::string option;
  };
  // In the row of three bitrates the first would also fall on the DVD's copied AC-3, yet the
  // problem expected is the count: that check comes before the one for a bitrate given to a copy.
  const Row rows[] = {
      {"three codecs for two tracks",
       Container::Matroska,
       {{AudioCodec::Aac, AudioCodec::Aac, AudioCodec::Aac}, {}},
       AudioChoiceProblem::Kind::MoreThanTracks,
       "--audio-codec"},
      {"three bitrates for two tracks",
       Container::Vob,
       {{}, {192, 192, 192}},
       AudioChoiceProblem::Kind::MoreThanTracks,
       "--audio-bitrate"},
      {"a bitrate for the DVD's AC-3, which is copied",
       Container::Vob,
       {{}, {448}},
       AudioChoiceProblem::Kind::BitrateOfCopy,
       "--audio-bitrate"},
      {"a bitrate for Matroska's copy",
       Container::Matroska,
       {{}, {192}},
       AudioChoiceProblem::Kind::BitrateOfCopy,
       "--audio-bitrate"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FilmRead film = twoTracks();
    const auto problem = keepStreams(film, {}, {}, row.container, row.choices);
    // The checks below dereference the problem, so the test must stop here if there is none.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, FilmProblem::Kind::AudioChoice);
    ASSERT_TRUE(problem->audioChoice);
    EXPECT_EQ(problem->audioChoice->kind, row.kind);
    // The option tells apart two problems of the same kind: too many codecs and too many bitrates.
    EXPECT_EQ(problem->audioChoice->option, row.option);
  }
}

}  // namespace
}  // namespace orvelane::plan
